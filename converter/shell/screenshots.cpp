// polnex-screenshots DIR: pictures of the window's three pages, as a fresh start shows
// them, for the documentation. Run it with QT_QPA_PLATFORM=offscreen on a machine
// without a display.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QTabWidget>
#include <QTemporaryDir>
#include <array>
#include <cstdio>

#include "shell/main_window.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: polnex-screenshots OUTPUT_DIRECTORY\n");
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  if (!QDir().mkpath(out.path())) {
    std::fprintf(stderr, "polnex-screenshots: cannot create %s\n", argv[1]);
    return 1;
  }

  // An installation directory of its own, with the settings a crew would have.
  QTemporaryDir install;
  QFile settings(install.filePath(QStringLiteral("polnex.ini")));
  if (!install.isValid() || !settings.open(QIODevice::WriteOnly)) {
    std::fprintf(stderr, "polnex-screenshots: cannot write a settings file\n");
    return 1;
  }
  settings.write("/home/crew/jobs/\r\n/opt/pavlux/wpavlux/\r\nserver.pvx\r\n");
  settings.close();
  const std::string install_dir = install.path().toStdString();

  polnex::shell::MainWindow window(
      [&install_dir](const std::string& name) {
        return name == polnex::shell::kInstallDirVariable ? install_dir : std::string();
      });
  window.Form().Form_Load();
  window.show();

  constexpr std::array<const char*, 3> kNames = {"download-conversion.png", "edit-features.png",
                                                 "help.png"};
  for (int tab = 0; tab < 3; ++tab) {
    window.TabStrip()->setCurrentIndex(tab);
    QApplication::processEvents();
    const QString path = out.filePath(QString::fromLatin1(kNames[static_cast<std::size_t>(tab)]));
    if (!window.grab().save(path)) {
      std::fprintf(stderr, "polnex-screenshots: cannot write %s\n", path.toLocal8Bit().constData());
      return 1;
    }
    std::printf("%s\n", path.toLocal8Bit().constData());
  }
  // The settings file was the tool's own: nothing to keep.
  window.hide();
  return 0;
}
