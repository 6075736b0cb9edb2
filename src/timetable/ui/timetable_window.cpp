// SPDX-License-Identifier: GPL-3.0-or-later
#include "timetable/ui/timetable_window.h"

#include <QGridLayout>
#include <QLinearGradient>
#include <QMutexLocker>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

#include "core/gbk.h"
#include "stations/ui/station_suggestions.h"
#include "timetable/timetable_reading.h"
#include "views/view_shell.h"
#include "widgets/busy_indicator.h"
#include "widgets/clear_grid.h"
#include "widgets/close_button.h"
#include "widgets/field_label.h"
#include "widgets/fonts.h"
#include "widgets/frameless_window.h"
#include "widgets/named.h"
#include "widgets/quiet_note.h"
#include "widgets/resources.h"
#include "widgets/rounded_panel.h"
#include "widgets/string_grid.h"
#include "widgets/tab_control.h"
#include "widgets/text_box.h"
#include "widgets/text_label.h"
#include "widgets/virtual_key.h"
#include "widgets/window_dragger.h"
#include "widgets/window_teardown.h"

namespace corvaly {

namespace {

constexpr int kWidth = 813;
constexpr int kHeight = 554;
// Centred in the window: (813 - 755) / 2 = 29 pixels stay free at the left and right, (554 - 500)
// / 2 = 27 above and below.
const QRect kPanel((kWidth - 755) / 2, (kHeight - 500) / 2, 755, 500);
constexpr int kTitleHeight = 23;
constexpr qreal kPanelRadius = 5;
constexpr int kStripHeight = 33;
constexpr int kRowHeight = 21;
// Blank rows before the first query: 30 rows of 21 pixels make 630, more than the 472 pixels of
// the whole tab control, so they reach past its lower edge.
constexpr int kStartRows = 30;
// Rows left blank below a result.
constexpr int kBlankRows = 18;
// Wide enough that every alert stands on one line, right of its picture: a
// line broken in a narrow box splits words (时刻表获取失|败).
const QSize kMessageSize(330, 100);
const QColor kOrange(0xDD, 0x81, 0x1D);
constexpr std::string_view kFetchFailedText = "时刻表获取失败，稍后再试！";  // UTF-8
// A query the site answered without a row, said rather than a blank grid.
constexpr std::string_view kNoTrainsText = "没有查到这两站之间的车次！";  // UTF-8
constexpr std::string_view kNoStopsText = "没有查到这个车次的时刻表！";   // UTF-8

// The pane is pulled up by one pixel so that the selected tab, which has the pane's colour, joins
// it without a border line between them.
const char* const kTabStyle =
    "QTabWidget::pane { border: 1px solid #2C2C2C; background: #EEEEEE; top: -1px; }"
    "QTabBar::tab { width: 90px; height: 20px; padding: 0px; margin: 0px; border: none;"
    " color: #E6E6E6; background: #505050; }"
    "QTabBar::tab:selected { color: #202020; background: #EEEEEE; font-weight: bold; }"
    "QTabBar::tab:hover:!selected { background: #626262; }";

const char* const kSmallScrollBars =
    "QScrollBar:vertical { width: 10px; } QScrollBar:horizontal { height: 10px; }";

// The panel's outline: curved top corners, square bottom ones.
QPainterPath panelShape(QRect area) {
  // The rounded rectangle is made one radius taller than the area, which moves its lower curves
  // below it; the intersection then cuts them off. For the 500 pixel panel the shape is 505 high
  // and the lower curves lie between 500 and 505.
  QPainterPath rounded;
  rounded.addRoundedRect(QRectF(area).adjusted(0, 0, 0, kPanelRadius), kPanelRadius, kPanelRadius);
  QPainterPath band;
  band.addRect(QRectF(area));
  return rounded.intersected(band);
}

// The visible body: a grey gradient drawn at 0.9 opacity over the window's
// transparent background.
class TimetablePanel : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(0.9);
    painter.setPen(Qt::NoPen);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, QColor(0x5C, 0x5C, 0x5C));
    gradient.setColorAt(1, QColor(0x36, 0x36, 0x36));
    painter.setBrush(gradient);
    // rect() starts at 0,0 in the panel's own coordinates, while the constructor passes kPanel, in
    // window coordinates, for the same outline.
    painter.drawPath(panelShape(rect()));
  }
};

