// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/settings_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <set>
#include <tuple>

#include "app/settings_texts.h"
#include "core/gbk.h"
#include "core/ini_edit.h"
#include "core/picture_index.h"
#include "core/settings_example.h"
#include "core/settings_save.h"
#include "history/history_store.h"
#include "notify/channel_config.h"
#include "notify/channel_delivery.h"
#include "widgets/dialog_style.h"
#include "widgets/field_hint.h"
#include "widgets/named.h"

namespace corvaly {

namespace {

// Joined straight to a channel's name to give its section in the file, so the channel 通道2 stands
// in notify.通道2. editedText builds both the old and the new section name this way.
constexpr const char* kSectionPrefix = "notify.";

// In the order the tabs stand.
const char* const kPageOrder[] = {"网站", "抓取", "有票提醒与访问频率", "提醒通道", "历史记录"};
// Has to equal its entry in kPageOrder: page() looks pages up by title and would add another tab
// at the end for a title that differs.
const QString kChannelsPage = QStringLiteral("提醒通道");

// Parent may be null: buildChannels makes a form that way and puts it into another layout
// afterwards.
QFormLayout* newForm(QWidget* parent) {
  auto* form = new QFormLayout(parent);
  form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  return form;
}

// The labels of a page's groups as wide as the widest, so that their fields
// start in one line.
void alignLabels(const std::vector<QLabel*>& labels) {
  // Works from the size hints, so it can run before the window is laid out or shown. An empty list
  // changes nothing.
  int width = 0;
  for (const QLabel* label : labels) width = std::max(width, label->sizeHint().width());
  for (QLabel* label : labels) label->setMinimumWidth(width);
}

// A key's text as the reader takes it: a list split at commas, else one value.
QStringList valuesOf(const ChannelKey& key, const QString& text) {
  // An empty text becomes the key's default, so a blank optional field is checked as the value it
  // stands for. For a mail list, "a@x, b@x" gives two trimmed values, and "" splits into one empty
  // value and so takes the default too; "," gives two empty values and does not.
  QStringList values;
  if (key.kind == FieldKind::MailList)
    for (const QString& v : text.split(QLatin1Char(','))) values << v.trimmed();
  else
    values << text.trimmed();
  if (values.size() == 1 && values.front().isEmpty()) values = {QString::fromUtf8(key.defaultValue)};
  return values;
}

// Gives channelUrlField for url. The key must not be empty, as its first letter is raised in
// place.
QString objectNameOfKey(const char* key) {
  QString name = QString::fromLatin1(key);
  name[0] = name[0].toUpper();
  return QStringLiteral("channel") + name + QStringLiteral("Field");
}

// listText tells success from failure by the opening words 测试成功, so the wording here and the check
// there have to change together.
QString resultText(const ChannelReport& report) {
  return report.arrived ? QStringLiteral("测试成功：已送达")
                        : QStringLiteral("测试失败：%1").arg(testFailureText(report.reason));
}

// What the history file takes, as history stats tells it and readably.
QString historySizeText(const QString& historyFile) {
  // An empty path means that no history is kept. Otherwise 1572864 bytes, for example, read as 1.5
  // MB（1572864 字节）.
  if (historyFile.isEmpty()) return QStringLiteral("不记录");
  const std::int64_t bytes = HistoryStore::fileBytes(historyFile);
  return QStringLiteral("%1 MB（%2 字节）")
      .arg(static_cast<double>(bytes) / (1024.0 * 1024.0), 0, 'f', 1)
      .arg(bytes);
}

// Doubles as the mark of a running test: listText and forgetTest compare a draft's result with it,
// so it is to be assigned as it stands and not reworded at a call.
const QString kTestSending = QStringLiteral("正在发送测试提醒……");

}  // namespace

// Widgets are built once, then load() fills them from the file; a successful save runs load()
// again, so the window goes on from what was written. Edits stay in the field boxes and in drafts_
// until saveChanges checks them, turns them into file text with editedText and writes that. The
// file is the one the settings came from, or the user's own settings file when they came from
// none. The key table is held as a span, so its storage must outlive the window.
SettingsWindow::SettingsWindow(const Settings& inEffect, const Clock& clock, const PictureList& pictures,
                               QWidget* owner, std::span<const SettingsKey> keys)
    : QDialog(owner),
      keys_(keys),
      inEffect_(inEffect),
      clock_(clock),
      pictures_(pictures),
      file_(inEffect.file.isEmpty() ? userSettingsFile() : inEffect.file),
      startedWith_(inEffect) {
  setObjectName(QStringLiteral("SettingsWindow"));
  setWindowTitle(QStringLiteral("设置"));
  // Has no channels of its own: testChannel hands it the one to try, and the outcome comes back
  // through reported.
  testDelivery_ = new ChannelDelivery({}, inEffect_.fetchLimits, clock_, {}, {}, this);
  connect(testDelivery_, &ChannelDelivery::reported, this, &SettingsWindow::testReported);
  // Must come before load(), which writes into the widgets and hides the hint that buildComponents
  // makes last.
  buildComponents();
  load();
  // Within a 1280 by 800 screen at 1.5 times; the pages scroll when smaller.
  resize(QSize(760, 500));
}

SettingsWindow::~SettingsWindow() = default;

void SettingsWindow::buildComponents() {
  fileLabel = named(new QLabel(this), "fileLabel");
  fileLabel->setWordWrap(true);
  fileLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
  settingsPages = named(new QTabWidget(this), "settingsPages");
  // Makes the tabs up front in their fixed order. Left to buildFields, they would stand in the
  // order in which the key table first names each page.
  for (const char* title : kPageOrder) page(QString::fromUtf8(title));
  statusLabel = named(new QLabel(this), "statusLabel");
  statusLabel->setWordWrap(true);
  restartNoteLabel = named(new QLabel(this), "restartNoteLabel");
  restartNoteLabel->setWordWrap(true);
  restartNoteLabel->hide();
  saveButton = named(new QPushButton(QStringLiteral("保存"), this), "saveButton");
  closeButton = named(new QPushButton(QStringLiteral("关闭"), this), "closeButton");
  // Enter in a field saves.
  saveButton->setDefault(true);
  connect(saveButton, &QPushButton::clicked, this, &SettingsWindow::save);
  // Goes through the overridden reject(), as Escape and the window's close button do in a QDialog,
  // so that unsaved changes are asked about on each of these ways out.
  connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);

