// corvaly: the desktop program.

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.resize(800, 601);
  window.show();
  return app.exec();
}
