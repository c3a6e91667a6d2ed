// The non-owning component list.
#include <gtest/gtest.h>

#include "model/CompPtrList.h"

// Checks the list's lookup by position and its move to the end: MoveToEnd returns the new index,
// appends a pointer not yet held and closes the gap otherwise, so moving a within a, b, c returns
// 2.
TEST(CompPtrList, FindAndMoveToEnd) {
    // The list only compares pointers; it never touches the components.
    int storage[3]{};
    auto* a = reinterpret_cast<CComp*>(&storage[0]);
    auto* b = reinterpret_cast<CComp*>(&storage[1]);
    auto* c = reinterpret_cast<CComp*>(&storage[2]);

    CCompPtrList list;
    EXPECT_EQ(list.Find(a), -1);
    EXPECT_EQ(list.MoveToEnd(a), 0) << "absent: appended";
    EXPECT_EQ(list.MoveToEnd(b), 1);
    EXPECT_EQ(list.MoveToEnd(c), 2);
    EXPECT_EQ(list.MoveToEnd(a), 2) << "present: moved, not duplicated";
    EXPECT_EQ(list, (std::vector<CComp*>{b, c, a}));
    EXPECT_EQ(list.Find(b), 0);
    EXPECT_EQ(list.Find(a), 2);
    EXPECT_EQ(list.Find(nullptr), -1);
}