  buildFields();
  // The scroll area takes ownership of the widget, which is why buildChannels returns it without a
  // parent.
  page(kChannelsPage)->setWidget(buildChannels());
  auto* notes = new QVBoxLayout;
  notes->addWidget(statusLabel);
  notes->addWidget(restartNoteLabel);
  auto* buttons = new QHBoxLayout;
  buttons->addLayout(notes, 1);
  buttons->addWidget(saveButton, 0, Qt::AlignTop);
  buttons->addWidget(closeButton, 0, Qt::AlignTop);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(fileLabel);
  layout->addWidget(settingsPages, 1);
  layout->addLayout(buttons);
  applyDialogStyle(*this, saveButton);

  fieldHint = new FieldHint(pictures_, this, FieldHint::Placement::ClearOfFields);
}

// Returns the page of that title, making it and its tab at the first call. The reference into
// pages_ lets the new area be stored in the slot that the lookup has just created.
QScrollArea* SettingsWindow::page(const QString& title) {
  QScrollArea*& area = pages_[title];
  if (!area) {
    area = new QScrollArea(settingsPages);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    settingsPages->addTab(area, title);
  }
  return area;
}

// Makes one line edit for each key that has a label, grouped by the key's page and, within it, by
// its group. A key without a label gets no field and so is neither checked nor written by this
// window.
void SettingsWindow::buildFields() {
  std::map<QString, QWidget*> bodies;  // by page
  std::map<QString, std::vector<QLabel*>> labels;
  // Keyed by the group's address, so keys share a box only when they point at the same
  // SettingsGroup object, not when two headings merely read alike.
  std::map<const SettingsGroup*, QFormLayout*> groups;
  for (const SettingsKey& key : keys_) {
    if (!key.label) continue;
    const QString pageTitle = QString::fromUtf8(key.group->page);
    QWidget*& body = bodies[pageTitle];
    if (!body) {
      body = new QWidget;
      new QVBoxLayout(body);
      page(pageTitle)->setWidget(body);
    }
    QFormLayout*& form = groups[key.group];
    if (!form) {
      auto* box = new QGroupBox(QString::fromUtf8(key.group->heading), body);
      form = newForm(box);
      body->layout()->addWidget(box);
    }
    auto* edit = new QLineEdit(body);
    edit->setObjectName(QLatin1String(key.name) + QStringLiteral("Field"));
    edit->setAccessibleName(QString::fromUtf8(key.label));
    edit->setToolTip(QStringLiteral("设置文件中的 %1").arg(QLatin1String(key.name)));
    if (key.secret) edit->setEchoMode(QLineEdit::Password);
    // textEdited comes from typing and not from setText, so filling the boxes in load() does not
    // set it off.
    connect(edit, &QLineEdit::textEdited, this, &SettingsWindow::hideFault);
    auto* label = new QLabel(QString::fromUtf8(key.label), body);
    label->setBuddy(edit);
    form->addRow(label, edit);
    labels[pageTitle].push_back(label);
    // Keeps a pointer into the key table, not a copy of the key.
    fields_.push_back({&key, edit});
  }
  // The stretch takes the spare height, so the groups stay at the top of a tall page. It can be
  // added only once all groups of the page are in.
  for (const auto& [title, body] : bodies) static_cast<QVBoxLayout*>(body->layout())->addStretch(1);
  for (const auto& [title, pageLabels] : labels) alignLabels(pageLabels);
  // The history file's size now, beside the settings that name and bound it.
  const SettingsKey* historyFile = settingsKeyNamed(keys_, QStringLiteral("historyFile"));
  // With no historyFile key in the table the lookup is for nullptr, which no group has, and the
  // row is left out. The row is also left out when no labelled key made that group's form.
  if (const auto history = groups.find(historyFile ? historyFile->group : nullptr); history != groups.end()) {
    // Measures the file in effect, not the path being typed, and does so once, when the window is
    // built.
    auto* size = named(new QLabel(historySizeText(inEffect_.historyFile)), "historySizeLabel");
    history->second->addRow(QStringLiteral("文件大小"), size);
  }
}

