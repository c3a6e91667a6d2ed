// Topology files, the library of area names, the topology dialog's editing session, assigning
// devices to areas, the area filter and the area menu.

#include "model/Topology.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "model/DocStringIds.h"
#include "model/LoadBlocks.h"
#include "model/PlanFilter.h"
#include "platform/Archive.h"
#include "platform/Settings.h"
#include "platform/Ui.h"
#include "routing/AreaMenuCommands.h"
#include "support/ArchiveTestUtil.h"
#include "support/DocTestSupport.h"
#include "support/TestServices.h"

namespace {

using namespace topology_text;

// Depth, number and key of every node, in tree order: what a tree is to the devices.
std::vector<std::tuple<int, int, int>> Shape(const CLevel& node) {
    // Lists a node before its subtrees, so the fixture's six areas appear with depths 1, 2, 3, 1,
    // 2, 2 after the root. Because each entry carries its depth, two equal lists mean the same
    // nesting, not just the same nodes. Names are not part of it; Names() covers those.
    std::vector<std::tuple<int, int, int>> shape{{node.depth, node.number, node.areaKey}};
    for (const auto& child : node.children) {
        const auto below = Shape(*child);
        shape.insert(shape.end(), below.begin(), below.end());
    }
    return shape;
}

// One "key name" text per area in the map's own order, for example "16385 Keller". A changed key
// shows up in a comparison just as a changed name does.
std::vector<std::string> Names(const CAreaMap& map) {
    std::vector<std::string> names;
    for (const auto& [key, area] : map.areas)
        names.push_back(std::to_string(key) + " " + area->name);
    return names;
}

// Truncates, because several tests write one path again and again, and a shorter content must not
// keep the tail of a longer one. Missing folders are not created here.
void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// Overwrites the first occurrence in place. Both texts must have the same length, since a shift of
// the bytes behind them would damage the file in a second way. A failed ASSERT leaves only this
// helper; the calling test goes on.
void ReplaceText(Bytes& bytes, const std::string& from, const std::string& to) {
    ASSERT_EQ(from.size(), to.size());
    auto it = std::search(bytes.begin(), bytes.end(), from.begin(), from.end());
    ASSERT_NE(it, bytes.end()) << from;
    std::copy(to.begin(), to.end(), it);
}

// Gives each test a project with six areas and a folder of its own on disk. Editors are opened on
// doc and library; they work on a copy of the tree, which reaches doc only through Apply().
class Topology : public DocTest {
protected:
    void SetUp() override {
        DocTest::SetUp();
        // Process id and test name together keep test processes running side by side out of each
        // other's files.
        folder = std::filesystem::temp_directory_path() /
                 ("zk-topology-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an aborted run with the same process id may have left behind.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        // The data folder is deliberately absent: saving the library has to create it, and one
        // test puts a file in its place.
        library = folder / "data" / "location.ini";
        doc.rootLevel->ownerDocument = &doc;
        doc.SetTitle("Haus.vyr");
        // Haus > (1 Keller > 1 Flur > 1 Nische), (2 Erdgeschoss > 1 Küche, 2 Bad)
        CLevel& root = *doc.rootLevel;
        // The order of these calls matters. AddChild numbers siblings from 1 upwards, and
        // FindOrAddArea hands out keys per depth in order of first use, so Keller becomes 16385
        // and Erdgeschoss 16386. Tests below expect these numbers and keys literally.
        keller = root.AddChild(doc.FindOrAddArea(1, "Keller", true));
        eg = root.AddChild(doc.FindOrAddArea(1, "Erdgeschoss", true));
        flur = keller->AddChild(doc.FindOrAddArea(2, "Flur", true));
        nische = flur->AddChild(doc.FindOrAddArea(3, "Nische", true));
        kueche = eg->AddChild(doc.FindOrAddArea(2, "Küche", true));
        bad = eg->AddChild(doc.FindOrAddArea(2, "Bad", true));
        doc.SetModifiedFlag(false);
    }
    void TearDown() override {
        std::filesystem::remove_all(folder);
        DocTest::TearDown();
    }

    // Adds a component of type 16 at the path, where 0 stands for an unused level. The pending
    // mask is cleared last, so a bit found there later comes from the code under test. The
    // reference holds as long as the component stays in doc.comps.
    CComp& Device(std::uint32_t id, AreaPath path) {
        CComp& comp = AddComp(doc, 16, id);
        comp.area1 = path[0];
        comp.area2 = path[1];
        comp.area3 = path[2];
        comp.pendingMask = 0;
        return comp;
    }
    static AreaPath PathOf(const CComp& c) { return {c.area1, c.area2, c.area3}; }
    // The node of the path in the editor's working copy.
    static CLevel* Node(TopologyEditor& editor, int a, int b = 0, int c = 0) {
        // Searches by number, not by position, and anew on each call, so the result reflects
        // earlier edits. The fixture's pointers such as eg lead into the document's tree and must
        // not be mixed up with nodes of this copy.
        return editor.Tree().FindByPath(a, b, c);
    }

    CZinkoDoc doc{true, TestServices()};
    std::filesystem::path folder;
    std::filesystem::path library;
    // These six pointers own nothing; the nodes belong to the tree under doc.rootLevel. A test
    // that replaces that tree must not use them afterwards.
    CLevel* keller = nullptr;
    CLevel* eg = nullptr;
    CLevel* flur = nullptr;
    CLevel* nische = nullptr;
    CLevel* kueche = nullptr;
    CLevel* bad = nullptr;
};

// --- topology files ----------------------------------------------------------------------------

TEST_F(Topology, AFileWrittenAndReadBackGivesTheSameTreeAndNames) {
    const auto path = folder / "Haus.top";
    ASSERT_TRUE(WriteTopologyFile(UiOf(doc.Services()), path, *doc.rootLevel, doc.areaMaps));

    // The second project starts without areas, so the names found in it later can only come from
    // the file.
    CZinkoDoc other(true, TestServices());
    other.rootLevel->ownerDocument = &other;
    TopologyEditor editor(other, library);
    ASSERT_TRUE(editor.Import(path));
    EXPECT_EQ(Shape(editor.Tree()), Shape(*doc.rootLevel));
    // Compared before Apply(): the import puts the names straight into the project's maps, while
    // the tree waits in the editor. That is also why the project counts as modified before OK.
    for (int d = 0; d < 3; ++d) EXPECT_EQ(Names(other.areaMaps[d]), Names(doc.areaMaps[d])) << d;
    EXPECT_EQ(editor.Tree().FindByPath(2, 2, 0)->GetCaption(true), "2.2 Bad");
    EXPECT_TRUE(other.IsModified());
    editor.Apply();
    EXPECT_EQ(Shape(*other.rootLevel), Shape(*doc.rootLevel));
}

TEST_F(Topology, AFileOfVersionOneOrEndingAfterTheTreeReplacesTheTreeButKeepsTheNames) {
    CLevel tree;
    tree.ownerDocument = &doc;
    // 7 and 8 are area keys no map of the project knows. The tree must come through with them
    // unchanged, as its shape does not depend on a name being found.
    tree.AddChild(7)->AddChild(8);
    CArchive treeOnly;
    tree.Serialize(treeOnly);
    Bytes versionOne = treeOnly.Bytes();
    versionOne.insert(versionOne.end(), {1, 0, 0, 0, 9, 9});  // what follows version 1 is no map
    // The same expectations hold for a file that stops after the tree and for one that goes on
    // with the number 1. Nothing is applied, so the second pass starts from the same project as
    // the first.
    for (const Bytes& bytes : {treeOnly.Bytes(), versionOne}) {
        const auto path = folder / "alt.top";
        WriteFile(path, bytes);
        TopologyEditor editor(doc, library);
        ASSERT_TRUE(editor.Import(path));
        EXPECT_EQ(Shape(editor.Tree()), Shape(tree));
        EXPECT_EQ(Names(doc.areaMaps[0]),
                  (std::vector<std::string>{"16385 Keller", "16386 Erdgeschoss"}));
    }
    EXPECT_TRUE(ui.MessageIds().empty());
}

// Every cut of a file fails, except right after the tree (an old file); nothing changes then.
TEST_F(Topology, ACutFileChangesNothing) {
    CArchive treeOnly;
    doc.rootLevel->Serialize(treeOnly);
    // The length of the tree alone marks the one cut that gives a valid file. The check on the
    // whole length makes sure more than four bytes follow it, so the loop also cuts inside the
    // names.
    const std::size_t treeEnd = treeOnly.Bytes().size();
    const Bytes whole = WriteTopologyBytes(*doc.rootLevel, doc.areaMaps);
    ASSERT_GT(whole.size(), treeEnd + 4);

    CZinkoDoc other(true, TestServices());
    other.rootLevel->ownerDocument = &other;
    // An area in the project's map and an unsaved new node in the editor make the state before the
    // import differ from an empty one. An import that cleared first and failed afterwards would be
    // noticed.
    other.FindOrAddArea(1, "Garage", true);
    TopologyEditor editor(other, library);
    editor.AddArea(editor.Tree(), -1);
    const auto before = Shape(editor.Tree());
    const auto path = folder / "cut.top";
    // Starts at 0, the empty file, and stops one byte short of the whole, which would be read
    // successfully.
    for (std::size_t n = 0; n < whole.size(); ++n) {
        WriteFile(path, Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n)));
        if (n == treeEnd) continue;
        // Without this the messages of earlier cuts would add up and the comparison with exactly
        // one message would fail.
        ui.calls.clear();
        EXPECT_FALSE(editor.Import(path)) << n;
        EXPECT_EQ(ui.MessageIds(), std::vector<int>{kFileUnreadable}) << n;
        EXPECT_EQ(Shape(editor.Tree()), before) << n;
        EXPECT_EQ(Names(other.areaMaps[0]), std::vector<std::string>{"16385 Garage"}) << n;
    }
}

