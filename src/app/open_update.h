#pragma once
// The window the main window opens when a newer release is offered.

#include <QDialog>
#include <memory>

namespace corvaly {

class MainWindow;

std::unique_ptr<QDialog> createUpdateWindow(MainWindow& owner);

}  // namespace corvaly
