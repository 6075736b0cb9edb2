// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A read-only grid of text columns over a light model of its own. Cells are
// read and written as GBK; a row is selected as a whole. Columns start at
// their given widths; the user widens one by dragging its header edge, and a
// double click on the edge fits it to its text. A cell's whole text is also
// its tooltip. A click on a header sorts by that column, the next click the
// other way, the third goes back to the order the rows were written in.
// The grid takes the focus as one control: Tab leaves it, the arrow keys
// move the selection.

#include <QTableView>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "widgets/grid_model.h"

namespace corvaly {

struct GridColumn {
  std::string header;  // GBK, may be empty
  int width;
};

class StringGrid : public QTableView {
  Q_OBJECT
 public:
  explicit StringGrid(QWidget* parent = nullptr);

  void setColumns(const std::vector<GridColumn>& columns);
  int columnCount() const { return model_.columnCount(); }

  std::string cell(int column, int row) const;
  void setCell(int column, int row, std::string_view gbk);

  int rowCount() const { return model_.rowCount(); }
  void setRowCount(int rows);  // keeps the selected row within range
  void setRowHeight(int height);

  int selectedRow() const;  // -1: none
  void selectRow(int row);
  // A number the owner ties to a row (its record), which moves with the row
  // when the grid is sorted; 0 where none was set.
  std::uint64_t rowKey(int row) const { return model_.rowKey(row); }
  void setRowKey(int row, std::uint64_t key) { model_.setRowKey(row, key); }

  // The kinds a column's texts sort by before their text (GridModel::setSortRank).
  void setSortRank(int column, GridModel::SortRank rank) { model_.setSortRank(column, std::move(rank)); }

  // The column the rows are sorted by, -1 for the order they were written in.
  int sortColumn() const { return model_.sortColumn(); }
  Qt::SortOrder sortOrder() const { return model_.sortOrder(); }

  // The rows are written between these in their default order, whatever
  // order the grid shows; it sorts them again at the end.
  void beginUpdate() { model_.beginBatch(); }
  void endUpdate();

  // The spare width right of the last column goes to the shown columns
  // whose text is cut, each up to its text's width, left to right, whenever
  // the rows are refilled or the grid resized. No column is made narrower.
  void setFillsSpareWidth(bool fills);

  // Moves the vertical scroll position by a distance in pixels (negative: up).
  void scrollBy(int distance);

 signals:
  void doubleClick();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void fitIntoSpareWidth();
  void headerClicked(int column);

  GridModel model_;
  bool fillsSpareWidth_ = false;
};

}  // namespace corvaly
