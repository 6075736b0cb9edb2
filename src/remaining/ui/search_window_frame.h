// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the 买长乘短 and 中转 windows share: a window of its own in the look of
// the watch list, with a line saying what is asked, a progress line, the
// table its rows come into as they arrive, a line for the queries that
// failed, and 关闭.

#include <QString>
#include <QWidget>
#include <vector>

class QHBoxLayout;
class QLayout;
class QVBoxLayout;
class QLabel;
class QPushButton;
class QTableWidget;

namespace corvaly {

class SearchWindowFrame {
 public:
  // Builds the parts into `window`, `columns` (UTF-8) heading the table.
  SearchWindowFrame(QWidget& window, const QString& accessibleName, const std::vector<const char*>& columns);

  // "已查询 3/7" while queries are left, "查询完成 7/7" after.
  void showProgress(int finished, int planned);
  // Why nothing more comes, or what failed, in the fault's colour.
  void addFault(const QString& text);
  // The table's rows, written anew: each a list of cells.
  void setRows(const std::vector<QStringList>& rows);
  void appendRow(const QStringList& cells);
  // A button of the window's own, left of 关闭.
  void addButton(QPushButton* button);
  // Fields of the window's own, between what is asked and the table.
  void addFields(QLayout* fields);
  // No rows and no faults, for a search asked anew.
  void clear();

  QLabel* askedLabel = nullptr;
  QLabel* progressLabel = nullptr;
  QTableWidget* table = nullptr;
  QLabel* faultLabel = nullptr;
  QPushButton* closeButton = nullptr;

 private:
  QHBoxLayout* buttons_ = nullptr;
  QVBoxLayout* layout_ = nullptr;
};

}  // namespace corvaly
