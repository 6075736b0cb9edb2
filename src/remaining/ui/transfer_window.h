// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// 中转: plans of two trains with a change on the way, best first, the table
// redrawn as each leg's answer comes. Opened from the 余票 grid's row menu
// for the route and day of its query, it searches at once; 换乘站 and the
// change time above the table ask anew with 查询. It runs its search while
// it is open.

#include <QWidget>
#include <array>
#include <memory>

#include "remaining/transfer_search.h"
#include "remaining/ui/search_window_frame.h"

class QLabel;
class QPushButton;
class QSpinBox;

namespace corvaly {

class StationSuggestions;
class TextBox;

class TransferWindow : public QWidget {
  Q_OBJECT
 public:
  // Starts the search at once, the fields showing what it asks.
  TransferWindow(const TransferAsk& ask, const PacedQuerySites& sites, QWidget* parent = nullptr);
  ~TransferWindow() override;

  // The search of the latest 查询.
  const TransferSearch& search() const { return *search_; }
  SearchWindowFrame frame;
  std::array<TextBox*, 3> viaBoxes{};   // 换乘站: empty boxes are left out
  QSpinBox* minChangeBox = nullptr;     // the least change time, minutes
  QSpinBox* maxChangeBox = nullptr;     // the most
  QPushButton* searchButton = nullptr;  // 查询
  QLabel* fieldProblem = nullptr;       // why 查询 did not search

 private:
  void buildFields(const TransferAsk& ask);
  // 查询: the fields checked as the command checks its options, then a new
  // search in place of the one before; a refusal keeps the one before.
  void searchAgain();
  void refuse(const QString& problem);
  void start(const TransferAsk& ask);
  void redraw();

  const PacedQuerySites sites_;
  StationSuggestions* suggestions_ = nullptr;
  std::unique_ptr<TransferSearch> search_;
};

}  // namespace corvaly
