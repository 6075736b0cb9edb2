// SPDX-License-Identifier: GPL-3.0-or-later
// The components of the resale view: the search panel with the collection's
// state in its title row, the warning line, the listing grid and its popup
// menu, and the boards' states under the grid.

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/gbk.h"
#include "resale/resale_collection.h"
#include "resale/resale_control.h"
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
#include "widgets/quiet_note.h"
#include "widgets/string_grid.h"
#include "widgets/text_box.h"
#include "widgets/text_label.h"

namespace corvaly {

namespace {

// Tops of the two field rows inside the search panel. A field is 22 high, so the second row ends
// at 36 + 22 = 58, within the panel's fixed 66.
constexpr int kRow1 = 6;
constexpr int kRow2 = 36;
constexpr int kGridRows = 50;
constexpr int kRowHeight = 21;

// By ResaleBoard.
constexpr const char* kBoardStateNames[] = {"boardState58", "boardStateHuoche", "boardStateHuochepiao"};
// The label loop in buildComponents() indexes these names by board, so a new board needs a name
// here. The size of boardStateTexts is written separately in the header and has to grow with it.
static_assert(std::size(kBoardStateNames) == std::size(kResaleBoards));

// One labelled field: a 48 wide label at x, then the input at x + 52, 100 wide. A field thus takes
// 152, and the columns at 10, 170 and 330 leave 8 between neighbours.
template <typename W>
W* field(QWidget* panel, const char* name, const char* utf8Label, int x, int y) {
  return addField<W>(panel, name, utf8ToGbk(utf8Label), QRect(x, y, 48, 22), QRect(x + 52, y, 100, 22));
}

}  // namespace

// Runs once, in the constructor, before control_ is made and before connectComponents() uses these
// pointers. Apart from the grid's popup menu, nothing is wired here.
void ResaleView::buildComponents() {
  resaleSearchPanel = new Expander(utf8ToGbk("搜索条件"), this);
  resaleSearchPanel->setObjectName(QStringLiteral("resaleSearchPanel"));
  QWidget* panel = resaleSearchPanel->content();
  panel->setFixedHeight(66);

  resaleFromBox = field<TextBox>(panel, "resaleFromBox", "出发站", 10, kRow1);
  resaleToBox = field<TextBox>(panel, "resaleToBox", "目的站", 170, kRow1);
  resaleTrainBox = field<TextBox>(panel, "resaleTrainBox", "车   次", 330, kRow1);
  resaleSeatBox = field<ComboBox>(panel, "resaleSeatBox", "席   别", 10, kRow2);
  // The chosen text itself is the value: redrawGrid() passes it to the collection's redraw and
  // saveSearch() puts it into the search as its seat. Rewording an entry changes what both
  // receive.
  resaleSeatBox->setItems({utf8ToGbk("全部"), utf8ToGbk("软卧"), utf8ToGbk("硬卧"), utf8ToGbk("软座/一等座"),
                           utf8ToGbk("硬座/二等座"), utf8ToGbk("站票")});
  resaleDateBox = field<CalendarBox>(panel, "resaleDateBox", "发车日", 170, kRow2);
  autoCollectBox = addCheckedBox(panel, "autoCollectBox", "自动搜集转让车票", QRect(500, kRow1, 140, 22));
  alertNewPostsBox =
      addCheckedBox(panel, "alertNewPostsBox", "如有新票,自动弹出", QRect(500, kRow2, 140, 22));

  collectButton = new PictureButton(panel);
  collectButton->setObjectName(QStringLiteral("collectButton"));
  collectButton->setCaption(utf8ToGbk(kResaleCaptionIdle));
  collectButton->setIconSize(QSize(36, 36));
  // Spans both field rows: 6 + 52 = 58, the lower edge of the second row.
  collectButton->setGeometry(655, kRow1, 125, 52);
  collectButton->setFont(uiFont(14, true));
  // Under the train box, beside the date the search is saved with.
  saveSearchButton = named(new QPushButton(QStringLiteral("保存搜索"), panel), "saveSearchButton");
  saveSearchButton->setGeometry(382, kRow2, 100, 22);
  saveSearchButton->setToolTip(QStringLiteral("保存当前的搜索条件：它会一直运行，下次启动后继续"));
  saveSearchButton->hide();

  auto* stateRow = new QWidget;
  collectionStateText = named(new TextLabel(stateRow), "collectionStateText");
  stopCollectingButton = named(new QPushButton(QStringLiteral("停止搜索"), stateRow), "stopCollectingButton");
  stopCollectingButton->setFixedSize(75, 22);
  // Hidden explicitly, since Qt shows a child along with its parent otherwise.
  // showCollectionState() shows it only while a collection runs and the panel is folded.
  stopCollectingButton->hide();
  auto* stateLayout = new QHBoxLayout(stateRow);
  stateLayout->setContentsMargins(0, 0, 0, 0);
  stateLayout->addWidget(collectionStateText, 1);
  stateLayout->addWidget(stopCollectingButton);
  resaleSearchPanel->setTitleRowWidget(stateRow);

  fraudWarning = new TextLabel(this);
  fraudWarning->setObjectName(QStringLiteral("fraudWarning"));
  fraudWarning->setText(
      utf8ToGbk("     火车票转让信息来自很多网站，完全杜绝不法份子利用火车票转让诈骗很困难。"
                "在此郑重提醒您，购买转让票时务必谨慎!"));
  fraudWarning->setFont(fixedFont(12));
  fraudWarning->setWordWrap(true);
  QPalette grey = fraudWarning->palette();
  grey.setColor(QPalette::WindowText, QColor(0x80, 0x80, 0x80));
  fraudWarning->setPalette(grey);

  // The boards' sites that refused and wait out a cool-down; hidden otherwise.
  resalePaceNote = new TextLabel(this);
  resalePaceNote->setObjectName(QStringLiteral("resalePaceNote"));
  resalePaceNote->setFont(fixedFont(12));
  QPalette warm = resalePaceNote->palette();
  warm.setColor(QPalette::WindowText, QColor(0xB0, 0x50, 0x10));
  resalePaceNote->setPalette(warm);
  // A hidden widget takes no room in the column; showPaceNote() shows it once there is text.
  resalePaceNote->hide();

  postGrid = new StringGrid(this);
  postGrid->setObjectName(QStringLiteral("postGrid"));
  postGrid->setAccessibleName(QStringLiteral("转让信息"));
  // The order matters to code that addresses cells by number: redrawGrid() fills them by index,
  // the post's age goes to column 7, showTrainTimetable() reads column 2, and the board's column
  // must directly follow the record's.
  std::vector<GridColumn> columns;
  for (const ResaleColumnInfo& column : kResaleColumns)
    columns.push_back({utf8ToGbk(column.header), column.width});
  // The board a post came from, after the record's own columns.
  columns.push_back({utf8ToGbk("来源"), 70});
  postGrid->setColumns(columns);
  // The serial number is the row's, not the user's.
  postGrid->setColumnHidden(0, true);
  postGrid->setRowHeight(kRowHeight);
  // Blank rows until the first redraw sets the count to the posts shown. openSelectedPost()
  // ignores a row whose cell 0 is empty, so a double click on a blank one does nothing.
  postGrid->setRowCount(kGridRows);
  postGrid->setFillsSpareWidth(true);
  // Made after postGrid: siblings stack in the order of their creation, so the note lies above the
  // grid in the cell they share.
  droppedPostsNote = quietNote(this, "droppedPostsNote");

  postMenu = new QMenu(this);
  postMenu->setObjectName(QStringLiteral("postMenu"));
  openPostAction = addMenuItem(postMenu, "openPostAction", "查看详细");
  trainTimetableAction = addMenuItem(postMenu, "trainTimetableAction", "列车信息");
  postMenuSeparator = postMenu->addSeparator();
  postMenuSeparator->setObjectName(QStringLiteral("postMenuSeparator"));
  removeOpenedAction = addMenuItem(postMenu, "removeOpenedAction", "删除旧信息");
  // Without this policy Qt does not emit customContextMenuRequested.
  postGrid->setContextMenuPolicy(Qt::CustomContextMenu);
  // A scroll area reports the point in its viewport's coordinates, so it is mapped from there;
  // mapping from the grid would misplace the menu by the headers' size.
  connect(postGrid, &QWidget::customContextMenuRequested, this,
          [this](QPoint at) { postMenu->popup(postGrid->viewport()->mapToGlobal(at)); });

  boardStateRow = named(new QWidget(this), "boardStateRow");
  auto* boardsLayout = new QHBoxLayout(boardStateRow);
  boardsLayout->setContentsMargins(0, 0, 0, 0);
  // The index is the ResaleBoard value, as showBoardStates() looks the labels up by it.
  for (std::size_t board = 0; board < boardStateTexts.size(); ++board) {
    boardStateTexts[board] = named(new TextLabel(boardStateRow), kBoardStateNames[board]);
    boardsLayout->addWidget(boardStateTexts[board], 1);
  }
  boardStateRow->hide();

  // attachSavedSearches() casts this layout to QVBoxLayout and inserts its panel at index 1, so
  // the type must stay and the search panel must come first.
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(5, 2, 5, 5);
  layout->setSpacing(4);
  layout->addWidget(resaleSearchPanel);
  layout->addWidget(fraudWarning);
  layout->addWidget(resalePaceNote);
  // The note stands over the grid, the grid still usable around it.
  auto* gridCell = new QGridLayout;
  gridCell->setContentsMargins(0, 0, 0, 0);
  gridCell->addWidget(postGrid, 0, 0);
  gridCell->addWidget(droppedPostsNote, 0, 0, Qt::AlignRight | Qt::AlignBottom);
  // The only row with a stretch factor, so the grid takes the spare height.
  layout->addLayout(gridCell, 1);
  layout->addWidget(boardStateRow);
}

}  // namespace corvaly
