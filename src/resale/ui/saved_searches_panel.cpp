// SPDX-License-Identifier: GPL-3.0-or-later
#include "resale/ui/saved_searches_panel.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/gbk.h"
#include "watch/saved_search_list.h"
#include "watch/watch_state.h"
#include "widgets/expander.h"
#include "widgets/named.h"
#include "widgets/string_grid.h"
#include "widgets/text_label.h"

namespace corvaly {

namespace {

// Shows the saved searches as grid rows, with buttons that pause, resume or remove the selected
// one. A click only calls the list; when the list emits changed, showSearches redraws the rows and
// the title line from the list and its runner. Rows are tied to searches by name, which is how the
// buttons find their search and how the selection survives a redraw. Grid and title text is GBK,
// while Qt's own captions and tooltips take QString.
constexpr int kGridHeight = 96;
// Grid column numbers counted from 0, so the order must match the headers given to setColumns:
// kTrain is 3, the fourth header.
enum Column { kName, kFrom, kTo, kTrain, kDate, kSeat, kState, kPosts };

QPushButton* button(QWidget* parent, const char* name, const char* utf8Caption) {
  QPushButton* b = named(new QPushButton(QString::fromUtf8(utf8Caption), parent), name);
  b->setFixedSize(60, 24);
  return b;
}

}  // namespace

SavedSearchesPanel::SavedSearchesPanel(SavedSearchList& list, const Clock& clock, QWidget* parent)
    : QWidget(parent), list_(list), clock_(clock) {
  setObjectName(QStringLiteral("savedSearches"));
  savedSearchesPanel = named(new Expander(utf8ToGbk("已保存的搜索"), this), "savedSearchesPanel");
  savedSearchesState = named(new TextLabel, "savedSearchesState");
  savedSearchesPanel->setTitleRowWidget(savedSearchesState);
  QWidget* content = savedSearchesPanel->content();

  savedSearchGrid = named(new StringGrid(content), "savedSearchGrid");
  savedSearchGrid->setAccessibleName(QStringLiteral("已保存的搜索"));
  savedSearchGrid->setColumns({{utf8ToGbk("名称"), 170},
                               {utf8ToGbk("出发站"), 70},
                               {utf8ToGbk("目的站"), 70},
                               {utf8ToGbk("车次"), 60},
                               {utf8ToGbk("发车日"), 90},
                               {utf8ToGbk("席别"), 90},
                               {utf8ToGbk("状态"), 70},
                               {utf8ToGbk("转让信息"), 70}});
  savedSearchGrid->setRowHeight(21);
  savedSearchGrid->setFillsSpareWidth(true);
  savedSearchGrid->setFixedHeight(kGridHeight);
  pauseSearchButton = button(content, "pauseSearchButton", "暂停");
  resumeSearchButton = button(content, "resumeSearchButton", "继续");
  removeSearchButton = button(content, "removeSearchButton", "删除");

  auto* buttons = new QVBoxLayout;
  buttons->setSpacing(4);
  for (QPushButton* b : {pauseSearchButton, resumeSearchButton, removeSearchButton}) buttons->addWidget(b);
  buttons->addStretch(1);
  auto* row = new QHBoxLayout(content);
  row->setContentsMargins(0, 2, 0, 2);
  row->addWidget(savedSearchGrid, 1);
  row->addLayout(buttons);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(savedSearchesPanel);
  savedSearchesPanel->setExpanded(false);

  // The name is read at the click, not when connecting, so the button acts on whatever row is
  // selected then.
  connect(pauseSearchButton, &QPushButton::clicked, this, [this] { list_.setPaused(selectedName(), true); });
  connect(resumeSearchButton, &QPushButton::clicked, this, [this] { list_.setPaused(selectedName(), false); });
  connect(removeSearchButton, &QPushButton::clicked, this, [this] { list_.remove(selectedName()); });
  connect(savedSearchGrid->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &SavedSearchesPanel::showButtons);
  // Any change to the list ends the note from showSearch, but a failure text stays as long as the
  // list still reports a fault.
  connect(&list_, &SavedSearchList::changed, this, [this] {
    note_.clear();
    if (list_.fault().isEmpty()) failure_.clear();
    showSearches();
  });
  connect(&list_, &SavedSearchList::failed, this, [this](const QString& message) {
    failure_ = fromQString(message);
    showSearches();
  });
  // A search's posts are counted as its boards report.
  connect(&list_.runner(), &SearchRunner::reported, this, &SavedSearchesPanel::showSearches);
  // A fault from before this panel was connected sent its signal unheard, so it is fetched here
  // before the first drawing.
  failure_ = fromQString(list_.faultNote());
  showSearches();
}

// Empty when no row is selected; showSearches relies on that to skip reselecting.
std::string SavedSearchesPanel::selectedName() const {
  const int row = savedSearchGrid->selectedRow();
  return row < 0 ? std::string() : savedSearchGrid->cell(kName, row);
}

// The first redraw makes sure a newly added search has a row to select. The second puts the note
// into the title line and keeps the new selection, because it reselects by name. A name with no
// row leaves the selection as it was.
void SavedSearchesPanel::showSearch(const std::string& name, const std::string& note) {
  showSearches();
  note_ = note;
  savedSearchesPanel->setExpanded(true);
  for (int row = 0; row < savedSearchGrid->rowCount(); ++row)
    if (savedSearchGrid->cell(kName, row) == name) savedSearchGrid->selectRow(row);
  showSearches();
}

void SavedSearchesPanel::showSearches() {
  // Taken before the rows are rewritten: after a removal the same row number may hold another
  // search.
  const std::string selected = selectedName();
  const std::vector<SavedSearch>& searches = list_.searches();
  const SearchRunner& runner = list_.runner();
  StringGrid& grid = *savedSearchGrid;
  grid.beginUpdate();
  grid.setRowCount(static_cast<int>(searches.size()));
  for (std::size_t i = 0; i < searches.size(); ++i) {
    const SavedSearch& search = searches[i];
    const int row = static_cast<int>(i);
    const WatchStatus status = watchStatus({.paused = search.paused, .datesLeft = !search.ended(clock_)});
    const std::optional<int> posts = runner.shownPosts(search.name);
    grid.setCell(kName, row, search.name);
    grid.setCell(kFrom, row, search.query.startStation);
    grid.setCell(kTo, row, search.query.arriveStation);
    grid.setCell(kTrain, row, search.query.trainNo);
    grid.setCell(kDate, row, search.query.date.empty() ? utf8ToGbk("不限") : search.query.date);
    grid.setCell(kSeat, row, search.seat);
    grid.setCell(kState, row, fromQString(watchStateText(status.state)));
    // No count leaves the cell blank, which differs from a count of 0, shown as "0".
    grid.setCell(kPosts, row, posts ? std::to_string(*posts) : std::string());
  }
  grid.endUpdate();
  for (int row = 0; row < grid.rowCount(); ++row)
    if (!selected.empty() && grid.cell(kName, row) == selected) grid.selectRow(row);

  // Later assignments win: the counts give way to the note about who runs the searches, that to a
  // failure, and a note from showSearch covers them all. The tooltip carries the list's fault
  // whichever line is shown.
  std::string state = utf8ToGbk("共 " + std::to_string(searches.size()) + " 个，运行中 " +
                                std::to_string(runner.runningCount()) + " 个");
  if (list_.runElsewhere()) state = fromQString(runElsewhereNote(*list_.runElsewhere()));
  if (!failure_.empty()) state = failure_;
  if (!note_.empty()) state = note_;
  savedSearchesState->setText(state);
  savedSearchesState->setToolTip(list_.fault());
  showButtons();
}

void SavedSearchesPanel::showButtons() {
  const SavedSearch* search = findSearch(list_.searches(), selectedName());
  // False when no search is found, so the && below never reads paused through a null pointer.
  const bool changeable = search && !list_.readOnly();
  pauseSearchButton->setEnabled(changeable && !search->paused);
  resumeSearchButton->setEnabled(changeable && search->paused);
  removeSearchButton->setEnabled(changeable);
}

}  // namespace corvaly
