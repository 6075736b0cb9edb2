// The components of the remaining-ticket view: the input band with the four
// fields, the eight class boxes and the query button, the result grid, and
// the pinyin hint under the departure box.

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/gbk.h"
#include "remaining/ui/remaining_view.h"
#include "widgets/calendar_box.h"
#include "widgets/callout.h"
#include "widgets/check_box.h"
#include "widgets/field_label.h"
#include "widgets/fonts.h"
#include "widgets/named.h"
#include "widgets/string_grid.h"
#include "widgets/text_box.h"
#include "widgets/text_label.h"

namespace corvaly {

namespace {

constexpr int kBandHeight = 66;
constexpr int kFieldsRow = 7;
constexpr int kBoxesRow = 38;
constexpr int kBoxSpacing = 70;
constexpr int kGridRows = 50;
constexpr int kRowHeight = 21;

template <typename W>
W* field(QWidget* band, const char* name, const char* utf8Label, int labelX) {
  return addField<W>(band, name, utf8ToGbk(utf8Label), QRect(labelX, kFieldsRow, 37, 22),
                     QRect(labelX + 37, kFieldsRow, 100, 22));
}

CheckBox* classBox(QWidget* band, const char* name, const char* utf8Caption, int index) {
  return addCheckedBox(band, name, utf8Caption,
                       QRect(10 + index * kBoxSpacing, kBoxesRow, kBoxSpacing - 4, 22));
}

}  // namespace

void RemainingView::buildYpView() {
  auto* band = new QWidget(this);
  band->setFixedSize(600, kBandHeight);
  Text_yp_StartStation = field<TextBox>(band, "Text_yp_StartStation", "发站：", 10);
  Text_yp_ArriveStation = field<TextBox>(band, "Text_yp_ArriveStation", "到站：", 157);
  Text_yp_StartTime = field<CalendarBox>(band, "Text_yp_StartTime", "日期：", 304);
  Text_yp_Train = field<TextBox>(band, "Text_yp_Train", "车次：", 451);

  CheckBox_yp_all = classBox(band, "CheckBox_yp_all", "全选", 0);
  CheckBox_yp_cj = classBox(band, "CheckBox_yp_cj", "城际", 1);
  CheckBox_yp_dc = classBox(band, "CheckBox_yp_dc", "动车", 2);
  CheckBox_yp_zd = classBox(band, "CheckBox_yp_zd", "直达", 3);
  CheckBox_yp_tk = classBox(band, "CheckBox_yp_tk", "特快", 4);
  CheckBox_yp_ks = classBox(band, "CheckBox_yp_ks", "快速", 5);
  CheckBox_yp_pk = classBox(band, "CheckBox_yp_pk", "普快", 6);
  CheckBox_yp_lk = classBox(band, "CheckBox_yp_lk", "临客", 7);

  btn_yp_start = new QPushButton(QStringLiteral("查   询"), this);
  btn_yp_start->setObjectName(QStringLiteral("btn_yp_start"));
  btn_yp_start->setFixedSize(75, 25);
  btn_yp_start->setAccessibleName(QStringLiteral("查询"));

  StringGrid_yp_info = new StringGrid(this);
  StringGrid_yp_info->setObjectName(QStringLiteral("StringGrid_yp_info"));
  StringGrid_yp_info->setAccessibleName(QStringLiteral("余票信息"));
  StringGrid_yp_info->setColumns({{utf8ToGbk(" 车次"), 50},
                                  {utf8ToGbk("出发站"), 70},
                                  {utf8ToGbk("目的站"), 70},
                                  {utf8ToGbk("发时"), 50},
                                  {utf8ToGbk("到时"), 50},
                                  {utf8ToGbk("硬座"), 39},
                                  {utf8ToGbk("软座"), 39},
                                  {utf8ToGbk("硬卧"), 39},
                                  {utf8ToGbk("软卧"), 39},
                                  {utf8ToGbk("站票"), 39},
                                  {utf8ToGbk("始发  -  终点"), 90},
                                  {utf8ToGbk("  行程 - 历时"), 120},
                                  {utf8ToGbk("  车型"), 60}});
  StringGrid_yp_info->setRowHeight(kRowHeight);
  StringGrid_yp_info->setRowCount(kGridRows);
  PopupMenu_yp = new QMenu(this);
  PopupMenu_yp->setObjectName(QStringLiteral("PopupMenu_yp"));
  N_yp_watch = addMenuItem(PopupMenu_yp, "N_yp_watch", "有票提醒");
  StringGrid_yp_info->setContextMenuPolicy(Qt::CustomContextMenu);

  auto* top = new QHBoxLayout;
  top->setContentsMargins(0, 0, 10, 0);
  top->addWidget(band);
  top->addStretch(1);
  top->addWidget(btn_yp_start, 0, Qt::AlignVCenter);

  auto* grid = new QHBoxLayout;
  grid->setContentsMargins(5, 0, 5, 5);
  grid->addWidget(StringGrid_yp_info);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addLayout(top);
  layout->addLayout(grid, 1);
}

void RemainingView::buildPinyinHint() {
  tooltiptemp = new Callout({Callout::TailEdge::Top, 15, 15, 11}, this);
  tooltiptemp->setObjectName(QStringLiteral("tooltiptemp"));
  // Just under the departure box: (82, 100) in the window, whose views
  // begin 73 below its top.
  tooltiptemp->setGeometry(82, 100 - 73, 162, 66);
  Text2 = new TextLabel(tooltiptemp);
  Text2->setObjectName(QStringLiteral("Text2"));
  Text2->setText(utf8ToGbk("        支持智能拼音或简拼输入，例如：“北京”只需输入“beijing”或“bj”"));
  Text2->setGeometry(tooltiptemp->bodyRect().adjusted(5, 2, -4, -2));
  Text2->setFont(uiFont(11));
  Text2->setWordWrap(true);
  Text2->setCursor(Qt::PointingHandCursor);
  tooltiptemp->setTakesClicks(true);
  tooltiptemp->hide();
}

}  // namespace corvaly