TEST_F(Topology, AFileWithAForeignClassOrAnImpossibleTreeIsRefused) {
    const Bytes whole = WriteTopologyBytes(*doc.rootLevel, doc.areaMaps);
    // Each case damages a fresh copy of the same valid bytes, so every refusal is due to one
    // defect alone.
    struct Case {
        const char* what;
        std::function<void(Bytes&)> spoil;
    };
    const Case cases[] = {
        // Both are classes of the project file, but not the ones a topology holds.
        {"a note among the areas", [](Bytes& b) { ReplaceText(b, "CLevel", "CNotiz"); }},
        {"a component among the names", [](Bytes& b) { ReplaceText(b, "CArea", "CComp"); }},
        {"a child at the wrong depth",
         [](Bytes& b) {
             // The class name has six letters, so offset 6 is the byte right behind it, the start
             // of the child's record. It is set to 3 although a child of the root has depth 1.
             const std::string tag = "CLevel";  // the first child's record follows its class
             *(std::search(b.begin(), b.end(), tag.begin(), tag.end()) + 6) = 3;
         }},
        {"a root that is an area", [](Bytes& b) { b[0] = 1; }},
    };
    const auto path = folder / "bad.top";
    for (const Case& c : cases) {
        Bytes bytes = whole;
        c.spoil(bytes);
        WriteFile(path, bytes);
        ui.calls.clear();
        TopologyEditor editor(doc, library);
        // Taken for each case from its own editor; a refused file must leave the working copy
        // exactly as it was opened.
        const auto before = Shape(editor.Tree());
        EXPECT_FALSE(editor.Import(path)) << c.what;
        EXPECT_EQ(ui.MessageIds(), std::vector<int>{kFileUnreadable}) << c.what;
        EXPECT_EQ(Shape(editor.Tree()), before) << c.what;
        // Flur, Küche and Bad are the three areas of depth 2. The count shows that names read
        // before the defect was met did not slip into the project.
        EXPECT_EQ(doc.areaMaps[1].GetCount(), 3u) << c.what;
    }
}

