/*
 * Paints one filled shape from the stored colour and shape, and schedules a repaint only when a
 * setter really changes one of them.
 */
#include "ui/lamp.h"

#include <QPainter>

namespace ui {

Lamp::Lamp(QWidget* parent) : QWidget(parent) {}

void Lamp::setBrushColor(const QColor& color) {
  if (brush_ == color) return;
  brush_ = color;
  update();
}

void Lamp::setShape(Shape shape) {
  if (shape_ == shape) return;
  shape_ = shape;
  update();
}

void Lamp::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(brush_);
  // Half a pixel off each side keeps the 1-pixel outline inside the widget: 16 x 16 gives a box
  // from 0.5 to 15.5.
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  switch (shape_) {
    case Circle: {
      // The shorter side sets the diameter: a 30 x 16 widget gets a circle of 15 centred on (15,
      // 8).
      const qreal side = std::min(box.width(), box.height());
      QRectF round(0, 0, side, side);
      round.moveCenter(box.center());
      painter.drawEllipse(round);
      break;
    }
    case Rectangle: painter.drawRect(box); break;
    case RoundRect: painter.drawRoundedRect(box, 25, 25, Qt::RelativeSize); break;
  }
}

}  // namespace ui
