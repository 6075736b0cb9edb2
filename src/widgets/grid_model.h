#pragma once
// The cells of a string grid: text by column and row, read-only for the user.
// Between beginBatch and endBatch cell changes are announced once, so that
// filling thousands of rows costs one repaint.

#include <QAbstractTableModel>
#include <QString>
#include <vector>

namespace corvaly {

class GridModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  using QAbstractTableModel::QAbstractTableModel;

  void setHeaders(std::vector<QString> headers);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  QString cell(int column, int row) const;
  void setCell(int column, int row, QString text);  // outside the grid: ignored
  void setRows(int rows);

  void beginBatch() { ++batch_; }
  void endBatch();

 private:
  std::vector<QString> headers_;
  std::vector<std::vector<QString>> columns_;  // columns_[column][row]
  int rows_ = 0;
  int batch_ = 0;
  bool changedInBatch_ = false;
};

}  // namespace corvaly
