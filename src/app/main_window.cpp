#include "app/main_window.h"

#include <QCloseEvent>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QSizeGrip>
#include <QTimer>
#include <QVBoxLayout>

#include "app/about_window.h"
#include "app/open_timetable.h"
#include "app/open_update.h"
#include "core/gbk.h"
#include "core/version.h"
#include "remaining/ui/remaining_view.h"
#include "resale/ui/resale_view.h"
#include "stations/ui/station_suggestions.h"
#include "widgets/busy_indicator.h"
#include "widgets/close_button.h"
#include "widgets/fonts.h"
#include "widgets/frameless_window.h"
#include "widgets/named.h"
#include "widgets/picture_button.h"
#include "widgets/resources.h"
#include "widgets/rounded_panel.h"
#include "widgets/text_label.h"
#include "widgets/window_dragger.h"
#include "widgets/window_teardown.h"

namespace corvaly {

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 601;
constexpr int kTitleHeight = 23;
constexpr int kHeaderHeight = 50;
constexpr int kFooterHeight = 23;
constexpr qreal kBodyRadius = 5;
const QColor kBodyColor(0x41, 0x41, 0x41);
const QColor kViewColor(0xEE, 0xEE, 0xEE);

const char* const kHeaderStyle =
    "QToolButton { color: #F0F0F0; background: transparent; border: 1px solid transparent;"
    " border-radius: 4px; font-size: 14px; font-weight: bold; }"
    "QToolButton:hover { background: #555555; border-color: #6A6A6A; }"
    "QToolButton:pressed { background: #333333; }"
    "QToolButton:checked { background: #2C2C2C; border-color: #DF9030; color: #FFC870; }"
    "QToolButton:disabled { color: #808080; }";

QStringList picturesInOrder() {
  initUiResources();
  return {QStringLiteral(":/corvaly/0_arrow_down.svg"), QStringLiteral(":/corvaly/1_pause.svg"),
          QStringLiteral(":/corvaly/2_puzzled.svg"), QStringLiteral(":/corvaly/3_sad.svg"),
          QStringLiteral(":/corvaly/4_grin.svg")};
}

QPainterPath bodyOutline(QSize size) {
  QPainterPath body;
  body.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), kBodyRadius, kBodyRadius);
  return body;
}

PictureButton* headerButton(QWidget* parent, const char* name, const char* utf8Caption) {
  auto* button = named(new PictureButton(parent), name);
  button->setCaption(utf8ToGbk(utf8Caption));
  button->setFixedSize(80, 40);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  return button;
}

}  // namespace

QString applicationTitle() { return QStringLiteral("Corvaly - 抢票工具"); }

