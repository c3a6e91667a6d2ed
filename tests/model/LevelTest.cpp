/*
 * Exercises an area tree of numbered nodes up to three levels deep, the per-depth maps of named
 * areas its nodes refer to by key, and the functions that keep the two in step. A fake owner
 * supplies the title, maps and components that nodes ask for, and most fixtures are built by one
 * helper that hangs a child under a parent. Structural tests then check numbers, order and links,
 * while record tests compare exact bytes or read them back. Nodes belong to their parent's
 * children array, so the raw pointers held here are valid only while that node stays in its tree.
 */
#include "model/Level.h"

#include <gtest/gtest.h>

#include <functional>

#include "model/Comp.h"
#include "support/ArchiveTestUtil.h"
#include "support/TestServices.h"

namespace {

// A document as far as the area tree sees it.
class FakeOwner : public AreaTreeOwner {
public:
    // The map for depth n sits at index n - 1, so depth 2 yields maps[1]. The root's depth 0 and
    // anything past 3 give null instead of an index outside the array.
    const CAreaMap* AreaMapOfDepth(int depth) const override {
        return depth >= 1 && depth <= 3 ? &maps[static_cast<std::size_t>(depth - 1)] : nullptr;
    }
    std::string AreaTreeTitle() const override { return title; }
    // The pointers are borrowed and come in the order the components were added, which is the
    // order the collecting test expects back. Ownership stays with comps.
    std::vector<CComp*> AreaTreeComps() const override {
        std::vector<CComp*> all;
        for (const auto& c : comps) all.push_back(c.get());
        return all;
    }
    CComp* CompWithId(std::uint32_t id) const override {
        for (const auto& c : comps) {
            if (c->id == id) return c.get();
        }
        return nullptr;
    }

    // The returned reference survives later calls: when the vector grows it moves the unique_ptrs,
    // not the components they point to.
    CComp& AddComp(int type, std::uint32_t id, std::array<std::int32_t, 3> areas) {
        comps.push_back(std::make_unique<CComp>(TestServices(), type, id, true, 0, areas));
        return *comps.back();
    }

    mutable std::array<CAreaMap, 3> maps;
    std::string title = "Haus.vyr";
    std::vector<std::unique_ptr<CComp>> comps;
};

// Returns a reference to the new last child. Depth and owner are taken from the parent at this
// moment, so a tree's root must have its owner set before the first Add; setting it afterwards
// would leave the existing children without one.
CLevel& Add(CLevel& parent, int number, int key = 0) {
    auto child = std::make_unique<CLevel>(number, parent.depth + 1, key, nullptr, nullptr);
    child->ownerDocument = parent.ownerDocument;
    // Taken before the move, since child is null afterwards. The node itself stays at the same
    // address when ownership passes to the parent.
    CLevel& added = *child;
    parent.InsertChild(std::move(child), -1);
    return added;
}

std::vector<int> ChildNumbers(const CLevel& node) {
    std::vector<int> numbers;
    for (const auto& c : node.children) numbers.push_back(c->number);
    return numbers;
}

// Every node's parent and next-sibling links mirror the children arrays.
void ExpectLinked(const CLevel& node) {
    // Only descendants are checked, not the parent or sibling of the node passed in; a test that
    // cares about those must check them itself, as the clone test does. The last child must have a
    // null nextSibling, which catches links left over from a removal or a move.
    for (std::size_t i = 0; i < node.children.size(); ++i) {
        const CLevel& child = *node.children[i];
        EXPECT_EQ(child.parent, &node);
        EXPECT_EQ(child.nextSibling,
                  i + 1 < node.children.size() ? node.children[i + 1].get() : nullptr);
        ExpectLinked(child);
    }
}

// root
//   1 ── 1 ── 1
//     └─ 2
//   2
//   3 ── 1 ── 1
//             2
class AreaTree : public ::testing::Test {
protected:
    AreaTree() {
        // Has to come before the Add calls, because each of them copies the owner from its parent.
        root.ownerDocument = &owner;
        root.number = 1;
        a = &Add(root, 1);
        a1 = &Add(*a, 1);
        a1a = &Add(*a1, 1);
        a2 = &Add(*a, 2);
        b = &Add(root, 2);
        c = &Add(root, 3);
        c1 = &Add(*c, 1);
        c1a = &Add(*c1, 1);
        c1b = &Add(*c1, 2);
    }

