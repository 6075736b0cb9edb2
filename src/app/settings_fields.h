// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings the settings window offers, one row each: the key, its label,
// the reader's check of a value and the value in effect. A setting the
// window should offer is one more row here.

#include <QString>
#include <string>
#include <vector>

#include "core/settings.h"

namespace corvaly {

// When a change of the setting shows.
enum class SettingTakesEffect {
  Now,
  ForNewWatches,  // at once, but a seat watch already running keeps what it started with
  AtNextStart,
};

struct SettingsField {
  const char* key;
  const char* group;  // the heading it stands under (UTF-8)
  const char* label;  // UTF-8
  // Why a value is refused, as the settings reader says it; "" when fine.
  std::string (*problem)(const QString& text);
  QString (*valueIn)(const Settings& settings);
  bool unsetWhenEmpty = false;  // an empty field removes the key (its default applies)
  bool secret = false;          // shown masked
  SettingTakesEffect takesEffect = SettingTakesEffect::Now;
};

const std::vector<SettingsField>& settingsFields();

}  // namespace corvaly
