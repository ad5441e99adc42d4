// polnex: the window in which a field crew picks a job, converts it and reads the help.
#include <QApplication>

#include "files/interrupt.h"
#include "window/qt/main_window.h"

int main(int argc, char** argv) {
  // A window closed by the session (SIGHUP, SIGTERM) or a Ctrl-C in the terminal that
  // started it leaves no half-written output beside the job.
  polnex::InstallInterruptCleanup();

  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("POLNEX"));

  polnex::shell::MainWindow window;
  window.Form().Form_Load();
  window.show();
  return app.exec();
}