// Builds the list on the left and one editor on the right that is shared by all channels. The
// editor's widgets hold no state of their own: showDraft fills them from the current draft, and
// the handlers below write each edit back into it.
QWidget* SettingsWindow::buildChannels() {
  auto* box = new QWidget;
  channelList = named(new QListWidget(box), "channelList");
  channelList->setAccessibleName(QStringLiteral("提醒通道"));
  addChannelButton = named(new QPushButton(QStringLiteral("添加"), box), "addChannelButton");
  removeChannelButton = named(new QPushButton(QStringLiteral("删除"), box), "removeChannelButton");
  connect(addChannelButton, &QPushButton::clicked, this, &SettingsWindow::addChannel);
  connect(removeChannelButton, &QPushButton::clicked, this, &SettingsWindow::removeChannel);
  connect(channelList, &QListWidget::currentRowChanged, this, &SettingsWindow::showDraft);

  channelEditor = named(new QWidget(box), "channelEditor");
  channelNameField = named(new QLineEdit(channelEditor), "channelNameField");
  channelNameField->setAccessibleName(QStringLiteral("名称"));
  channelTypeBox = named(new QComboBox(channelEditor), "channelTypeBox");
  channelTypeBox->setAccessibleName(QStringLiteral("类型"));
  // Named in Chinese; the id is what the file holds.
  for (const ChannelTypeInfo& type : channelTypes())
    channelTypeBox->addItem(channelTypeText(QLatin1String(type.name)), QLatin1String(type.name));
  channelEnabledBox = named(new QCheckBox(QStringLiteral("启用"), channelEditor), "channelEnabledBox");
  channelKeysPanel = named(new QWidget(channelEditor), "channelKeysPanel");
  channelKeysForm = newForm(channelKeysPanel);
  channelKeysForm->setContentsMargins(0, 0, 0, 0);
  testChannelButton = named(new QPushButton(QStringLiteral("测试"), channelEditor), "testChannelButton");
  testChannelButton->setToolTip(QStringLiteral("向这个通道发送一条测试提醒"));
  testResultLabel = named(new QLabel(channelEditor), "testResultLabel");
  testResultLabel->setWordWrap(true);
  connect(testChannelButton, &QPushButton::clicked, this, &SettingsWindow::testChannel);

  // Stores the name trimmed, which is the form that the checks and the section name use. A new
  // name leaves the last test result standing, unlike a new type or key value.
  connect(channelNameField, &QLineEdit::textEdited, this, [this](const QString& text) {
    hideFault();
    if (ChannelDraft* draft = currentDraft()) {
      draft->name = text.trimmed();
      channelList->currentItem()->setText(listText(*draft));
    }
  });
  // Picking the type that the draft already has changes nothing. Otherwise the key fields are
  // rebuilt, but what was typed for the former type stays in the draft's values, so switching back
  // brings it up again; editedText writes only the keys of the final type.
  connect(channelTypeBox, &QComboBox::currentIndexChanged, this, [this] {
    ChannelDraft* draft = currentDraft();
    const QString type = channelTypeBox->currentData().toString();
    if (!draft || draft->type == type) return;
    hideFault();
    draft->type = type;
    forgetTest(*draft);
    channelList->currentItem()->setText(listText(*draft));
    showKeyFields();
  });
  connect(channelEnabledBox, &QCheckBox::toggled, this, [this](bool enabled) {
    if (ChannelDraft* draft = currentDraft()) {
      draft->enabled = enabled;
      channelList->currentItem()->setText(listText(*draft));
    }
  });

  auto* editorForm = newForm(nullptr);
  editorForm->setContentsMargins(0, 0, 0, 0);
  editorForm->addRow(QStringLiteral("名称"), channelNameField);
  editorForm->addRow(QStringLiteral("类型"), channelTypeBox);
  editorForm->addRow(QString(), channelEnabledBox);
  // The editor's labels as wide as the widest key's, so that all its fields
  // start in one line.
  for (const ChannelTypeInfo& type : channelTypes())
    for (const ChannelKey& key : type.keys)
      keyLabelWidth_ = std::max(keyLabelWidth_, QLabel(channelKeyText(key.name)).sizeHint().width());
  // The checkbox's row has an empty label text, for which the form makes no label, hence the null
  // checks.
  for (int row = 0; row < editorForm->rowCount(); ++row)
    if (QLayoutItem* label = editorForm->itemAt(row, QFormLayout::LabelRole))
      if (label->widget()) label->widget()->setMinimumWidth(keyLabelWidth_);
  auto* testRow = new QHBoxLayout;
  testRow->addWidget(testChannelButton, 0, Qt::AlignTop);
  testRow->addWidget(testResultLabel, 1);
  auto* editorLayout = new QVBoxLayout(channelEditor);
  editorLayout->setContentsMargins(0, 0, 0, 0);
  editorLayout->addLayout(editorForm);
  editorLayout->addWidget(channelKeysPanel);
  editorLayout->addLayout(testRow);
  editorLayout->addStretch(1);

  // Shares its place with channelEditor: showDraft shows this text when no channel is left and the
  // editor when one is selected.
  noChannelsLabel =
      named(new QLabel(QStringLiteral("还没有提醒通道。点“添加”新建一个，选好类型，填上服务给的地址或密钥，"
                                      "再点“测试”看手机能否收到；最后点“保存”。"),
                       box),
            "noChannelsLabel");
  noChannelsLabel->setWordWrap(true);
  noChannelsLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  auto* listButtons = new QHBoxLayout;
  listButtons->addWidget(addChannelButton);
  listButtons->addWidget(removeChannelButton);
  listButtons->addStretch(1);
  auto* listColumn = new QVBoxLayout;
  listColumn->addWidget(channelList, 1);
  listColumn->addLayout(listButtons);
  channelList->setFixedWidth(220);
  auto* layout = new QHBoxLayout(box);
  layout->addLayout(listColumn);
  layout->addWidget(channelEditor, 1);
  layout->addWidget(noChannelsLabel, 1);
  return box;
}

