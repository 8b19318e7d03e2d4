// A check box whose caption wraps onto further lines in a narrow dialog instead of being cut off. The caption
// stays the check box's own text; a click anywhere on the caption toggles it, as on a plain check box.
#pragma once

#include <QCheckBox>

namespace app {

class TWrapCheckBox : public QCheckBox {
 public:
  explicit TWrapCheckBox(const QString& Text, QWidget* Parent = nullptr);

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int Width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* Event) override;
  bool hitButton(const QPoint& Pos) const override { return rect().contains(Pos); }

 private:
  // The width of the indicator with the spacing before the caption.
  int captionIndent() const;
  int lineHeight() const;
  QRect captionRect(int Width) const;
};

}  // namespace app
