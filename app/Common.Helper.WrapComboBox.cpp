/*
 * Makes a combo box one text line taller than the standard one and paints the chosen text itself.
 * Both size hints take their height from wrappedHeight. paintEvent leaves the frame and icon to
 * the style, then writes the wrapped text inside TextRect.
 */
#include "Common.Helper.WrapComboBox.h"

#include <QAbstractItemView>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <algorithm>

namespace app {

TWrapComboBox::TWrapComboBox(QWidget* Parent) : QComboBox(Parent) {
  // The width hint follows the ten-character minimum below, not the longest item, so a long name
  // does not widen the dialog.
  setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  setMinimumContentsLength(10);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

int TWrapComboBox::wrappedHeight() const {
  // The base hint already holds one line, so one more spacing makes two.
  return QComboBox::sizeHint().height() + fontMetrics().lineSpacing();
}

QSize TWrapComboBox::sizeHint() const { return QSize(QComboBox::sizeHint().width(), wrappedHeight()); }

QSize TWrapComboBox::minimumSizeHint() const {
  return QSize(QComboBox::minimumSizeHint().width(), wrappedHeight());
}

QRect TWrapComboBox::TextRect() const {
  QStyleOptionComboBox option;
  initStyleOption(&option);
  return style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this).adjusted(1, 0, -1, 0);
}

void TWrapComboBox::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  painter.setPen(palette().color(QPalette::Text));
  QStyleOptionComboBox option;
  initStyleOption(&option);
  // Emptied so that the label step below draws no unwrapped text.
  option.currentText.clear();
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  painter.drawControl(QStyle::CE_ComboBoxLabel, option);
  painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
  painter.drawText(TextRect(), TextFlags, currentText());
}

void TWrapComboBox::showPopup() {
  // The open list shows every name on one line, however narrow the closed box.
  view()->setMinimumWidth(view()->sizeHintForColumn(0) + 8);
  QComboBox::showPopup();
}

}  // namespace app
