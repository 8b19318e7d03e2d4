// A drop-down list whose closed box shows the chosen item's whole name, wrapped onto two lines in a narrow
// dialog, instead of cutting it; the open list is as wide as its longest name.
#pragma once

#include <QComboBox>

namespace app {

class TWrapComboBox : public QComboBox {
 public:
  explicit TWrapComboBox(QWidget* Parent = nullptr);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  // Where the chosen name is written in the closed box.
  QRect TextRect() const;
  // The flags the chosen name is written with.
  static constexpr int TextFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void showPopup() override;

 private:
  // Two lines of text with the box's frame around them.
  int wrappedHeight() const;
};

}  // namespace app