    // Declared before root so that it is destroyed after it: no node outlives the owner it points
    // to.
    FakeOwner owner;
    CLevel root;
    CLevel *a, *a1, *a1a, *a2, *b, *c, *c1, *c1a, *c1b;
};

// --- numbers of children -------------------------------------------------------------------

TEST(AreaTreeNumbers, FreeChildNumberFollowsTheHighestUntil255IsTaken) {
    struct Case {
        std::vector<int> used;
        int expected;
    };
    std::vector<int> all;
    for (int n = 1; n <= 255; ++n) all.push_back(n);
    std::vector<int> allBut17 = all;
    // Index 16 holds number 17, as the list starts at 1.
    allBut17.erase(allBut17.begin() + 16);
    // With 255 free, the answer is the highest used number plus one: 1, 2, 254 gives 255. Once 255
    // is taken, the lowest gap is used: 3, 255, 1 gives 2. Numbers outside 1 to 255 don't count,
    // so 0, 300, 4 gives 5. With no number left the result is -1.
    const Case cases[] = {
        {{}, 1},          {{1, 2, 254}, 255}, {{1, 2, 255}, 3}, {{3, 255, 1}, 2},
        {{0, 300, 4}, 5}, {allBut17, 17},     {all, -1},
    };
    for (const auto& c : cases) {
        CLevel node;
        for (int n : c.used) Add(node, n);
        EXPECT_EQ(node.GetFreeChildNumber(), c.expected) << ::testing::PrintToString(c.used);
    }
}

TEST(AreaTreeNumbers, FreeCountAndAddChildStopAt255Children) {
    CLevel node;
    node.depth = 1;
    // Starting from an empty node, these calls hand out 1 to 254 in turn, which leaves exactly one
    // number for the call that follows. ASSERT stops the test at the first refusal.
    for (int n = 1; n <= 254; ++n) ASSERT_NE(node.AddChild(0), nullptr);
    EXPECT_EQ(node.GetFreeChildCount(), 1);
    CLevel* last = node.AddChild(16385);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->number, 255);
    EXPECT_EQ(last->depth, 2);
    EXPECT_EQ(last->areaKey, 16385);
    EXPECT_EQ(node.GetFreeChildCount(), 0);
    // A full parent refuses with null and keeps its 255 children unchanged.
    EXPECT_EQ(node.AddChild(0), nullptr);
    EXPECT_EQ(node.children.size(), 255u);
    ExpectLinked(node);
}

// --- insert, detach, delete ------------------------------------------------------------------

TEST(AreaTreeChange, InsertChildLinksAtTheIndexAndAppendsOutOfRange) {
    CLevel node;
    Add(node, 1);
    Add(node, 2);
    // The return value is the index actually used. The order develops as 1 7 2, then 8 1 7 2, and
    // then both -1 and 99 append, at 4 and 5. A null child is turned down with -1 and leaves the
    // list alone.
    EXPECT_EQ(node.InsertChild(std::make_unique<CLevel>(7, 1, 0, nullptr, nullptr), 1), 1);
    EXPECT_EQ(node.InsertChild(std::make_unique<CLevel>(8, 1, 0, nullptr, nullptr), 0), 0);
    EXPECT_EQ(node.InsertChild(std::make_unique<CLevel>(9, 1, 0, nullptr, nullptr), -1), 4);
    EXPECT_EQ(node.InsertChild(std::make_unique<CLevel>(10, 1, 0, nullptr, nullptr), 99), 5);
    EXPECT_EQ(node.InsertChild(nullptr, 0), -1);
    EXPECT_EQ(ChildNumbers(node), (std::vector<int>{8, 1, 7, 2, 9, 10}));
    ExpectLinked(node);
}

TEST(AreaTreeChange, DetachRelinksTheSiblingsAndTheNodeMovesWithoutOldLinks) {
    CLevel from, to;
    Add(from, 1);
    Add(from, 2);
    Add(from, 3);
    // The argument is a child's number, not its index: index 2 would have taken number 3. The
    // caller now owns the node and its subtree.
    std::unique_ptr<CLevel> moved = from.DetachChild(2);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(ChildNumbers(from), (std::vector<int>{1, 3}));
    ExpectLinked(from);
    // Into an empty parent: the node must not keep pointing at its old sibling.
    EXPECT_EQ(to.InsertChild(std::move(moved), 0), 0);
    EXPECT_EQ(to.children[0]->nextSibling, nullptr);
    EXPECT_EQ(to.children[0]->parent, &to);
    // Number 2 has left this parent, so a second detach finds nothing and returns null.
    EXPECT_EQ(from.DetachChild(2), nullptr);
}

