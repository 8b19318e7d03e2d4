/*
 * Measures and paints a check box with a word-wrapped caption. captionRect wraps the text in the
 * width left beside the indicator, and both heightForWidth and paintEvent use that rectangle, so
 * the height given to the layout agrees with the lines drawn. Nothing is cached: each call
 * measures anew from the current style, font and text.
 */
#include "Common.Helper.WrapCheckBox.h"

#include <QStyleOptionButton>
#include <QStylePainter>
#include <algorithm>

namespace app {

namespace {
constexpr int kLargeHeight = 10000;
}  // namespace

TWrapCheckBox::TWrapCheckBox(const QString& Text, QWidget* Parent) : QCheckBox(Text, Parent) {
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

int TWrapCheckBox::captionIndent() const {
  return style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this) +
         style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, this);
}

int TWrapCheckBox::lineHeight() const {
  return std::max(fontMetrics().height(), style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, this));
}

QRect TWrapCheckBox::captionRect(int Width) const {
  const int indent = captionIndent();
  // A box narrower than the indent still gets a width of 1, never zero or negative.
  const QRect bounds = fontMetrics().boundingRect(QRect(indent, 0, std::max(1, Width - indent), kLargeHeight),
                                                  Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text());
  return QRect(indent, 0, std::max(1, Width - indent), std::max(bounds.height(), fontMetrics().height()));
}

int TWrapCheckBox::heightForWidth(int Width) const { return std::max(lineHeight(), captionRect(Width).height() + 2); }

QSize TWrapCheckBox::sizeHint() const {
  const int width = captionIndent() + fontMetrics().horizontalAdvance(text()) + 2;
  return QSize(width, lineHeight() + 2);
}

QSize TWrapCheckBox::minimumSizeHint() const { return QSize(captionIndent() + 40, lineHeight() + 2); }

void TWrapCheckBox::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  // The style draws the indicator alone; a text left here would be painted a second time,
  // unwrapped.
  option.text.clear();
  option.rect = QRect(0, 0, captionIndent(), lineHeight());
  painter.drawControl(QStyle::CE_CheckBox, option);
  painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
  const QRect caption = captionRect(width());
  // Centres the first caption line on the indicator: a line height of 20 with a font height of 16
  // moves the text down by 2.
  const int top = std::max(0, (lineHeight() - fontMetrics().height()) / 2);
  painter.drawText(caption.translated(0, top), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text());
}

}  // namespace app
