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

PictureButton* speedButton(QWidget* parent, const char* name, const char* utf8Caption,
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
  setObjectName(QStringLiteral("FormUpdate"));
  setWindowTitle(QStringLiteral("更新程序"));
  setFixedSize(kWidth, kHeight);
  // Shaped rather than translucent, so the corners are clean also on a
  // desktop without compositing.
  QPainterPath panel;
  panel.addRoundedRect(QRectF(kPanel), kRadius, kRadius);
  setMask(QRegion(panel.toFillPolygon().toPolygon()));
  buildPanel();

  connect(SpeedButton1, &QAbstractButton::clicked, this, &UpdateWindow::SpeedButton1Click);
  connect(SpeedButton2, &QAbstractButton::clicked, this, &UpdateWindow::SpeedButton2Click);
  connect(CloseButton1, &QAbstractButton::clicked, this, &QDialog::close);

  FormCreate();
  if (owner && owner->isVisible()) move(owner->geometry().center() - rect().center());
}

void UpdateWindow::FormCreate() {
  updateFileName = releaseTarget(offer_.programPath, toQString(offer_.versionText), offer_.downloadsFolder);
}

void UpdateWindow::buildPanel() {
  Rectangle1 = named(new RoundedPanel(QColor(0x5C, 0x5C, 0x5C), QColor(0x36, 0x36, 0x36), kRadius, this),
                     "Rectangle1");
  Rectangle1->setGeometry(kPanel);
  const int width = kPanel.width();

  Text1 = lightText(Rectangle1, "Text1", uiFont(13, true), QRect(0, 0, width, kTitleHeight));
  Text1->setText(utf8ToGbk("更新程序"));
  Text1->setAlignment(Qt::AlignCenter);
  new WindowDragger(Text1);

  CloseButton1 = named(new CloseButton(Rectangle1), "CloseButton1");
  CloseButton1->setGeometry(width - 20 - 3, (kTitleHeight - 20) / 2, 20, 20);
  CloseButton1->setAccessibleName(QStringLiteral("关闭"));

  Image1 = named(new ImageBox(Rectangle1), "Image1");
  Image1->setGeometry(12, 32, 48, 48);
  Image1->setPixmap(
      renderPicture(QStringLiteral(":/corvaly/0_arrow_down.svg"), Image1->size(), devicePixelRatioF()));

  Text2 = lightText(Rectangle1, "Text2", uiFont(12), QRect(68, 32, width - 68 - 10, 48));
  Text2->setWordWrap(true);
  Text2->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  Text2->setText(utf8ToGbk("状态：发现新版本，是否更新....."));

  ProgressBar1 = named(new ProgressBar(Rectangle1), "ProgressBar1");
  ProgressBar1->setGeometry(12, 88, width - 24, 16);
  ProgressBar1->setStyleSheet(QLatin1String(kBarStyle));
  ProgressBar1->setValue(0);

  Rectangle1->setStyleSheet(QLatin1String(kButtonStyle));
  SpeedButton1 = speedButton(Rectangle1, "SpeedButton1", "更  新", "更新", QRect(60, 118, 90, 28));
  SpeedButton2 =
      speedButton(Rectangle1, "SpeedButton2", "取  消", "取消", QRect(width - 60 - 90, 118, 90, 28));
}

void UpdateWindow::setSecondButton(const char* utf8Caption, const char* utf8AccessibleName) {
  SpeedButton2->setCaption(utf8ToGbk(utf8Caption));
  SpeedButton2->setAccessibleName(QString::fromUtf8(utf8AccessibleName));
}

void UpdateWindow::SpeedButton1Click() {
  const int download = ++download_;
  downloading_ = true;
  auto* thread = new ReleaseDownload(offer_.updateUrl, this, updateFileName, offer_.limits, offer_.leaving);
  connect(thread, &QThread::finished, this, [this, download] { downloadEnded(download); });
  thread->launch();
  SpeedButton1->setEnabled(false);
}

void UpdateWindow::SpeedButton2Click() {
  if (SpeedButton2->caption() != utf8ToGbk("关  闭")) {
    close();
    return;
  }
  // 100 % can come before the last bytes and the rename: the program ends
  // only once the release stands complete under its name.
  if (downloading_) {
    closeWhenSaved_ = true;
    SpeedButton2->setEnabled(false);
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

void UpdateWindow::WMUpdateProgress(long lParam) {
  ProgressBar1->setValue(static_cast<int>(lParam));
  Text2->setText(utf8ToGbk("状态：正在更新中...... ") + std::to_string(lParam) + "%");
  if (lParam != 100) return;
  Text2->setText(utf8ToGbk("      更新完成，程序自动关闭，请重新运行！"));
  SpeedButton1->hide();
  setSecondButton("关  闭", "关闭");
}

void UpdateWindow::WMUpdateFailed(long lParam) {
  if (lParam != 1) return;
  Text2->setText(utf8ToGbk("状态：服务器连接失败，请稍候再试！"));
  SpeedButton1->show();
  SpeedButton1->setEnabled(true);
  setSecondButton("取  消", "取消");
  // A failure after 100 %: 关  闭 no longer waits to end the program.
  closeWhenSaved_ = false;
  SpeedButton2->setEnabled(true);
}

void UpdateWindow::customEvent(QEvent* event) {
  if (event->type() == WM_UPDATE_PROGRESS)
    WMUpdateProgress(static_cast<UpdateMessage*>(event)->lParam);
  else if (event->type() == WM_UPDATE_FAILED)
    WMUpdateFailed(static_cast<UpdateMessage*>(event)->lParam);
}

}  // namespace corvaly