// Throws away what is in the window and starts again from the file. Without a file, or with one
// that cannot be read, the settings in effect are shown instead; in the second case saving is
// switched off.
void SettingsWindow::load() {
  hideFault();
  fileExists_ = QFileInfo::exists(file_);
  fileDamaged_ = false;
  // Stays the value when there is no file or the reader throws. It is also what later edits are
  // compared with.
  fileSettings_ = inEffect_;
  if (fileExists_) {
    try {
      fileSettings_ = readSettingsFile(file_, keys_);
    } catch (const SettingsError& e) {
      // Never written over: the user mends it first.
      fileDamaged_ = true;
      say(QStringLiteral("设置文件有误，请先改正，再在这里修改。"));
      statusLabel->setToolTip(QString::fromUtf8(e.what()));
    }
  }
  saveButton->setEnabled(!fileDamaged_);
  fileLabel->setText(fileExists_ ? QStringLiteral("设置文件：%1").arg(file_)
                                 : QStringLiteral("设置文件：%1（还没有，保存时按示例创建）").arg(file_));
  for (const Field& field : fields_) field.box->setText(field.key->valueIn(fileSettings_));

  // Destroys the drafts, so pointers to them go stale, those in testsInFlight_ among them;
  // saveChanges rebuilds that map afterwards. The list still shows the old rows until
  // showChannelList below.
  drafts_.clear();
  for (const ChannelSection& section : fileSettings_.channelSections) {
    auto draft = std::make_unique<ChannelDraft>();
    // savedName keeps the section's name in the file while name follows the editor. An empty
    // savedName marks a draft that the file does not have yet.
    draft->savedName = draft->name = section.name;
    for (const auto& [key, values] : section.keys) {
      QStringList trimmed;
      for (const QString& v : values) trimmed << v.trimmed();
      // Brings a list to one editable line: the values "a" and "b " become "a, b". valuesOf splits
      // it again at the commas.
      draft->savedValues[key] = trimmed.join(QStringLiteral(", "));
    }
    draft->values = draft->savedValues;
    draft->type = draft->values[QStringLiteral("type")];
    // Only the exact text false switches a channel off; a section without the key counts as
    // enabled.
    draft->enabled = draft->values[QStringLiteral("enabled")] != QLatin1String("false");
    drafts_.push_back(std::move(draft));
  }
  showChannelList();
  showWaitingForStart();
}

// For example 通道（钉钉） 停用 for a disabled channel. Both parts go into one arg call, so a %2 inside
// the name is not taken for a place to fill.
QString SettingsWindow::listText(const ChannelDraft& draft) const {
  QString text = QStringLiteral("%1（%2）").arg(draft.name, channelTypeText(draft.type));
  if (!draft.enabled) text += QStringLiteral(" 停用");
  if (!draft.result.isEmpty() && draft.result != kTestSending)
    text += draft.result.startsWith(QStringLiteral("测试成功")) ? QStringLiteral(" ✓ 测试成功")
                                                                : QStringLiteral(" ✗ 测试失败");
  return text;
}

// Rebuilds the rows so that row i stands for drafts_[i]. Removed drafts keep a hidden row, since
// currentDraft, forgetTest and testReported turn a row into an index or back without any mapping.
void SettingsWindow::showChannelList() {
  // Clearing and refilling would otherwise emit currentRowChanged and run showDraft on a
  // half-filled list; it is called once at the end instead.
  const QSignalBlocker blocker(channelList);
  channelList->clear();
  for (const auto& draft : drafts_) {
    auto* item = new QListWidgetItem(listText(*draft), channelList);
    item->setHidden(draft->removed);
  }
  // The first draft not removed: with the first of two removed this is 1. With none left it stays
  // -1, which clears the selection.
  int first = -1;
  for (size_t i = 0; i < drafts_.size() && first < 0; ++i)
    if (!drafts_[i]->removed) first = static_cast<int>(i);
  channelList->setCurrentRow(first);
  showDraft();
}

// Null when nothing is selected or the selected draft is removed, so callers have to check. The
// pointer holds until load() clears the drafts.
SettingsWindow::ChannelDraft* SettingsWindow::currentDraft() const {
  const int row = channelList->currentRow();
  if (row < 0 || row >= static_cast<int>(drafts_.size()) || drafts_[static_cast<size_t>(row)]->removed)
    return nullptr;
  return drafts_[static_cast<size_t>(row)].get();
}

