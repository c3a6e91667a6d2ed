#include "ui/LengthSizedCombo.h"

#include <algorithm>

#include <QFontMetricsF>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QtMath>

LengthSizedCombo::LengthSizedCombo(int characters, QWidget* parent) : QComboBox(parent) {
    setMinimumContentsLength(characters);
}

// The letters and the icon's room beside them, one line of text or the icon high, with the
// frame and arrow the style adds.
QSize LengthSizedCombo::sizeHint() const {
    const QFontMetrics& metrics = fontMetrics();
    const QSize icon = iconSize();
    const int letters = minimumContentsLength() * metrics.horizontalAdvance(QLatin1Char('X'));
    const int textHeight = std::max(qCeil(QFontMetricsF(metrics).height()), 14) + 2;
    const QSize contents(letters + icon.width() + 4, std::max(textHeight, icon.height() + 2));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    return style()->sizeFromContents(QStyle::CT_ComboBox, &option, contents, this);
}

QSize LengthSizedCombo::minimumSizeHint() const {
    return sizeHint();
}