MainWindow::MainWindow(Settings settings, Clock clock, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      versionText(kVersionText),
      builtInVersionDate(kBuiltInVersionDate),
      settings_(std::move(settings)),
      clock_(std::move(clock)),
      shared_(std::make_shared<SharedState>()),
      updateWindowFactory_(createUpdateWindow),
      vxImageList1(picturesInOrder()) {
  setUpFramelessWindow(*this, "FormMain", applicationTitle(), QSize(kWidth, kHeight), WindowSizing::Resizable,
                       bodyOutline(QSize(kWidth, kHeight)));
  setWindowIcon(QIcon(renderPicture(QStringLiteral(":/corvaly/logo.svg"), QSize(64, 64))));
  setMinimumSize(kWidth, 420);

  auto* center = new QWidget(this);
  center->setAutoFillBackground(true);
  QPalette viewPalette = center->palette();
  viewPalette.setColor(QPalette::Window, kViewColor);
  center->setPalette(viewPalette);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(buildTitleStrip());
  layout->addWidget(buildHeader());
  layout->addWidget(center, 1);
  layout->addWidget(buildFooter());

  // Made in this order, the focus moves from the header to the views' fields
  // and from there to the suggestion list.
  LayoutCenter_YP = new RemainingView(*this, center);
  LayoutCenter_SP = new ResaleView(*this, center);
  auto* centerLayout = new QGridLayout(center);
  centerLayout->setContentsMargins(0, 0, 0, 0);
  centerLayout->addWidget(LayoutCenter_YP, 0, 0);
  centerLayout->addWidget(LayoutCenter_SP, 0, 0);

  buildStatusOverlay();
  buildHints();
  suggestions_ = new StationSuggestions(this);
  LayoutCenter_YP->attachSuggestions(*suggestions_);
  LayoutCenter_SP->attachSuggestions(*suggestions_);
  connect(LayoutCenter_YP, &RemainingView::seatWatchRequested, this, &MainWindow::startSeatWatch);
  buildTray();
  alerts_ = new AlertRunner(QString::fromStdString(settings_.alertCommand), clock_, AlertRunner::kTimeLimitMs,
                            this);
  connect(alerts_, &AlertRunner::failed, this, [this](const QString& message) {
    alertFailure_ = message;
    showWatchState();
  });

  TimerClearM = named(new QTimer(this), "TimerClearM");
  TimerClearM->setInterval(800);
  connect(TimerClearM, &QTimer::timeout, this, &MainWindow::TimerClearMTimer);

  connect(btn_yp, &QAbstractButton::clicked, this, &MainWindow::btn_ypClick);
  connect(btn_sp, &QAbstractButton::clicked, this, &MainWindow::btn_spClick);
  connect(BitmapButton5, &QAbstractButton::clicked, this, &MainWindow::BitmapButton5Click);
  connect(BitmapButton4, &QAbstractButton::clicked, this, &MainWindow::BitmapButton4Click);
  connect(BitmapButton6, &QAbstractButton::clicked, this, &MainWindow::BitmapButton6Click);

  Text_Title->setText(utf8ToGbk("Corvaly - 抢票工具 ") + versionText);
  showView(LayoutCenter_YP);
  TimerClearM->start();

  centreOnScreen(*this);
}

MainWindow::~MainWindow() { silenceChildrenForTeardown(*this); }

QWidget* MainWindow::buildTitleStrip() {
  auto* strip = new QWidget(this);
  strip->setFixedHeight(kTitleHeight);
  new WindowDragger(strip);

  Text_Title = named(new TextLabel(strip), "Text_Title");
  Text_Title->setFont(uiFont(13, true));
  Text_Title->setAlignment(Qt::AlignCenter);
  QPalette palette = Text_Title->palette();
  palette.setColor(QPalette::WindowText, QColor(0xF2, 0xF2, 0xF2));
  Text_Title->setPalette(palette);

  CloseButton1 = named(new CloseButton(strip), "CloseButton1");
  CloseButton1->setFixedSize(20, 20);

  auto* layout = new QHBoxLayout(strip);
  layout->setContentsMargins(26, 0, 3, 0);
  layout->addWidget(Text_Title, 1);
  layout->addWidget(CloseButton1, 0, Qt::AlignVCenter);
  return strip;
}

QWidget* MainWindow::buildHeader() {
  auto* header = new QWidget(this);
  header->setFixedHeight(kHeaderHeight);
  header->setStyleSheet(QLatin1String(kHeaderStyle));
  btn_yp = headerButton(header, "btn_yp", "余票");
  btn_sp = headerButton(header, "btn_sp", "搜票");
  BitmapButton5 = headerButton(header, "BitmapButton5", "时刻表");
  BitmapButton4 = headerButton(header, "BitmapButton4", "关于");
  BitmapButton6 = headerButton(header, "BitmapButton6", "隐藏");
  btn_yp->setCheckable(true);
  btn_sp->setCheckable(true);

  auto* layout = new QHBoxLayout(header);
  layout->setContentsMargins(5, 5, 5, 5);
  layout->setSpacing(4);
  for (PictureButton* b : {btn_yp, btn_sp, BitmapButton5, BitmapButton4}) layout->addWidget(b);
  layout->addStretch(1);
  layout->addWidget(BitmapButton6);
  return header;
}

QWidget* MainWindow::buildFooter() {
  auto* footer = new QWidget(this);
  footer->setFixedHeight(kFooterHeight);
  Text1 = named(new TextLabel(footer), "Text1");
  Text1->setText(utf8ToGbk("车票信息来自公开网站，仅供参考；购票请以车站及官方售票为准。"));
  QPalette palette = Text1->palette();
  palette.setColor(QPalette::WindowText, QColor(0xC0, 0xC0, 0xC0));
  Text1->setPalette(palette);
  Text_watch = named(new TextLabel(footer), "Text_watch");
  Text_watch->setPalette(palette);
  Text_watch->hide();
  SizeGrip1 = named(new QSizeGrip(footer), "SizeGrip1");
  SizeGrip1->setAccessibleName(QStringLiteral("调整窗口大小"));

  auto* layout = new QHBoxLayout(footer);
  layout->setContentsMargins(10, 0, 0, 0);
  layout->addWidget(Text1, 1);
  layout->addWidget(Text_watch);
  layout->addWidget(SizeGrip1, 0, Qt::AlignBottom | Qt::AlignRight);
  return footer;
}

void MainWindow::buildStatusOverlay() {
  RectangleMSG =
      named(new RoundedPanel(QColor(0x70, 0x70, 0x70, 0xE0), QColor(0x30, 0x30, 0x30, 0xE0), 8, this),
            "RectangleMSG");
  RectangleMSG->setFixedSize(326, 112);
  RectangleMSG->setAttribute(Qt::WA_TransparentForMouseEvents);

  AniIndicator_yp = named(new BusyIndicator(RectangleMSG), "AniIndicator_yp");
  AniIndicator_yp->setGeometry((326 - 50) / 2, 12, 50, 50);

  TextMSG = named(new TextLabel(RectangleMSG), "TextMSG");
  TextMSG->setGeometry(8, 70, 326 - 16, 30);
  TextMSG->setAlignment(Qt::AlignCenter);
  TextMSG->setFont(uiFont(15, true));
  QPalette palette = TextMSG->palette();
  palette.setColor(QPalette::WindowText, QColor(0xDD, 0x81, 0x1D));
  TextMSG->setPalette(palette);
  RectangleMSG->hide();
}

void MainWindow::showStatus(std::string_view gbkMessage) {
  TextMSG->setText(gbkMessage);
  RectangleMSG->setAccessibleName(TextMSG->text());
  RectangleMSG->show();
  RectangleMSG->raise();
  AniIndicator_yp->setEnabled(true);
}

void MainWindow::hideStatus() { RectangleMSG->hide(); }

bool MainWindow::statusShown() const { return !RectangleMSG->isHidden(); }

void MainWindow::reportStatusFailure(std::string_view gbkFailureText) {
  TextMSG->setText(gbkFailureText);
  RectangleMSG->setAccessibleName(TextMSG->text());
  AniIndicator_yp->setEnabled(false);
}

void MainWindow::showView(QWidget* view) {
  LayoutCenter_YP->setVisible(view == LayoutCenter_YP);
  LayoutCenter_SP->setVisible(view == LayoutCenter_SP);
  btn_yp->setChecked(view == LayoutCenter_YP);
  btn_sp->setChecked(view == LayoutCenter_SP);
}

void MainWindow::btn_ypClick() { showView(LayoutCenter_YP); }

void MainWindow::btn_spClick() { showView(LayoutCenter_SP); }

void MainWindow::BitmapButton5Click() { openTimetable(*this); }

void MainWindow::openTimetableForTrain(std::string_view gbkTrainNo) {
  corvaly::openTimetableForTrain(*this, gbkTrainNo);
}

void MainWindow::BitmapButton4Click() { showAbout(); }

void MainWindow::showAbout() {
  AboutWindow about(versionText, settings_.file, this);
  about.exec();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  TimerClearM->stop();
  LayoutCenter_SP->windowClosing();
  event->accept();
  emit closed();
}

void MainWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(kBodyColor);
  painter.drawPath(bodyOutline(size()));
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  cutToOutline(*this, bodyOutline(size()));
  RectangleMSG->move((width() - RectangleMSG->width()) / 2, (height() - RectangleMSG->height()) / 2);
}

}  // namespace corvaly