// Fills the editor from the current draft, or empties and hides it when there is none. To be
// called whenever the selection changes or the shown draft's result does.
void SettingsWindow::showDraft() {
  hideFault();
  const ChannelDraft* draft = currentDraft();
  channelEditor->setVisible(draft != nullptr);
  noChannelsLabel->setVisible(
      std::all_of(drafts_.begin(), drafts_.end(), [](const auto& d) { return d->removed; }));
  removeChannelButton->setEnabled(draft != nullptr);
  // Without the blockers, setting the type and the check box would run their handlers, which write
  // into the current draft as if the user had made the change.
  const QSignalBlocker nameBlocker(channelNameField), typeBlocker(channelTypeBox),
      enabledBlocker(channelEnabledBox);
  channelNameField->setText(draft ? draft->name : QString());
  // findData gives -1 for a type that the box does not hold, and then no entry is selected.
  channelTypeBox->setCurrentIndex(draft ? channelTypeBox->findData(draft->type) : -1);
  channelEnabledBox->setChecked(draft ? draft->enabled : false);
  testResultLabel->setText(draft ? draft->result : QString());
  testResultLabel->setToolTip(draft ? draft->resultDetail : QString());
  // Off while a test of this very draft is running. It compares the drafts and not the names, as
  // the user may rename the channel in the meantime.
  testChannelButton->setEnabled(draft && !std::any_of(testsInFlight_.begin(), testsInFlight_.end(),
                                                      [&](const auto& t) { return t.second == draft; }));
  showKeyFields();
}

void SettingsWindow::showKeyFields() {
  while (channelKeysForm->rowCount() > 0) channelKeysForm->removeRow(0);
  // removeRow has deleted the edits, so the pointers kept here must go with them. They are gone
  // even when the draft has no known type and no new fields follow.
  channelKeyFields_.clear();
  ChannelDraft* draft = currentDraft();
  const ChannelTypeInfo* type = draft ? channelTypeNamed(draft->type.toStdString()) : nullptr;
  if (!type) return;
  for (const ChannelKey& key : type->keys) {
    auto* edit = new QLineEdit(channelKeysPanel);
    edit->setObjectName(objectNameOfKey(key.name));
    edit->setAccessibleName(channelKeyText(key.name));
    edit->setToolTip(QStringLiteral("设置文件中的 %1").arg(QLatin1String(key.name)));
    if (neverShown(key.kind)) edit->setEchoMode(QLineEdit::Password);
    if (*key.defaultValue)
      edit->setPlaceholderText(QStringLiteral("默认 %1").arg(QString::fromUtf8(key.defaultValue)));
    else if (!key.required)
      edit->setPlaceholderText(QStringLiteral("可不填"));
    // The lookup adds an empty entry for a key not set yet. draftChanged takes empty and absent as
    // equal, so merely showing a channel does not make it changed.
    edit->setText(draft->values[QLatin1String(key.name)]);
    const QString name = QLatin1String(key.name);
    // Looks up the draft at the time of typing instead of holding a pointer to it. The text is
    // stored as typed, so that spaces do not vanish under the cursor, and is trimmed when compared
    // or written.
    connect(edit, &QLineEdit::textEdited, this, [this, name](const QString& text) {
      hideFault();
      if (ChannelDraft* d = currentDraft()) {
        d->values[name] = text;
        forgetTest(*d);
      }
    });
    auto* label = new QLabel(channelKeyText(key.name), channelKeysPanel);
    label->setMinimumWidth(keyLabelWidth_);
    label->setBuddy(edit);
    channelKeysForm->addRow(label, edit);
    // At once rather than at the layout's next turn: a hint may point at it now.
    label->show();
    edit->show();
    channelKeyFields_[name] = edit;
  }
}

// Adds a draft with an empty savedName, which is what makes editedText write it as a new section.
// Nothing reaches the file before a save.
void SettingsWindow::addChannel() {
  // A name of its own, which the user may change.
  std::set<QString> taken;
  for (const auto& d : drafts_)
    if (!d->removed) taken.insert(d->name);
  QString name = QStringLiteral("通道");
  // With 通道 and 通道2 taken, the new one is 通道3. Names of removed drafts are free again.
  for (int n = 2; taken.count(name); ++n) name = QStringLiteral("通道%1").arg(n);
  auto draft = std::make_unique<ChannelDraft>();
  draft->name = name;
  draft->type = QLatin1String(channelTypes().front().name);
  drafts_.push_back(std::move(draft));
  new QListWidgetItem(listText(*drafts_.back()), channelList);
  // The new row was appended just as the draft was, so the last index fits both.
  channelList->setCurrentRow(static_cast<int>(drafts_.size()) - 1);
  showDraft();
  channelNameField->setFocus();
  channelNameField->selectAll();
}

// Only marks the draft. It has to stay in drafts_ so that a save still knows which section to take
// out, and so that a running test's pointer to it stays good.
void SettingsWindow::removeChannel() {
  ChannelDraft* draft = currentDraft();
  if (!draft) return;
  draft->removed = true;
  channelList->currentItem()->setHidden(true);
  showChannelList();
}

// Returns the first fault in the order of the fields, or nothing when all values will do. Each
// text is checked trimmed, as it is written.
std::optional<SettingsWindow::Fault> SettingsWindow::fieldFault() const {
  for (const Field& field : fields_) {
    const QString text = field.box->text().trimmed();
    // An empty box is no fault here: editedText takes the key out of the file for it.
    if (text.isEmpty() && field.key->unsetWhenEmpty) continue;
    if (const std::optional<SettingFault> fault = valueFault(*field.key, text))
      return Fault{field.box, chineseText(*fault), QString::fromStdString(englishText(*fault))};
  }
  return std::nullopt;
}

