// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/ui/update_window.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QPainterPath>

#include "core/gbk.h"
#include "update/release_download_worker.h"
#include "update/release_target.h"
#include "widgets/close_button.h"
#include "widgets/fonts.h"
#include "widgets/named.h"
#include "widgets/picture_button.h"
#include "widgets/picture_list.h"
#include "widgets/progress_bar.h"
#include "widgets/resources.h"
#include "widgets/rounded_panel.h"
#include "widgets/text_label.h"
#include "widgets/window_dragger.h"

namespace corvaly {

namespace {

constexpr int kWidth = 489;
constexpr int kHeight = 248;
// Centred in the window: (489 - 320) / 2 = 84 and (248 - 158) / 2 = 45, so the panel starts at
// (84, 45).
const QRect kPanel((kWidth - 320) / 2, (kHeight - 158) / 2, 320, 158);
constexpr int kTitleHeight = 24;
constexpr qreal kRadius = 8;

const char* const kButtonStyle =
    "QToolButton { color: #F0F0F0; background: #4A4A4A; border: 1px solid #707070; border-radius: 4px;"
    " font-size: 13px; font-weight: bold; }"
    "QToolButton:hover { background: #5A5A5A; border-color: #DF9030; }"
    "QToolButton:pressed { background: #333333; }"
    "QToolButton:disabled { color: #808080; border-color: #555555; }";

const char* const kBarStyle =
    "QProgressBar { border: 1px solid #2C2C2C; border-radius: 3px; background: #2A2A2A; color: #F0F0F0;"
    " text-align: center; font-size: 11px; }"
    "QProgressBar::chunk { background: #DF9030; border-radius: 2px; }";

// The caption crosses as GBK and may hold spacing blanks, as in "更  新"; the accessible name is
// given apart, without them, and stays Unicode.
PictureButton* captionButton(QWidget* parent, const char* name, const char* utf8Caption,
                             const char* utf8Accessible, QRect geometry) {
  auto* button = named(new PictureButton(parent), name);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  button->setCaption(utf8ToGbk(utf8Caption));
  button->setAccessibleName(QString::fromUtf8(utf8Accessible));
  button->setGeometry(geometry);
  return button;
}

// The text colour is set through the palette, which is copied, changed and set back because
// palette() gives read-only access.
TextLabel* lightText(QWidget* parent, const char* name, QFont font, QRect geometry) {
  auto* text = named(new TextLabel(parent), name);
  text->setGeometry(geometry);
  text->setFont(font);
  QPalette palette = text->palette();
  palette.setColor(QPalette::WindowText, QColor(0xEE, 0xEE, 0xEE));
  text->setPalette(palette);
  return text;
}

}  // namespace

UpdateWindow::UpdateWindow(UpdateOffer offer, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint), offer_(std::move(offer)) {
  initUiResources();
  setObjectName(QStringLiteral("UpdateWindow"));
  setWindowTitle(QStringLiteral("更新程序"));
  setFixedSize(kWidth, kHeight);
  // Shaped rather than translucent, so the corners are clean also on a
  // desktop without compositing.
  QPainterPath outline;
  outline.addRoundedRect(QRectF(kPanel), kRadius, kRadius);
  setMask(QRegion(outline.toFillPolygon().toPolygon()));
  buildPanel();

  connect(updateButton, &QAbstractButton::clicked, this, &UpdateWindow::startDownload);
  connect(openFolderButton, &QAbstractButton::clicked, this, &UpdateWindow::openSavedFolder);
  connect(dismissButton, &QAbstractButton::clicked, this, &QDialog::close);
  connect(closeButton, &QAbstractButton::clicked, this, &QDialog::close);

  if (!offer_.openFolder)
    offer_.openFolder = [](const QUrl& folder) { return QDesktopServices::openUrl(folder); };
  releaseFolder_ = corvaly::releaseFolder(offer_.programPath, offer_.downloadsFolder);
  releaseFileName_ = corvaly::releaseFileName(offer_.release.url);
  if (owner && owner->isVisible()) move(owner->geometry().center() - rect().center());
}

// Creates the widgets in their first state, with coordinates relative to the panel. Two places are
// used twice: savedFileLabel lies over progressBar and openFolderButton over updateButton, each
// hidden until showSaved swaps them.
void UpdateWindow::buildPanel() {
  panel = named(new RoundedPanel(QColor(0x5C, 0x5C, 0x5C), QColor(0x36, 0x36, 0x36), kRadius, this), "panel");
  panel->setGeometry(kPanel);
  const int width = kPanel.width();

  titleLabel = lightText(panel, "titleLabel", uiFont(13, true), QRect(0, 0, width, kTitleHeight));
  titleLabel->setText(utf8ToGbk("更新程序"));
  titleLabel->setAlignment(Qt::AlignCenter);
  new WindowDragger(titleLabel);

  closeButton = named(new CloseButton(panel), "closeButton");
  closeButton->setGeometry(width - 20 - 3, (kTitleHeight - 20) / 2, 20, 20);
  closeButton->setAccessibleName(QStringLiteral("关闭"));

  arrowImage = named(new ImageBox(panel), "arrowImage");
  arrowImage->setGeometry(12, 32, 48, 48);
  arrowImage->setPixmap(
      renderPicture(QStringLiteral(":/corvaly/0_arrow_down.svg"), arrowImage->size(), devicePixelRatioF()));

  statusLabel = lightText(panel, "statusLabel", uiFont(12), QRect(68, 32, width - 68 - 10, 48));
  statusLabel->setWordWrap(true);
  statusLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  statusLabel->setText(utf8ToGbk("状态：发现新版本，是否更新....."));

  progressBar = named(new ProgressBar(panel), "progressBar");
  progressBar->setGeometry(12, 88, width - 24, 16);
  progressBar->setStyleSheet(QLatin1String(kBarStyle));
  progressBar->setValue(0);

  savedFileLabel = lightText(panel, "savedFileLabel", uiFont(12), QRect(12, 84, width - 24, 24));
  savedFileLabel->setAlignment(Qt::AlignCenter);
  savedFileLabel->hide();

  // A style sheet on the panel reaches the tool buttons below it, including those created after
  // this line.
  panel->setStyleSheet(QLatin1String(kButtonStyle));
  const QRect leftButton(60, 118, 90, 28);
  updateButton = captionButton(panel, "updateButton", "更  新", "更新", leftButton);
  openFolderButton = captionButton(panel, "openFolderButton", "打开文件夹", "打开文件夹", leftButton);
  openFolderButton->hide();
  // Mirrors the left button: it starts at 320 - 60 - 90 = 170, leaving 60 at either edge and 20
  // between the two.
  dismissButton =
      captionButton(panel, "dismissButton", "取  消", "取消", QRect(width - 60 - 90, 118, 90, 28));
}

// Caption and accessible name change together, or a screen reader would go on announcing the old
// action.
void UpdateWindow::setDismissCaption(const char* utf8Caption, const char* utf8AccessibleName) {
  dismissButton->setCaption(utf8ToGbk(utf8Caption));
  dismissButton->setAccessibleName(QString::fromUtf8(utf8AccessibleName));
}

void UpdateWindow::startDownload() {
  ReleaseDownloadJob job{offer_.release,   releaseFolder_, releaseFileName_,
                         offer_.stateFile, offer_.limits,  offer_.leaving};
  (new ReleaseDownloadWorker(std::move(job), this))->launch();
  updateButton->setEnabled(false);
}

void UpdateWindow::openSavedFolder() {
  if (offer_.openFolder(QUrl::fromLocalFile(QFileInfo(savedFile_).absolutePath()))) return;
  statusLabel->setText(utf8ToGbk("状态：无法打开文件夹，文件保存在："));
}

// The digits and the percent sign are the same bytes in GBK as in ASCII, so they are appended
// unconverted.
void UpdateWindow::showProgress(long percent) {
  progressBar->setValue(static_cast<int>(percent));
  // 100 % can come before the last bytes are written and the file named:
  // the window tells it is done only on showSaved.
  statusLabel->setText(utf8ToGbk("状态：正在更新中...... ") + std::to_string(percent) + "%");
}

void UpdateWindow::showSaved(const QString& file) {
  savedFile_ = file;
  statusLabel->setText(utf8ToGbk("状态：下载完成，文件保存在："));
  const QString shown = QDir::toNativeSeparators(file);
  // A path is no program text: it is shown as the file system has it, even
  // where GBK has no such characters, cut in the middle when long.
  savedFileLabel->QLabel::setText(savedFileLabel->fontMetrics().elidedText(
      shown, Qt::ElideMiddle, savedFileLabel->contentsRect().width()));
  savedFileLabel->setToolTip(shown);
  progressBar->setValue(100);
  progressBar->hide();
  savedFileLabel->show();
  updateButton->hide();
  openFolderButton->show();
  setDismissCaption("关  闭", "关闭");
}

// Undoes the disabling in startDownload, so the same button starts the next attempt.
void UpdateWindow::offerRetry(const char* utf8Status) {
  statusLabel->setText(utf8ToGbk(utf8Status));
  updateButton->show();
  updateButton->setEnabled(true);
}

void UpdateWindow::showFailure(long reason) {
  if (reason == ReleaseDownloadEvent::kNotSaved)
    offerRetry("状态：服务器连接失败，请稍候再试！");
  else if (reason == ReleaseDownloadEvent::kChecksumMismatch)
    offerRetry("状态：下载的文件与校验值不符，已删除！");
}

// The type is checked before the cast, because only these three types are known to be
// ReleaseDownloadEvents; other custom events are ignored. The worker's sendEvent returns only
// after this handler, so the event and its savedFile stay valid throughout.
void UpdateWindow::customEvent(QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != ReleaseDownloadEvent::kProgress && type != ReleaseDownloadEvent::kFailed &&
      type != ReleaseDownloadEvent::kSaved)
    return;
  const auto* download = static_cast<ReleaseDownloadEvent*>(event);
  if (type == ReleaseDownloadEvent::kProgress)
    showProgress(download->value);
  else if (type == ReleaseDownloadEvent::kFailed)
    showFailure(download->value);
  else
    showSaved(download->savedFile);
}

}  // namespace corvaly
