// SPDX-License-Identifier: GPL-3.0-or-later
#include "stations/ui/station_autocomplete.h"

#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "stations/station_match.h"
#include "widgets/string_list_box.h"
#include "widgets/text_box.h"
#include "widgets/virtual_key.h"

namespace corvaly {

namespace {

constexpr int kBelowBox = 23;

// Under the box, as wide as it. The list floats on the window rather than
// sitting in the box's own parent, which would clip it to the input band;
// it is placed in the box's coordinates all the same.
void placeUnder(StringListBox* list, const TextBox* box) {
  const QWidget* layer = list->parentWidget();
  const QPoint corner = box->mapToGlobal(QPoint(0, kBelowBox));
  list->move(layer ? layer->mapFromGlobal(corner) : corner);
  list->resize(box->width(), list->height());
}

void fill(StringListBox* list, const std::vector<std::string>& names) {
  list->beginUpdate();
  for (const std::string& name : names) list->append(name);
  list->endUpdate();
}

}  // namespace

void stationAutoComplete(std::uint16_t key, std::string_view gbkText, TextBox* box, StringListBox* list) {
  if (key == kKeyEnter) list->hide();
  if (gbkText.empty()) {
    list->hide();
    return;
  }
  list->clear();

  const std::optional<std::vector<std::string>> names = stationSuggestions(gbkText);
  if (!names) {
    list->hide();
  } else {
    fill(list, *names);
    placeUnder(list, box);
    list->setItemIndex(-1);
    list->show();
    list->raise();

    if (key == kKeyDown) {
      list->setFocus(Qt::OtherFocusReason);
      if (list->count() > 0) {
        list->setItemIndex(0);
        box->setText(list->item(0));
      }
    }
  }

  if (key == kKeyEnter) {
    if (list->count() > 0 && list->itemIndex() < 0) box->setText(list->item(0));
    list->hide();
  }
}

void stationListKey(std::uint16_t key, TextBox* box, StringListBox* list) {
  const bool arrow = key == kKeyLeft || key == kKeyUp || key == kKeyRight || key == kKeyDown;
  if (!arrow && box) box->setFocus(Qt::OtherFocusReason);
  if (key == kKeyEnter) list->hide();
}

}  // namespace corvaly