// Shows the draft in the editor when it is at fault, so that the hint can
// point at its field.
std::optional<SettingsWindow::Fault> SettingsWindow::draftFault(const ChannelDraft& draft) {
  // Selecting the row runs showDraft, which rebuilds channelKeyFields_ for this draft, so the
  // field must be looked up after that. An empty key means the name. The other keys passed in come
  // from the draft's own type, so at() finds them.
  const auto at = [&](const QString& key, std::string problem) -> std::optional<Fault> {
    for (size_t i = 0; i < drafts_.size(); ++i)
      if (drafts_[i].get() == &draft) channelList->setCurrentRow(static_cast<int>(i));
    QWidget* field = key.isEmpty()                  ? static_cast<QWidget*>(channelNameField)
                     : key == QLatin1String("type") ? static_cast<QWidget*>(channelTypeBox)
                                                    : channelKeyFields_.at(key);
    return Fault{field, refusalText(problem), QString::fromStdString(problem)};
  };
  // The name is checked first, then that no other remaining channel has it, then the type, and
  // last the keys, which cannot be listed without a known type.
  if (std::string problem = channelNameProblem(draft.name); !problem.empty()) return at({}, problem);
  for (const auto& other : drafts_)
    if (other.get() != &draft && !other->removed && other->name == draft.name)
      return at({}, "名字与另一个通道相同");
  const ChannelTypeInfo* type = channelTypeNamed(draft.type.toStdString());
  if (!type) return at(QStringLiteral("type"), channelTypeProblem(draft.type));
  for (const ChannelKey& key : type->keys) {
    // Uses find because the draft is const here; a key with no entry counts as empty.
    const auto found = draft.values.find(QLatin1String(key.name));
    const QString text = found == draft.values.end() ? QString() : found->second;
    if (std::string problem = channelFieldProblem(key, valuesOf(key, text)); !problem.empty())
      return at(QLatin1String(key.name), problem);
  }
  return std::nullopt;
}

// Applies the window's edits to base and returns the new text without writing it. Call it only
// after draftFault has passed each remaining draft, since the type lookup below is used without a
// null check. With fromExample each field is written, because the example's own values need not
// match those shown.
QByteArray SettingsWindow::editedText(const QByteArray& base, bool fromExample) const {
  IniEdit edit(base);
  for (const Field& field : fields_) {
    const QString text = field.box->text().trimmed();
    // Only what changed, so that a value the user wrote differently stays.
    if (!fromExample && text == field.key->valueIn(fileSettings_)) continue;
    if (text.isEmpty() && field.key->unsetWhenEmpty)
      edit.removeKey({}, QLatin1String(field.key->name));
    else
      edit.setValue({}, QLatin1String(field.key->name), text);
  }
  for (const auto& draft : drafts_) {
    const QString saved = kSectionPrefix + draft->savedName;
    const QString section = kSectionPrefix + draft->name;
    if (draft->removed) {
      // A draft added and removed between two saves has no section to take out.
      if (!draft->savedName.isEmpty()) edit.removeSection(saved);
      continue;
    }
    // The rename comes first, as the edits below address the section by its new name.
    if (!draft->savedName.isEmpty() && draft->savedName != draft->name) edit.renameSection(saved, section);
    const ChannelTypeInfo& type = *channelTypeNamed(draft->type.toStdString());
    // A new draft has no saved type, so its type is written here even when the user left the one
    // it came with.
    if (draft->savedValues[QStringLiteral("type")] != draft->type)
      edit.setValue(section, QStringLiteral("type"), draft->type);
    // A new draft counts as having been enabled, so the key is written for it only when it is
    // switched off.
    const bool wasEnabled = draft->savedValues[QStringLiteral("enabled")] != QLatin1String("false");
    if (wasEnabled != draft->enabled)
      edit.setValue(section, QStringLiteral("enabled"),
                    draft->enabled ? QStringLiteral("true") : QStringLiteral("false"));
    // The keys of another type go with it: the reader refuses them.
    for (const auto& [key, value] : draft->savedValues) {
      if (key == QLatin1String("type") || key == QLatin1String("enabled")) continue;
      if (std::none_of(type.keys.begin(), type.keys.end(),
                       [&, k = key](const ChannelKey& c) { return k == QLatin1String(c.name); }))
        edit.removeKey(section, key);
    }
    for (const ChannelKey& key : type.keys) {
      const QString name = QLatin1String(key.name);
      const auto typed = draft->values.find(name);
      const QString text = typed == draft->values.end() ? QString() : typed->second.trimmed();
      const auto saved = draft->savedValues.find(name);
      // Left alone when the saved text is the same, or when nothing was saved and nothing is
      // typed. A value cleared by the user has its key removed, so that no empty value is left in
      // the section.
      if (saved != draft->savedValues.end() ? saved->second == text : text.isEmpty()) continue;
      if (text.isEmpty())
        edit.removeKey(section, name);
      else if (key.kind == FieldKind::MailList)
        edit.setList(section, name, valuesOf(key, text));
      else
        edit.setValue(section, name, text);
    }
  }
  return edit.text();
}

// The slot for the button; reject() calls saveChanges itself, as it needs to know whether the save
// worked.
void SettingsWindow::save() { saveChanges(); }