TEST_F(Topology, TwoAreasOfOneNumberAreRefused) {
    CLevel tree;
    // The arguments are area keys; the children are numbered 1 and 2 by position. Forcing the
    // second to 1 gives two siblings with the path 1. Devices store only such number paths, so the
    // two areas could not be told apart. The reader throws here, whereas Import() turns unreadable
    // files into a message.
    tree.AddChild(1);
    tree.AddChild(2)->number = 1;
    EXPECT_THROW(ReadTopologyBytes(WriteTopologyBytes(tree, doc.areaMaps), &doc), ArchiveError);
}

TEST_F(Topology, AnExportThatCannotBeWrittenIsReported) {
    TopologyEditor editor(doc, library);
    // The folder "fehlt" is never created, so the file cannot be opened. The second export, into
    // an existing folder, must add no message and still succeed in the same editor.
    EXPECT_FALSE(editor.Export(folder / "fehlt" / "Haus.top"));
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{doc_text::kFileNotSaved});
    EXPECT_TRUE(editor.Export(folder / "Haus.top"));
    // Only the last extension is dropped, so a dot inside the name survives, and a name without an
    // extension is returned as it is.
    EXPECT_EQ(DefaultTopologyName("Haus.alt.vyr"), "Haus.alt");
    EXPECT_EQ(DefaultTopologyName("Haus"), "Haus");
}

// --- the library of area names -----------------------------------------------------------------

TEST_F(Topology, WithoutALibraryTheListsStartEmptyAndOkCreatesIt) {
    ASSERT_FALSE(std::filesystem::exists(library));
    {
        // The block ends the first editor before the next one is opened, so the second can know
        // the name only from the file on disk.
        TopologyEditor editor(doc, library);
        for (int d = 1; d <= 3; ++d) EXPECT_TRUE(editor.LibraryNames(d).empty());
        // Flur, Küche and Bad took 24577 to 24579 in the project, so the new name gets 24580. The
        // library counts on its own: there it is the first entry of depth 2 and gets 24577. The
        // two keys of one name must not be mixed up.
        EXPECT_EQ(editor.ResolveName(2, "Werkstatt"), 24580);  // the project's fourth of depth 2
        EXPECT_EQ(editor.LibraryNames(2),
                  (std::vector<std::pair<std::string, std::int32_t>>{{"Werkstatt", 24577}}));
        // Apply() writes the library, and with it the missing data folder.
        editor.Apply();
    }
    ASSERT_TRUE(std::filesystem::exists(library));
    TopologyEditor again(doc, library);
    EXPECT_EQ(again.LibraryNames(2).size(), 1u);
    // The name is found in project and library, so the known project key comes back and the list
    // does not grow. An empty name gives -1, which AddArea takes as the key of an area without a
    // name.
    EXPECT_EQ(again.ResolveName(2, "Werkstatt"), 24580);  // known: nothing new
    EXPECT_EQ(again.LibraryNames(2).size(), 1u);
    EXPECT_EQ(again.ResolveName(1, ""), -1);
    EXPECT_TRUE(ui.MessageIds().empty());
}

TEST_F(Topology, ADamagedLibraryIsToldAndStartsEmpty) {
    // SetUp leaves this folder out, and WriteFile does not create it.
    std::filesystem::create_directories(library.parent_path());
    WriteFile(library, {3, 0, 0, 0, 1, 0});
    // The library is read on construction, so the message is there before any other call. The
    // editor stays usable with empty lists.
    TopologyEditor editor(doc, library);
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{kLibraryUnreadable});
    for (int d = 1; d <= 3; ++d) EXPECT_TRUE(editor.LibraryNames(d).empty());
}

TEST_F(Topology, ALibraryThatCannotBeWrittenIsReportedAndTheTreeIsStillTaken) {
    WriteFile(folder / "data", {1});  // a file where the folder should be
    TopologyEditor editor(doc, library);
    // An edit is needed to see that the tree is taken: the project has two top areas, and three
    // after Apply(), although saving the library fails in the same call.
    editor.AddArea(editor.Tree(), -1);
    editor.Apply();
    EXPECT_EQ(doc.rootLevel->children.size(), 3u);
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{kLibraryNotSaved});
}

// --- editing the tree --------------------------------------------------------------------------

