// polnex-screenshots DIR: pictures of the window's four pages, as a fresh start shows
// them, for the documentation; the "Job Check" page once more for a job with mistakes
// when its raw file is given (polnex-screenshots DIR MISTAKES.hvd). Run it with
// QT_QPA_PLATFORM=offscreen on a machine without a display.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPixmap>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <array>
#include <cstdio>

#include "window/qt/main_window.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: polnex-screenshots OUTPUT_DIRECTORY [MISTAKES.hvd]\n");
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

  polnex::shell::MainWindow window([&install_dir](const std::string& name) {
    return name == polnex::shell::kInstallDirVariable ? install_dir : std::string();
  });
  window.Form().Form_Load();
  window.show();

  // The feature page needs a chosen job: a copy of the example job, picked in the
  // file dialog as a user would.
  QTemporaryDir job;
  for (const char* ext : {".HVD", ".CTX", ".RTX"}) {
    if (!QFile::copy(QStringLiteral(POLNEX_SOURCE_DIR "/examples/SR12-A") + ext,
                     job.filePath(QStringLiteral("SR12-A") + ext))) {
      std::fprintf(stderr, "polnex-screenshots: cannot copy the example job\n");
      return 1;
    }
  }
  const auto choose_job = [&window](const QString& path) {
    QTimer answer;
    answer.setInterval(5);
    QObject::connect(&answer, &QTimer::timeout, [&answer, &path] {
      if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
        answer.stop();
        dialog->selectFile(path);
        static_cast<QDialog*>(dialog)->accept();
      }
    });
    answer.start();
    window.Form().GetFile_Click();
  };
  const auto choose_example_job = [&] { choose_job(job.filePath(QStringLiteral("SR12-A.hvd"))); };
  const auto save = [&window, &out](const char* name) {
    QApplication::processEvents();
    const QString path = out.filePath(QString::fromLatin1(name));
    if (!window.grab().save(path)) {
      std::fprintf(stderr, "polnex-screenshots: cannot write %s\n", path.toLocal8Bit().constData());
      return false;
    }
    std::printf("%s\n", path.toLocal8Bit().constData());
    return true;
  };
  // The job's sketch at a size that shows it, whole, its first mistake chosen.
  const auto show_job_check = [&window] {
    window.resize(960, 720);
    window.TabStrip()->setCurrentIndex(3);
    QApplication::processEvents();
    if (const std::optional<int> mistake = window.Form().CheckPage().FirstMistake()) {
      window.Form().Findings1_Click(*mistake);
      window.Form().FitSketch_Click();
      window.ShowJobCheck(window.Form().CheckPage());
    }
  };

  constexpr std::array<const char*, 3> kNames = {"download-conversion.png", "edit-features.png",
                                                 "help.png"};
  for (int tab = 0; tab < 3; ++tab) {
    if (tab == 1) choose_example_job();  // after the first page, which shows no job yet
    window.TabStrip()->setCurrentIndex(tab);
    if (tab == 1) {
      // A row chosen, as when correcting it.
      const polnex::FeatureEditor& grid = window.Form().Editor();
      for (int row = polnex::FeatureEditor::kFirstDataRow; row < grid.Rows(); ++row) {
        if (grid.TextMatrix(row, 0) == "1005 ") window.Form().PointGrid1_Click(row);
      }
    }
    if (!save(kNames[static_cast<std::size_t>(tab)])) return 1;
  }
  show_job_check();
  if (!save("job-check.png")) return 1;
  if (argc == 3) {
    choose_job(QString::fromLocal8Bit(argv[2]));
    window.Form().CheckJob_Click();
    show_job_check();
    if (!save("job-check-mistakes.png")) return 1;
  }
  // The settings file was the tool's own: nothing to keep.
  window.hide();
  return 0;
}