TEST(AreaTreeChange, DeleteChildTellsWhetherThereWasOne) {
    CLevel node;
    Add(node, 4);
    Add(node, 5);
    EXPECT_FALSE(node.DeleteChild(6));
    EXPECT_TRUE(node.DeleteChild(5));
    EXPECT_EQ(ChildNumbers(node), (std::vector<int>{4}));
    // Number 4 pointed at the deleted node; unless that link is cleared it would dangle.
    EXPECT_EQ(node.children[0]->nextSibling, nullptr);
}

// --- navigation ------------------------------------------------------------------------------

TEST_F(AreaTree, NextInTreeWalksTheDepthAcrossChildlessNodes) {
    EXPECT_EQ(a1a->GetNextInTree(), c1a);  // past a2 and b, which have no children
    EXPECT_EQ(c1a->GetNextInTree(), c1b);
    EXPECT_EQ(c1b->GetNextInTree(), nullptr);
    // The walk stays at the depth it starts from. From a1 the next is its sibling a2; from a2 it
    // has to climb to a, pass the childless b and come down through c to c1, the last node at
    // depth 2.
    EXPECT_EQ(a1->GetNextInTree(), a2);
    EXPECT_EQ(a2->GetNextInTree(), c1);
    EXPECT_EQ(c1->GetNextInTree(), nullptr);
    EXPECT_EQ(c->GetNextInTree(), nullptr);
    EXPECT_EQ(root.GetNextInTree(), nullptr);
}

TEST_F(AreaTree, FirstAtDepthStartsFromTheNode) {
    // Depths are absolute, counted from the root, and a node already at the wanted depth is its
    // own answer. That is why asking c, at depth 1, for depth 0 gives null: the search doesn't
    // climb.
    EXPECT_EQ(root.FindFirstAtDepth(0), &root);
    EXPECT_EQ(root.FindFirstAtDepth(2), a1);
    EXPECT_EQ(root.FindFirstAtDepth(3), a1a);
    EXPECT_EQ(b->FindFirstAtDepth(2), c1);  // b has no children: on with the next at its depth
    EXPECT_EQ(c->FindFirstAtDepth(0), nullptr);
    EXPECT_EQ(root.FindFirstAtDepth(4), nullptr);
}

TEST_F(AreaTree, FindByPathDescendsFromTheRootUntilTheFirstZero) {
    struct Case {
        int n1, n2, n3;
        CLevel* expected;
    };
    // A zero ends the path and later numbers are ignored, so 3.0.7 is c and 0.0.0 is the root
    // itself. A number with no matching child gives null, as 3.2 does, and so do numbers outside
    // the range such as 256 and -1.
    const Case cases[] = {
        {3, 1, 2, c1b},     {3, 1, 0, c1},        {3, 0, 7, c},         {0, 0, 0, &root},
        {3, 2, 0, nullptr}, {256, 0, 0, nullptr}, {3, 1, 256, nullptr}, {-1, 0, 0, nullptr},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(::testing::Message() << k.n1 << "." << k.n2 << "." << k.n3);
        // Called on a leaf to show that the path is resolved from the root, whichever node is
        // asked.
        EXPECT_EQ(c1a->FindByPath(k.n1, k.n2, k.n3), k.expected);
    }
    // Starts at a value no hit can produce, so the 2 below proves that the position was written.
    // Child number 3 sits at index 2.
    int index = -1;
    EXPECT_EQ(root.FindChild(3, &index), c);
    EXPECT_EQ(index, 2);
}