TEST_F(Topology, ButtonsFollowTheSelectedDepthAndTheToggles) {
    using Mode = TopologyEditor::PasteMode;
    TopologyEditor editor(doc, library);
    CLevel* root = &editor.Tree();
    // The variables are named after the depth of their node, not after its number: two is the
    // kitchen with the path 2.1.
    CLevel* one = Node(editor, 1);
    CLevel* three = Node(editor, 1, 1, 1);
    CLevel* two = Node(editor, 2, 1);
    struct Case {
        const CLevel* selected;
        Mode mode;
        const CLevel* source;
        TopologyButtons expected;  // name, rename, remove, cut, copy, paste
    };
    // Naming a new child needs a depth below 3; rename and remove need an area, not the root.
    // While a mode is on, its own button stays enabled, even on the root, and the other mode's is
    // disabled. Pasting depends on depth: a source fits below a node one level higher or beside
    // one of its own depth, so depth 1 finds no place at depth 2.
    const Case cases[] = {
        {nullptr, Mode::None, nullptr, {}},
        {root, Mode::None, nullptr, {true, false, false, false, false, false}},
        {three, Mode::None, nullptr, {false, true, true, true, true, false}},
        {one, Mode::Cut, two, {true, true, true, true, false, true}},      // two goes below one
        {root, Mode::Copy, one, {true, false, false, false, true, true}},  // one goes below root
        {two, Mode::Copy, one, {true, true, true, false, true, false}},  // one cannot go below two
        {three, Mode::Copy, three, {false, true, true, false, true, true}},
    };
    for (const Case& c : cases) {
        const TopologyButtons b = TopologyEditor::ButtonsFor(c.selected, c.mode, c.source);
        // Turns the buttons into a vector that EXPECT_EQ can compare and print, in the order of
        // the expected values above.
        const auto row = [](const TopologyButtons& x) {
            return std::vector<bool>{x.name, x.rename, x.remove, x.cut, x.copy, x.paste};
        };
        EXPECT_EQ(row(b), row(c.expected)) << (&c - cases);
    }
    // The same depth rule decides the position: a target one level up takes the source as its last
    // child, a target of equal depth gets it as the sibling in front.
    EXPECT_EQ(TopologyEditor::PlaceOf(*two, *one), PastePlace::AfterLastDescendant);
    EXPECT_EQ(TopologyEditor::PlaceOf(*two, *Node(editor, 1, 1)), PastePlace::BeforeTarget);
}

TEST_F(Topology, The256thChildIsRefused) {
    TopologyEditor editor(doc, library);
    CLevel& kitchen = *Node(editor, 2, 1);
    // The kitchen starts without children, so 255 calls fill it exactly. The next one is the first
    // to fail; it returns null, tells the user once and leaves the count at 255.
    for (int i = 0; i < 255; ++i) ASSERT_NE(editor.AddArea(kitchen, -1), nullptr) << i;
    EXPECT_TRUE(ui.MessageIds().empty());
    EXPECT_EQ(editor.AddArea(kitchen, -1), nullptr);
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{kAreaLimitReached});
    EXPECT_EQ(
        LoadString(kAreaLimitReached),
        "Der Bereich kann nicht erzeugt werden, da die maximale Bereichsanzahl erreicht ist!");
    EXPECT_EQ(kitchen.children.size(), 255u);
    EXPECT_EQ(editor.AddArea(*kitchen.children[0], -1), nullptr);  // depth 3 has no children
}

TEST_F(Topology, MovingAnAreaAsksWhereItsDevicesGo) {
    struct Case {
        int answer;
        AreaPath flurDevice;
        AreaPath nischeDevice;
        std::size_t kellerChildren;
    };
    // Flur (1.1) goes under Erdgeschoss (2), which holds 1 and 2: it becomes 2.3.
    const Case cases[] = {
        {IDYES, {2, 3, 0}, {2, 3, 1}, 0},
        {IDNO, {0, 0, 0}, {0, 0, 0}, 0},
        {IDCANCEL, {1, 1, 0}, {1, 1, 1}, 1},
    };
    // Apply() changes the project's tree, so each answer needs a fresh start. The copy kept here
    // is never edited itself, only cloned again.
    const std::unique_ptr<CLevel> original =
        doc.rootLevel->CloneTree(nullptr, nullptr, nullptr, false);
    for (const Case& c : cases) {
        doc.rootLevel = original->CloneTree(nullptr, nullptr, nullptr, false);
        // Destroys the devices of the previous answer; the references below are taken anew in each
        // pass.
        doc.comps.clear();
        CComp& inFlur = Device(1000, {1, 1, 0});
        CComp& inNische = Device(1001, {1, 1, 1});
        CComp& elsewhere = Device(1002, {2, 1, 0});
        TopologyEditor editor(doc, library);
        // Must come before PasteCut, which asks the question while it runs.
        ui.Answer(c.answer);
        // The first argument is the node that moves, the second the target. With Yes, 1.1 becomes
        // 2.3 and the niche's 1.1.1 becomes 2.3.1; with No, the area moves but its devices lose
        // their assignment; Cancel leaves tree and devices alone.
        editor.PasteCut(*Node(editor, 1, 1), *Node(editor, 2));
        editor.Apply();
        EXPECT_EQ(PathOf(inFlur), c.flurDevice) << c.answer;
        EXPECT_EQ(PathOf(inNische), c.nischeDevice) << c.answer;
        EXPECT_EQ(PathOf(elsewhere), (AreaPath{2, 1, 0}));
        EXPECT_EQ(doc.rootLevel->FindChild(1)->children.size(), c.kellerChildren);
        // Only a device whose path really changed has to be loaded again, so Cancel and the device
        // in the kitchen leave the mask at 0.
        EXPECT_EQ(inFlur.pendingMask, c.answer == IDCANCEL ? 0u : loadblocks::kPositionAndAreas);
        EXPECT_EQ(elsewhere.pendingMask, 0u);
    }
}

