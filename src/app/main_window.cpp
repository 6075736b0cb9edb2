// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDBusConnection>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSizeGrip>
#include <QTimer>
#include <QVBoxLayout>

#include "app/about_window.h"
#include "app/desktop_notices.h"
#include "app/open_timetable.h"
#include "app/open_update.h"
#include "core/gbk.h"
#include "core/version.h"
#include "notify/alert_message.h"
#include "notify/channel_delivery.h"
#include "notify/ringer.h"
#include "remaining/ui/remaining_view.h"
#include "resale/ui/resale_view.h"
#include "stations/ui/station_suggestions.h"
#include "watch/watch_store.h"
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
#include "widgets/yielding_label.h"

namespace corvaly {

namespace {

// Builds the main window, joins the engine, both work views and the notice services to it, and
// takes it down again. The constructor lays the title strip, header, view area and footer from top
// to bottom, then connects signals so that news from the engine and the views ends in the footer,
// a notice or the ringer. Both views lie in one place and showView() decides which is seen. The
// status overlay floats above them and is driven through showStatus(), reportStatusFailure() and
// hideStatus(). Closing runs through closeEvent(), which may refuse; otherwise it stops the work
// first and emits closed() last.
constexpr int kWidth = 800;
constexpr int kHeight = 601;
constexpr int kTitleHeight = 23;
constexpr int kHeaderHeight = 50;
constexpr int kFooterHeight = 23;
constexpr qreal kBodyRadius = 5;
const QColor kBodyColor(0x41, 0x41, 0x41);
const QColor kViewColor(0xEE, 0xEE, 0xEE);
const QColor kViewTextColor(0x1E, 0x1E, 0x1E);

// Where several states hold at once, the later rule wins, so the order counts: a checked button
// under the mouse keeps its checked colours. The transparent border of the plain state reserves
// the pixel that the other states colour, so a button does not shift when its state changes.
const char* const kHeaderStyle =
    "QToolButton { color: #F0F0F0; background: transparent; border: 1px solid transparent;"
    " border-radius: 4px; font-size: 14px; font-weight: bold; }"
    "QToolButton:hover { background: #555555; border-color: #6A6A6A; }"
    "QToolButton:pressed { background: #333333; }"
    "QToolButton:checked { background: #2C2C2C; border-color: #DF9030; color: #FFC870; }"
    // Last, so that a checked button shows the keyboard's focus too.
    "QToolButton:focus { border: 1px dashed #F0F0F0; }"
    "QToolButton:disabled { color: #808080; }";

// Pictures are asked for by number, so a new one belongs at the end; inserting it earlier would
// shift those after it. The resources are registered here because the member initialiser calls
// this before the constructor's body renders the logo, also when no main() has done it.
QStringList picturesInOrder() {
  initUiResources();
  return {QStringLiteral(":/corvaly/0_arrow_down.svg"), QStringLiteral(":/corvaly/1_pause.svg"),
          QStringLiteral(":/corvaly/2_puzzled.svg"), QStringLiteral(":/corvaly/3_sad.svg"),
          QStringLiteral(":/corvaly/4_grin.svg")};
}

// Painting and cutting the window both use this outline, so the painted corners and the cut ones
// keep the same radius.
QPainterPath bodyOutline(QSize size) {
  QPainterPath body;
  body.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), kBodyRadius, kBodyRadius);
  return body;
}

// Takes the caption as UTF-8, as it stands in the source, and converts it because setCaption() is
// given GBK. The height of 40 fills the header: 5 + 40 + 5 = 50 with the layout's margins.
PictureButton* headerButton(QWidget* parent, const char* name, const char* utf8Caption) {
  auto* button = named(new PictureButton(parent), name);
  button->setCaption(utf8ToGbk(utf8Caption));
  button->setFixedSize(80, 40);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  return button;
}

}  // namespace

QString applicationTitle() { return QStringLiteral("Corvaly - 抢票工具"); }