// Checks, writes, then reloads. It returns false with the edits still in the window when the file
// was unreadable at load, a value is at fault or the write fails.
bool SettingsWindow::saveChanges() {
  hideFault();
  if (fileDamaged_) return false;
  // Fields go before channels, and the loop stops checking at the first fault: draftFault moves
  // the selection to the draft at fault, which must stay the one that the hint points at.
  std::optional<Fault> fault = fieldFault();
  for (const auto& draft : drafts_)
    if (!fault && !draft->removed) fault = draftFault(*draft);
  if (fault) {
    say(QStringLiteral("没有保存：请先改正标出的一项。"));
    showFault(*fault);
    return false;
  }

  QByteArray base;
  if (QFile file(file_); fileExists_ && file.open(QIODevice::ReadOnly)) base = file.readAll();
  // editedText gets the same condition, so the example is always paired with writing out all
  // fields.
  if (!fileExists_) base = exampleSettingsText(keys_);
  bool watchesKeepOld = false;
  // Worked out before the write, like the loop below: load() makes the written values the ones
  // compared with, after which nothing would count as changed.
  bool changedNow =
      std::any_of(drafts_.begin(), drafts_.end(), [&](const auto& d) { return draftChanged(*d); });
  for (const Field& field : fields_) {
    if (field.box->text().trimmed() == field.key->valueIn(fileSettings_)) continue;
    // A change for new watches sets both flags, as it takes effect now but not for the watches
    // already running. One that waits for the next start sets neither.
    watchesKeepOld = watchesKeepOld || field.key->applies == SettingApplies::ForNewWatches;
    changedNow = changedNow || field.key->applies != SettingApplies::AtNextStart;
  }
  Settings written;
  try {
    written = saveSettingsFile(
        file_, editedText(base, !fileExists_), [](const Settings& s) { readChannels(s); }, keys_);
  } catch (const SettingsError& e) {
    say(QStringLiteral("没有保存：设置文件写不成，原因见提示。"));
    statusLabel->setToolTip(QString::fromUtf8(e.what()));
    return false;
  }
  // What waits for the next start is said once, below, until that start.
  QString text = changedNow ? QStringLiteral("已保存，改动现在生效") : QStringLiteral("已保存");
  if (changedNow && !waitingForStartAfter(written).isEmpty()) text += QStringLiteral("（下面所列的除外）");
  text += QStringLiteral("。");
  if (watchesKeepOld)
    text += QStringLiteral("正在进行的有票提醒仍按原来的设置查询，新开始的提醒用新的设置。");
  // What the file holds now is what the window goes on from.
  std::map<QString, std::pair<QString, QString>> results;
  // load() replaces the drafts, so the test results are carried over by channel name, which
  // draftFault has found to be unique.
  for (const auto& draft : drafts_)
    if (!draft->removed) results[draft->name] = {draft->result, draft->resultDetail};
  emit saved(written);
  load();
  std::map<QString, ChannelDraft*> inFlight;
  for (const auto& draft : drafts_) {
    // A name without an entry gets an empty result.
    std::tie(draft->result, draft->resultDetail) = results[draft->name];
    if (testsInFlight_.count(draft->name)) inFlight[draft->name] = draft.get();
  }
  // Points the running tests at the new drafts; the old pointers went stale in load(), and
  // testReported writes through these. Tests of channels that are no longer there drop out, and
  // their reports are ignored.
  testsInFlight_ = std::move(inFlight);
  // load() has already drawn the list, but before the results and running tests were put back.
  showChannelList();
  // Clears the reason left by an earlier failed save, which load() does not touch.
  statusLabel->setToolTip({});
  say(text);
  return true;
}

bool SettingsWindow::draftChanged(const ChannelDraft& draft) const {
  // A new draft counts as a change unless it was removed again, and a saved one counts when
  // removed: new and kept gives true, new and removed false, saved and removed true.
  if (draft.savedName.isEmpty() || draft.removed) return draft.savedName.isEmpty() != draft.removed;
  const auto saved = [&](const QString& key) {
    const auto found = draft.savedValues.find(key);
    return found == draft.savedValues.end() ? QString() : found->second;
  };
  if (draft.name != draft.savedName || draft.type != saved(QStringLiteral("type")) ||
      draft.enabled != (saved(QStringLiteral("enabled")) != QLatin1String("false")))
    return true;
  // Saved values were trimmed on loading, so only the typed side is trimmed here.
  return std::any_of(draft.values.begin(), draft.values.end(),
                     [&](const auto& value) { return value.second.trimmed() != saved(value.first); });
}

// Compares as editedText does, trimmed text against the loaded value, so what is asked about is
// what a save would write.
bool SettingsWindow::unsaved() const {
  for (const Field& field : fields_)
    if (field.box->text().trimmed() != field.key->valueIn(fileSettings_)) return true;
  return std::any_of(drafts_.begin(), drafts_.end(), [&](const auto& d) { return draftChanged(*d); });
}

// Runs for the close button too. 放弃 closes the window, 保存 closes it when the save succeeds, and 取消
// leaves it open.
void SettingsWindow::reject() {
  if (unsaved()) {
    QMessageBox ask(QMessageBox::Question, QStringLiteral("设置"),
                    QStringLiteral("有改动还没有保存。要保存吗？"), QMessageBox::NoButton, this);
    ask.setObjectName(QStringLiteral("unsavedQuestion"));
    // No save is offered for a file that could not be read, as saveChanges would refuse it; 取消
    // then becomes the default.
    QPushButton* keep =
        fileDamaged_ ? nullptr : ask.addButton(QStringLiteral("保存"), QMessageBox::AcceptRole);
    QPushButton* drop = ask.addButton(QStringLiteral("放弃"), QMessageBox::DestructiveRole);
    QPushButton* stay = ask.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
    ask.setDefaultButton(keep ? keep : stay);
    ask.setEscapeButton(stay);
    ask.exec();
    // A save that fails leaves the window open at the fault.
    if (ask.clickedButton() != drop && (ask.clickedButton() != keep || !saveChanges())) return;
  }
  QDialog::reject();
}

