// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/grid_model.h"

#include <QLocale>
#include <algorithm>
#include <numeric>

namespace corvaly {

// Holds the grid's texts column by column and sorts by moving the stored rows themselves, so a row
// number means the row as shown. defaultPlace_ travels with each row and remembers where it stands
// unsorted; every sort starts from that order, and clearing the sort returns to it. Writers wrap
// larger updates in beginBatch and endBatch: rows stand in default order in between, and signals
// and sorting wait for the end.
GridModel::GridModel(QObject* parent)
    : QAbstractTableModel(parent), collator_(QLocale(QLocale::Chinese, QLocale::China)) {
  // "9:05" before "10:00", "98公里" before "1318公里".
  collator_.setNumericMode(true);
}

// Keeps the row count but drops texts, keys and the sort. The reset tells views to forget their
// indexes.
void GridModel::setHeaders(std::vector<QString> headers) {
  beginResetModel();
  headers_ = std::move(headers);
  columns_.assign(headers_.size(), std::vector<QString>(static_cast<size_t>(rows_)));
  keys_.assign(static_cast<size_t>(rows_), 0);
  defaultPlace_.resize(static_cast<size_t>(rows_));
  std::iota(defaultPlace_.begin(), defaultPlace_.end(), 0);
  sortColumn_ = -1;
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
  // An unchanged text sends no signal and does not mark the batch. Outside a batch a changed one
  // is announced, but its row stays put even in the sort column.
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
  keys_.resize(static_cast<size_t>(rows), 0);
  if (rows > rows_) {
    // New rows come last in the default order too.
    const int after =
        defaultPlace_.empty() ? 0 : *std::max_element(defaultPlace_.begin(), defaultPlace_.end()) + 1;
    for (int row = rows_; row < rows; ++row) defaultPlace_.push_back(after + row - rows_);
  }
  defaultPlace_.resize(static_cast<size_t>(rows));
  const bool growing = rows > rows_;
  // Changed between the begin and end calls, since rowCount answers from it.
  rows_ = rows;
  if (growing)
    endInsertRows();
  else
    endRemoveRows();
}

// 0 stands for a row without a key and for a row out of range.
std::uint64_t GridModel::rowKey(int row) const {
  return row < 0 || row >= rows_ ? 0 : keys_[static_cast<size_t>(row)];
}

void GridModel::setRowKey(int row, std::uint64_t key) {
  if (row >= 0 && row < rows_) keys_[static_cast<size_t>(row)] = key;
}

// A column out of range, such as -1, clears the sort.
void GridModel::sort(int column, Qt::SortOrder order) {
  sortColumn_ = column >= 0 && column < columnCount() ? column : -1;
  sortOrder_ = order;
  if (batch_ > 0) return;  // the batch's end sorts
  if (sortColumn_ < 0)
    arrangeInDefaultOrder();
  else
    arrangeBySortColumn();
}

void GridModel::setSortRank(int column, SortRank rank) {
  ranks_[column] = std::move(rank);
  if (column == sortColumn_ && batch_ == 0) arrangeBySortColumn();
}

// Batches nest, and only the outermost pair rearranges rows. Row numbers taken before it may name
// other rows inside it.
void GridModel::beginBatch() {
  if (batch_++ == 0 && sortColumn_ >= 0) arrangeInDefaultOrder();
}

void GridModel::endBatch() {
  // An end without a begin is ignored.
  if (batch_ == 0 || --batch_ > 0) return;
  if (changedInBatch_) {
    changedInBatch_ = false;
    // One signal spans the whole table, sent before the sort moves any row.
    if (rows_ > 0 && columnCount() > 0)
      emit dataChanged(index(0, 0), index(rows_ - 1, columnCount() - 1), {Qt::DisplayRole});
  }
  if (sortColumn_ >= 0) arrangeBySortColumn();
}

// Only texts count; a row with a key but no text is blank.
bool GridModel::rowIsBlank(int row) const {
  return std::all_of(columns_.begin(), columns_.end(), [row](const std::vector<QString>& column) {
    return column[static_cast<size_t>(row)].isEmpty();
  });
}

void GridModel::arrangeBySortColumn() {
  const std::vector<QString>& texts = columns_[static_cast<size_t>(sortColumn_)];
  // From the default order, so that rows of equal texts stand as they do there.
  std::vector<int> order = defaultOrder();
  // Blank rows are kept out of the sorted range, so they stay last in descending order too. A row
  // that lacks only the sort column's text is sorted with the others.
  const auto blank =
      std::stable_partition(order.begin(), order.end(), [this](int row) { return !rowIsBlank(row); });
  const auto ranked = ranks_.find(sortColumn_);
  const SortRank* rank = ranked == ranks_.end() ? nullptr : &ranked->second;
  std::stable_sort(order.begin(), blank, [&](int a, int b) {
    const QString& textA = texts[static_cast<size_t>(a)];
    const QString& textB = texts[static_cast<size_t>(b)];
    // The rank decides first, the collator breaks ties. Descending swaps the test instead of
    // reversing the result, so equal rows keep their default order both ways.
    int c = rank ? (*rank)(textA) - (*rank)(textB) : 0;
    if (c == 0) c = collator_.compare(textA, textB);
    return sortOrder_ == Qt::AscendingOrder ? c < 0 : c > 0;
  });
  arrange(order);
}

// Lists the current rows by default place: {2, 0, 1} gives {1, 2, 0}, as row 1 holds place 0. Gaps
// in the places do no harm, since they are only compared.
std::vector<int> GridModel::defaultOrder() const {
  std::vector<int> order(static_cast<size_t>(rows_));
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
    return defaultPlace_[static_cast<size_t>(a)] < defaultPlace_[static_cast<size_t>(b)];
  });
  return order;
}

void GridModel::arrangeInDefaultOrder() {
  arrange(defaultOrder());
  // Renumbers from 0, closing gaps that removed rows left.
  std::iota(defaultPlace_.begin(), defaultPlace_.end(), 0);
}

// order[row] is the present row that moves to `row`; it must name each row exactly once, since
// texts are moved out of the old vectors.
void GridModel::arrange(const std::vector<int>& order) {
  bool unchanged = true;
  for (size_t row = 0; row < order.size() && unchanged; ++row)
    unchanged = order[row] == static_cast<int>(row);
  if (unchanged) return;

  // Has to come before any row moves, so that views can save their state as persistent indexes,
  // which are collected below.
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  const auto reorder = [&order](auto& byRow) {
    auto old = std::move(byRow);
    byRow.clear();
    byRow.reserve(order.size());
    for (int from : order) byRow.push_back(std::move(old[static_cast<size_t>(from)]));
  };
  // Everything stored per row must be reordered here together, or keys and default places would
  // end up on other rows' texts.
  for (auto& column : columns_) reorder(column);
  reorder(keys_);
  reorder(defaultPlace_);

  // The inverse of `order`, from old row to new: {1, 2, 0} gives {2, 0, 1}. With it a persistent
  // index on old row 0 moves to row 2, so a selection follows its row.
  std::vector<int> placeOf(order.size());
  for (size_t row = 0; row < order.size(); ++row)
    placeOf[static_cast<size_t>(order[row])] = static_cast<int>(row);
  const QModelIndexList from = persistentIndexList();
  QModelIndexList to;
  to.reserve(from.size());
  for (const QModelIndex& at : from)
    to.append(at.isValid() ? index(placeOf[static_cast<size_t>(at.row())], at.column()) : at);
  changePersistentIndexList(from, to);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

}  // namespace corvaly
