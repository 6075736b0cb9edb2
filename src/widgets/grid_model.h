// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The cells of a string grid: text by column and row, read-only for the user.
// Between beginBatch and endBatch cell changes are announced once, so that
// filling thousands of rows costs one repaint.
//
// The rows may be sorted by a column. A batch sees them in their default
// order, the order in which the owner writes them, and they are sorted
// again when it ends. Each row carries a number of the owner's choice (its
// key) that moves with it.

#include <QAbstractTableModel>
#include <QCollator>
#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace corvaly {

class GridModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit GridModel(QObject* parent = nullptr);

  void setHeaders(std::vector<QString> headers);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  QString cell(int column, int row) const;
  void setCell(int column, int row, QString text);  // outside the grid: ignored
  void setRows(int rows);
  std::uint64_t rowKey(int row) const;  // 0 outside the grid
  void setRowKey(int row, std::uint64_t key);

  // Sorts by column, numbers within the texts by their value and Chinese by
  // its reading; rows of equal texts keep their order, and blank rows stay
  // at the end. Column -1 goes back to the default order.
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
  int sortColumn() const { return sortColumn_; }
  // A column whose texts fall into kinds that sort by meaning before their
  // text (none, some, many): a higher rank comes later when ascending, and
  // texts of one rank sort as above.
  using SortRank = std::function<int(const QString& text)>;
  void setSortRank(int column, SortRank rank);
  Qt::SortOrder sortOrder() const { return sortOrder_; }

  void beginBatch();
  void endBatch();

 private:
  bool rowIsBlank(int row) const;
  // Puts the rows in the given order (of their present positions); the
  // selection and every other persistent index move with them.
  void arrange(const std::vector<int>& order);
  // The present rows, in their default order.
  std::vector<int> defaultOrder() const;
  void arrangeBySortColumn();
  void arrangeInDefaultOrder();

  std::vector<QString> headers_;
  std::vector<std::vector<QString>> columns_;  // columns_[column][row]
  std::vector<std::uint64_t> keys_;            // by row
  std::vector<int> defaultPlace_;              // by row: its place in the default order
  int rows_ = 0;
  int batch_ = 0;
  bool changedInBatch_ = false;
  int sortColumn_ = -1;
  Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
  QCollator collator_;
  std::map<int, SortRank> ranks_;  // by column
};

}  // namespace corvaly
