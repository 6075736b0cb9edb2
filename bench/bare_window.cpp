// SPDX-License-Identifier: GPL-3.0-or-later
// The yardstick for startup_memory.sh: a plain Qt Widgets window of the main
// window's size, doing nothing.

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("bare window"));
  window.resize(800, 601);
  window.show();
  return app.exec();
}