TEST_F(Topology, MovingWithinItsParentOnlyReordersAndAsksNothing) {
    CComp& inBad = Device(1000, {2, 2, 0});
    TopologyEditor editor(doc, library);
    CLevel& kitchen = *Node(editor, 2, 1);
    // A node pasted onto itself has nowhere to go: false means nothing changed.
    EXPECT_FALSE(editor.PasteCut(kitchen, kitchen));
    EXPECT_TRUE(editor.PasteCut(*Node(editor, 2, 2), kitchen));  // before the kitchen
    EXPECT_TRUE(ui.MessageIds().empty());
    // Position and number are separate. Bad now stands first but is still number 2, so the paths
    // of its devices stay valid and there is nothing to ask.
    EXPECT_EQ(Node(editor, 2)->children[0]->number, 2);
    // Pasting onto the parent means "as last child". After the move above the kitchen is already
    // there, so this is no change either.
    EXPECT_FALSE(editor.PasteCut(*Node(editor, 2, 1), *Node(editor, 2)));  // already last
    editor.Apply();
    EXPECT_EQ(PathOf(inBad), (AreaPath{2, 2, 0}));
}

TEST_F(Topology, DeletingAnAreaUnassignsItsDevicesOnOkOnly) {
    CComp& inEg = Device(1000, {2, 0, 0});
    CComp& inBad = Device(1001, {2, 2, 0});
    CComp& inKeller = Device(1002, {1, 0, 0});
    {
        // The block discards this editor without Apply(), to show that a confirmed deletion so far
        // exists only in the working copy.
        TopologyEditor editor(doc, library);
        ui.Answer(IDCANCEL);
        EXPECT_FALSE(editor.DeleteArea(*Node(editor, 2)));
        ui.Answer(IDOK);
        EXPECT_TRUE(editor.DeleteArea(*Node(editor, 2)));
        // One entry for the whole deletion, although Erdgeschoss takes Küche and Bad with it.
        EXPECT_EQ(editor.Moves().size(), 1u);
        // Leaving without OK keeps the project's tree and devices.
    }
    EXPECT_EQ(PathOf(inBad), (AreaPath{2, 2, 0}));
    // Starts again from the project's tree, in which the area deleted above still exists.
    TopologyEditor editor(doc, library);
    ui.Answer(IDOK);
    editor.DeleteArea(*Node(editor, 2));
    editor.Apply();
    // Devices directly in the deleted area and those in its sub-areas are both cleared. The cellar
    // keeps its path, as the remaining areas are not renumbered.
    EXPECT_EQ(PathOf(inEg), (AreaPath{0, 0, 0}));
    EXPECT_EQ(PathOf(inBad), (AreaPath{0, 0, 0}));
    EXPECT_EQ(inBad.pendingMask, loadblocks::kPositionAndAreas);
    EXPECT_EQ(PathOf(inKeller), (AreaPath{1, 0, 0}));
    EXPECT_EQ(doc.rootLevel->children.size(), 1u);
}

TEST_F(Topology, CopiesGetFreeNumbersAndAFullParentIsRefused) {
    TopologyEditor editor(doc, library);
    // The kitchen beside itself, and the cellar's corridor below the kitchen's floor.
    ASSERT_TRUE(editor.PasteCopy(*Node(editor, 2, 1), *Node(editor, 2, 1)));
    ASSERT_TRUE(editor.PasteCopy(*Node(editor, 1, 1), *Node(editor, 2)));
    // Collects the numbers by position. The children were 1, 2; the kitchen's copy goes in front
    // of the kitchen with the free number 3, then the corridor's copy goes to the end with 4,
    // giving 3, 1, 2, 4.
    std::vector<int> numbers;
    for (const auto& child : Node(editor, 2)->children) numbers.push_back(child->number);
    EXPECT_EQ(numbers, (std::vector<int>{3, 1, 2, 4}));
    EXPECT_EQ(Node(editor, 2, 4)->children.size(), 1u);  // the niche came along
    EXPECT_EQ(Node(editor, 1, 1)->children.size(), 1u);  // the original stays
    // A copy records no move: devices stay with the original and the new areas start without any.
    EXPECT_TRUE(editor.Moves().empty());

    CLevel& root = editor.Tree();
    // The root has two areas, so 253 more bring it to 255. A copy that finds no free number has a
    // message of its own, different from the one for a new area.
    for (int i = 2; i < 255; ++i) editor.AddArea(root, -1);
    EXPECT_FALSE(editor.PasteCopy(*Node(editor, 1), *Node(editor, 1)));
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{kCopyLimitReached});
}