TEST_F(AreaTree, CompLevelAndPath) {
    CComp& comp = owner.AddComp(16, 0x30001, {3, 1, 2});
    // The component lies under c, yet a finds its node: the lookup isn't limited to the subtree of
    // the node asked.
    EXPECT_EQ(a->FindCompLevel(&comp), c1b);
    EXPECT_EQ(root.FindCompLevel(nullptr), nullptr);

    std::array<std::int32_t, 3> path{};
    c1b->GetPath(path, -1);
    EXPECT_EQ(path, (std::array<std::int32_t, 3>{3, 1, 2}));
    // The array still holds 3, 1, 2 from the call before. For a node at depth 2 the third entry
    // must be overwritten with the fill value, or the stale 2 would name a deeper node.
    c1->GetPath(path, -1);
    EXPECT_EQ(path, (std::array<std::int32_t, 3>{3, 1, -1}));
    root.GetPath(path, 0);
    EXPECT_EQ(path, (std::array<std::int32_t, 3>{0, 0, 0}));
}

TEST(AreaTreeNavigation, PathIgnoresDepthsOutsideTheTree) {
    CLevel root;
    CLevel& odd = Add(root, 4);
    odd.depth = 7;  // as a damaged file could give
    std::array<std::int32_t, 3> path{};
    // A depth of 7 has no slot in a three-entry path. Every entry is expected to take the fill
    // value, and nothing may be written past the end.
    odd.GetPath(path, -1);
    EXPECT_EQ(path, (std::array<std::int32_t, 3>{-1, -1, -1}));
}

// --- captions --------------------------------------------------------------------------------

TEST(AreaTreeCaption, CaptionsByKindOfNode) {
    FakeOwner owner;
    owner.maps[1].SetAt(24577, std::make_unique<CArea>("Keller", 2, 24577));
    owner.maps[2].SetAt(32769, std::make_unique<CArea>("Flur", 3, 32769));
    CLevel root;
    root.ownerDocument = &owner;
    root.number = 1;
    // Number 0 alone decides this caption; the key is set to show that it makes no difference,
    // with or without the path.
    CLevel& unassigned = Add(root, 0, 16385);
    CLevel& two = Add(root, 2);
    // This key is absent from the depth 2 map, so the caption falls back to the numbers.
    CLevel& missing = Add(two, 5, 24999);
    CLevel& named = Add(two, 6, 24577);
    CLevel& deep = Add(named, 7, 32769);

    struct Case {
        const CLevel* node;
        bool withPath;
        std::string expected;
    };
    // Without the path, a named node keeps the separating space in front of its name. A node
    // without a resolvable name shows its numbers even when the path isn't asked for, as otherwise
    // the caption would be empty.
    const Case cases[] = {
        {&unassigned, true, "Keine Zuweisung"},
        {&unassigned, false, "Keine Zuweisung"},
        {&root, false, "Haus.vyr"},
        {&missing, false, "2.5"},
        {&named, false, " Keller"},
        {&named, true, "2.6 Keller"},
        {&deep, true, "2.6.7 Flur"},
        {&two, false, "2"},
    };
    for (const auto& k : cases) EXPECT_EQ(k.node->GetCaption(k.withPath), k.expected);

    // The owner's title belongs to a root numbered 1; with another number the root has no caption
    // at all.
    root.number = 2;
    EXPECT_EQ(root.GetCaption(false), "");
}

// --- copies ----------------------------------------------------------------------------------

TEST_F(AreaTree, CopyIntoKeepsOrRenumbersAndCopiesTheSubtree) {
    // Under another parent holding the same number: a free number.
    CLevel* copy = a1->CopyInto(c, -1);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->number, 2);
    EXPECT_EQ(copy->depth, 2);
    EXPECT_EQ(ChildNumbers(*copy), (std::vector<int>{1}));
    EXPECT_NE(copy->children[0].get(), a1a);
    // Beside itself under its own parent: a free number, at the index.
    CLevel* same = a1->CopyInto(a, 0);
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(same->number, 3);
    EXPECT_EQ(ChildNumbers(*a), (std::vector<int>{3, 1, 2}));
    // Under a parent without that number: its own number.
    EXPECT_EQ(a2->CopyInto(c, -1)->number, 3);
    ExpectLinked(root);
}

TEST_F(AreaTree, CopyIntoRefusesTheRootOwnSubtreeAndFullParents) {
    // Copying a node into itself or one of its descendants would make the source grow while it is
    // being copied, so these return null, as does copying the root.
    EXPECT_EQ(root.CopyInto(a, -1), nullptr);
    EXPECT_EQ(a->CopyInto(a1, -1), nullptr);
    EXPECT_EQ(a->CopyInto(a, -1), nullptr);
    // Together with 1, 2 and 3 this fills all 255 numbers; the refused copy must not leave a child
    // behind.
    for (int n = 4; n <= 255; ++n) Add(root, n);
    EXPECT_EQ(c1->CopyInto(&root, -1), nullptr);
    EXPECT_EQ(root.children.size(), 255u);
}

