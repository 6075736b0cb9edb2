#pragma once
// The window the main window opens to offer a newer release.

#include <QDialog>
#include <memory>
#include <string>

namespace corvaly {

class MainWindow;

std::unique_ptr<QDialog> createUpdateWindow(MainWindow& owner, const std::string& releaseAddress);

}  // namespace corvaly
