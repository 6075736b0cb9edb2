// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The example settings file: every key of the table at its built-in default
// (or, for a key unset by default, an example commented out), with what it
// does above it. It is installed for people to copy, and 设置 makes a new
// settings file from it.

#include <QByteArray>
#include <span>

#include "core/settings_key.h"

namespace corvaly {

// UTF-8.
QByteArray exampleSettingsText(std::span<const SettingsKey> keys = settingsKeys());

}  // namespace corvaly
