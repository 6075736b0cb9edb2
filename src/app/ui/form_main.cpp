/*
 * Builds the frameless main window and runs its shell. The constructor stacks title strip, header,
 * centre and footer in a layout without gaps, lays the two work views over each other in the
 * centre, and puts the status overlay, hints and suggestion list on the window itself, above the
 * views. Header clicks end in showView() or open another window. The overlay is driven by
 * showStatus(), reportStatusFailure() and hideStatus(), and one outline function shapes both the
 * painted body and the window's cut. Closing stops the housekeeping tick before closed() is
 * emitted.
 */
#include "app/ui/form_main.h"

#include <QCloseEvent>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QSizeGrip>
#include <QTimer>
#include <QVBoxLayout>

#include "app/ui/busy_indicator.h"
#include "app/ui/close_button.h"
#include "app/ui/fonts.h"
#include "app/ui/form_about.h"
#include "app/ui/frameless_window.h"
#include "app/ui/named.h"
#include "app/ui/picture_button.h"
#include "app/ui/resources.h"
#include "app/ui/rounded_panel.h"
#include "app/ui/text_label.h"
#include "app/ui/window_dragger.h"
#include "app/ui/window_teardown.h"
#include "app/version.h"
#include "fetch/gbk.h"
#include "remaining/ui/yp_view.h"
#include "resale/ui/sp_view.h"
#include "stations/ui/station_suggestions.h"
#include "timetable/ui/open_timetable.h"
#include "update/ui/form_update.h"

namespace corvaly {

namespace {

// The three fixed strips leave the views 601 - 23 - 50 - 23 = 505 pixels of height at the starting
// size.
constexpr int kWidth = 800;
constexpr int kHeight = 601;
constexpr int kTitleHeight = 23;
constexpr int kHeaderHeight = 50;
constexpr int kFooterHeight = 23;
constexpr qreal kBodyRadius = 5;
const QColor kBodyColor(0x41, 0x41, 0x41);
const QColor kViewColor(0xEE, 0xEE, 0xEE);

// Rules of equal weight are settled by the last one, so a checked button keeps its checked colours
// while hovered or pressed, and a disabled one is grey whatever its state.
const char* const kHeaderStyle =
    "QToolButton { color: #F0F0F0; background: transparent; border: 1px solid transparent;"
    " border-radius: 4px; font-size: 14px; font-weight: bold; }"
    "QToolButton:hover { background: #555555; border-color: #6A6A6A; }"
    "QToolButton:pressed { background: #333333; }"
    "QToolButton:checked { background: #2C2C2C; border-color: #DF9030; color: #FFC870; }"
    "QToolButton:disabled { color: #808080; }";

// The order must match enum Picture, whose values index this list: kPictureSad is 3 and finds
// 3_sad.svg. The resources are initialised first because the paths point into them.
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

// The parent must be the header, whose style sheet reaches its children. The height of 40 is what
// the strip's 50 leaves after margins of 5 above and below.
PictureButton* headerButton(QWidget* parent, const char* name, const char* utf8Caption) {
  auto* button = named(new PictureButton(parent), name);
  button->setCaption(utf8ToGbk(utf8Caption));
  button->setFixedSize(80, 40);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  return button;
}

}  // namespace

// SingleInstance hashes its title into the names of lock and socket, so programs with different
// titles do not find each other.
QString applicationTitle() { return QStringLiteral("Corvaly - 抢票工具"); }

// Members are initialised in the order the class declares them, not in the order of this list, so
// vxImageList1 comes before settings_. No initialiser may therefore read another member.
TFormMain::TFormMain(Settings settings, Clock clock, QWidget* parent)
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
  // At the minimum height of 420 the views still get 324 pixels.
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
  LayoutCenter_YP = new YpView(*this, center);
  LayoutCenter_SP = new SpView(*this, center);
  auto* centerLayout = new QGridLayout(center);
  // Both views share one grid cell, so showView() swaps them in place.
  centerLayout->setContentsMargins(0, 0, 0, 0);
  centerLayout->addWidget(LayoutCenter_YP, 0, 0);
  centerLayout->addWidget(LayoutCenter_SP, 0, 0);

  // Siblings made later lie on top, so the overlay and the floating widgets must be made after the
  // centre.
  buildStatusOverlay();
  buildHints();
  suggestions_ = new StationSuggestions(this);
  LayoutCenter_YP->attachSuggestions(*suggestions_);
  LayoutCenter_SP->attachSuggestions(*suggestions_);
  buildTray();
  alerts_ = new AlertRunner(QString::fromStdString(settings_.alertCommand), clock_, AlertRunner::kTimeLimitMs, this);
  connect(alerts_, &AlertRunner::failed, this, [this](const QString& message) {
    alertFailure_ = message;
    showWatchState();
  });

  TimerClearM = named(new QTimer(this), "TimerClearM");
  TimerClearM->setInterval(800);
  connect(TimerClearM, &QTimer::timeout, this, &TFormMain::TimerClearMTimer);

  connect(btn_yp, &QAbstractButton::clicked, this, &TFormMain::btn_ypClick);
  connect(btn_sp, &QAbstractButton::clicked, this, &TFormMain::btn_spClick);
  connect(BitmapButton5, &QAbstractButton::clicked, this, &TFormMain::BitmapButton5Click);
  connect(BitmapButton4, &QAbstractButton::clicked, this, &TFormMain::BitmapButton4Click);
  connect(BitmapButton6, &QAbstractButton::clicked, this, &TFormMain::BitmapButton6Click);

