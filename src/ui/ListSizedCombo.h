#pragma once
// A combo box as wide as the longest entry it lists, for lists of every device of a project.

#include <QComboBox>
#include <QSize>

#include <optional>

class QEvent;
class QWidget;

// Measures as a QComboBox sized by QComboBox::AdjustToContents does, without icons and with no
// minimum length: every entry's text is measured once for all such boxes in the same font (Qt
// measures every entry of a box again whenever its size is asked after a change), and the size
// is kept until the entries, the font or the style change. Its smallest size is the same size.
class ListSizedCombo : public QComboBox {
public:
    explicit ListSizedCombo(QWidget* parent);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void changeEvent(QEvent* event) override;

private:
    int WidestText() const;

    mutable std::optional<QSize> hint_;
};