// Both tabs have a 查  询 button; the description tells a screen reader's
// user which query it starts.
QPushButton* queryButton(QWidget* parent, const char* name, const char* utf8Query, QRect geometry) {
  auto* button = named(new QPushButton(QStringLiteral("查  询"), parent), name);
  button->setGeometry(geometry);
  // The caption has spaces between its two characters for looks; the accessible name gives the
  // word unbroken.
  button->setAccessibleName(QStringLiteral("查询"));
  button->setAccessibleDescription(QString::fromUtf8(utf8Query));
  // Enter in a box starts its own tab's query; no button of the window is
  // pressed by Enter on its own.
  button->setAutoDefault(false);
  return button;
}

// The label takes 50 pixels and the box the 100 after it. With labelX 165 the label ends at 215
// and the box at 315, which leaves 15 pixels before the button at 330.
TextBox* inputBox(QWidget* strip, const char* name, const char* utf8Label, int labelX) {
  return addField<TextBox>(strip, name, utf8ToGbk(utf8Label), QRect(labelX, 5, 50, 22),
                           QRect(labelX + 50, 5, 100, 22));
}

// The grid columns of a page kind's fields.
template <typename Record>
std::vector<GridColumn> gridColumns(const TimetablePageKind<Record>& kind) {
  std::vector<GridColumn> columns;
  // Fields not marked as a column are skipped, and the rest keep their order. showList numbers the
  // cells of gridRow from 0, so both must choose the same fields in the same order.
  for (const TimetableField<Record>& f : kind.fields)
    if (f.column) columns.push_back({utf8ToGbk(f.header), f.width});
  return columns;
}

template <typename Record>
StringGrid* resultGrid(const char* name, const char* utf8AccessibleName,
                       const TimetablePageKind<Record>& kind) {
  // Has no parent yet; it gets one when tabPage puts it into the page's layout.
  auto* grid = named(new StringGrid, name);
  grid->setAccessibleName(QString::fromUtf8(utf8AccessibleName));
  grid->setColumns(gridColumns(kind));
  grid->setRowHeight(kRowHeight);
  grid->setRowCount(kStartRows);
  grid->setSelectionMode(QAbstractItemView::NoSelection);
  grid->setStyleSheet(QLatin1String(kSmallScrollBars));
  // A size smaller than the window's text keeps running times and price
  // lists within their narrow columns.
  grid->setFont(uiFont(11));
  grid->setFillsSpareWidth(true);
  return grid;
}

// A tab page: the input strip over the grid, a quiet note in the grid's
// lower right corner.
QWidget* tabPage(const char* name, QWidget* strip, StringGrid* grid, QLabel* note) {
  auto* widget = named(new QWidget, name);
  strip->setFixedHeight(kStripHeight);
  auto* results = new QGridLayout;
  // Grid and note share cell 0,0, so the note lies over the grid and takes no room from it. It is
  // added second because later siblings are painted above earlier ones.
  results->addWidget(grid, 0, 0);
  results->addWidget(note, 0, 0, Qt::AlignRight | Qt::AlignBottom);
  auto* layout = new QVBoxLayout(widget);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(strip);
  // This also makes the grid and the note children of the page. The stretch gives them all the
  // height that the fixed strip leaves.
  layout->addLayout(results, 1);
  return widget;
}

TextLabel* messageText(QWidget* parent, const char* name, int pixelSize, QRect geometry) {
  auto* text = named(new TextLabel(parent), name);
  text->setGeometry(geometry);
  text->setFont(uiFont(pixelSize, true));
  QPalette palette = text->palette();
  palette.setColor(QPalette::WindowText, kOrange);
  text->setPalette(palette);
  text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  return text;
}

}  // namespace

