// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window the main window opens to offer a newer release.

#include <QDialog>
#include <memory>

#include "update/update_check.h"

namespace corvaly {

class MainWindow;

std::unique_ptr<QDialog> createUpdateWindow(MainWindow& owner, const ReleaseDescription& release);

}  // namespace corvaly
