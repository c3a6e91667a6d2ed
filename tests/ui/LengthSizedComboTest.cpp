// A combo box sized by a number of letters measures as Qt's own box with the policy that sizes it
// so, in every state a page puts it in: empty, filled with entries longer than the letters, with
// an icon, in another font. Qt's box is the oracle.

#include <cctype>
#include <string>

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFont>
#include <QPixmap>
#include <QWidget>

#include "ui/LengthSizedCombo.h"

namespace {

struct ComboCase {
    const char* what;
    int characters;
    bool filled;
    bool icon;
    int pointSize;  // 0: the application's font
};

class LengthSizedComboMeasures : public testing::TestWithParam<ComboCase> {};

void FillLikeAPage(QComboBox& combo, bool icon) {
    combo.addItem("-");
    combo.addItem("Außentemperatur und Raumtemperatur im Wohnzimmer");
    if (icon) {
        QPixmap square(16, 16);
        square.fill(Qt::red);
        combo.addItem(QIcon(square), "Lampe");
    }
    combo.setCurrentIndex(1);
}

TEST_P(LengthSizedComboMeasures, AsQtsBoxSizedByItsMinimumLength) {
    const ComboCase& c = GetParam();
    QWidget parent;
    if (c.pointSize > 0) {
        QFont font = parent.font();
        font.setPointSize(c.pointSize);
        parent.setFont(font);
    }
    QComboBox qts(&parent);
    qts.setMinimumContentsLength(c.characters);
    qts.setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    LengthSizedCombo ours(c.characters, &parent);
    if (c.filled) {
        FillLikeAPage(qts, c.icon);
        FillLikeAPage(ours, c.icon);
    }
    EXPECT_EQ(ours.sizeHint(), qts.sizeHint());
    EXPECT_EQ(ours.minimumSizeHint(), qts.minimumSizeHint());
    // Keeps the default policy: changing it would build the list's window.
    EXPECT_EQ(ours.sizeAdjustPolicy(), QComboBox::AdjustToContentsOnFirstShow);
}

INSTANTIATE_TEST_SUITE_P(States, LengthSizedComboMeasures,
                         testing::Values(ComboCase{"empty", 15, false, false, 0},
                                         ComboCase{"entries longer than the letters", 15, true,
                                                   false, 0},
                                         ComboCase{"an entry with an icon", 15, true, true, 0},
                                         ComboCase{"one letter", 1, true, false, 0},
                                         ComboCase{"a larger font", 15, true, false, 20}),
                         [](const testing::TestParamInfo<ComboCase>& info) {
                             std::string name;
                             for (const char* p = info.param.what; *p; ++p) {
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             }
                             return name;
                         });

}  // namespace