TEST_F(Topology, StaleAssignmentsAreClearedOnOk) {
    // The project has only the top areas 1 and 2, so this path leads nowhere.
    CComp& lost = Device(1000, {3, 1, 0});
    CComp& unassigned = Device(1001, {0, 0, 0});
    CComp& kept = Device(1002, {1, 1, 1});
    TopologyEditor editor(doc, library);
    // Nothing was edited: Apply() checks every device against the tree in any case. The path 0, 0,
    // 0 is a valid state and not stale, so the unassigned device is not marked for loading.
    editor.Apply();
    EXPECT_EQ(PathOf(lost), (AreaPath{0, 0, 0}));
    EXPECT_EQ(lost.pendingMask, loadblocks::kPositionAndAreas);
    EXPECT_EQ(unassigned.pendingMask, 0u);
    EXPECT_EQ(kept.pendingMask, 0u);
}

// --- assigning devices and the area filter -----------------------------------------------------

TEST_F(Topology, AssigningGivesThePathOfTheNodeAndMarksOnlyChangedDevices) {
    // The root and this node both assign the path 0, 0, 0. They differ only as filters: the root
    // lets everything through, this node just the devices without an area.
    CLevel noArea(0, 1, 0, doc.rootLevel.get(), nullptr);
    EXPECT_EQ(AssignmentPathOf(*doc.rootLevel), (AreaPath{0, 0, 0}));
    EXPECT_EQ(AssignmentPathOf(noArea), (AreaPath{0, 0, 0}));
    EXPECT_EQ(AssignmentPathOf(*eg), (AreaPath{2, 0, 0}));
    EXPECT_EQ(AssignmentPathOf(*nische), (AreaPath{1, 1, 1}));

    CComp& a = Device(1000, {2, 1, 0});
    CComp& b = Device(1001, {2, 1, 0});
    EXPECT_FALSE(LieInDifferentAreas({&a, &b}));
    // Assigning the path a device already has returns false and leaves its mask alone, which
    // spares it a needless load.
    EXPECT_FALSE(AssignArea(a, {2, 1, 0}));
    EXPECT_EQ(a.pendingMask, 0u);
    EXPECT_TRUE(AssignArea(a, AssignmentPathOf(*doc.rootLevel)));
    EXPECT_EQ(a.pendingMask, loadblocks::kPositionAndAreas);
    EXPECT_TRUE(LieInDifferentAreas({&a, &b}));
}

TEST_F(Topology, DevicesOfDifferentAreasAreDroppedOnlyAfterYes) {
    CComp& a = Device(1000, {1, 0, 0});
    CComp& b = Device(1001, {2, 1, 0});
    ui.Answer(IDNO);
    EXPECT_FALSE(AssignDroppedDevices(UiOf(TestServices()), *flur, {&a, &b}));
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{kDifferentAreasQuestion});
    EXPECT_EQ(PathOf(a), (AreaPath{1, 0, 0}));
    // Both masks at once: after No, neither of the two devices may have been touched, not even the
    // first.
    EXPECT_EQ(a.pendingMask | b.pendingMask, 0u);
    ui.Answer(IDYES);
    EXPECT_TRUE(AssignDroppedDevices(UiOf(TestServices()), *flur, {&a, &b}));
    EXPECT_EQ(PathOf(a), (AreaPath{1, 1, 0}));
    EXPECT_EQ(PathOf(b), (AreaPath{1, 1, 0}));
    // Devices of one area are not asked about.
    ui.calls.clear();
    // Both devices now lie in 1.1, so there is no question. The root as target takes them out of
    // their area.
    EXPECT_TRUE(AssignDroppedDevices(UiOf(TestServices()), *doc.rootLevel, {&a, &b}));
    EXPECT_TRUE(ui.MessageIds().empty());
    EXPECT_EQ(PathOf(b), (AreaPath{0, 0, 0}));
}

TEST_F(Topology, TheAreaFilterLetsThroughTheAreaAndItsSubAreas) {
    CComp& cellar = Device(1000, {1, 0, 0});
    CComp& niche = Device(1001, {1, 1, 1});
    CComp& kitchen = Device(1002, {2, 1, 0});
    CComp& none = Device(1003, {0, 0, 0});
    CLevel noArea(0, 1, 0, doc.rootLevel.get(), nullptr);
    struct Case {
        const CLevel* node;
        std::vector<const CComp*> passing;
    };
    // Levels are compared only as deep as the node lies. Keller passes every path that begins with
    // 1, while Flur needs 1, 1 and so rejects the cellar's own device, whose second level is 0.
    const Case cases[] = {
        {doc.rootLevel.get(), {&cellar, &niche, &kitchen, &none}},
        {keller, {&cellar, &niche}},
        {flur, {&niche}},
        {&noArea, {&none}},
    };
    for (const Case& c : cases) {
        const CAreaPlanFilter filter(c.node, 0);
        EXPECT_EQ(filter.kind, CPlanFilter::kAreaFilter);
        std::vector<const CComp*> passing;
        // Devices are visited in the document's order, so the expected lists must name them in the
        // order they were created.
        for (const auto& comp : doc.comps) {
            if (filter.Passes(*comp)) passing.push_back(comp.get());
        }
        EXPECT_EQ(passing, c.passing) << c.node->GetCaption(true);
    }
}

// --- the area menu -----------------------------------------------------------------------------

std::vector<std::string> Texts(const std::vector<AreaMenuEntry>& menu) {
    // An entry with neither command nor submenu is shown as "-". One that opens a submenu keeps
    // its text even with command 0.
    std::vector<std::string> texts;
    for (const auto& e : menu) texts.push_back(e.command == 0 && e.submenu.empty() ? "-" : e.text);
    return texts;
}

