// A status lamp: a shape filled with one colour. Usable as a promoted widget in .ui files.
#pragma once

#include <QColor>
#include <QWidget>

namespace ui {

inline const QColor clRed{255, 0, 0};
inline const QColor clYellow{255, 255, 0};
inline const QColor clGreen{0, 128, 0};
inline const QColor clLime{0, 255, 0};

class Lamp : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QColor brushColor READ brushColor WRITE setBrushColor)
  Q_PROPERTY(Shape shape READ shape WRITE setShape)

 public:
  enum Shape { Circle, Rectangle, RoundRect };
  Q_ENUM(Shape)

  explicit Lamp(QWidget* parent = nullptr);

  void setBrushColor(const QColor& color);
  QColor brushColor() const { return brush_; }
  void setShape(Shape shape);
  Shape shape() const { return shape_; }

  QSize sizeHint() const override { return QSize(16, 16); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor brush_ = Qt::white;
  Shape shape_ = Circle;
};

}  // namespace ui
