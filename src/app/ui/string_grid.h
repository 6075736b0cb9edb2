#pragma once
// A read-only grid of text columns over a light model of its own. Cells are
// read and written as GBK; a row is selected as a whole.

#include <QTableView>
#include <string>
#include <string_view>
#include <vector>

#include "app/ui/grid_model.h"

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
  void endUpdate() { model_.endBatch(); }

  // Moves the vertical scroll position by a distance in pixels (negative: up).
  void scrollBy(int distance);

 signals:
  void doubleClick();

 private:
  GridModel model_;
};

}  // namespace corvaly
