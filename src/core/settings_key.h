// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The keys at the top of the settings file, one row each: what the reader
// takes, what 设置 offers, what --help, the manual page and the example file
// say. A new setting is one more row (settings_keys.cpp) and its use.

#include <QString>
#include <span>

namespace corvaly {

struct Settings;

// The form a value takes, and so its check.
enum class SettingForm {
  Host,         // a host after "http://", ":port" if any
  WebAddress,   // a full http:// or https:// address
  WholeNumber,  // from the key's least up
  TimeSpan,     // HH:MM-HH:MM
  TrueOrFalse,
  Proxy,        // may hold a password: never quoted
  CommandLine,  // anything of one value
  FileName,     // anything of one value; empty is allowed
};

// What a whole number counts, as its fault says it.
enum class SettingUnit { None, Seconds, Days };

// When a change of the setting shows in a running program.
enum class SettingApplies {
  Now,
  ForNewWatches,  // at once, but a seat watch already running keeps what it started with
  AtNextStart,
};

// A heading the keys stand under: a box on a page of 设置, and a part of the
// example file.
struct SettingsGroup {
  const char* heading;         // UTF-8
  const char* page;            // the page of 设置 it stands on (UTF-8)
  const char* exampleHeading;  // in the example file
};

struct SettingsKey {
  const char* name;
  SettingForm form;
  const SettingsGroup* group;
  // Its field's label in 设置 (UTF-8); null: set in the file only.
  const char* label;
  // What it sets, as --help and the manual page say it.
  const char* about;
  // The value as the file writes it.
  QString (*valueIn)(const Settings& settings);
  // Takes a value that passed the check.
  void (*store)(Settings& settings, const QString& value);
  int least = 1;  // WholeNumber
  SettingUnit unit = SettingUnit::None;
  SettingApplies applies = SettingApplies::Now;
  // The comment above the key in the example file, lines split at '\n'; an
  // empty line stands blank.
  const char* exampleNote = "";
  // Written commented out in the example file with this value; null: the
  // key is set there to its default.
  const char* exampleValue = nullptr;
  bool secret = false;          // masked in 设置, never quoted in a message
  bool unsetWhenEmpty = false;  // an empty field in 设置 removes the key (its default applies)
};

// Every key the reader accepts at the top of the file, in the order the help
// and the example file give them; the [notify.NAME] sections aside.
std::span<const SettingsKey> settingsKeys();
// The row of that name among keys; null for none.
const SettingsKey* settingsKeyNamed(std::span<const SettingsKey> keys, const QString& name);

}  // namespace corvaly