// Searches the top level only and points into the given vector. Callers use the result at once
// without a null check, so they may only ask for commands the menu holds; with a temporary menu
// the pointer is good just for that statement.
const AreaMenuEntry* Find(const std::vector<AreaMenuEntry>& menu, int command) {
    for (const auto& e : menu) {
        if (e.command == command) return &e;
    }
    return nullptr;
}

// Adds Ethernet interfaces, the components of type 70, to the project of the topology tests.
class AreaMenu : public Topology {
protected:
    CComp& Eci(std::uint32_t id, AreaPath path, bool node) {
        CComp& eci = AddComp(doc, 70, id);
        eci.area1 = path[0];
        eci.area2 = path[1];
        eci.area3 = path[2];
        eci.name = "ECI " + std::to_string(id);
        // LAN routing is on in every interface made here; the test of an interface without it
        // clears the flags itself. The node flag is what the menu shows as a check mark.
        eci.ethernetCI.flags =
            CEthernetCI::kFlagRoutingAllowed | (node ? CEthernetCI::kFlagEthernetNode : 0);
        eci.pendingMask = 0;
        return eci;
    }
};

TEST_F(AreaMenu, TheProjectOffersOnlyTheEciEntriesAndThoseOnlyWithRoutingEcis) {
    Device(1000, {1, 0, 0});
    EXPECT_TRUE(BuildAreaMenu(doc, *doc.rootLevel, true).empty());
    Eci(2000, {2, 0, 0}, false).ethernetCI.flags = 0;  // no LAN routing: not offered
    EXPECT_TRUE(BuildAreaMenu(doc, *doc.rootLevel, true).empty());
    Eci(2001, {2, 1, 0}, false);
    EXPECT_EQ(Texts(BuildAreaMenu(doc, *doc.rootLevel, true)),
              (std::vector<std::string>{"Alle ECIs als Ethernet Kommunikationsknoten",
                                        "Kein ECI als Ethernet Kommunikationsknoten"}));
}

TEST_F(AreaMenu, AnEmptyAreaOffersOnlyPastingAndVirtualDevices) {
    const auto menu = BuildAreaMenu(doc, *bad, true);
    EXPECT_EQ(Texts(menu), (std::vector<std::string>{"Kopierte Geräte einfügen",
                                                     "Virtuelle Geräte einfügen..."}));
    EXPECT_FALSE(menu[0].enabled);  // nothing copied yet
    // The device lies in the cellar, so Bad stays empty and the only thing that changes is the
    // copy buffer.
    doc.copyBuffer.ids.push_back(Device(1000, {1, 0, 0}).id);
    EXPECT_TRUE(BuildAreaMenu(doc, *bad, true)[0].enabled);
}

TEST_F(AreaMenu, AnAreaWithDevicesOffersLoadsWhileTheGatewayIsOpen) {
    // The devices lie in Küche and Bad; the menu of Erdgeschoss counts those of its sub-areas as
    // its own.
    Device(1000, {2, 1, 0});
    Eci(2000, {2, 2, 0}, true);
    const auto closed = BuildAreaMenu(doc, *eg, false);
    EXPECT_EQ(
        Texts(closed),
        (std::vector<std::string>{
            "Geräte kopieren", "Kopierte Geräte einfügen", "Virtuelle Geräte einfügen...", "-",
            "Änderungen in alle Geräte dieses Bereichs laden",
            "Alle Geräte dieses Bereichs neu laden",
            "Grundeinstellungen in alle Geräte dieses Bereichs laden", "-",
            "Empfangsqualität innerhalb dieses Bereichs neu ermitteln", "-",
            "Alle ECIs als Ethernet Kommunikationsknoten",
            "Kein ECI als Ethernet Kommunikationsknoten", "-", "Ethernet Kommunikationsknoten"}));
    for (int id : {kAreaLoadChanges, kAreaLoadAll, kAreaLoadBasicSettings, kAreaReadReception})
        EXPECT_FALSE(Find(closed, id)->enabled) << id;
    const auto open = BuildAreaMenu(doc, *eg, true);
    // An open gateway is not enough for loading changes: Device() and Eci() clear the mask, so no
    // device here has any.
    EXPECT_FALSE(Find(open, kAreaLoadChanges)->enabled);  // nothing pending
    EXPECT_TRUE(Find(open, kAreaLoadAll)->enabled);
    // The first component is the device in the kitchen. One pending block in one device of the
    // area is enough to enable the entry.
    doc.comps[0]->pendingMask = loadblocks::kSensorTable;
    EXPECT_TRUE(Find(BuildAreaMenu(doc, *eg, true), kAreaLoadChanges)->enabled);
    // Copied, because the menu itself is a temporary and gone after this line.
    const AreaMenuEntry nodes = BuildAreaMenu(doc, *eg, true).back();
    ASSERT_EQ(nodes.submenu.size(), 1u);
    EXPECT_EQ(nodes.submenu[0].text, "ECI 2000");
    EXPECT_TRUE(nodes.submenu[0].checked);
}

