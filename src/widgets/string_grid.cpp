// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/string_grid.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>

#include "core/gbk.h"

namespace corvaly {

namespace {

// Draws cells without the focus frame, so that no single cell stands out.
class NoFocusFrameDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // The option is const, so the flag is cleared in a copy; the selected state stays in it, and
    // the row is still highlighted.
    QStyleOptionViewItem plain(option);
    plain.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, plain, index);
  }
};

}  // namespace

StringGrid::StringGrid(QWidget* parent) : QTableView(parent), model_(this) {
  setModel(&model_);
  setItemDelegate(new NoFocusFrameDelegate(this));
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setAlternatingRowColors(true);
  setShowGrid(false);
  setWordWrap(false);
  setCornerButtonEnabled(false);
  verticalHeader()->hide();
  // Rows keep the default section size, which is how setRowHeight reaches them all at once.
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  horizontalHeader()->setMinimumSectionSize(1);  // a hidden key column is 2 wide
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  horizontalHeader()->setSectionsClickable(true);
  // Tab leaves the grid instead of walking its cells.
  setTabKeyNavigation(false);
  connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &StringGrid::headerClicked);
  connect(this, &QAbstractItemView::doubleClicked, this, &StringGrid::doubleClick);
}

// Steps through three states. With nothing sorted, clicks on column 2 give 2 ascending, 2
// descending, then -1; a click on column 3 while 2 is descending starts at 3 ascending.
void StringGrid::headerClicked(int column) {
  QHeaderView* header = horizontalHeader();
  if (column != model_.sortColumn())
    model_.sort(column, Qt::AscendingOrder);
  else if (model_.sortOrder() == Qt::AscendingOrder)
    model_.sort(column, Qt::DescendingOrder);
  else
    model_.sort(-1);
  // The model holds the sort state, so the arrow is copied from it after the sort rather than
  // worked out from the click.
  header->setSortIndicatorShown(model_.sortColumn() >= 0);
  if (model_.sortColumn() >= 0) header->setSortIndicator(model_.sortColumn(), model_.sortOrder());
  // Sorting brings other rows into view, and their texts may be longer than those measured before.
  if (fillsSpareWidth_) fitIntoSpareWidth();
}

void StringGrid::setColumns(const std::vector<GridColumn>& columns) {
  std::vector<QString> headers;
  headers.reserve(columns.size());
  for (const GridColumn& c : columns) headers.push_back(toQString(c.header));
  // The headers go in before the widths, since a width can be set only on a section that exists.
  model_.setHeaders(std::move(headers));
  horizontalHeader()->setSortIndicatorShown(false);
  for (size_t i = 0; i < columns.size(); ++i) setColumnWidth(static_cast<int>(i), columns[i].width);
}

std::string StringGrid::cell(int column, int row) const { return fromQString(model_.cell(column, row)); }

void StringGrid::setCell(int column, int row, std::string_view gbk) {
  model_.setCell(column, row, toQString(gbk));
}

void StringGrid::setRowCount(int rows) {
  // Read before the model changes, because removing rows can move or drop the current index. With
  // row 9 of 10 selected, setRowCount(4) selects row 3; setRowCount(0) passes -1 to selectRow,
  // which clears the selection. If nothing was selected, -1 stays below the count and nothing is
  // done.
  const int selected = selectedRow();
  model_.setRows(rows);
  if (selected >= model_.rowCount()) selectRow(model_.rowCount() - 1);
}

void StringGrid::setRowHeight(int height) {
  // Lowers the minimum first, or a small height would be raised to the style's own minimum.
  verticalHeader()->setMinimumSectionSize(1);
  verticalHeader()->setDefaultSectionSize(height);
}

// The current index stands for the selected row. That is why selectRow resets it as well as the
// selection when given a row outside the grid.
int StringGrid::selectedRow() const {
  const QModelIndex current = currentIndex();
  return current.isValid() ? current.row() : -1;
}

void StringGrid::selectRow(int row) {
  if (row < 0 || row >= rowCount()) {
    setCurrentIndex({});
    clearSelection();
    return;
  }
  QTableView::selectRow(row);
}

void StringGrid::endUpdate() {
  // The batch must end first: it puts the rows into their sorted order, and the fit measures the
  // rows then in view.
  model_.endBatch();
  if (fillsSpareWidth_) fitIntoSpareWidth();
}

// Turning it off leaves the columns at the widths they have grown to.
void StringGrid::setFillsSpareWidth(bool fills) {
  fillsSpareWidth_ = fills;
  if (fills) fitIntoSpareWidth();
}

void StringGrid::resizeEvent(QResizeEvent* event) {
  QTableView::resizeEvent(event);
  if (fillsSpareWidth_) fitIntoSpareWidth();
}

// Measures the rows in view, as a double click on a header edge does.
void StringGrid::fitIntoSpareWidth() {
  QHeaderView* header = horizontalHeader();
  // Say the viewport is 500 wide and the columns 100, 80 and 120, leaving 200 spare. If column 0
  // wants 250 it grows by 150, leaving 50; column 1 wants 160 but gets only those 50, and the loop
  // ends before column 2.
  int spare = viewport()->width() - header->length();
  for (int column = 0; column < columnCount() && spare > 0; ++column) {
    if (isColumnHidden(column)) continue;
    // The header's text counts too, so a column of short cells still widens for a long heading.
    const int wanted = std::max(sizeHintForColumn(column), header->sectionSizeHint(column));
    const int grow = std::min(wanted - columnWidth(column), spare);
    // A column already wide enough gives zero or less here; without the skip it would be narrowed
    // and its width handed to the others.
    if (grow <= 0) continue;
    setColumnWidth(column, columnWidth(column) + grow);
    spare -= grow;
  }
}

void StringGrid::scrollBy(int distance) {
  QScrollBar* bar = verticalScrollBar();
  // The bar counts in pixels because of ScrollPerPixel, and setValue keeps the result within its
  // range, so an overlong distance stops at the end.
  bar->setValue(bar->value() + distance);
}

}  // namespace corvaly
