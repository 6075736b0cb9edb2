#pragma once
// A read-only grid of text columns over a light model of its own. Cells are
// read and written as GBK; a row is selected as a whole. Columns start at
// their given widths; the user widens one by dragging its header edge, and a
// double click on the edge fits it to its text. A cell's whole text is also
// its tooltip.

#include <QTableView>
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

  void beginUpdate() { model_.beginBatch(); }
  void endUpdate();

  // The spare width right of the last column goes to the columns whose text
  // is cut, each up to its text's width, left to right, whenever the rows
  // are refilled or the grid resized. No column is made narrower.
  void setFillsSpareWidth(bool fills);

  // Moves the vertical scroll position by a distance in pixels (negative: up).
  void scrollBy(int distance);

 signals:
  void doubleClick();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void fitIntoSpareWidth();

  GridModel model_;
  bool fillsSpareWidth_ = false;
};

}  // namespace corvaly