class RecordingTree : public AreaTreeControl {
public:
    struct Row {
        Item parent;
        std::string caption;
        int image, selectedImage;
        CLevel* node;
    };
    Item InsertItem(Item parentItem, const std::string& caption, int image, int selectedImage,
                    CLevel* node) override {
        rows.push_back({parentItem, caption, image, selectedImage, node});
        return &rows.back();  // rows is reserved: addresses stay
    }
    void Expand(Item item) override { expanded.push_back(item); }

    // Row addresses serve as item handles, so the vector must never reallocate. The fixture's tree
    // needs 10 rows; a test inserting more than 64 has to raise this.
    RecordingTree() { rows.reserve(64); }
    std::vector<Row> rows;
    std::vector<Item> expanded;
};

TEST_F(AreaTree, CloneTreeCopiesAndFillsTheControl) {
    owner.maps[0].SetAt(16385, std::make_unique<CArea>("Haus", 1, 16385));
    // Set before cloning, because the captions are handed to the control while the tree is being
    // copied.
    c->areaKey = 16385;
    RecordingTree control;
    std::unique_ptr<CLevel> clone = root.CloneTree(&control, nullptr, nullptr, true);

    ASSERT_EQ(control.rows.size(), 10u);
    EXPECT_EQ(control.rows[0].caption, "Haus.vyr");
    EXPECT_EQ(control.rows[0].parent, nullptr);
    EXPECT_EQ(control.rows[0].node, clone.get());
    // Rows arrive parent first, then each subtree in order: root, a, a1, a1a, a2, b, c, so c is
    // row 6 and c1b row 9. The image index equals the depth, 1 here and 3 for c1b.
    const auto& cRow = control.rows[6];
    EXPECT_EQ(cRow.caption, "3 Haus");
    EXPECT_EQ(cRow.image, 1);
    EXPECT_EQ(cRow.selectedImage, 1);
    EXPECT_EQ(cRow.parent, &control.rows[0]);
    // The control must point at the clone's nodes, not the source's, or edits made through it
    // would hit the original tree.
    EXPECT_EQ(cRow.node, clone->children[2].get());
    EXPECT_EQ(control.rows[9].caption, "3.1.2");
    EXPECT_EQ(control.rows[9].image, 3);
    EXPECT_NE(std::find(control.expanded.begin(), control.expanded.end(), &control.rows[0]),
              control.expanded.end());

    EXPECT_EQ(clone->parent, nullptr);
    ExpectLinked(*clone);
    EXPECT_EQ(clone->FindByPath(3, 1, 2)->number, 2);
    EXPECT_NE(clone->FindByPath(3, 1, 2), c1b);

    // Without a control only the copy is made. The given parent is stored as a back link, while
    // ownership still goes to the caller.
    std::unique_ptr<CLevel> bare = c->CloneTree(nullptr, nullptr, b, false);
    EXPECT_EQ(bare->parent, b);
    EXPECT_EQ(ChildNumbers(*bare->children[0]), (std::vector<int>{1, 2}));
}

TEST_F(AreaTree, CopyFromIsDeepAndIndependent) {
    CLevel copy;
    // A child from before the copy, which CopyFrom must drop rather than merge with the new ones.
    Add(copy, 9);
    copy.CopyFrom(root);
    EXPECT_EQ(copy.ownerDocument, &owner);
    EXPECT_EQ(copy.number, 1);
    EXPECT_EQ(ChildNumbers(copy), (std::vector<int>{1, 2, 3}));
    ExpectLinked(copy);
    EXPECT_NE(copy.FindByPath(3, 1, 2), nullptr);
    EXPECT_NE(copy.FindByPath(3, 1, 2), c1b);

    // The path lookup has to end in the copy's own node 3.1; a parent link still leading into root
    // would delete from the source, which the checks below would reveal.
    copy.FindByPath(3, 1, 0)->DeleteChild(2);
    copy.AddChild(5)->number = 200;
    EXPECT_EQ(root.FindByPath(3, 1, 2), c1b);
    EXPECT_EQ(ChildNumbers(root), (std::vector<int>{1, 2, 3}));
}

