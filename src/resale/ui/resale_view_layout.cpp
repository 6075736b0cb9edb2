// The components of the resale view: the search panel, the warning line, the
// listing grid and its popup menu.

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QVBoxLayout>

#include "core/gbk.h"
#include "resale/resale_record.h"
#include "resale/ui/resale_view.h"
#include "widgets/calendar_box.h"
#include "widgets/check_box.h"
#include "widgets/combo_box.h"
#include "widgets/expander.h"
#include "widgets/field_label.h"
#include "widgets/fonts.h"
#include "widgets/named.h"
#include "widgets/picture_button.h"
#include "widgets/string_grid.h"
#include "widgets/text_box.h"
#include "widgets/text_label.h"
#include "widgets/visual_tag.h"

namespace corvaly {

namespace {

constexpr int kRow1 = 6;
constexpr int kRow2 = 36;
constexpr int kGridRows = 50;
constexpr int kRowHeight = 21;

template <typename W>
W* field(QWidget* panel, const char* name, const char* utf8Label, int x, int y) {
  return addField<W>(panel, name, utf8ToGbk(utf8Label), QRect(x, y, 48, 22), QRect(x + 52, y, 100, 22));
}

}  // namespace

void ResaleView::buildSpView() {
  Expander1 = new Expander(utf8ToGbk("搜索条件"), this);
  Expander1->setObjectName(QStringLiteral("Expander1"));
  QWidget* panel = Expander1->content();
  panel->setFixedHeight(66);

  Text_sp_StartStation = field<TextBox>(panel, "Text_sp_StartStation", "出发站", 10, kRow1);
  Text_sp_ArriveStation = field<TextBox>(panel, "Text_sp_ArriveStation", "目的站", 170, kRow1);
  text_train_sp = field<TextBox>(panel, "text_train_sp", "车   次", 330, kRow1);
  sp_seatType = field<ComboBox>(panel, "sp_seatType", "席   别", 10, kRow2);
  sp_seatType->setItems({utf8ToGbk("全部"), utf8ToGbk("软卧"), utf8ToGbk("硬卧"), utf8ToGbk("软座/一等座"),
                         utf8ToGbk("硬座/二等座"), utf8ToGbk("站票")});
  Text_sp_StartTime = field<CalendarBox>(panel, "Text_sp_StartTime", "发车日", 170, kRow2);
  isAutoSP = addCheckedBox(panel, "isAutoSP", "自动搜集转让车票", QRect(500, kRow1, 140, 22));
  isAlert = addCheckedBox(panel, "isAlert", "如有新票,自动弹出", QRect(500, kRow2, 140, 22));

  btn_sp_start = new PictureButton(panel);
  btn_sp_start->setObjectName(QStringLiteral("btn_sp_start"));
  btn_sp_start->setCaption(utf8ToGbk("开始搜集"));
  btn_sp_start->setIconSize(QSize(36, 36));
  btn_sp_start->setGeometry(655, kRow1, 125, 52);
  btn_sp_start->setFont(uiFont(14, true));
  setTag(btn_sp_start, 0);

  Text4 = new TextLabel(this);
  Text4->setObjectName(QStringLiteral("Text4"));
  Text4->setText(
      utf8ToGbk("     火车票转让信息来自很多网站，完全杜绝不法份子利用火车票转让诈骗很困难。"
                "在此郑重提醒您，购买转让票时务必谨慎!"));
  Text4->setFont(fixedFont(12));
  Text4->setWordWrap(true);
  QPalette grey = Text4->palette();
  grey.setColor(QPalette::WindowText, QColor(0x80, 0x80, 0x80));
  Text4->setPalette(grey);

  StringGrid_SP_info = new StringGrid(this);
  StringGrid_SP_info->setObjectName(QStringLiteral("StringGrid_SP_info"));
  StringGrid_SP_info->setAccessibleName(QStringLiteral("转让信息"));
  std::vector<GridColumn> columns;
  for (const ResaleColumnInfo& column : kSpColumns)
    columns.push_back({utf8ToGbk(column.header), column.width});
  StringGrid_SP_info->setColumns(columns);
  StringGrid_SP_info->setRowHeight(kRowHeight);
  StringGrid_SP_info->setRowCount(kGridRows);

  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  N1 = addMenuItem(PopupMenu1, "N1", "查看详细");
  N2 = addMenuItem(PopupMenu1, "N2", "列车信息");
  N3 = PopupMenu1->addSeparator();
  N3->setObjectName(QStringLiteral("N3"));
  N4 = addMenuItem(PopupMenu1, "N4", "删除旧信息");
  StringGrid_SP_info->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(StringGrid_SP_info, &QWidget::customContextMenuRequested, this,
          [this](QPoint at) { PopupMenu1->popup(StringGrid_SP_info->viewport()->mapToGlobal(at)); });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(5, 2, 5, 5);
  layout->setSpacing(4);
  layout->addWidget(Expander1);
  layout->addWidget(Text4);
  layout->addWidget(StringGrid_SP_info, 1);
}

}  // namespace corvaly