// Its last child, the engine goes after the views and the watch list's
// window that use it.
MainWindow::MainWindow(Settings settings, Clock clock, QWidget* parent)
    : MainWindow(*new Engine(std::move(settings), std::move(clock)), parent) {
  // The delegated constructor has finished here and its children are already listed. Children are
  // deleted in the order they were added, so giving the engine its parent any earlier would
  // destroy it before the views.
  engine_.setParent(this);
}

// The engine reference is bound before the body runs, so settings() and clock() can be used
// throughout it. The body's order matters: a widget or service must exist before the lines that
// connect it or hand it on.
MainWindow::MainWindow(Engine& engine, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      versionText(kVersionText),
      builtInVersionDate(kBuiltInVersionDate),
      engine_(engine),
      updateWindowFactory_(createUpdateWindow),
      pictures_(picturesInOrder()) {
  setUpFramelessWindow(*this, "MainWindow", applicationTitle(), QSize(kWidth, kHeight),
                       WindowSizing::Resizable, bodyOutline(QSize(kWidth, kHeight)));
  setWindowIcon(QIcon(renderPicture(QStringLiteral(":/corvaly/logo.svg"), QSize(64, 64))));
  // At the least height the three strips take 23 + 50 + 23 = 96, which leaves the views 324 of the
  // 420.
  setMinimumSize(kWidth, 420);

  auto* center = new QWidget(this);
  // paintEvent() fills the whole window with the dark body colour; without a background of its own
  // the view area would show that.
  center->setAutoFillBackground(true);
  QPalette viewPalette = center->palette();
  viewPalette.setColor(QPalette::Window, kViewColor);
  // The view is light on every desktop theme: what is written on it is dark
  // on every one, also where the theme's own text is light.
  viewPalette.setColor(QPalette::WindowText, kViewTextColor);
  center->setPalette(viewPalette);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(buildTitleStrip());
  layout->addWidget(buildHeader());
  // The only row with a stretch: the strips have fixed heights, so all further height goes here,
  // at first 601 - 96 = 505.
  layout->addWidget(center, 1);
  layout->addWidget(buildFooter());

  // Made in this order, the focus moves from the header to the views' fields
  // and from there to the suggestion list.
  remainingView = new RemainingView(*this, center);
  resaleView = new ResaleView(*this, center);
  auto* centerLayout = new QGridLayout(center);
  centerLayout->setContentsMargins(0, 0, 0, 0);
  // Both views share one cell, so whichever showView() leaves visible fills the whole area.
  centerLayout->addWidget(remainingView, 0, 0);
  centerLayout->addWidget(resaleView, 0, 0);

  // Needed before the first resize event, since resizeEvent() moves the overlay without asking
  // whether it exists.
  buildStatusOverlay();
  buildHints();
  suggestions_ = new StationSuggestions(this);
  remainingView->attachSuggestions(*suggestions_);
  resaleView->attachSuggestions(*suggestions_);
  desktopNotices_ = new DesktopNotices(QDBusConnection::sessionBus(), this);
  connect(desktopNotices_, &DesktopNotices::failed, this, &MainWindow::giveNoticeHere);
  ringer_ = new Ringer(QString::fromStdString(settings().ringCommand), settings().quietHours, clock(), this);
  // Without the sound theme's player, the bell at least.
  connect(ringer_, &Ringer::cannotPlay, this, [] { QApplication::beep(); });
  connect(desktopNotices_, &DesktopNotices::actionChosen, this,
          [this](const QString& key, const QString& action) {
            // Any action on a notice counts as having seen it, so its sound stops first, whatever
            // kind of notice it is. Only seat hits go further: booking opens the page kept under
            // the notice's key, any other action the watch list.
            ringer_->stop(key);
            if (!isHitNoticeKey(key)) return;
            if (action == kBookAction)
              openWebPage(bookingPages_.value(key), urlOpener_);
            else
              openWatchList();
          });
  connect(desktopNotices_, &DesktopNotices::dismissed, ringer_, &Ringer::stop);
  newPostsNoticeTimer = named(new QTimer(this), "newPostsNoticeTimer");
  // One start brings at most one notice; starting the timer again while it runs begins the 800 ms
  // anew.
  newPostsNoticeTimer->setSingleShot(true);
  newPostsNoticeTimer->setInterval(800);
  connect(newPostsNoticeTimer, &QTimer::timeout, this, &MainWindow::showNewPostsNotice);
  connect(resaleView, &ResaleView::newPostsShown, this, &MainWindow::newPostsShown);
  buildWatches();
  connect(&engine_, &Engine::coolDownsChanged, this, &MainWindow::showWatchState);
  buildTray();
  connect(&engine_, &Engine::alertFailed, this, [this](const QString& message) {
    alertFailure_ = message;
    showWatchState();
  });
  // Connected before the channels open, so that a report made during the opening is not lost.
  connect(&engine_, &Engine::channelReported, this, &MainWindow::showChannelReport);
  engine_.openChannels();
  attachHistory();
  // After the history: the searches resumed now remember the posts it keeps.
  SavedSearchList& searches = engine_.openSavedSearches(watchListPath(settings()));
  resaleView->attachSavedSearches(searches);
  // A saved search's new posts are told as the view's are.
  connect(&searches, &SavedSearchList::postsFound, this, &MainWindow::newPostsShown);

  housekeepingTimer = named(new QTimer(this), "housekeepingTimer");
  housekeepingTimer->setInterval(800);
  connect(housekeepingTimer, &QTimer::timeout, this, &MainWindow::housekeepingTick);

  connect(remainingViewButton, &QAbstractButton::clicked, this, &MainWindow::showRemainingView);
  connect(resaleViewButton, &QAbstractButton::clicked, this, &MainWindow::showResaleView);
  connect(timetableButton, &QAbstractButton::clicked, this, &MainWindow::openTimetableWindow);
  connect(aboutButton, &QAbstractButton::clicked, this, &MainWindow::showAbout);
  connect(hideButton, &QAbstractButton::clicked, this, &MainWindow::hideProgram);

  connect(watchStateLabel, &TextLabel::clicked, this, &MainWindow::openWatchList);

  // Both halves must be GBK before they are joined; versionText already is.
  titleLabel->setText(utf8ToGbk("Corvaly - 抢票工具 ") + versionText);
  showView(remainingView);
  showWatchState();
  housekeepingTimer->start();

  centreOnScreen(*this);
}

MainWindow::~MainWindow() {
  // The child widgets are deleted in QWidget's destructor, after this class's own members are
  // gone. A signal sent then would reach handlers that use those members, so this must happen
  // here, while the window is still whole.
  silenceChildrenForTeardown(*this);
  // An engine that outlives the window tells it nothing more.
  disconnect(&engine_, nullptr, this, nullptr);
}

QWidget* MainWindow::buildTitleStrip() {
  auto* strip = new QWidget(this);
  strip->setFixedHeight(kTitleHeight);
  // A frameless window has no system title bar to be moved by, so the strip takes that part.
  new WindowDragger(strip);

  titleLabel = named(new TextLabel(strip), "titleLabel");
  titleLabel->setFont(uiFont(13, true));
  titleLabel->setAlignment(Qt::AlignCenter);
  QPalette palette = titleLabel->palette();
  palette.setColor(QPalette::WindowText, QColor(0xF2, 0xF2, 0xF2));
  titleLabel->setPalette(palette);

  closeButton = named(new CloseButton(strip), "closeButton");
  closeButton->setFixedSize(20, 20);

  auto* layout = new QHBoxLayout(strip);
  // The 26 on the left balances the button's 20, the margin of 3 and the layout's spacing on the
  // right, which keeps the title near the middle of the window.
  layout->setContentsMargins(26, 0, 3, 0);
  layout->addWidget(titleLabel, 1);
  layout->addWidget(closeButton, 0, Qt::AlignVCenter);
  return strip;
}

QWidget* MainWindow::buildHeader() {
  auto* header = new QWidget(this);
  header->setFixedHeight(kHeaderHeight);
  header->setStyleSheet(QLatin1String(kHeaderStyle));
  remainingViewButton = headerButton(header, "remainingViewButton", "余票");
  resaleViewButton = headerButton(header, "resaleViewButton", "搜票");
  timetableButton = headerButton(header, "timetableButton", "时刻表");
  aboutButton = headerButton(header, "aboutButton", "关于");
  menuButton = headerButton(header, "menuButton", "菜单");
  hideButton = headerButton(header, "hideButton", "隐藏");
  remainingViewButton->setCheckable(true);
  resaleViewButton->setCheckable(true);

  auto* layout = new QHBoxLayout(header);
  layout->setContentsMargins(5, 5, 5, 5);
  layout->setSpacing(4);
  for (PictureButton* b : {remainingViewButton, resaleViewButton, timetableButton, aboutButton})
    layout->addWidget(b);
  layout->addStretch(1);
  layout->addWidget(menuButton);
  layout->addWidget(hideButton);
  return header;
}

QWidget* MainWindow::buildFooter() {
  auto* footer = new QWidget(this);
  footer->setFixedHeight(kFooterHeight);
  // The notice yields its width first: the watches' state and the channels'
  // summary beside it, with their times, stay whole.
  footerNotice = named(new YieldingLabel(footer), "footerNotice");
  footerNotice->setText(utf8ToGbk("车票信息来自公开网站，仅供参考；购票请以车站及官方售票为准。"));
  QPalette palette = footerNotice->palette();
  palette.setColor(QPalette::WindowText, QColor(0xC0, 0xC0, 0xC0));
  footerNotice->setPalette(palette);
  watchStateLabel = named(new TextLabel(footer), "watchStateLabel");
  watchStateLabel->setPalette(palette);
  watchStateLabel->setCursor(Qt::PointingHandCursor);
  // Hidden until there is something to tell, so that an empty label takes no width from the
  // notice.
  watchStateLabel->hide();
  channelStateLabel = named(new TextLabel(footer), "channelStateLabel");
  channelStateLabel->setPalette(palette);
  channelStateLabel->hide();
  // Without a system frame there is no border to drag, so the grip offers resizing by mouse.
  sizeGrip = named(new QSizeGrip(footer), "sizeGrip");
  sizeGrip->setAccessibleName(QStringLiteral("调整窗口大小"));

  auto* layout = new QHBoxLayout(footer);
  layout->setContentsMargins(10, 0, 0, 0);
  layout->addWidget(footerNotice, 1);
  layout->addWidget(watchStateLabel);
  layout->addWidget(channelStateLabel);
  layout->addWidget(sizeGrip, 0, Qt::AlignBottom | Qt::AlignRight);
  return footer;
}

// The overlay is in no layout: its parts have fixed places within 326 by 112, and resizeEvent()
// keeps it centred.
void MainWindow::buildStatusOverlay() {
  statusOverlay =
      named(new RoundedPanel(QColor(0x70, 0x70, 0x70, 0xE0), QColor(0x30, 0x30, 0x30, 0xE0), 8, this),
            "statusOverlay");
  statusOverlay->setFixedSize(326, 112);
  // Clicks pass through to the view below, which stays usable while the status is shown.
  statusOverlay->setAttribute(Qt::WA_TransparentForMouseEvents);

  statusIndicator = named(new BusyIndicator(statusOverlay), "statusIndicator");
  // Centred across the panel: (326 - 50) / 2 = 138. It ends at 12 + 50 = 62, above the text, which
  // begins at 70.
  statusIndicator->setGeometry((326 - 50) / 2, 12, 50, 50);
  // In the indicator's place once the work has failed: nothing turns then.
  statusFailurePicture = named(new ImageBox(statusOverlay), "statusFailurePicture");
  statusFailurePicture->setGeometry(statusIndicator->geometry());
  statusFailurePicture->setPicture(pictures_, kPictureSad);
  statusFailurePicture->hide();

  statusText = named(new TextLabel(statusOverlay), "statusText");
  statusText->setGeometry(8, 70, 326 - 16, 30);
  statusText->setAlignment(Qt::AlignCenter);
  statusText->setFont(uiFont(15, true));
  QPalette palette = statusText->palette();
  palette.setColor(QPalette::WindowText, QColor(0xDD, 0x81, 0x1D));
  statusText->setPalette(palette);
  statusOverlay->hide();
}

// Also undoes an earlier reportStatusFailure(): the failure picture goes and the indicator
// returns. Raising is needed because siblings made after the overlay would otherwise lie above it.
void MainWindow::showStatus(std::string_view gbkMessage) {
  statusText->setText(gbkMessage);
  statusOverlay->setAccessibleName(statusText->text());
  statusOverlay->show();
  statusOverlay->raise();
  statusFailurePicture->hide();
  statusIndicator->setEnabled(true);
  statusIndicator->show();
}

void MainWindow::hideStatus() { statusOverlay->hide(); }

// Asks for the overlay's own state. isVisible() would also be false whenever the window itself is
// hidden, though the status had not been taken away.
bool MainWindow::statusShown() const { return !statusOverlay->isHidden(); }

// Changes only what the overlay contains. One that is hidden stays hidden, and one that is shown
// stays until hideStatus().
void MainWindow::reportStatusFailure(std::string_view gbkFailureText) {
  statusText->setText(gbkFailureText);
  statusOverlay->setAccessibleName(statusText->text());
  statusIndicator->setEnabled(false);
  statusIndicator->hide();
  statusFailurePicture->show();
}

// Expects one of the two views; any other pointer would hide both. The buttons are set here too,
// because a click toggles a checkable button: clicking the current view's button unchecks it, and
// this checks it again.
void MainWindow::showView(QWidget* view) {
  remainingView->setVisible(view == remainingView);
  resaleView->setVisible(view == resaleView);
  remainingViewButton->setChecked(view == remainingView);
  resaleViewButton->setChecked(view == resaleView);
}

void MainWindow::showRemainingView() { showView(remainingView); }

void MainWindow::showResaleView() { showView(resaleView); }

void MainWindow::openTimetableWindow() { openTimetable(*this); }

void MainWindow::openTimetableForTrain(std::string_view gbkTrainNo) {
  // The qualified name is needed: inside the class the plain one finds this member, which takes no
  // window.
  corvaly::openTimetableForTrain(*this, gbkTrainNo);
}

void MainWindow::showAbout() {
  AboutWindow about(versionText, settings().file, this);
  bool settingsAsked = false;
  connect(&about, &AboutWindow::settingsRequested, &about, [&] {
    settingsAsked = true;
    about.close();
  });
  about.exec();
  // Opened only after exec() has returned, so the settings window does not run inside the About
  // window's event loop.
  if (settingsAsked) openSettings();
}

void MainWindow::quitWithoutAsking() {
  // Set before close(), which calls closeEvent() at once, where the flag is read.
  quitWithoutAsking_ = true;
  close();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // A refusal returns before anything has been stopped, so the window carries on as before.
  if (!quitWithoutAsking_ && !userAgreesToQuit()) {
    event->ignore();
    return;
  }
  housekeepingTimer->stop();
  resaleView->windowClosing();
  // Alerts waiting for their next try are told as not sent while the
  // history can still keep that; the tries in flight are cancelled.
  engine_.leave();
  event->accept();
  // Emitted last, when the engine has already been told to leave, since main() answers it by
  // quitting the application.
  emit closed();
}

// The title strip, header and footer fill no background of their own, so this colour is what shows
// behind them.
void MainWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(kBodyColor);
  painter.drawPath(bodyOutline(size()));
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The outline depends on the size, so the window must be cut anew at each resize; the old shape
  // would clip a window that has grown.
  cutToOutline(*this, bodyOutline(size()));
  // At 800 by 601 the overlay lands at (800 - 326) / 2 = 237 and (601 - 112) / 2 = 244, rounded
  // down.
  statusOverlay->move((width() - statusOverlay->width()) / 2, (height() - statusOverlay->height()) / 2);
}

}  // namespace corvaly
