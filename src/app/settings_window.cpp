// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/settings_window.h"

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
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

#include "app/settings_fields.h"
#include "core/gbk.h"
#include "core/ini_edit.h"
#include "core/picture_index.h"
#include "core/settings_save.h"
#include "history/history_store.h"
#include "notify/channel_config.h"
#include "notify/channel_delivery.h"
#include "widgets/field_hint.h"
#include "widgets/named.h"

// Q_INIT_RESOURCE must stand outside any namespace.
static void registerExampleSettings() { Q_INIT_RESOURCE(example_settings); }

namespace corvaly {

namespace {

constexpr const char* kSectionPrefix = "notify.";

// The reader's reasons as the window says them.
QString hintFor(const std::string& problem) {
  static const std::map<std::string, const char*> kHints = {
      {"is empty", "这一项不能为空"},
      {"holds blanks", "这一项不能有空格"},
      {"wants a host without scheme or path, e.g. 127.0.0.1:17811",
       "只填主机和端口，不要 http:// 和路径，例如 127.0.0.1:17811"},
      {"wants a host name or IP address, e.g. www.example.cn or 127.0.0.1",
       "请填主机名或 IP 地址，例如 www.example.cn 或 127.0.0.1"},
      {"wants a port from 1 to 65535", "端口请填 1 到 65535"},
      {"wants a whole number from 1 up", "请填 1 以上的整数"},
      {"wants a whole number of seconds from 15 up", "请填 15 以上的整数（秒）"},
      {"wants http://, https://, socks5:// or socks5h:// with a host and a port",
       "请填 http://、https://、socks5:// 或 socks5h:// 开头、带主机和端口的地址"},
      {"holds more than scheme, host and port", "代理地址只能有协议、主机和端口"},
      {"wants an http:// or https:// address", "请填 http:// 或 https:// 开头的地址"},
      {"wants an smtp:// or smtps:// address with a host", "请填 smtp:// 或 smtps:// 开头、带主机的地址"},
      {"wants one line", "只能填一行"},
      {"wants POST, PUT or GET", "请填 POST、PUT 或 GET"},
      {"wants on or off", "请填 on 或 off"},
      {"takes {title}, {text} and {json} only in its query, after ?",
       "{title}、{text}、{json} 只能放在地址 ? 之后的查询部分"},
      {"wants a mail address such as me@example.org", "请填邮件地址，例如 me@example.org"},
      {"wants a name after \"notify.\"", "请给通道起个名字"},
      {"wants a name of one line without /", "名字只能一行，不能有 /"},
  };
  const auto found = kHints.find(problem);
  return found == kHints.end() ? QString::fromStdString(problem) : QString::fromUtf8(found->second);
}

const char* keyLabel(const char* key) {
  static const std::map<std::string, const char*> kLabels = {
      {"url", "地址 url"},          {"server", "服务器 server"},     {"key", "密钥 key"},
      {"token", "令牌 token"},      {"secret", "签名密钥 secret"},    {"chat", "会话 chat"},
      {"method", "请求方法 method"}, {"contentType", "内容类型 contentType"},
      {"body", "正文模板 body"},    {"successKeyword", "成功关键词 successKeyword"},
      {"user", "用户名 user"},      {"password", "密码 password"},    {"from", "发件人 from"},
      {"to", "收件人 to"},          {"tls", "加密 tls"},
  };
  const auto found = kLabels.find(key);
  return found == kLabels.end() ? key : found->second;
}


// A key's text as the reader takes it: a list split at commas, else one value.
QStringList valuesOf(const ChannelKey& key, const QString& text) {
  QStringList values;
  if (key.kind == FieldKind::MailList)
    for (const QString& v : text.split(QLatin1Char(','))) values << v.trimmed();
  else
    values << text.trimmed();
  if (values.size() == 1 && values.front().isEmpty()) values = {QString::fromUtf8(key.defaultValue)};
  return values;
}

QString objectNameOfKey(const char* key) {
  QString name = QString::fromLatin1(key);
  name[0] = name[0].toUpper();
  return QStringLiteral("channel") + name + QStringLiteral("Field");
}

QString resultText(const ChannelReport& report) {
  return report.arrived ? QStringLiteral("测试成功：已送达")
                        : QStringLiteral("测试失败：%1").arg(report.reason);
}

// What the history file takes, as history stats tells it and readably.
QString historySizeText(const QString& historyFile) {
  if (historyFile.isEmpty()) return QStringLiteral("不记录");
  const std::int64_t bytes = HistoryStore::fileBytes(historyFile);
  return QStringLiteral("%1 MB（%2 字节）").arg(static_cast<double>(bytes) / (1024.0 * 1024.0), 0, 'f', 1).arg(bytes);
}

}  // namespace

QByteArray exampleSettingsText() {
  registerExampleSettings();
  QFile example(QStringLiteral(":/corvaly/example-settings.ini"));
  example.open(QIODevice::ReadOnly);
  return example.readAll();
}

SettingsWindow::SettingsWindow(const Settings& inEffect, const Clock& clock, const PictureList& pictures,
                               QWidget* owner)
    : QDialog(owner),
      inEffect_(inEffect),
      clock_(clock),
      pictures_(pictures),
      file_(inEffect.file.isEmpty() ? userSettingsFile() : inEffect.file) {
  setObjectName(QStringLiteral("SettingsWindow"));
  setWindowTitle(QStringLiteral("设置"));
  testDelivery_ = new ChannelDelivery({}, inEffect_.fetchLimits, clock_, {}, {}, this);
  connect(testDelivery_, &ChannelDelivery::reported, this, &SettingsWindow::testReported);
  buildComponents();
  load();
  // Room for both columns side by side; well within a 1280 by 800 screen.
  resize(sizeHint().expandedTo(QSize(960, 0)));
}

SettingsWindow::~SettingsWindow() = default;

void SettingsWindow::buildComponents() {
  fileLabel = named(new QLabel(this), "fileLabel");
  fileLabel->setWordWrap(true);
  statusLabel = named(new QLabel(this), "statusLabel");
  statusLabel->setWordWrap(true);
  saveButton = named(new QPushButton(QStringLiteral("保存"), this), "saveButton");
  closeButton = named(new QPushButton(QStringLiteral("关闭"), this), "closeButton");
  saveButton->setDefault(true);
  connect(saveButton, &QPushButton::clicked, this, &SettingsWindow::save);
  connect(closeButton, &QPushButton::clicked, this, &QDialog::close);

  auto* columns = new QHBoxLayout;
  columns->addWidget(buildFields(), 1);
  columns->addWidget(buildChannels(), 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(statusLabel, 1);
  buttons->addWidget(saveButton, 0, Qt::AlignTop);
  buttons->addWidget(closeButton, 0, Qt::AlignTop);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(fileLabel);
  layout->addLayout(columns, 1);
  layout->addLayout(buttons);

  fieldHint = new FieldHint(pictures_, this);
}

QWidget* SettingsWindow::buildFields() {
  auto* column = new QWidget(this);
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  std::map<std::string, QFormLayout*> groups;
  for (const SettingsField& field : settingsFields()) {
    QFormLayout*& form = groups[field.group];
    if (!form) {
      auto* box = new QGroupBox(QString::fromUtf8(field.group), column);
      form = new QFormLayout(box);
      form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
      layout->addWidget(box);
    }
    auto* edit = new QLineEdit(column);
    edit->setObjectName(QLatin1String(field.key) + QStringLiteral("Field"));
    edit->setAccessibleName(QString::fromUtf8(field.label));
    edit->setToolTip(QLatin1String(field.key));
    if (field.secret) edit->setEchoMode(QLineEdit::Password);
    connect(edit, &QLineEdit::textEdited, this, &SettingsWindow::hideFault);
    form->addRow(QString::fromUtf8(field.label), edit);
    fieldBoxes_.push_back(edit);
  }
  // The history file's size now, beside the settings that name and bound it.
  const auto& fields = settingsFields();
  const auto historyFile = std::find_if(fields.begin(), fields.end(),
                                        [](const SettingsField& f) { return std::string_view(f.key) == "historyFile"; });
  if (historyFile != fields.end()) {
    auto* size = named(new QLabel(historySizeText(inEffect_.historyFile), column), "historySizeLabel");
    groups[historyFile->group]->addRow(QStringLiteral("文件大小"), size);
  }
  layout->addStretch(1);
  return column;
}

QWidget* SettingsWindow::buildChannels() {
  auto* box = new QGroupBox(QStringLiteral("提醒通道"), this);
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
  for (const ChannelTypeInfo& type : channelTypes()) channelTypeBox->addItem(QLatin1String(type.name));
  channelEnabledBox = named(new QCheckBox(QStringLiteral("启用"), channelEditor), "channelEnabledBox");
  channelKeysPanel = named(new QWidget(channelEditor), "channelKeysPanel");
  channelKeysForm = new QFormLayout(channelKeysPanel);
  channelKeysForm->setContentsMargins(0, 0, 0, 0);
  channelKeysForm->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  testChannelButton = named(new QPushButton(QStringLiteral("测试"), channelEditor), "testChannelButton");
  testChannelButton->setToolTip(QStringLiteral("向这个通道发送一条测试提醒"));
  testResultLabel = named(new QLabel(channelEditor), "testResultLabel");
  testResultLabel->setWordWrap(true);
  connect(testChannelButton, &QPushButton::clicked, this, &SettingsWindow::testChannel);

  connect(channelNameField, &QLineEdit::textEdited, this, [this](const QString& text) {
    hideFault();
    if (ChannelDraft* draft = currentDraft()) {
      draft->name = text.trimmed();
      channelList->currentItem()->setText(listText(*draft));
    }
  });
  connect(channelTypeBox, &QComboBox::currentTextChanged, this, [this](const QString& type) {
    ChannelDraft* draft = currentDraft();
    if (!draft || draft->type == type) return;
    hideFault();
    draft->type = type;
    channelList->currentItem()->setText(listText(*draft));
    showKeyFields();
  });
  connect(channelEnabledBox, &QCheckBox::toggled, this, [this](bool enabled) {
    if (ChannelDraft* draft = currentDraft()) {
      draft->enabled = enabled;
      channelList->currentItem()->setText(listText(*draft));
    }
  });

  auto* editorForm = new QFormLayout;
  editorForm->setContentsMargins(0, 0, 0, 0);
  editorForm->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  editorForm->addRow(QStringLiteral("名称"), channelNameField);
  editorForm->addRow(QStringLiteral("类型"), channelTypeBox);
  editorForm->addRow(QString(), channelEnabledBox);
  auto* testRow = new QHBoxLayout;
  testRow->addWidget(testChannelButton, 0, Qt::AlignTop);
  testRow->addWidget(testResultLabel, 1);
  auto* editorLayout = new QVBoxLayout(channelEditor);
  editorLayout->setContentsMargins(0, 0, 0, 0);
  editorLayout->addLayout(editorForm);
  editorLayout->addWidget(channelKeysPanel);
  editorLayout->addLayout(testRow);
  editorLayout->addStretch(1);

  auto* listButtons = new QHBoxLayout;
  listButtons->addWidget(addChannelButton);
  listButtons->addWidget(removeChannelButton);
  listButtons->addStretch(1);
  auto* layout = new QVBoxLayout(box);
  layout->addWidget(channelList);
  layout->addLayout(listButtons);
  layout->addWidget(channelEditor, 1);
  channelList->setMaximumHeight(120);
  return box;
}

void SettingsWindow::load() {
  hideFault();
  fileExists_ = QFileInfo::exists(file_);
  fileDamaged_ = false;
  fileSettings_ = inEffect_;
  if (fileExists_) {
    try {
      fileSettings_ = readSettingsFile(file_);
    } catch (const SettingsError& e) {
      // Never written over: the user mends it first.
      fileDamaged_ = true;
      say(QStringLiteral("设置文件有误，请先改正，再在这里修改：%1").arg(QString::fromUtf8(e.what())));
    }
  }
  saveButton->setEnabled(!fileDamaged_);
  fileLabel->setText(fileExists_ ? QStringLiteral("设置文件：%1").arg(file_)
                                 : QStringLiteral("设置文件：%1（还没有，保存时按示例创建）").arg(file_));
  const std::vector<SettingsField>& fields = settingsFields();
  for (size_t i = 0; i < fields.size(); ++i) fieldBoxes_[i]->setText(fields[i].valueIn(fileSettings_));

  drafts_.clear();
  for (const ChannelSection& section : fileSettings_.channelSections) {
    auto draft = std::make_unique<ChannelDraft>();
    draft->savedName = draft->name = section.name;
    for (const auto& [key, values] : section.keys) {
      QStringList trimmed;
      for (const QString& v : values) trimmed << v.trimmed();
      draft->savedValues[key] = trimmed.join(QStringLiteral(", "));
    }
    draft->values = draft->savedValues;
    draft->type = draft->values[QStringLiteral("type")];
    draft->enabled = draft->values[QStringLiteral("enabled")] != QLatin1String("false");
    drafts_.push_back(std::move(draft));
  }
  showChannelList();
}

QString SettingsWindow::listText(const ChannelDraft& draft) const {
  QString text = QStringLiteral("%1（%2）").arg(draft.name, draft.type);
  if (!draft.enabled) text += QStringLiteral(" 停用");
  if (!draft.result.isEmpty())
    text += draft.result.startsWith(QStringLiteral("测试成功")) ? QStringLiteral(" ✓ 测试成功")
                                                                 : QStringLiteral(" ✗ 测试失败");
  return text;
}

void SettingsWindow::showChannelList() {
  const QSignalBlocker blocker(channelList);
  channelList->clear();
  for (const auto& draft : drafts_) {
    auto* item = new QListWidgetItem(listText(*draft), channelList);
    item->setHidden(draft->removed);
  }
  int first = -1;
  for (size_t i = 0; i < drafts_.size() && first < 0; ++i)
    if (!drafts_[i]->removed) first = static_cast<int>(i);
  channelList->setCurrentRow(first);
  showDraft();
}

SettingsWindow::ChannelDraft* SettingsWindow::currentDraft() const {
  const int row = channelList->currentRow();
  if (row < 0 || row >= static_cast<int>(drafts_.size()) || drafts_[static_cast<size_t>(row)]->removed)
    return nullptr;
  return drafts_[static_cast<size_t>(row)].get();
}

void SettingsWindow::showDraft() {
  hideFault();
  const ChannelDraft* draft = currentDraft();
  channelEditor->setEnabled(draft != nullptr);
  removeChannelButton->setEnabled(draft != nullptr);
  const QSignalBlocker nameBlocker(channelNameField), typeBlocker(channelTypeBox),
      enabledBlocker(channelEnabledBox);
  channelNameField->setText(draft ? draft->name : QString());
  channelTypeBox->setCurrentText(draft ? draft->type : QString());
  channelEnabledBox->setChecked(draft ? draft->enabled : false);
  testResultLabel->setText(draft ? draft->result : QString());
  testChannelButton->setEnabled(draft && !std::any_of(testsInFlight_.begin(), testsInFlight_.end(),
                                                      [&](const auto& t) { return t.second == draft; }));
  showKeyFields();
}

void SettingsWindow::showKeyFields() {
  while (channelKeysForm->rowCount() > 0) channelKeysForm->removeRow(0);
  channelKeyFields_.clear();
  ChannelDraft* draft = currentDraft();
  const ChannelTypeInfo* type = draft ? channelTypeNamed(draft->type.toStdString()) : nullptr;
  if (!type) return;
  for (const ChannelKey& key : type->keys) {
    auto* edit = new QLineEdit(channelKeysPanel);
    edit->setObjectName(objectNameOfKey(key.name));
    edit->setAccessibleName(QString::fromUtf8(keyLabel(key.name)));
    if (neverShown(key.kind)) edit->setEchoMode(QLineEdit::Password);
    if (*key.defaultValue)
      edit->setPlaceholderText(QStringLiteral("默认 %1").arg(QString::fromUtf8(key.defaultValue)));
    else if (!key.required)
      edit->setPlaceholderText(QStringLiteral("可不填"));
    edit->setText(draft->values[QLatin1String(key.name)]);
    const QString name = QLatin1String(key.name);
    connect(edit, &QLineEdit::textEdited, this, [this, name](const QString& text) {
      hideFault();
      if (ChannelDraft* d = currentDraft()) d->values[name] = text;
    });
    channelKeysForm->addRow(QString::fromUtf8(keyLabel(key.name)), edit);
    // At once rather than at the layout's next turn: a hint may point at it now.
    edit->show();
    channelKeyFields_[name] = edit;
  }
}

void SettingsWindow::addChannel() {
  // A name of its own, which the user may change.
  std::set<QString> taken;
  for (const auto& d : drafts_)
    if (!d->removed) taken.insert(d->name);
  QString name = QStringLiteral("channel");
  for (int n = 2; taken.count(name); ++n) name = QStringLiteral("channel%1").arg(n);
  auto draft = std::make_unique<ChannelDraft>();
  draft->name = name;
  draft->type = QLatin1String(channelTypes().front().name);
  drafts_.push_back(std::move(draft));
  new QListWidgetItem(listText(*drafts_.back()), channelList);
  channelList->setCurrentRow(static_cast<int>(drafts_.size()) - 1);
  channelNameField->setFocus();
  channelNameField->selectAll();
}

void SettingsWindow::removeChannel() {
  ChannelDraft* draft = currentDraft();
  if (!draft) return;
  draft->removed = true;
  channelList->currentItem()->setHidden(true);
  showChannelList();
}

std::optional<SettingsWindow::Fault> SettingsWindow::fieldFault() const {
  const std::vector<SettingsField>& fields = settingsFields();
  for (size_t i = 0; i < fields.size(); ++i) {
    const QString text = fieldBoxes_[i]->text().trimmed();
    if (text.isEmpty() && fields[i].unsetWhenEmpty) continue;
    if (std::string problem = fields[i].problem(text); !problem.empty()) return Fault{fieldBoxes_[i], problem};
  }
  return std::nullopt;
}

// Shows the draft in the editor when it is at fault, so that the hint can
// point at its field.
std::optional<SettingsWindow::Fault> SettingsWindow::draftFault(const ChannelDraft& draft) {
  const auto at = [&](const QString& key, std::string problem) -> std::optional<Fault> {
    for (size_t i = 0; i < drafts_.size(); ++i)
      if (drafts_[i].get() == &draft) channelList->setCurrentRow(static_cast<int>(i));
    QWidget* field = key.isEmpty()                       ? static_cast<QWidget*>(channelNameField)
                     : key == QLatin1String("type") ? static_cast<QWidget*>(channelTypeBox)
                                                          : channelKeyFields_.at(key);
    return Fault{field, std::move(problem)};
  };
  if (std::string problem = channelNameProblem(draft.name); !problem.empty()) return at({}, problem);
  for (const auto& other : drafts_)
    if (other.get() != &draft && !other->removed && other->name == draft.name)
      return at({}, "名字与另一个通道相同");
  const ChannelTypeInfo* type = channelTypeNamed(draft.type.toStdString());
  if (!type) return at(QStringLiteral("type"), channelTypeProblem(draft.type));
  for (const ChannelKey& key : type->keys) {
    const auto found = draft.values.find(QLatin1String(key.name));
    const QString text = found == draft.values.end() ? QString() : found->second;
    if (std::string problem = channelFieldProblem(key, valuesOf(key, text)); !problem.empty())
      return at(QLatin1String(key.name), problem);
  }
  return std::nullopt;
}

QByteArray SettingsWindow::editedText(const QByteArray& base, bool fromExample) const {
  IniEdit edit(base);
  const std::vector<SettingsField>& fields = settingsFields();
  for (size_t i = 0; i < fields.size(); ++i) {
    const QString text = fieldBoxes_[i]->text().trimmed();
    // Only what changed, so that a value the user wrote differently stays.
    if (!fromExample && text == fields[i].valueIn(fileSettings_)) continue;
    if (text.isEmpty() && fields[i].unsetWhenEmpty)
      edit.removeKey({}, QLatin1String(fields[i].key));
    else
      edit.setValue({}, QLatin1String(fields[i].key), text);
  }
  for (const auto& draft : drafts_) {
    const QString saved = kSectionPrefix + draft->savedName;
    const QString section = kSectionPrefix + draft->name;
    if (draft->removed) {
      if (!draft->savedName.isEmpty()) edit.removeSection(saved);
      continue;
    }
    if (!draft->savedName.isEmpty() && draft->savedName != draft->name) edit.renameSection(saved, section);
    const ChannelTypeInfo& type = *channelTypeNamed(draft->type.toStdString());
    if (draft->savedValues[QStringLiteral("type")] != draft->type)
      edit.setValue(section, QStringLiteral("type"), draft->type);
    const bool wasEnabled = draft->savedValues[QStringLiteral("enabled")] != QLatin1String("false");
    if (wasEnabled != draft->enabled)
      edit.setValue(section, QStringLiteral("enabled"), draft->enabled ? QStringLiteral("true") : QStringLiteral("false"));
    // The keys of another type go with it: the reader refuses them.
    for (const auto& [key, value] : draft->savedValues) {
      if (key == QLatin1String("type") || key == QLatin1String("enabled")) continue;
      if (std::none_of(type.keys.begin(), type.keys.end(), [&, k = key](const ChannelKey& c) { return k == QLatin1String(c.name); }))
        edit.removeKey(section, key);
    }
    for (const ChannelKey& key : type.keys) {
      const QString name = QLatin1String(key.name);
      const auto typed = draft->values.find(name);
      const QString text = typed == draft->values.end() ? QString() : typed->second.trimmed();
      const auto saved = draft->savedValues.find(name);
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

void SettingsWindow::save() {
  hideFault();
  if (fileDamaged_) return;
  std::optional<Fault> fault = fieldFault();
  for (const auto& draft : drafts_)
    if (!fault && !draft->removed) fault = draftFault(*draft);
  if (fault) {
    say(QStringLiteral("没有保存：请先改正标出的一项。"));
    return showFault(*fault);
  }

  QByteArray base;
  if (QFile file(file_); fileExists_ && file.open(QIODevice::ReadOnly)) base = file.readAll();
  if (!fileExists_) base = exampleSettingsText();
  const std::vector<SettingsField>& fields = settingsFields();
  bool watchesKeepOld = false;
  QStringList atNextStart;  // the labels of the changed values read at start only
  for (size_t i = 0; i < fields.size(); ++i) {
    if (fieldBoxes_[i]->text().trimmed() == fields[i].valueIn(fileSettings_)) continue;
    watchesKeepOld = watchesKeepOld || fields[i].takesEffect == SettingTakesEffect::ForNewWatches;
    if (fields[i].takesEffect == SettingTakesEffect::AtNextStart)
      atNextStart << QString::fromUtf8(fields[i].label).section(QStringLiteral("（"), 0, 0);
  }
  Settings written;
  try {
    written = saveSettingsFile(file_, editedText(base, !fileExists_), [](const Settings& s) { readChannels(s); });
  } catch (const SettingsError& e) {
    say(QStringLiteral("没有保存：%1").arg(QString::fromUtf8(e.what())));
    return;
  }
  QString text = QStringLiteral("已保存，设置已生效。");
  if (watchesKeepOld) text += QStringLiteral("正在进行的有票提醒仍按原来的设置查询，新开始的提醒用新的设置。");
  if (!atNextStart.isEmpty()) text += atNextStart.join(QStringLiteral("、")) + QStringLiteral("在下次启动时生效。");
  // What the file holds now is what the window goes on from.
  std::map<QString, QString> results;
  for (const auto& draft : drafts_)
    if (!draft->removed) results[draft->name] = draft->result;
  emit saved(written);
  load();
  std::map<QString, ChannelDraft*> inFlight;
  for (const auto& draft : drafts_) {
    draft->result = results[draft->name];
    if (testsInFlight_.count(draft->name)) inFlight[draft->name] = draft.get();
  }
  testsInFlight_ = std::move(inFlight);
  showChannelList();
  say(text);
}

void SettingsWindow::testChannel() {
  hideFault();
  ChannelDraft* draft = currentDraft();
  if (!draft) return;
  if (const std::optional<Fault> fault = draftFault(*draft)) return showFault(*fault);
  // Read as the settings reader reads the section.
  Settings one;
  one.file = file_;
  ChannelSection section{draft->name, {{QStringLiteral("type"), {draft->type}}}};
  const ChannelTypeInfo& type = *channelTypeNamed(draft->type.toStdString());
  for (const ChannelKey& key : type.keys)
    if (const QString text = draft->values[QLatin1String(key.name)].trimmed(); !text.isEmpty())
      section.keys.emplace_back(QLatin1String(key.name), valuesOf(key, text));
  one.channelSections = {section};
  std::vector<Channel> channel;
  try {
    channel = readChannels(one);
  } catch (const SettingsError& e) {
    draft->result = QStringLiteral("测试失败：%1").arg(QString::fromUtf8(e.what()));
    return showDraft();
  }
  testsInFlight_[draft->name] = draft;
  draft->result = QStringLiteral("正在发送测试提醒……");
  showDraft();
  testDelivery_->deliverTo(channel, testAlertMessage(clock_.now()));
}

void SettingsWindow::testReported(const ChannelReport& report) {
  const auto found = testsInFlight_.find(report.channel);
  if (found == testsInFlight_.end()) return;
  ChannelDraft* draft = found->second;
  testsInFlight_.erase(found);
  draft->result = resultText(report);
  for (size_t i = 0; i < drafts_.size(); ++i)
    if (drafts_[i].get() == draft) channelList->item(static_cast<int>(i))->setText(listText(*draft));
  if (draft == currentDraft()) showDraft();
}

void SettingsWindow::showFault(const Fault& fault) {
  fieldHint->showAt(fault.field, fromQString(hintFor(fault.problem)), kPicturePuzzled);
}

void SettingsWindow::hideFault() { fieldHint->hide(); }

void SettingsWindow::say(const QString& text) { statusLabel->setText(text); }

}  // namespace corvaly
