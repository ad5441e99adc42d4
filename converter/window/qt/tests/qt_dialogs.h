#pragma once
// Starting the window from a test, with the example job at hand, and answering its
// modal dialogs: message boxes and the file dialog run their own event loop, so the
// answer is given from a timer once the dialog is up. A dialog nobody answers is
// closed by the test's DialogGuard, which fails the test, so that it never hangs.

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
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

// The example job's raw files SR12-A.HVD, .CTX and .RTX copied into `dir` under the
// name `stem`, replacing earlier copies.
inline void CopyExampleJob(const QString& dir, const QString& stem = QStringLiteral("SR12-A")) {
  for (const char* ext : {".HVD", ".CTX", ".RTX"}) {
    const QString target = dir + "/" + stem + ext;
    QFile::remove(target);
    QVERIFY(QFile::copy(QStringLiteral(POLNEX_SOURCE_DIR "/examples/SR12-A") + ext, target));
  }
}

// Acts on the next modal dialog as soon as it is up; gives up after `patience_ms`,
// so that a dialog that never came cannot be answered by mistake later on.
inline void WhenModal(std::function<void(QWidget*)> act, int patience_ms = 10000) {
  auto* timer = new QTimer;
  timer->setInterval(5);
  const QDeadlineTimer deadline(patience_ms);
  QObject::connect(timer, &QTimer::timeout, [timer, act, deadline] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) {
      if (deadline.hasExpired()) {
        timer->stop();
        timer->deleteLater();
      }
      return;
    }
    timer->stop();
    timer->deleteLater();
    act(modal);
  });
  timer->start();
}

// Closes every modal dialog that stays up longer than `patience_ms` with nobody
// answering it, and notes what it said: the test checks `Unanswered()` at its end
// and fails instead of waiting for ever.
class DialogGuard {
 public:
  explicit DialogGuard(int patience_ms = 4000) : patience_ms_(patience_ms) {
    timer_.setInterval(50);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
    timer_.start();
  }
  const QStringList& Unanswered() const { return unanswered_; }

 private:
  void Look() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) {
      seen_ = nullptr;
      return;
    }
    if (modal != seen_) {
      seen_ = modal;
      since_.start();
      return;
    }
    if (since_.elapsed() < patience_ms_) return;
    QString said = modal->windowTitle();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) said += ": " + box->text();
    unanswered_ << said;
    seen_ = nullptr;
    if (auto* dialog = qobject_cast<QDialog*>(modal)) {
      dialog->done(QDialog::Rejected);
    } else {
      modal->close();
    }
  }

  int patience_ms_;
  QTimer timer_;
  QPointer<QWidget> seen_;
  QElapsedTimer since_;
  QStringList unanswered_;
};

// What a question about unsaved edits asked, and which buttons it offered (their
// captions without the access key mark).
struct SeenQuestion {
  bool shown = false;
  QString text;
  QStringList buttons;
};

// Answers the next question by pressing the button captioned `press` ("Save",
// "Don't Save", "Cancel").
inline std::shared_ptr<SeenQuestion> AnswerQuestion(const QString& press) {
  auto seen = std::make_shared<SeenQuestion>();
  WhenModal([seen, press](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (!box) return;
    seen->shown = true;
    seen->text = box->text();
    QAbstractButton* chosen = nullptr;
    for (QAbstractButton* button : box->buttons()) {
      const QString caption = button->text().remove('&');
      seen->buttons << caption;
      if (caption == press) chosen = button;
    }
    seen->buttons.sort();
    if (chosen) {
      chosen->click();
    } else {
      box->done(QDialog::Rejected);
    }
  });
  return seen;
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