// The widgets are built first and connected afterwards, so nothing done while building, such as
// selecting the first tab, runs the handlers below.
TimetableWindow::TimetableWindow(std::string timetableHost, SharedStatePtr state, const PictureList& pictures,
                                 QWidget* owner, FetchLimits limits)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint),
      timetableHost_(std::move(timetableHost)),
      limits_(limits),
      state_(std::move(state)),
      pictures_(pictures),
      lists_(std::make_shared<TimetableLists>()) {
  // The margin around the panel is transparent where a desktop composites.
  setUpFramelessWindow(*this, "TimetableWindow", QStringLiteral("列车时刻表查询"), QSize(kWidth, kHeight),
                       WindowSizing::Fixed, panelShape(kPanel));
  setAttribute(Qt::WA_TranslucentBackground);

  buildPanel();
  buildMessage();

  connect(stationsQueryButton, &QPushButton::clicked, this, &TimetableWindow::queryStations);
  connect(trainQueryButton, &QPushButton::clicked, this, &TimetableWindow::queryTrain);
  // As in the main window: the names offered for typed pinyin, Enter in the
  // departure box moves on to the arrival box, Enter there queries, once
  // the list has put its first name into the box (on key up).
  stationSuggestions = new StationSuggestions(this);
  stationSuggestions->attach(startStationBox);
  stationSuggestions->attach(endStationBox);
  connect(startStationBox, &TextBox::keyUp, this, [this](int key) {
    if (key == kKeyEnter) endStationBox->setFocus(Qt::OtherFocusReason);
  });
  connect(endStationBox, &TextBox::keyUp, this, [this](int key) {
    // Goes through click() rather than queryStations(): a disabled button ignores it, so Enter
    // cannot start a second query while one is running.
    if (key == kKeyEnter) stationsQueryButton->click();
  });
  connect(trainNoBox, &QLineEdit::returnPressed, trainQueryButton, &QPushButton::click);
  // Typing answers an alert; the busy view stays while its query runs.
  for (TextBox* box : {startStationBox, endStationBox, trainNoBox})
    connect(box, &QLineEdit::textEdited, this, [this] {
      // isHidden() tells whether the view itself was hidden, whatever the state of its parents.
      // showMessage hides the alert view when it shows the busy one, so typing then leaves the
      // overlay alone. textEdited comes only from the user's typing, not from setText.
      if (!alertView->isHidden()) messagePanel->hide();
    });
  // Typing goes straight into the first box of the tab on show.
  connect(queryTabs, &QTabWidget::currentChanged, this,
          [this](int tab) { (tab == 1 ? trainNoBox : startStationBox)->setFocus(); });
  // The first tab was selected before the connection above existed, so its box needs the focus set
  // here.
  startStationBox->setFocus();

  centreOnScreen(*this);
}

// Qt deletes the child widgets in the base class destructor, when this class's members are already
// gone. A signal sent by a child at that point would still reach the lambdas connected above, so
// this has to happen here.
TimetableWindow::~TimetableWindow() { silenceChildrenForTeardown(*this); }

void TimetableWindow::buildPanel() {
  panel = named(new TimetablePanel(this), "panel");
  panel->setGeometry(kPanel);

  titleLabel = named(new TextLabel(panel), "titleLabel");
  titleLabel->setGeometry(0, 0, kPanel.width(), kTitleHeight);
  titleLabel->setText(utf8ToGbk("列车时刻表查询"));
  titleLabel->setAlignment(Qt::AlignCenter);
  titleLabel->setFont(uiFont(13, true));
  QPalette palette = titleLabel->palette();
  palette.setColor(QPalette::WindowText, QColor(0xE8, 0xE8, 0xE8));
  titleLabel->setPalette(palette);
  new WindowDragger(titleLabel);

  closeButton = named(new CloseButton(panel), "closeButton");
  // At x 755 - 20 - 3 = 732 and y (23 - 20) / 2 = 1, on top of the title label, which spans the
  // whole width. The button must be created after the label to lie above it and get its own
  // clicks.
  closeButton->setGeometry(kPanel.width() - 20 - 3, (kTitleHeight - 20) / 2, 20, 20);
  closeButton->setAccessibleName(QStringLiteral("关闭"));
  connect(closeButton, &QAbstractButton::clicked, this, &QDialog::close);

  queryTabs = named(new TabControl(panel), "queryTabs");
  // Leaves 5 pixels of the panel at the sides and the bottom: 745 wide and 500 - 23 - 5 = 472
  // high.
  queryTabs->setGeometry(5, kTitleHeight, kPanel.width() - 10, kPanel.height() - kTitleHeight - 5);
  queryTabs->setStyleSheet(QLatin1String(kTabStyle));
  queryTabs->setDocumentMode(false);
  stationsTab = buildStationsTab();
  trainTab = buildTrainTab();
  // The order of these two calls fixes the tab indexes, 0 for stations and 1 for the train, which
  // the focus handler and callers selecting a tab rely on.
  queryTabs->addTab(stationsTab, QStringLiteral("站站查询"));
  queryTabs->addTab(trainTab, QStringLiteral("车次查询"));
  queryTabs->setItemIndex(0);
}