  // versionText is GBK already, so only the literal is converted; both halves must have one
  // encoding before they are joined.
  Text_Title->setText(utf8ToGbk("Corvaly - 抢票工具 ") + versionText);
  showView(LayoutCenter_YP);
  TimerClearM->start();

  centreOnScreen(*this);
}

// The window's own members are gone before the QWidget base deletes the child widgets. The
// children are dealt with here, while handlers could still find those members intact.
TFormMain::~TFormMain() { silenceChildrenForTeardown(*this); }

QWidget* TFormMain::buildTitleStrip() {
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
  // The 26 on the left weighs against the 20-pixel button and its margin of 3 on the right, which
  // keeps the title near the middle.
  layout->setContentsMargins(26, 0, 3, 0);
  layout->addWidget(Text_Title, 1);
  layout->addWidget(CloseButton1, 0, Qt::AlignVCenter);
  return strip;
}

QWidget* TFormMain::buildHeader() {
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

QWidget* TFormMain::buildFooter() {
  auto* footer = new QWidget(this);
  footer->setFixedHeight(kFooterHeight);
  Text1 = named(new TextLabel(footer), "Text1");
  Text1->setText(utf8ToGbk("车票信息来自公开网站，仅供参考；购票请以车站及官方售票为准。"));
  QPalette palette = Text1->palette();
  palette.setColor(QPalette::WindowText, QColor(0xC0, 0xC0, 0xC0));
  Text1->setPalette(palette);
  Text_watch = named(new TextLabel(footer), "Text_watch");
  Text_watch->setPalette(palette);
  // A hidden widget takes no room in the layout, so Text1 has the space until this one is shown.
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

void TFormMain::buildStatusOverlay() {
  RectangleMSG = named(new RoundedPanel(QColor(0x70, 0x70, 0x70, 0xE0), QColor(0x30, 0x30, 0x30, 0xE0), 8, this),
                       "RectangleMSG");
  RectangleMSG->setFixedSize(326, 112);
  // Clicks pass through to the view below, which stays usable while the overlay is up.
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

void TFormMain::showStatus(std::string_view gbkMessage) {
  TextMSG->setText(gbkMessage);
  RectangleMSG->setAccessibleName(TextMSG->text());
  RectangleMSG->show();
  RectangleMSG->raise();
  // Needed after reportStatusFailure(), which leaves the indicator stopped.
  AniIndicator_yp->setEnabled(true);
}

void TFormMain::hideStatus() { RectangleMSG->hide(); }

// isHidden() asks only about the overlay itself; isVisible() would also be false whenever the main
// window is hidden.
bool TFormMain::statusShown() const { return !RectangleMSG->isHidden(); }

// Does not show the overlay: the text is seen only if showStatus() came before.
void TFormMain::reportStatusFailure(std::string_view gbkFailureText) {
  TextMSG->setText(gbkFailureText);
  RectangleMSG->setAccessibleName(TextMSG->text());
  AniIndicator_yp->setEnabled(false);
}

// A click on a checkable button toggles it, so clicking the current view's button would uncheck
// it; setting both states here puts that right. The handlers hang on clicked, which setChecked()
// does not emit, so nothing runs twice.
void TFormMain::showView(QWidget* view) {
  LayoutCenter_YP->setVisible(view == LayoutCenter_YP);
  LayoutCenter_SP->setVisible(view == LayoutCenter_SP);
  btn_yp->setChecked(view == LayoutCenter_YP);
  btn_sp->setChecked(view == LayoutCenter_SP);
}

void TFormMain::btn_ypClick() { showView(LayoutCenter_YP); }

void TFormMain::btn_spClick() { showView(LayoutCenter_SP); }

void TFormMain::BitmapButton5Click() { openTimetable(*this); }

// The qualifier is needed: the bare name would find this member, not the free function.
void TFormMain::openTimetableForTrain(std::string_view gbkTrainNo) { corvaly::openTimetableForTrain(*this, gbkTrainNo); }

void TFormMain::BitmapButton4Click() { showAbout(); }

void TFormMain::showAbout() {
  TFormAbout about(versionText, settings_.file, this);
  // exec() runs its own event loop, so timers go on firing while the dialog is open.
  about.exec();
}

// The tick stops first, so none runs during closing, and closed() comes last because its receiver
// ends the program. The event is accepted in every case, so closing cannot be refused here.
void TFormMain::closeEvent(QCloseEvent* event) {
  TimerClearM->stop();
  LayoutCenter_SP->windowClosing();
  event->accept();
  emit closed();
}

void TFormMain::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(kBodyColor);
  painter.drawPath(bodyOutline(size()));
}

// The overlay is in no layout and is centred by hand: at 800 x 601 it goes to (237, 244). Qt holds
// back a hidden window's resize event until it is shown, so the window must not be shown before
// buildStatusOverlay() has run.
void TFormMain::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  cutToOutline(*this, bodyOutline(size()));
  RectangleMSG->move((width() - RectangleMSG->width()) / 2, (height() - RectangleMSG->height()) / 2);
}

}  // namespace corvaly
