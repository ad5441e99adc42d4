/*
 * Passes Qt's events to Form1 as positions, notches and keys, and paints what Form1's check page
 * holds. The widget keeps no view or model of its own, and the input handlers ask for no repaint
 * themselves.
 */
#include "window/qt/sketch_view.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

#include "window/form1.h"
#include "window/qt/qt_sketch_painter.h"

namespace polnex::shell {

namespace {

ScreenPoint At(const QPointF& p) { return {p.x(), p.y()}; }

}  // namespace

SketchView::SketchView(Form1& form, QWidget* parent) : QWidget(parent), form_(form) {
  setFocusPolicy(Qt::StrongFocus);
  // With this attribute Qt does not clear the background, so paintEvent must fill the whole area,
  // even when it then returns because no sketch is built.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setCursor(Qt::OpenHandCursor);
}

void SketchView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  const JobCheckPage& page = form_.CheckPage();
  if (!page.Built()) return;
  QtSketchPainter sketch(painter, font());
  PaintOptions options = page.Options();
  options.style = QtSketchPainter::StyleFor(font());
  PaintSketch(page.Model(), page.View(), page.Highlight(), options, sketch);
  painter.setPen(palette().color(QPalette::Mid));
  // drawRect would fill with the brush the sketch left behind. The rectangle is one pixel smaller
  // because a thin pen draws its right and bottom edges just outside the given size.
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void SketchView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  form_.Sketch1_Resize(width(), height());
}

void SketchView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  setFocus(Qt::MouseFocusReason);
  setCursor(Qt::ClosedHandCursor);
  form_.Sketch1_MouseDown(At(event->position()));
}

void SketchView::mouseMoveEvent(QMouseEvent* event) {
  // During a move button() is empty, so the held buttons are tested instead.
  if (event->buttons() & Qt::LeftButton) form_.Sketch1_MouseMove(At(event->position()));
}

void SketchView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  setCursor(Qt::OpenHandCursor);
  form_.Sketch1_MouseUp(At(event->position()));
}

void SketchView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) form_.Sketch1_DblClick(At(event->position()));
}

void SketchView::wheelEvent(QWheelEvent* event) {
  // One notch of an ordinary wheel is 120; a touchpad sends parts of one.
  form_.Sketch1_MouseWheel(At(event->position()), event->angleDelta().y() / 120.0);
  event->accept();
}

void SketchView::keyPressEvent(QKeyEvent* event) {
  std::optional<SketchKey> key;
  switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal: key = SketchKey::kZoomIn; break;
    case Qt::Key_Minus: key = SketchKey::kZoomOut; break;
    case Qt::Key_Left: key = SketchKey::kLeft; break;
    case Qt::Key_Right: key = SketchKey::kRight; break;
    case Qt::Key_Up: key = SketchKey::kUp; break;
    case Qt::Key_Down: key = SketchKey::kDown; break;
    default: break;
  }
  // A key without a meaning here, or one Form1 turns down, goes to the base class, which leaves it
  // for the parent widget.
  if (key && form_.Sketch1_KeyDown(*key)) {
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace polnex::shell