TEST_F(AreaMenu, LoadingAllDevicesOfAnAreaArmsALoadOfThem) {
    CComp& a = Device(1000, {2, 1, 0});
    // Lies in the cellar and must stay out of the selection below.
    Device(1001, {1, 0, 0});
    CComp& b = Device(1002, {2, 0, 0});
    // The last argument, a function giving a device's rectangle, is left empty; the copy command's
    // test is the one that supplies it.
    RunAreaMenuCommand(doc, *eg, kAreaLoadAll, {});
    EXPECT_EQ(doc.selection, (CCompPtrList{{&a, &b}}));
    // The first device of the area becomes the single target. Reading the reception quality has
    // none and resets it to null.
    EXPECT_EQ(doc.singleTarget, &a);
    EXPECT_EQ(doc.deferredLoadRequest, 1);
    EXPECT_NE(a.pendingMask & loadblocks::kSensorTable, 0u);

    RunAreaMenuCommand(doc, *eg, kAreaReadReception, {});
    EXPECT_EQ(doc.singleTarget, nullptr);
    EXPECT_EQ(doc.deferredReadInRequest, 1);
    EXPECT_EQ(OperationState(TestState()).kind, OperationKind::ReceptionQuality);
    // The operation state sits in the test state outside this fixture, so it is put back for the
    // tests that follow.
    OperationState(TestState()) = LongOperationState{};
}

TEST_F(AreaMenu, CopyingAnAreaTakesItsDevicesAndTheirCommonRectangle) {
    CComp& a = Device(1000, {2, 1, 0});
    CComp& b = Device(1001, {2, 2, 0});
    a.x = 100, a.y = 300;
    b.x = 400, b.y = 200;
    // Each device measures 48 by 40 here. The common rectangle runs from the smallest left and
    // top, 100 and 200, to the largest right and bottom, 448 and 340: 348 wide and 140 high. Its
    // corner belongs to neither device alone.
    RunAreaMenuCommand(doc, *eg, kAreaCopyDevices, [](const CComp& c) {
        return PlanRect{c.x, c.y, c.x + 48, c.y + 40};
    });
    EXPECT_EQ(doc.copyBuffer.ids, (std::vector<std::uint32_t>{a.id, b.id}));
    EXPECT_EQ(doc.copyBuffer.reference.x, 100);
    EXPECT_EQ(doc.copyBuffer.reference.y, 200);
    EXPECT_EQ(doc.copyBuffer.width, 348);
    EXPECT_EQ(doc.copyBuffer.height, 140);
}

TEST_F(AreaMenu, EciNodeEntriesAskFirstAndChangeOnlyOnYes) {
    CComp& first = Eci(2000, {2, 1, 0}, false);
    CComp& second = Eci(2001, {2, 2, 0}, true);
    ui.Answer(IDNO);
    RunAreaMenuCommand(doc, *eg, kAreaAllEciNodes, {});
    EXPECT_FALSE(first.ethernetCI.flags & CEthernetCI::kFlagEthernetNode);
    ASSERT_EQ(ui.MessageIds(), std::vector<int>{kEciRoutingQuestion});
    EXPECT_EQ(ui.calls.back().caption, "2 Erdgeschoss");

    ui.Answer(IDYES);
    RunAreaMenuCommand(doc, *eg, kAreaAllEciNodes, {});
    EXPECT_TRUE(first.ethernetCI.flags & CEthernetCI::kFlagEthernetNode);
    // Compared with the whole constant, not just with zero, so that every bit in it must be set.
    EXPECT_EQ(first.pendingMask & loadblocks::kParameters, loadblocks::kParameters);
    EXPECT_EQ(second.pendingMask & loadblocks::kParameters,
              loadblocks::kParameters);  // every interface of the area is loaded again

    ui.calls.clear();
    RunAreaMenuCommand(doc, *eg, kAreaAllEciNodes, {});  // nothing to change: no question
    EXPECT_TRUE(ui.MessageIds().empty());

    ui.Answer(IDYES);
    // The offset counts the area's interfaces from 0, so 1 is the second. A single entry toggles:
    // this one was a node and is now none.
    RunAreaMenuCommand(doc, *eg, kAreaEciNodeFirst + 1, {});
    EXPECT_FALSE(second.ethernetCI.flags & CEthernetCI::kFlagEthernetNode);
    // The question names the interface here, where the area-wide commands name the area. The calls
    // were cleared above and the command without changes added none, so the first call is this
    // one.
    EXPECT_EQ(ui.calls.front().caption, "ECI 2001");
}

}  // namespace

namespace {
// The area menu's basic settings give a room manager and a display remote of the area the codes
// the settings of the document's program hold when the command runs.
TEST_F(AreaMenu, BasicSettingsOfAnAreaTakeTheCodesOfTheProgramsSettings) {
    CComp& rm = AddComp(doc, 26, 1000);
    CComp& remote = AddComp(doc, 50, 1001);
    for (CComp* c : {&rm, &remote}) {
        c->area1 = 2;
        c->pendingMask = 0;
    }
    // Start values that differ from the settings, so an unchanged code would be noticed.
    rm.roomManager.operatorCode = 1;
    rm.roomManager.securityGeneral.securityCode = 1;
    remote.fbDisplay.operatorCode = 1;
    Settings& settings = SettingsOf(TestServices());
    // Set before the command, which reads them as it runs. The settings hold text, the devices
    // numbers.
    settings.SetString("RM-Bedienercode", "4711");
    settings.SetString("RM-Sicherheitscode", "2580");
    settings.SetString("FB-Display-Bedienercode", "8642");
    RunAreaMenuCommand(doc, *eg, kAreaLoadBasicSettings, {});
    EXPECT_EQ(rm.roomManager.operatorCode, 4711);
    EXPECT_EQ(rm.roomManager.securityGeneral.securityCode, 2580);
    EXPECT_EQ(remote.fbDisplay.operatorCode, 8642);
}
}  // namespace
