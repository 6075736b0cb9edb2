// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the example settings file to standard output, as the settings table
// makes it: data/corvaly.ini is this program's output, committed so that it
// is installed and the scripts can copy it.
// Usage: settings-example-gen > data/corvaly.ini

#include <cstdio>

#include "core/settings_example.h"

int main() {
  const QByteArray text = corvaly::exampleSettingsText();
  return std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stdout) ==
                 static_cast<size_t>(text.size())
             ? 0
             : 1;
}