QWidget* TimetableWindow::buildStationsTab() {
  auto* strip = new QWidget;
  startStationBox = inputBox(strip, "startStationBox", "出发站：", 5);
  endStationBox = inputBox(strip, "endStationBox", "到达站：", 165);
  stationsQueryButton = queryButton(strip, "stationsQueryButton", "站站查询", QRect(330, 5, 75, 22));
  trainsGrid = resultGrid("trainsGrid", "站站查询结果", stationToStationPage());
  // Created without a parent, like the strip and the grid; tabPage places all three in the page.
  trainsDroppedNote = quietNote(nullptr, "trainsDroppedNote");
  return tabPage("stationsTab", strip, trainsGrid, trainsDroppedNote);
}

QWidget* TimetableWindow::buildTrainTab() {
  auto* strip = new QWidget;
  trainNoBox = inputBox(strip, "trainNoBox", "车次：", 5);
  trainQueryButton = queryButton(strip, "trainQueryButton", "车次查询", QRect(170, 5, 75, 22));
  stopsGrid = resultGrid("stopsGrid", "车次查询结果", trainStopsPage());
  stopsDroppedNote = quietNote(nullptr, "stopsDroppedNote");
  return tabPage("trainTab", strip, stopsGrid, stopsDroppedNote);
}

// The overlay is a child of the window, not of the panel, so its position is in window
// coordinates: (813 - 330) / 2 = 241 and (554 - 100) / 2 = 227. Its two views cover the same area,
// and showMessage shows one at a time.
void TimetableWindow::buildMessage() {
  messagePanel =
      named(new RoundedPanel(QColor(0x60, 0x60, 0x60, 0xF0), QColor(0x28, 0x28, 0x28, 0xF0), 3, this),
            "messagePanel");
  messagePanel->setGeometry(QRect(
      QPoint((kWidth - kMessageSize.width()) / 2, (kHeight - kMessageSize.height()) / 2), kMessageSize));
  // Holds for the child views too: clicks pass through to what lies beneath, so the overlay never
  // blocks the boxes, the tabs or the close button.
  messagePanel->setAttribute(Qt::WA_TransparentForMouseEvents);
  const QRect whole(QPoint(0, 0), kMessageSize);

  busyView = named(new QWidget(messagePanel), "busyView");
  busyView->setGeometry(whole);
  busyIndicator = named(new BusyIndicator(busyView), "busyIndicator");
  busyIndicator->setGeometry(15, 25, 50, 50);
  // The text runs from 72 to 324 of the 330 pixels, right of the indicator, which ends at 65.
  busyText = messageText(busyView, "busyText", 16, QRect(72, 0, kMessageSize.width() - 78, 100));
  busyText->setText(utf8ToGbk("正在连接远程数据库......"));

  alertView = named(new QWidget(messagePanel), "alertView");
  alertView->setGeometry(whole);
  alertPicture = named(new ImageBox(alertView), "alertPicture");
  alertPicture->setGeometry(10, 10, 80, 80);
  alertText = messageText(alertView, "alertText", 15, QRect(95, 0, kMessageSize.width() - 95 - 8, 100));
  // Only a message longer than any of today's would need a second line.
  alertText->setWordWrap(true);
  alertText->setText(utf8ToGbk("操作提示"));

  // The alert view must start hidden, since the typing handler takes a view that is not hidden for
  // an alert on show. The busy view needs no hiding, being invisible with its parent.
  alertView->hide();
  messagePanel->hide();
}

void TimetableWindow::queryStations() {
  // The grid and button given here must be the ones timetableQueryEnded uses for the same kind;
  // otherwise the disabled button would stay disabled.
  startQuery(stationToStationPage(), TimetableQuery::between(startStationBox->text(), endStationBox->text()),
             *trainsGrid, stationsQueryButton);
}

void TimetableWindow::queryTrain() {
  startQuery(trainStopsPage(), TimetableQuery::ofTrain(trainNoBox->text()), *stopsGrid, trainQueryButton);
}

void TimetableWindow::queryTrainNo(std::string_view gbkTrainNo) {
  trainNoBox->setText(gbkTrainNo);
  queryTabs->setItemIndex(1);
  queryTrain();
}

template <typename Record>
void TimetableWindow::startQuery(const TimetablePageKind<Record>& builtIn, const TimetableQuery& query,
                                 StringGrid& grid, QPushButton* button) {
  std::string& problem = siteProblem(builtIn.kind);
  const TimetablePageKind<Record> kind = timetableKindInEffect(builtIn, problem);
  const TimetableAddress address = kind.address(query, timetableHost_);
  if (address.refused()) {
    showAlert(refusalMessage(address.refusal), kPicturePause);
    return;
  }
  clearGrid(grid);
  droppedNote(kind.kind).hide();
  {
    QMutexLocker lock(&state_->listLock);
    ((*lists_).*kind.list).clear();
  }
  button->setEnabled(false);
  showBusy();
  launchTimetableWorker(job(), kind, address.url);
}