// A result holds only for the values it was made with, so an edit of the type or a key drops it.
// The mark of a running test stays, because testReported will replace it.
void SettingsWindow::forgetTest(ChannelDraft& draft) {
  if (draft.result.isEmpty() || draft.result == kTestSending) return;
  draft.result.clear();
  draft.resultDetail.clear();
  for (size_t i = 0; i < drafts_.size(); ++i)
    if (drafts_[i].get() == &draft) channelList->item(static_cast<int>(i))->setText(listText(draft));
  if (&draft == currentDraft()) {
    testResultLabel->clear();
    testResultLabel->setToolTip({});
  }
}

// Replaces the settings that the restart note compares with and redraws the note at once.
void SettingsWindow::noteWaitingForStart(const Settings& startedWith) {
  startedWith_ = startedWith;
  showWaitingForStart();
}

// Compares with the settings the program started with, not with the last save, so a value changed
// and then set back leaves the list. A label such as 甲（乙） is cut at the bracket and listed as 甲.
QStringList SettingsWindow::waitingForStartAfter(const Settings& inFile) const {
  QStringList labels;
  for (const Field& field : fields_)
    if (field.key->applies == SettingApplies::AtNextStart &&
        field.key->valueIn(inFile) != field.key->valueIn(startedWith_))
      labels << QString::fromUtf8(field.key->label).section(QStringLiteral("（"), 0, 0);
  return labels;
}

void SettingsWindow::showWaitingForStart() {
  const QStringList labels = fileDamaged_ ? QStringList() : waitingForStartAfter(fileSettings_);
  restartNoteLabel->setText(QStringLiteral("下次启动时生效：%1。").arg(labels.join(QStringLiteral("、"))));
  restartNoteLabel->setVisible(!labels.isEmpty());
}

// Tries the draft as it stands in the editor, saved or not, and writes nothing to the file.
void SettingsWindow::testChannel() {
  hideFault();
  ChannelDraft* draft = currentDraft();
  if (!draft) return;
  // Also makes sure that the type is known, which the unchecked lookup below relies on.
  if (const std::optional<Fault> fault = draftFault(*draft)) return showFault(*fault);
  // Read as the settings reader reads the section.
  Settings one;
  one.file = file_;
  ChannelSection section{draft->name, {{QStringLiteral("type"), {draft->type}}}};
  const ChannelTypeInfo& type = *channelTypeNamed(draft->type.toStdString());
  // Blank keys are left out of the section, just as editedText leaves them out of the file.
  for (const ChannelKey& key : type.keys)
    if (const QString text = draft->values[QLatin1String(key.name)].trimmed(); !text.isEmpty())
      section.keys.emplace_back(QLatin1String(key.name), valuesOf(key, text));
  one.channelSections = {section};
  std::vector<Channel> channel;
  try {
    channel = readChannels(one);
  } catch (const SettingsError& e) {
    draft->result = QStringLiteral("测试失败：通道的设置不对");
    draft->resultDetail = QString::fromUtf8(e.what());
    return showDraft();
  }
  // Recorded before showDraft, which switches the test button off by it, and before the delivery
  // starts, so that a report finds its entry however soon it comes.
  testsInFlight_[draft->name] = draft;
  draft->result = kTestSending;
  draft->resultDetail.clear();
  showDraft();
  testDelivery_->deliverTo(channel, testAlertMessage(clock_.now()));
}

// Finds the draft by the channel name that the test was started with; a report with no entry is
// dropped. Only the list row is redrawn when another channel is being shown.
void SettingsWindow::testReported(const ChannelReport& report) {
  const auto found = testsInFlight_.find(report.channel);
  if (found == testsInFlight_.end()) return;
  ChannelDraft* draft = found->second;
  // Taken out before showDraft runs, or the test button would stay off.
  testsInFlight_.erase(found);
  draft->result = resultText(report);
  draft->resultDetail = report.arrived ? QString() : report.reason;
  for (size_t i = 0; i < drafts_.size(); ++i)
    if (drafts_[i].get() == draft) channelList->item(static_cast<int>(i))->setText(listText(*draft));
  if (draft == currentDraft()) showDraft();
}

// The field must already exist and be the one on show, which draftFault sees to for channels. Its
// hideFault calls come before this one, so the hint stays up.
void SettingsWindow::showFault(const Fault& fault) {
  // On its page, scrolled into sight, before the hint is placed beside it.
  for (const auto& [title, area] : pages_)
    if (area->isAncestorOf(fault.field)) {
      settingsPages->setCurrentWidget(area);
      // Switching the tab or rebuilding the key fields only posts the layout work. Doing it now
      // gives the field its final position for the scrolling and the hint.
      QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
      area->ensureWidgetVisible(fault.field);
    }
  fieldHint->setToolTip(fault.detail);
  fieldHint->showAt(fault.field, fromQString(fault.said), kPicturePuzzled);
}

void SettingsWindow::hideFault() { fieldHint->hide(); }

void SettingsWindow::say(const QString& text) { statusLabel->setText(text); }

}  // namespace corvaly
