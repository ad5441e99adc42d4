#pragma once
// Answering the window's modal dialogs from a test: message boxes and the file dialog
// run their own event loop, so the answer is given from a timer once the dialog is up.

#include <QApplication>
#include <QFileDialog>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <functional>

#include "window/qt/main_window.h"

namespace polnex::shell::testing {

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
