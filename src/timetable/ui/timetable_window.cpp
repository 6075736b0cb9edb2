#include "timetable/ui/timetable_window.h"

#include <QLinearGradient>
#include <QMutexLocker>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

#include "core/gbk.h"
#include "fetch/text_cut.h"
#include "timetable/timetable_source.h"
#include "widgets/busy_indicator.h"
#include "widgets/clear_grid.h"
#include "widgets/close_button.h"
#include "widgets/field_label.h"
#include "widgets/fonts.h"
#include "widgets/frameless_window.h"
#include "widgets/named.h"
#include "widgets/resources.h"
#include "widgets/rounded_panel.h"
#include "widgets/string_grid.h"
#include "widgets/tab_control.h"
#include "widgets/text_box.h"
#include "widgets/text_label.h"
#include "widgets/view_shell.h"
#include "widgets/window_dragger.h"
#include "widgets/window_teardown.h"

namespace corvaly {

namespace {

constexpr int kWidth = 813;
constexpr int kHeight = 554;
const QRect kPanel((kWidth - 755) / 2, (kHeight - 500) / 2, 755, 500);
constexpr int kTitleHeight = 23;
constexpr qreal kPanelRadius = 5;
constexpr int kStripHeight = 33;
constexpr int kRowHeight = 21;
constexpr int kStartRows = 30;
// Rows left blank below a result.
constexpr int kBlankRows = 18;
const QSize kMessageSize(300, 100);
const QColor kOrange(0xDD, 0x81, 0x1D);
// The alert's messages stand eight blanks in, as the first line of a paragraph.
constexpr std::string_view kAlertIndent = "        ";
// Thirteen characters, as the input errors: two even lines in the alert.
constexpr std::string_view kFetchFailedText = "时刻表获取失败，稍后再试！";  // UTF-8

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
    painter.drawPath(panelShape(rect()));
  }
};

// Both tabs have a 查  询 button; the description tells a screen reader's
// user which query it starts.
QPushButton* queryButton(QWidget* parent, const char* name, const char* utf8Query, QRect geometry) {
  auto* button = named(new QPushButton(QStringLiteral("查  询"), parent), name);
  button->setGeometry(geometry);
  button->setAccessibleName(QStringLiteral("查询"));
  button->setAccessibleDescription(QString::fromUtf8(utf8Query));
  // Enter in a box starts its own tab's query; no button of the window is
  // pressed by Enter on its own.
  button->setAutoDefault(false);
  return button;
}

TextBox* stationBox(QWidget* strip, const char* name, const char* utf8Label, int labelX) {
  return addField<TextBox>(strip, name, utf8ToGbk(utf8Label), QRect(labelX, 5, 50, 22),
                           QRect(labelX + 50, 5, 100, 22));
}

