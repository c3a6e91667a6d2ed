// Entries put into a combo box in one insertion leave the box as adding them one by one does:
// the same texts and data, the same entry shown, the same changes told.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QStringList>
#include <QVariant>

#include "ui/Controls.h"

namespace {

struct Seen {
    QStringList texts;
    QList<QVariant> data;
    int current = -1;
    int changes = 0;
};

Seen Fill(bool atOnce, int alreadyThere) {
    QComboBox box;
    for (int i = 0; i < alreadyThere; ++i) AddComboItem(&box, QString("alt %1").arg(i), 100 + i);
    Seen seen;
    QObject::connect(&box, &QComboBox::currentIndexChanged, [&seen] { ++seen.changes; });
    const std::vector<std::pair<QString, int>> entries = {
        {"0x00L", 0}, {"Licht Küche", 196608}, {"", 196609}, {"Gerät 4", 196610}};
    if (atOnce) {
        AddComboItems(&box, entries);
    } else {
        for (const auto& [text, data] : entries) AddComboItem(&box, text, data);
    }
    for (int i = 0; i < box.count(); ++i) {
        seen.texts << box.itemText(i);
        seen.data << box.itemData(i);
    }
    seen.current = box.currentIndex();
    return seen;
}

TEST(ComboItems, OneInsertionLeavesTheBoxAsAddingOneByOne) {
    for (int alreadyThere : {0, 2}) {
        const Seen one = Fill(false, alreadyThere);
        const Seen all = Fill(true, alreadyThere);
        EXPECT_EQ(all.texts, one.texts);
        EXPECT_EQ(all.data, one.data);
        EXPECT_EQ(all.current, one.current);
        EXPECT_EQ(all.changes, one.changes);
    }
}

}  // namespace
