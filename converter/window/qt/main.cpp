// polnex: the window in which a field crew picks a job, converts it and reads the help.
#include <QApplication>

#include "window/qt/main_window.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("POLNEX"));

  polnex::shell::MainWindow window;
  window.Form().Form_Load();
  window.show();
  return app.exec();
}
