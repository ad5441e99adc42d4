#pragma once
// Starting the window from a test, with the example job at hand, and answering its
// modal dialogs: message boxes and the file dialog run their own event loop, so the
// answer is given from a timer once the dialog is up.

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

#include "window/qt/main_window.h"

namespace polnex::shell::testing {

// A window whose installation directory is `install_dir`, started and shown.
inline std::unique_ptr<MainWindow> StartWindow(const std::string& install_dir) {
  auto window = std::make_unique<MainWindow>([install_dir](const std::string& name) {
    return name == kInstallDirVariable ? install_dir : std::string();
  });
  window->Form().Form_Load();
  window->show();
  return window;
}

// The example job's raw files SR12-A.HVD, .CTX and .RTX copied into `dir`, replacing
// earlier copies.
inline void CopyExampleJob(const QString& dir) {
  for (const char* ext : {".HVD", ".CTX", ".RTX"}) {
    const QString target = dir + "/SR12-A" + ext;
    QFile::remove(target);
    QVERIFY(QFile::copy(QStringLiteral(POLNEX_SOURCE_DIR "/examples/SR12-A") + ext, target));
  }
}

// Acts on the next modal dialog as soon as it is up.
inline void WhenModal(std::function<void(QWidget*)> act) {
  auto* timer = new QTimer;
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    act(modal);
  });
  timer->start();
}

// Presses Filename and picks `path` in the file dialog.
inline void ChooseJobFile(MainWindow& window, const QString& path) {
  WhenModal([path](QWidget* modal) {
    if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
      dialog->selectFile(path);
      static_cast<QDialog*>(dialog)->accept();
    }
  });
  static_cast<QPushButton*>(window.Widget(ControlId::GetFile))->click();
}

}  // namespace polnex::shell::testing