TimetableJob TimetableWindow::job() {
  TimetableJob job;
  // State and lists are shared pointers, so the job's copies keep both alive after the window has
  // let go of its own.
  job.state = state_;
  job.lists = lists_;
  job.timetableHost = timetableHost_;
  job.target = TimetableTarget::of(this, state_->leaving);
  job.limits = limits_;
  return job;
}

QLabel& TimetableWindow::droppedNote(TimetableKind kind) const {
  // Any kind other than StationToStation gets the stops note, so a third kind would need a case
  // here and in timetableQueryEnded.
  return kind == TimetableKind::StationToStation ? *trainsDroppedNote : *stopsDroppedNote;
}

std::string& TimetableWindow::siteProblem(TimetableKind kind) {
  return kind == TimetableKind::StationToStation ? stationsSiteProblem_ : trainSiteProblem_;
}

void TimetableWindow::timetableQueryEnded(const TimetableReport& report) {
  std::string note = readingNoteText(report.dropped, report.emptied);
  const std::string& problem = siteProblem(report.kind);
  if (!problem.empty()) note += (note.empty() ? "" : "；") + problem;
  showQuietNote(droppedNote(report.kind), note);
  if (report.kind == TimetableKind::StationToStation) {
    showList(stationToStationPage(), *trainsGrid);
    workerEnded(stationsQueryButton, report, kNoTrainsText);
  } else {
    showList(trainStopsPage(), *stopsGrid);
    workerEnded(trainQueryButton, report, kNoStopsText);
  }
}

template <typename Record>
void TimetableWindow::showList(const TimetablePageKind<Record>& kind, StringGrid& grid) {
  // Held until the grid is filled, because list is a reference into the shared lists and not a
  // copy.
  QMutexLocker lock(&state_->listLock);
  const std::vector<Record>& list = (*lists_).*kind.list;
  grid.beginUpdate();
  // The rows must exist before their cells are set. A list of 12 gives 30 rows, an empty one the
  // 18 blank rows alone.
  grid.setRowCount(static_cast<int>(list.size()) + kBlankRows);
  for (size_t row = 0; row < list.size(); ++row) {
    // One text per grid column, so the index in cells is also the column number set up by
    // gridColumns.
    const std::vector<std::string> cells = gridRow(kind, list[row]);
    for (size_t column = 0; column < cells.size(); ++column)
      grid.setCell(static_cast<int>(column), static_cast<int>(row), cells[column]);
  }
  grid.endUpdate();
  grid.scrollBy(-1);
}

// A failed fetch would otherwise look like a route without trains, and a
// route without trains like a window that did nothing.
void TimetableWindow::workerEnded(QPushButton* button, const TimetableReport& report,
                                  std::string_view noRowsText) {
  // Done for every outcome, so a failed query can be repeated at once.
  button->setEnabled(true);
  // Tested before the row count, since a failed report may have no rows as well and must not be
  // taken for an empty answer. A failure with 5 rows still shows the alert, over those rows.
  if (report.failed)
    showAlert(utf8ToGbk(report.failure.kind == FetchFailureKind::NotRecognised ? kPageNotRecognisedText
                                                                               : kFetchFailedText),
              kPictureSad);
  else if (report.rows == 0)
    showAlert(utf8ToGbk(noRowsText), kPicturePuzzled);
  else
    messagePanel->hide();
}

void TimetableWindow::showAlert(std::string_view gbkMessage, int picture) {
  // The text has to be set before showMessage, which reads it back from the label for the
  // overlay's accessible name.
  alertText->setText(gbkMessage);
  alertPicture->setPicture(pictures_, picture);
  showMessage(alertView, alertText);
}

void TimetableWindow::showBusy() { showMessage(busyView, busyText); }

void TimetableWindow::showMessage(QWidget* view, const TextLabel* message) {
  // view must be one of the two views; anything else would hide both and leave an empty overlay.
  busyView->setVisible(view == busyView);
  alertView->setVisible(view == alertView);
  // The overlay carries the message as its own name, trimmed so that padding around the text does
  // not become part of it.
  messagePanel->setAccessibleName(message->text().trimmed());
  messagePanel->show();
  // Keeps the overlay above the panel and any sibling raised since it was last shown.
  messagePanel->raise();
}

}  // namespace corvaly
