#include "widgets/grid_model.h"

#include <algorithm>

namespace corvaly {

void GridModel::setHeaders(std::vector<QString> headers) {
  beginResetModel();
  headers_ = std::move(headers);
  columns_.assign(headers_.size(), std::vector<QString>(static_cast<size_t>(rows_)));
  endResetModel();
}

int GridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int GridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
  // The tooltip carries the whole text of cells cut short by their fixed width.
  if ((role != Qt::DisplayRole && role != Qt::ToolTipRole) || !index.isValid()) return {};
  return columns_[static_cast<size_t>(index.column())][static_cast<size_t>(index.row())];
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= static_cast<int>(headers_.size())) return {};
  if (role == Qt::DisplayRole) return headers_[static_cast<size_t>(section)];
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
  return {};
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

QString GridModel::cell(int column, int row) const {
  if (column < 0 || column >= columnCount() || row < 0 || row >= rows_) return {};
  return columns_[static_cast<size_t>(column)][static_cast<size_t>(row)];
}

void GridModel::setCell(int column, int row, QString text) {
  if (column < 0 || column >= columnCount() || row < 0 || row >= rows_) return;
  QString& slot = columns_[static_cast<size_t>(column)][static_cast<size_t>(row)];
  if (slot == text) return;
  slot = std::move(text);
  if (batch_ > 0) {
    changedInBatch_ = true;
    return;
  }
  const QModelIndex at = index(row, column);
  emit dataChanged(at, at, {Qt::DisplayRole});
}

void GridModel::setRows(int rows) {
  rows = std::max(rows, 0);
  if (rows == rows_) return;
  if (rows > rows_)
    beginInsertRows({}, rows_, rows - 1);
  else
    beginRemoveRows({}, rows, rows_ - 1);
  for (auto& column : columns_) column.resize(static_cast<size_t>(rows));
  const bool growing = rows > rows_;
  rows_ = rows;
  if (growing)
    endInsertRows();
  else
    endRemoveRows();
}

void GridModel::endBatch() {
  if (batch_ == 0 || --batch_ > 0 || !changedInBatch_) return;
  changedInBatch_ = false;
  if (rows_ > 0 && columnCount() > 0)
    emit dataChanged(index(0, 0), index(rows_ - 1, columnCount() - 1), {Qt::DisplayRole});
}

}  // namespace corvaly
