#include "update/ui/update_window.h"

#include <QCoreApplication>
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

PictureButton* captionButton(QWidget* parent, const char* name, const char* utf8Caption,
                             const char* utf8Accessible, QRect geometry) {
  auto* button = named(new PictureButton(parent), name);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  button->setCaption(utf8ToGbk(utf8Caption));
  button->setAccessibleName(QString::fromUtf8(utf8Accessible));
  button->setGeometry(geometry);
  return button;
}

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
  connect(dismissButton, &QAbstractButton::clicked, this, &UpdateWindow::dismiss);
  connect(closeButton, &QAbstractButton::clicked, this, &QDialog::close);

  updateFileName = releaseTarget(offer_.programPath, toQString(offer_.versionText), offer_.downloadsFolder);
  if (owner && owner->isVisible()) move(owner->geometry().center() - rect().center());
}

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

  panel->setStyleSheet(QLatin1String(kButtonStyle));
  updateButton = captionButton(panel, "updateButton", "更  新", "更新", QRect(60, 118, 90, 28));
  dismissButton =
      captionButton(panel, "dismissButton", "取  消", "取消", QRect(width - 60 - 90, 118, 90, 28));
}

void UpdateWindow::setDismissCaption(const char* utf8Caption, const char* utf8AccessibleName) {
  dismissButton->setCaption(utf8ToGbk(utf8Caption));
  dismissButton->setAccessibleName(QString::fromUtf8(utf8AccessibleName));
}

void UpdateWindow::startDownload() {
  const int download = ++download_;
  downloading_ = true;
  auto* thread =
      new ReleaseDownloadWorker(offer_.updateUrl, this, updateFileName, offer_.limits, offer_.leaving);
  connect(thread, &QThread::finished, this, [this, download] { downloadEnded(download); });
  thread->launch();
  updateButton->setEnabled(false);
}

void UpdateWindow::dismiss() {
  if (dismissButton->caption() != utf8ToGbk("关  闭")) {
    close();
    return;
  }
  // 100 % can come before the last bytes and the rename: the program ends
  // only once the release stands complete under its name.
  if (downloading_) {
    closeWhenSaved_ = true;
    dismissButton->setEnabled(false);
    return;
  }
  closeProgram();
}

void UpdateWindow::closeProgram() {
  close();
  if (QWidget* owner = parentWidget()) owner->window()->close();
}

void UpdateWindow::downloadEnded(int download) {
  if (download != download_) return;
  downloading_ = false;
  if (closeWhenSaved_) closeProgram();
}

void UpdateWindow::showProgress(long percent) {
  progressBar->setValue(static_cast<int>(percent));
  statusLabel->setText(utf8ToGbk("状态：正在更新中...... ") + std::to_string(percent) + "%");
  if (percent != 100) return;
  statusLabel->setText(utf8ToGbk("      更新完成，程序自动关闭，请重新运行！"));
  updateButton->hide();
  setDismissCaption("关  闭", "关闭");
}

void UpdateWindow::showFailure(long value) {
  if (value != 1) return;
  statusLabel->setText(utf8ToGbk("状态：服务器连接失败，请稍候再试！"));
  updateButton->show();
  updateButton->setEnabled(true);
  setDismissCaption("取  消", "取消");
  // A failure after 100 %: 关  闭 no longer waits to end the program.
  closeWhenSaved_ = false;
  dismissButton->setEnabled(true);
}

void UpdateWindow::customEvent(QEvent* event) {
  if (event->type() == ReleaseDownloadEvent::kProgress)
    showProgress(static_cast<ReleaseDownloadEvent*>(event)->value);
  else if (event->type() == ReleaseDownloadEvent::kFailed)
    showFailure(static_cast<ReleaseDownloadEvent*>(event)->value);
}

}  // namespace corvaly
