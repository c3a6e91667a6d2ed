// A combo box sized by its longest entry measures as Qt's own box with the policy that sizes it
// so, in every state a window puts it in: empty, filled with names, refilled with longer ones,
// with a placeholder, in another font. Qt's box is the oracle.

#include <gtest/gtest.h>

#include <memory>

#include <QComboBox>
#include <QFont>
#include <QStringList>
#include <QWidget>

#include "ui/ListSizedCombo.h"

namespace {

// Qt's box and ours side by side, under one parent.
struct Boxes {
    Boxes() { qts.setSizeAdjustPolicy(QComboBox::AdjustToContents); }
    void Fill(const QStringList& entries) {
        for (QComboBox* box : {static_cast<QComboBox*>(&qts), static_cast<QComboBox*>(&ours)}) {
            box->clear();
            box->addItems(entries);
        }
    }
    // Its smallest size is its size, where Qt's box would measure every entry a second time.
    void ExpectSameSize() const {
        EXPECT_EQ(ours.sizeHint(), qts.sizeHint());
        EXPECT_EQ(ours.minimumSizeHint(), qts.sizeHint());
    }

    QWidget parent;
    QComboBox qts{&parent};
    ListSizedCombo ours{&parent};
};

const QStringList kNames = {"0x00L", "Licht Küche", "Gerät 17",
                            "Außentemperatur und Raumtemperatur im Wohnzimmer", ""};

TEST(ListSizedCombo, MeasuresAsQtsBoxEmptyAndFilled) {
    Boxes boxes;
    boxes.ExpectSameSize();
    boxes.Fill(kNames);
    boxes.ExpectSameSize();
    boxes.Fill({"", ""});
    boxes.ExpectSameSize();
}

// A size kept from before a change would be wrong after it.
TEST(ListSizedCombo, MeasuresAnewAfterItsEntriesOrItsFontChanged) {
    Boxes boxes;
    boxes.Fill({"Gerät 1"});
    boxes.ExpectSameSize();
    for (QComboBox* box : {static_cast<QComboBox*>(&boxes.qts),
                           static_cast<QComboBox*>(&boxes.ours)}) {
        box->addItem("Rollladen Schlafzimmer Süd");
    }
    boxes.ExpectSameSize();
    boxes.ours.setItemText(0, "Ein sehr viel längerer Name des ersten Geräts");
    boxes.qts.setItemText(0, "Ein sehr viel längerer Name des ersten Geräts");
    boxes.ExpectSameSize();
    QFont larger = boxes.parent.font();
    larger.setPointSize(20);
    boxes.parent.setFont(larger);
    boxes.ExpectSameSize();
    boxes.ours.setPlaceholderText("Bitte ein Gerät mit sehr langem Namen wählen");
    boxes.qts.setPlaceholderText("Bitte ein Gerät mit sehr langem Namen wählen");
    boxes.ExpectSameSize();
}

// Boxes that list one shared list of entries, each with its own first entry, list and measure as
// Qt's box filled with the same entries one by one; each box's choice is its own.
TEST(ListSizedCombo, BoxesSharingEntriesListAndMeasureAsFilledOnes) {
    auto shared = std::make_shared<SharedEntryList::Entries>();
    for (int i = 1; i < kNames.size(); ++i) shared->emplace_back(kNames[i], 196608 + i);
    for (const QString& first : {QString("0x00L"), QString("an alle mit einem langen Text")}) {
        SCOPED_TRACE(first.toStdString());
        Boxes boxes;
        ListSizedCombo other(&boxes.parent);
        boxes.qts.addItem(first, 0);
        for (const auto& [text, number] : *shared) boxes.qts.addItem(text, number);
        boxes.ours.SetEntries(new SharedEntryList({first, 0}, shared, &boxes.ours));
        other.SetEntries(new SharedEntryList({first, 0}, shared, &other));
        boxes.ExpectSameSize();
        ASSERT_EQ(boxes.ours.count(), boxes.qts.count());
        for (int i = 0; i < boxes.qts.count(); ++i) {
            EXPECT_EQ(boxes.ours.itemText(i), boxes.qts.itemText(i)) << i;
            EXPECT_EQ(boxes.ours.itemData(i), boxes.qts.itemData(i)) << i;
        }
        EXPECT_EQ(boxes.ours.findData(196610), 2);
        boxes.ours.setCurrentIndex(3);
        EXPECT_EQ(other.currentIndex(), 0);
        EXPECT_EQ(boxes.ours.currentText(), kNames[3]);
    }
}

}  // namespace