// --- records ---------------------------------------------------------------------------------

TEST(AreaTreeRecord, LevelRecordNestsTheChildrenWithClassTags) {
    CLevel root;
    root.number = 1;
    Add(root, 2, 16385);
    Add(root, 5);
    // The class tag in front of the first child, in the form MFC archives use: a new-class marker,
    // schema 1, name length 6 and the name. Later children of that class carry only 0x8001, a back
    // reference to class 1.
    const Bytes level = Cat({LE16(0xFFFF), LE16(1), LE16(6), Bytes{'C', 'L', 'e', 'v', 'e', 'l'}});
    // Each record begins with depth, number and area key, and ends with a 16-bit child count
    // followed by the children. The root is written directly and so has no class tag of its own.
    const Bytes expected = Cat({
        Dwords({0, 1, 0, 1, 0, 0, 0}),
        ArString(""),
        LE16(2),
        level,
        Dwords({1, 2, 16385, 1, 0, 0, 0}),
        ArString(""),
        LE16(0),
        LE16(0x8001),
        Dwords({1, 5, 0, 1, 0, 0, 0}),
        ArString(""),
        LE16(0),
    });
    EXPECT_EQ(Hex(RecordBytes(root)), Hex(expected));
}

TEST_F(AreaTree, ReadingATreeRebuildsEveryLink) {
    const Bytes bytes = RecordBytes(root);
    CLevel read;
    // Only the root is given an owner; the nodes read below it must pick it up from there.
    read.ownerDocument = &owner;
    ReadRecord(read, bytes);
    ExpectLinked(read);
    EXPECT_EQ(read.FindByPath(3, 1, 2)->depth, 3);
    EXPECT_EQ(read.FindByPath(3, 1, 2)->ownerDocument, &owner);
    EXPECT_EQ(read.FindByPath(3, 1, 2)->nextSibling, nullptr);
    EXPECT_EQ(read.FindByPath(1, 1, 1)->GetNextInTree(), read.FindByPath(3, 1, 1));
    // Writing the tree again must reproduce the input byte for byte, which also covers fields not
    // compared above.
    EXPECT_EQ(Hex(RecordBytes(read)), Hex(bytes));
}

TEST(AreaTreeRecord, NullChildFailsTheRead) {
    // A valid root that announces one child, followed by a zero tag, the archive's form of a null
    // object. Reading must throw, as code walking the children dereferences each entry.
    const Bytes bytes = Cat({Dwords({0, 1, 0, 1, 0, 0, 0}), ArString(""), LE16(1), LE16(0)});
    CLevel read;
    CArchive ar(bytes);
    EXPECT_THROW(read.Serialize(ar), ArchiveError);
}

TEST(AreaTreeRecord, AreaRecordAndMapForm) {
    CArea area("Küche", 3, 32770);
    // The record puts number before depth, the reverse of the constructor's arguments.
    EXPECT_EQ(Hex(RecordBytes(area)),
              Hex(Cat({Dwords({32770, 3, 1, 0}), ArString("Küche"), ArString(""), ArString("")})));
    ExpectRoundTrip(area);

    CAreaMap map;
    map.SetAt(32770, std::make_unique<CArea>("Küche", 3, 32770));
    map.SetAt(32771, std::make_unique<CArea>("Bad", 3, 32771));
    const Bytes bytes = RecordBytes(map);
    // The map opens with a 16-bit count and then 16-bit keys, so a key above 65535 could not be
    // stored.
    EXPECT_EQ(Hex(Bytes(bytes.begin(), bytes.begin() + 4)), Hex(Cat({LE16(2), LE16(32770)})));
    CAreaMap read;
    ReadRecord(read, bytes);
    ASSERT_EQ(read.GetCount(), 2u);
    EXPECT_EQ(read.Lookup(32771)->name, "Bad");
    EXPECT_EQ(read.Lookup(32770)->number, 32770);
}

TEST(AreaTreeRecord, MapWithANullEntryIsADamagedFile) {
    const Bytes bytes = Cat({LE16(1), LE16(16385), LE16(0)});
    CAreaMap read;
    CArchive ar(bytes);
    EXPECT_THROW(read.Serialize(ar), ArchiveError);
}

