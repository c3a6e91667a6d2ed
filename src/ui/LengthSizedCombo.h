#pragma once
// A combo box as wide as a number of letters and an icon, whatever it lists.

#include <QComboBox>
#include <QSize>

class QWidget;

// Measures as a combo box sized by QComboBox::AdjustToMinimumContentsLengthWithIcon with
// `characters` letters does, but keeps the default policy: changing a combo box's policy builds
// the window of its list at once, which made pages with many such boxes slow to build. The width
// never follows what the box lists.
class LengthSizedCombo : public QComboBox {
public:
    // `characters` is at least 1.
    LengthSizedCombo(int characters, QWidget* parent);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};
