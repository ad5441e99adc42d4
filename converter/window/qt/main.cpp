// polnex: the window in which a field crew picks a job, converts it and reads the help.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <string>
#include <vector>

#include "files/interrupt.h"
#include "polnex_version.h"
#include "window/qt/main_window.h"
#include "window/qt/qt_text.h"
#include "window/window_arguments.h"

int main(int argc, char** argv) {
  // A window closed by the session (SIGHUP, SIGTERM) or a Ctrl-C in the terminal that
  // started it leaves no half-written output beside the job.
  polnex::InstallInterruptCleanup();

  using polnex::shell::WindowArguments;
  // --help and --version answer on the terminal, before any display is needed.
  std::vector<std::string> early(argv + 1, argv + argc);
  const WindowArguments asked = polnex::shell::ParseWindowArguments(early);
  if (asked.action == WindowArguments::Action::ShowHelp) {
    std::fputs(polnex::shell::WindowUsage().c_str(), stdout);
    return 0;
  }
  if (asked.action == WindowArguments::Action::ShowVersion) {
    std::printf("polnex %s\n", POLNEX_VERSION);
    return 0;
  }

  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("POLNEX"));
  // What the toolkit left of the command line (its own options taken out).
  std::vector<std::string> arguments;
  for (const QString& argument : QApplication::arguments().mid(1))
    arguments.push_back(polnex::shell::ToSystemText(argument));
  WindowArguments parsed = polnex::shell::ParseWindowArguments(arguments);
  // A job named relative to the folder the command was given in.
  if (!parsed.job.empty()) {
    parsed.job = polnex::shell::ToSystemText(QDir::toNativeSeparators(
        QFileInfo(polnex::shell::FromSystemText(parsed.job)).absoluteFilePath()));
  }
  if (parsed.action == WindowArguments::Action::Refuse) {
    std::fprintf(stderr, "polnex: %s\n%s", parsed.error.c_str(),
                 polnex::shell::WindowUsage().c_str());
    return 2;
  }

  polnex::shell::MainWindow window;
  window.Form().Form_Load();
  window.show();
  if (!parsed.job.empty()) window.Form().OpenJob(parsed.job);
  return app.exec();
}