TEST(AreaTreeRecord, MapCopyIsDeep) {
    CAreaMap map, copy;
    map.SetAt(16385, std::make_unique<CArea>("Haus", 1, 16385));
    // An entry that is not in the source: the copy must replace the old contents, hence the count
    // of 1 below.
    copy.SetAt(16390, std::make_unique<CArea>("alt", 1, 16390));
    copy.CopyFrom(map);
    ASSERT_EQ(copy.GetCount(), 1u);
    EXPECT_NE(copy.Lookup(16385), map.Lookup(16385));
    copy.Lookup(16385)->SetName("Garage");
    EXPECT_EQ(map.Lookup(16385)->name, "Haus");
}

// --- document operations on the tree and maps ------------------------------------------------

TEST(AreaTreeDocument, FindOrAddAreaKeysAboveTheDepthBlock) {
    CAreaMap map;
    bool added = false;
    // An empty map starts at 16385, 24577 or 32769 for depths 1, 2 and 3, blocks 8192 apart. A
    // name already present returns its existing key and sets added to false.
    EXPECT_EQ(FindOrAddArea(map, 2, "Keller", true, &added), 24577);
    EXPECT_TRUE(added);
    EXPECT_EQ(FindOrAddArea(map, 2, "EG", true, &added), 24578);
    EXPECT_EQ(FindOrAddArea(map, 2, "Keller", true, &added), 24577);
    EXPECT_FALSE(added);
    EXPECT_EQ(map.Lookup(24578)->depth, 2);
    EXPECT_EQ(map.Lookup(24578)->number, 24578);

    CAreaMap other;
    other.SetAt(40000, std::make_unique<CArea>("alt", 1, 40000));
    EXPECT_EQ(FindOrAddArea(other, 1, "neu", true), 40001);  // one above the highest in use
    CAreaMap first;
    EXPECT_EQ(FindOrAddArea(first, 1, "Haus", true), 16385);
    CAreaMap third;
    EXPECT_EQ(FindOrAddArea(third, 3, "Bad", true), 32769);
}

TEST(AreaTreeDocument, FindOrAddAreaRefusals) {
    CAreaMap map;
    EXPECT_EQ(FindOrAddArea(map, 0, "x", true), -1);
    EXPECT_EQ(FindOrAddArea(map, 4, "x", true), -1);
    EXPECT_EQ(FindOrAddArea(map, 1, "", true), -1);
    // The fourth argument permits adding. With false the call is a plain lookup, and an unknown
    // name gives -1.
    EXPECT_EQ(FindOrAddArea(map, 1, "x", false), -1);
    EXPECT_TRUE(map.IsEmpty());
    // A key past 16 bits would alias key 0.
    map.SetAt(65535, std::make_unique<CArea>("letzter", 3, 65535));
    EXPECT_EQ(FindOrAddArea(map, 3, "zu viel", true), -1);
    EXPECT_EQ(map.GetCount(), 1u);
}

TEST(AreaTreeDocument, EnsureAreaPathAddsMissingNodesUpToTheFirstInvalidNumber) {
    CLevel root;
    root.number = 1;
    Add(root, 2, 16385);
    CComp comp(TestServices(), 16, 0x30001, true, 0, {2, 3, 4});
    // The result tells whether a node was added. Here 2 exists, and 3 and 4 are created below it
    // without an area key; the same call again finds the whole path and returns false.
    EXPECT_TRUE(EnsureAreaPath(root, comp));
    CLevel* node = root.FindByPath(2, 3, 4);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->depth, 3);
    EXPECT_EQ(node->areaKey, 0);
    EXPECT_EQ(root.FindChild(2)->areaKey, 16385);  // the existing node is kept
    ExpectLinked(root);
    EXPECT_FALSE(EnsureAreaPath(root, comp));

    struct Case {
        std::array<std::int32_t, 3> areas;
        std::vector<int> rootChildren;
    };
    // Nodes are created up to the first number outside 1 to 255. A leading 0 adds nothing, 7.0.9
    // adds only 7, and 8.300.1 adds only 8.
    const Case cases[] = {
        {{0, 5, 5}, {2}},
        {{7, 0, 9}, {2, 7}},
        {{8, 300, 1}, {2, 8}},
    };
    for (const auto& k : cases) {
        CLevel tree;
        Add(tree, 2);
        CComp c(TestServices(), 16, 1, true, 0, k.areas);
        EnsureAreaPath(tree, c);
        EXPECT_EQ(ChildNumbers(tree), k.rootChildren);
        if (k.rootChildren.size() > 1) {
            EXPECT_TRUE(tree.children.back()->children.empty());
        }
    }
}

