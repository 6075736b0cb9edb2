// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The saved resale searches in the 搜票 view, under its search panel: a
// folding panel 已保存的搜索 with a row for each (what it asks, its state
// and the posts it has collected that pass its seat and day), 暂停, 继续 and 删除 for the selected one,
// and beside the title how many run, who runs them, or what went wrong with
// the list file. Each component's objectName is its name.

#include <QWidget>
#include <string>

class QPushButton;

namespace corvaly {

class Clock;
class Expander;
class SavedSearchList;
class StringGrid;
class TextLabel;

class SavedSearchesPanel : public QWidget {
  Q_OBJECT
 public:
  // The clock must outlive the panel, and so must the list.
  SavedSearchesPanel(SavedSearchList& list, const Clock& clock, QWidget* parent = nullptr);

  // The search of that name is selected and the panel unfolded; `note`
  // (GBK) stands beside the title until the list changes.
  void showSearch(const std::string& name, const std::string& note = {});
  // The rows again: the posts counted, the states as the clock has them.
  void showSearches();

 private:
  std::string selectedName() const;
  void showButtons();

  SavedSearchList& list_;
  const Clock& clock_;
  std::string failure_;  // GBK: what the list file last said went wrong
  std::string note_;     // GBK
  Expander* savedSearchesPanel = nullptr;
  TextLabel* savedSearchesState = nullptr;
  StringGrid* savedSearchGrid = nullptr;
  QPushButton* pauseSearchButton = nullptr;
  QPushButton* resumeSearchButton = nullptr;
  QPushButton* removeSearchButton = nullptr;
};

}  // namespace corvaly
