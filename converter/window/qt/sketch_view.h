#pragma once
// The drawing area of the "Job Check" page on Qt: paints Form1's sketch through the
// page's view transform and forwards the mouse, the wheel and the keys to Form1.

#include <QWidget>

namespace polnex::shell {

class Form1;

class SketchView final : public QWidget {
 public:
  SketchView(Form1& form, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  Form1& form_;
};

}  // namespace polnex::shell