TEST(AreaTreeDocument, PurgeKeepsOnlyAreasNamedByANodeOfTheirDepth) {
    CLevel root;
    root.number = 1;
    CLevel& one = Add(root, 1, 16385);
    Add(root, 2);  // no children: the walk at depth 2 goes on past it
    CLevel& three = Add(root, 3, 16386);
    Add(three, 1, 24578);
    // The inner call makes node 1.1 with key 24577, and the outer one hangs 1.1.1 with key 32769
    // below it.
    Add(Add(one, 1, 24577), 1, 32769);
    std::array<CAreaMap, 3> maps;
    for (int key : {16385, 16386, 16387}) maps[0].SetAt(key, std::make_unique<CArea>("a", 1, key));
    for (int key : {24577, 24578, 24579}) maps[1].SetAt(key, std::make_unique<CArea>("b", 2, key));
    // 16385 is named at depth 1 only: it does not keep a depth-3 area of that number.
    for (int key : {32769, 16385}) maps[2].SetAt(key, std::make_unique<CArea>("c", 3, key));

    // Each map is checked against the nodes of its own depth. At depth 1 the nodes name 16385 and
    // 16386, so 16387 goes; at depth 2, 24579 goes for the same reason.
    PurgeUnusedAreas(root, maps);
    auto keys = [](const CAreaMap& m) {
        std::vector<int> k;
        for (const auto& [key, area] : m.areas) k.push_back(key);
        return k;
    };
    EXPECT_EQ(keys(maps[0]), (std::vector<int>{16385, 16386}));
    EXPECT_EQ(keys(maps[1]), (std::vector<int>{24577, 24578}));
    EXPECT_EQ(keys(maps[2]), (std::vector<int>{32769}));
}

// --- components of an area -------------------------------------------------------------------

TEST_F(AreaTree, CollectCompsByPathTypeAndSubAreas) {
    owner.AddComp(16, 1, {3, 0, 0});
    owner.AddComp(17, 2, {3, 1, 2});
    owner.AddComp(16, 3, {3, 1, 0});
    owner.AddComp(16, 4, {1, 0, 0});
    auto ids = [](const std::vector<CComp*>& comps) {
        std::vector<std::uint32_t> v;
        for (const CComp* comp : comps) v.push_back(comp->id);
        return v;
    };
    // The null entry must be gone after the first call: CollectComps replaces the vector's
    // contents, and ids would dereference any null left in it.
    std::vector<CComp*> comps{nullptr};
    // A type of -1 matches every type. With sub-areas, all components whose path begins with 3
    // count; without them only the one placed exactly at 3.0.0 does.
    c->CollectComps(comps, -1, true);
    EXPECT_EQ(ids(comps), (std::vector<std::uint32_t>{1, 2, 3}));
    c->CollectComps(comps, -1, false);
    EXPECT_EQ(ids(comps), (std::vector<std::uint32_t>{1}));
    c->CollectComps(comps, 16, true);
    EXPECT_EQ(ids(comps), (std::vector<std::uint32_t>{1, 3}));
    // The root's path is empty, so every component of the owner lies below it, including the one
    // under area 1.
    root.CollectComps(comps, -1, true);
    EXPECT_EQ(comps.size(), 4u);
}

TEST_F(AreaTree, AreaEciIsAnOwnEthernetInterfaceWithTheAreaBit) {
    CComp& own = owner.AddComp(70, 1, {3, 1, 0});
    CComp& below = owner.AddComp(70, 2, {3, 1, 2});
    own.ethernetCI.flags = CEthernetCI::kFlagRoutingAllowed;
    below.ethernetCI.flags = CEthernetCI::kFlagEthernetNode;
    // The component at c1 itself lacks the bit, and the one that has it sits a level deeper, which
    // doesn't count for c1.
    EXPECT_FALSE(c1->HasAreaEci());
    EXPECT_TRUE(c1b->HasAreaEci());
    // Adds the bit beside the routing flag, so the check must test that single bit rather than
    // compare the whole value.
    own.ethernetCI.flags |= CEthernetCI::kFlagEthernetNode;
    EXPECT_TRUE(c1->HasAreaEci());
}

}  // namespace
