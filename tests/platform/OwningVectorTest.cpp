// The owning vector that records keep their parts in: a copy holds copies, and records compare by
// the elements' values.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/OwningVector.h"

namespace {

// The defaulted comparison looks at name and value, which lets the tests tell equal contents from
// the same element.
struct Part {
    std::string name;
    int value = 0;
    bool operator==(const Part&) const = default;
};

// The null in the middle is a gap that counts as an element: the size is 3, and copies must keep
// it at index 1.
OwningVector<Part> TwoPartsAndAGap() {
    OwningVector<Part> parts;
    parts.push_back(std::make_unique<Part>(Part{"a", 1}));
    parts.push_back(nullptr);
    parts.push_back(std::make_unique<Part>(Part{"b", 2}));
    return parts;
}

TEST(OwningVector, ACopyHoldsItsOwnElementsAndKeepsTheGaps) {
    const OwningVector<Part> original = TwoPartsAndAGap();
    OwningVector<Part> copy(original);
    ASSERT_EQ(copy.size(), 3u);
    EXPECT_EQ(copy[1], nullptr);
    // Different addresses but equal vectors: equality follows the pointers to the values.
    EXPECT_NE(copy[0].get(), original[0].get());
    EXPECT_EQ(copy, original);
    copy[0]->value = 9;
    EXPECT_EQ(original[0]->value, 1) << "the copy shares no element";
    EXPECT_NE(copy, original);

    // Starts with an element of its own, so the assignment has to replace the old content, not add
    // to it.
    OwningVector<Part> assigned;
    assigned.push_back(std::make_unique<Part>(Part{"old", 5}));
    assigned = original;
    EXPECT_EQ(assigned, original);
    // An assignment that cleared the target before copying would lose the elements here.
    assigned = assigned;  // a record given its own values keeps them
    EXPECT_EQ(assigned, original);
}

TEST(OwningVector, EqualityComparesValuesInOrder) {
    const OwningVector<Part> parts = TwoPartsAndAGap();
    struct Case {
        const char* what;
        void (*change)(OwningVector<Part>&);
    };
    // The swap keeps the same elements and changes only their order. The filled gap holds a
    // default Part, which must still differ from null.
    const Case cases[] = {
        {"an element's value", [](OwningVector<Part>& v) { v[2]->name = "c"; }},
        {"a gap filled", [](OwningVector<Part>& v) { v[1] = std::make_unique<Part>(); }},
        {"an element gone", [](OwningVector<Part>& v) { v.pop_back(); }},
        {"two elements swapped", [](OwningVector<Part>& v) { std::swap(v[0], v[2]); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        OwningVector<Part> changed(parts);
        k.change(changed);
        EXPECT_NE(changed, parts);
    }
}

}  // namespace