StringGrid* resultGrid(const char* name, const char* utf8AccessibleName,
                       const std::vector<GridColumn>& columns) {
  auto* grid = named(new StringGrid, name);
  grid->setAccessibleName(QString::fromUtf8(utf8AccessibleName));
  grid->setColumns(columns);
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

// A tab page: the input strip over the grid.
QWidget* page(const char* name, QWidget* strip, StringGrid* grid) {
  auto* widget = named(new QWidget, name);
  strip->setFixedHeight(kStripHeight);
  auto* layout = new QVBoxLayout(widget);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(strip);
  layout->addWidget(grid, 1);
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

TimetableWindow::TimetableWindow(std::string timetableHost, SharedStatePtr state, const PictureList& pictures,
                                 QWidget* owner, FetchLimits limits)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint),
      timetableHost_(std::move(timetableHost)),
      limits_(limits),
      state_(std::move(state)),
      pictures_(pictures),
      lists_(std::make_shared<TimetableLists>()) {
  // The margin around the panel is transparent where a desktop composites.
  setUpFramelessWindow(*this, "FormSKB", QStringLiteral("列车时刻表查询"), QSize(kWidth, kHeight),
                       WindowSizing::Fixed, panelShape(kPanel));
  setAttribute(Qt::WA_TranslucentBackground);

  buildPanel();
  buildMessage();

  connect(btn_skb_zz, &QPushButton::clicked, this, &TimetableWindow::btn_skb_zzClick);
  connect(btn_skb_CC, &QPushButton::clicked, this, &TimetableWindow::btn_skb_CCClick);
  for (TextBox* box : {Text_skb_StartStation, TextBoxClearBtn2})
    connect(box, &QLineEdit::returnPressed, btn_skb_zz, &QPushButton::click);
  connect(Text_skb_train, &QLineEdit::returnPressed, btn_skb_CC, &QPushButton::click);
  // Typing goes straight into the first box of the tab on show.
  connect(TabControl1, &QTabWidget::currentChanged, this,
          [this](int tab) { (tab == 1 ? Text_skb_train : Text_skb_StartStation)->setFocus(); });
  Text_skb_StartStation->setFocus();

  centreOnScreen(*this);
}

TimetableWindow::~TimetableWindow() { silenceChildrenForTeardown(*this); }

void TimetableWindow::buildPanel() {
  Rectangle1 = named(new TimetablePanel(this), "Rectangle1");
  Rectangle1->setGeometry(kPanel);

  Text1 = named(new TextLabel(Rectangle1), "Text1");
  Text1->setGeometry(0, 0, kPanel.width(), kTitleHeight);
  Text1->setText(utf8ToGbk("列车时刻表查询"));
  Text1->setAlignment(Qt::AlignCenter);
  Text1->setFont(uiFont(13, true));
  QPalette palette = Text1->palette();
  palette.setColor(QPalette::WindowText, QColor(0xE8, 0xE8, 0xE8));
  Text1->setPalette(palette);
  new WindowDragger(Text1);

  CloseButton1 = named(new CloseButton(Rectangle1), "CloseButton1");
  CloseButton1->setGeometry(kPanel.width() - 20 - 3, (kTitleHeight - 20) / 2, 20, 20);
  CloseButton1->setAccessibleName(QStringLiteral("关闭"));
  connect(CloseButton1, &QAbstractButton::clicked, this, &QDialog::close);

  TabControl1 = named(new TabControl(Rectangle1), "TabControl1");
  TabControl1->setGeometry(5, kTitleHeight, kPanel.width() - 10, kPanel.height() - kTitleHeight - 5);
  TabControl1->setStyleSheet(QLatin1String(kTabStyle));
  TabControl1->setDocumentMode(false);
  TabItem1 = buildStationsPage();
  TabItem2 = buildTrainPage();
  TabControl1->addTab(TabItem1, QStringLiteral("站站查询"));
  TabControl1->addTab(TabItem2, QStringLiteral("车次查询"));
  TabControl1->setItemIndex(0);
}

QWidget* TimetableWindow::buildStationsPage() {
  auto* strip = new QWidget;
  Text_skb_StartStation = stationBox(strip, "Text_skb_StartStation", "出发站：", 5);
  TextBoxClearBtn2 = stationBox(strip, "TextBoxClearBtn2", "到达站：", 165);
  btn_skb_zz = queryButton(strip, "btn_skb_zz", "站站查询", QRect(330, 5, 75, 22));
  StringGrid_skb_zz = resultGrid("StringGrid_skb_zz", "站站查询结果",
                                 {{utf8ToGbk("车次"), 75},
                                  {utf8ToGbk("出发站"), 80},
                                  {utf8ToGbk("开车时间"), 65},
                                  {utf8ToGbk("到达站"), 70},
                                  {utf8ToGbk("到达时间"), 65},
                                  {utf8ToGbk("里程"), 50},
                                  {utf8ToGbk("运行时间"), 65},
                                  {utf8ToGbk("硬座"), 39},
                                  {utf8ToGbk("软座"), 39},
                                  {utf8ToGbk("硬卧上/中/下"), 85},
                                  {utf8ToGbk("软卧上/下"), 68}});
  return page("TabItem1", strip, StringGrid_skb_zz);
}

QWidget* TimetableWindow::buildTrainPage() {
  auto* strip = new QWidget;
  Text_skb_train = stationBox(strip, "Text_skb_train", "车次：", 5);
  btn_skb_CC = queryButton(strip, "btn_skb_CC", "车次查询", QRect(170, 5, 75, 22));
  StringGrid_skb_CC = resultGrid("StringGrid_skb_CC", "车次查询结果",
                                 {{utf8ToGbk("车次"), 70},
                                  {utf8ToGbk("站次"), 50},
                                  {utf8ToGbk("      站名"), 80},
                                  {utf8ToGbk("到达时间"), 70},
                                  {utf8ToGbk("开车时间"), 65},
                                  {utf8ToGbk("里程"), 50},
                                  {utf8ToGbk("运行时间"), 65},
                                  {utf8ToGbk("硬座"), 39},
                                  {utf8ToGbk("软座"), 39},
                                  {utf8ToGbk("硬卧上/中/下"), 85},
                                  {utf8ToGbk("软卧上/下"), 68}});
  return page("TabItem2", strip, StringGrid_skb_CC);
}

void TimetableWindow::buildMessage() {
  Rectangle_MSG =
      named(new RoundedPanel(QColor(0x60, 0x60, 0x60, 0xF0), QColor(0x28, 0x28, 0x28, 0xF0), 3, this),
            "Rectangle_MSG");
  Rectangle_MSG->setGeometry(QRect(
      QPoint((kWidth - kMessageSize.width()) / 2, (kHeight - kMessageSize.height()) / 2), kMessageSize));
  Rectangle_MSG->setAttribute(Qt::WA_TransparentForMouseEvents);
  const QRect whole(QPoint(0, 0), kMessageSize);

  Layout_skb_msg = named(new QWidget(Rectangle_MSG), "Layout_skb_msg");
  Layout_skb_msg->setGeometry(whole);
  AniIndicator1 = named(new BusyIndicator(Layout_skb_msg), "AniIndicator1");
  AniIndicator1->setGeometry(15, 25, 50, 50);
  Text_MSG = messageText(Layout_skb_msg, "Text_MSG", 16, QRect(72, 0, 222, 100));
  Text_MSG->setText(utf8ToGbk("正在连接远程数据库......"));

  Layout_skb_Alert = named(new QWidget(Rectangle_MSG), "Layout_skb_Alert");
  Layout_skb_Alert->setGeometry(whole);
  Image_Alert = named(new ImageBox(Layout_skb_Alert), "Image_Alert");
  Image_Alert->setGeometry(10, 10, 80, 80);
  text_alert_msg = messageText(Layout_skb_Alert, "text_alert_msg", 15, QRect(0, 0, 0, 100));
  text_alert_msg->setWordWrap(true);
  // Both messages are thirteen characters: the box holds the leading blanks
  // and seven of them, so a message reads as a paragraph of two even lines
  // with an indented first line, right of the picture.
  const int textWidth = text_alert_msg->fontMetrics().horizontalAdvance(QString(8, QLatin1Char(' ')) +
                                                                        QString(7, QChar(0x4E00))) +
                        2;
  text_alert_msg->setGeometry(90 + (kMessageSize.width() - 90 - textWidth) / 2, 0, textWidth, 100);
  text_alert_msg->setText(utf8ToGbk("操作提示"));

  Layout_skb_Alert->hide();
  Rectangle_MSG->hide();
}

void TimetableWindow::btn_skb_zzClick() {
  const std::string address =
      getURL_SKB_ZZ(Text_skb_StartStation->text(), TextBoxClearBtn2->text(), timetableHost_);
  if (!beginQuery(address, *StringGrid_skb_zz, btn_skb_zz, &TimetableLists::zzList)) return;
  TMyThread_SKB_ZZ::launch(job(), address, std::string(kRowMarker_SKB_ZZ));
}

void TimetableWindow::btn_skb_CCClick() { getCCInfo(); }

void TimetableWindow::getCCInfo() {
  const std::string address = getURL_SKB_CC(Text_skb_train->text(), timetableHost_);
  if (!beginQuery(address, *StringGrid_skb_CC, btn_skb_CC, &TimetableLists::ccList)) return;
  TMyThread_SKB_CC::launch(job(), address, std::string(kRowMarker_SKB_CC));
}

template <typename List>
bool TimetableWindow::beginQuery(std::string_view address, StringGrid& grid, QPushButton* button,
                                 List TimetableLists::*list) {
  if (isAddressError(address)) {
    showAlert(replaceAll(address, kAddressError, ""), kPicturePause);
    return false;
  }
  clearGrid(grid);
  {
    QMutexLocker lock(&state_->listLock);
    ((*lists_).*list).clear();
  }
  button->setEnabled(false);
  showBusy();
  return true;
}

TimetableJob TimetableWindow::job() {
  TimetableJob job;
  job.state = state_;
  job.lists = lists_;
  job.timetableHost = timetableHost_;
  job.target = TimetableTarget::of(this, state_->leaving);
  job.limits = limits_;
  return job;
}

void TimetableWindow::updateInfo_SKB_ZZ(const TimetableReport& report) {
  showList(*StringGrid_skb_zz, lists_->zzList);
  workerEnded(btn_skb_zz, report);
}

void TimetableWindow::updateInfo_SKB_CC(const TimetableReport& report) {
  showList(*StringGrid_skb_CC, lists_->ccList);
  workerEnded(btn_skb_CC, report);
}

template <typename List>
void TimetableWindow::showList(StringGrid& grid, const List& list) {
  QMutexLocker lock(&state_->listLock);
  grid.beginUpdate();
  grid.setRowCount(static_cast<int>(list.size()) + kBlankRows);
  for (size_t row = 0; row < list.size(); ++row) {
    const std::vector<std::string> cells = gridRow(list[row]);
    for (size_t column = 0; column < cells.size(); ++column)
      grid.setCell(static_cast<int>(column), static_cast<int>(row), cells[column]);
  }
  grid.endUpdate();
  grid.scrollBy(-1);
}

// A failed fetch would otherwise look like a route without trains.
void TimetableWindow::workerEnded(QPushButton* button, const TimetableReport& report) {
  button->setEnabled(true);
  if (report.failed)
    showAlert(utf8ToGbk(kFetchFailedText), kPictureSad);
  else
    Rectangle_MSG->hide();
}

void TimetableWindow::showAlert(std::string_view gbkMessage, int picture) {
  text_alert_msg->setText(std::string(kAlertIndent) + std::string(gbkMessage));
  Image_Alert->setPicture(pictures_, picture);
  showMessage(Layout_skb_Alert, text_alert_msg);
}

void TimetableWindow::showBusy() { showMessage(Layout_skb_msg, Text_MSG); }

void TimetableWindow::showMessage(QWidget* view, const TextLabel* message) {
  Layout_skb_msg->setVisible(view == Layout_skb_msg);
  Layout_skb_Alert->setVisible(view == Layout_skb_Alert);
  Rectangle_MSG->setAccessibleName(message->text().trimmed());
  Rectangle_MSG->show();
  Rectangle_MSG->raise();
}

}  // namespace corvaly
