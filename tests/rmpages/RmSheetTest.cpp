// The Divo-Zovavez's sheet as the settings command opens it: which pages it gets in which order,
// what OK, apply and cancel leave behind, and the conventions every page shares.

#include <QCheckBox>

#include "RmSheetFixture.h"
#include "model/LoadBlocks.h"
#include "model/UndoHistory.h"
#include "rmpages/PropPageRMAnwesenheit.h"
#include "rmpages/PropPageRMAusgang.h"
#include "rmpages/PropPageRMBetart.h"
#include "rmpages/PropPageRMDiverses.h"
#include "rmpages/PropPageRMEingang.h"
#include "support/TestServices.h"

namespace rm_sheet_test {

namespace {

using namespace rmsheet;

// These four captions and "Diverses" close every expected list, so a device's own pages stand
// between "Raum 1" and them.
const QStringList kModemPages = {"Bluetooth/SMS", "Alarme", "Textvorlagen", "Anrufe"};

class RmSheet : public RmSheetFixture {};

// The same opening is checked on a device with nothing connected and on one with connections.
// OpenSheet leaves the title and the captions in the fixture, so both are compared after the sheet
// has closed.
TEST_F(RmSheet, PagesComeInTheirOrderWithTheirCaptionsAndTheNameAsTitle) {
    CComp& plain = PlaceRoomManager(37, 67, "Zentrale EG");
    OpenSheet(plain, [](PropertySheet&) {});
    EXPECT_EQ(title, "Zentrale EG");
    EXPECT_EQ(captions, QStringList{"Raum 1"} + kModemPages + QStringList{"Diverses"});

    // Two inputs, an output and the further functions together put six pages between "Raum 1" and
    // the modem pages. This device gets no name, so only its captions are checked.
    CComp& rm = PlaceRoomManager(37);
    Feed(rm, 19, 104, "Kontakt");
    Target(rm, 127);
    Feed(rm, 19, 11, "Umschalter");
    rm.roomManager.furtherFunctions = 1;
    OpenSheet(rm, [](PropertySheet&) {});
    EXPECT_EQ(captions, QStringList({"Raum 1", "Eingänge", "Ausgänge", "Betriebsart umschalten",
                                     "Anwesenheitssimulation", "Logikverknüpfungen", "Szenen"}) +
                            kModemPages + QStringList{"Diverses"});
}

// Each case gets its own device, connects something and compares only the room captions. The
// version and the connections are the only things that differ.
TEST_F(RmSheet, RoomPagesByVersionAndConnection) {
    struct Case {
        const char* what;
        int version;
        std::function<void(CComp&)> connect;
        QStringList rooms;
    };
    const Case cases[] = {
        {"three rooms below 37",
         36,
         [this](CComp& rm) {
             // Object numbers 81 to 85 stand for the rooms with index 1 to 5, captioned "Raum 2"
             // to "Raum 6". "Raum 1" needs no connection. Below version 37 the list still ends at
             // "Raum 3", although all five are connected.
             for (int room = 1; room < 6; ++room) Target(rm, 80 + room);
         },
         {"Raum 1", "Raum 2", "Raum 3"}},
        {"six from 37",
         37,
         [this](CComp& rm) {
             // The connections are the same as in the case before, so the three extra pages can
             // only come from the version.
             for (int room = 1; room < 6; ++room) Target(rm, 80 + room);
         },
         {"Raum 1", "Raum 2", "Raum 3", "Raum 4", "Raum 5", "Raum 6"}},
        {"a valve whose thermostat sends its own temperature",
         37,
         [this](CComp& rm) { Feed(rm, 65, 226, "Ventil").heizVentil.sendOwnTemperature = 1; },
         {"Raum 1", "Raum 2"}},
        {"a valve whose thermostat keeps it",
         37,
         [this](CComp& rm) { Feed(rm, 65, 226, "Ventil").heizVentil.sendOwnTemperature = 0; },
         {"Raum 1"}},
    };
    for (const Case& c : cases) {
        CComp& rm = PlaceRoomManager(c.version);
        c.connect(rm);
        // The callback presses nothing, as the captions are all this test needs.
        OpenSheet(rm, [](PropertySheet&) {});
        // Cuts the five fixed captions at the end, four modem pages and "Diverses". With six rooms
        // the sheet has 11 captions and the first 6 are compared. A new fixed page would have to
        // change this 5.
        EXPECT_EQ(captions.mid(0, captions.size() - 5), c.rooms) << c.what;
    }
}

// The further functions stay at 0 here, so the energy pages must come from the connected energy
// input alone.
TEST_F(RmSheet, EnergyInputsNeedNoModuleFlagAndWindowContactsNoSecurityPages) {
    CComp& rm = PlaceRoomManager(37);
    Feed(rm, 53, 190, "Impulse");  // energy input 1
    // Gives the first window row a room. That alone must not bring up a security page, which the
    // exact caption list below proves.
    rm.roomManager.windowContacts[0]->valueG = 1;
    OpenSheet(rm, [](PropertySheet&) {});
    EXPECT_EQ(captions, QStringList({"Raum 1", "Energy-Eingang 1", "Übersicht Energy"}) +
                            kModemPages + QStringList{"Diverses"});
}

// The box's click marks nothing: the sheet's commit marks the block when the page list the
// device gets changed. Clicked and clicked back, or cancelled, there is nothing to load.
TEST_F(RmSheet, TheShowPageBoxMarksTheBlockOnlyWhenItsBitChanges) {
    // The mark and the mask are expected separately: clicks says how often the box is pressed,
    // button how the sheet ends, and bitKept whether the page mask comes out as it went in.
    struct Case {
        const char* what;
        int clicks;
        int button;
        std::uint32_t marked;
        bool bitKept;
    };
    const Case cases[] = {
        {"clicked, cancelled", 1, IDCANCEL, 0, true},
        {"clicked and clicked back, OK", 2, IDOK, 0, true},
        {"clicked, OK", 1, IDOK, loadblocks::kParameters, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // A new device for each case, so that no mark from an earlier case is left in pendingMask.
        CComp& rm = PlaceRoomManager(37);
        // With all bits set the box starts ticked: one click clears the page's bit, a second one
        // sets it again.
        rm.roomManager.displayPageMask = CRoomManager::kAllDisplayPages;
        Target(rm, 120);
        OpenSheet(rm, [&](PropertySheet& sheet) {
            auto* page = ShowPage(sheet, CPropPageRMAusgang::kResource);
            for (int i = 0; i < k.clicks; ++i) {
                page->Control<QCheckBox>(RmPage::kShowPage)->click();
            }
            // Must be read before the button is pressed, since the commit may set the mark
            // afterwards.
            EXPECT_EQ(rm.pendingMask, 0u) << "marked at a click";
            // Apply is enabled even after two clicks, when the box is back where it started. The
            // sheet counts the touch here, not the difference.
            EXPECT_TRUE(sheet.Control<QPushButton>(kIdApply)->isEnabled());
            Button(sheet, k.button);
        });
        EXPECT_EQ(rm.pendingMask, k.marked);
        // Compares the whole mask, so a change to another page's bit would fail the case too.
        EXPECT_EQ(rm.roomManager.displayPageMask == CRoomManager::kAllDisplayPages, k.bitKept);
    }
}

// The model is given values that two pages would change on writing, and then OK is pressed without
// opening either page.
TEST_F(RmSheet, PagesNeverShownWriteNothing) {
    CComp& rm = PlaceRoomManager(37);
    Target(rm, 120);
    rm.roomManager.outputs[0]->name = "Ein zu langer Name";  // the page would cut it
    rm.roomManager.logicLinks[0]->inUse = 1;  // "Diverses" would store the further functions
    // Read after the direct model changes, which take no undo copy of their own, so the comparison
    // covers only what the sheet does.
    const int before = UndoIndex();
    OpenSheet(rm, [](PropertySheet& sheet) { Button(sheet, IDOK); });
    // The name has 18 characters and must survive uncut, which shows that the "Ausgänge" page did
    // not write back its shorter field.
    EXPECT_EQ(rm.roomManager.outputs[0]->name, "Ein zu langer Name");
    EXPECT_EQ(rm.roomManager.furtherFunctions, 0);
    // "Raum 1", shown when the sheet opens, changed no record: no undo copy.
    EXPECT_EQ(UndoIndex(), before);
    EXPECT_EQ(rm.pendingMask, 0u);  // nothing changed: nothing to load
}

// Edits one value on each of five pages in a single sheet, then checks the model after OK, after
// one undo and after one redo.
TEST_F(RmSheet, OkAfterEditingFivePagesTakesOneUndoCopyThatOneUndoTakesBack) {
    CComp& rm = PlaceRoomManager(37);
    Target(rm, 120);
    Feed(rm, 19, 100, "Kontakt");
    Feed(rm, 19, 11, "Umschalter");
    // The presence page is among those that come with the further functions; without them there
    // would be no such page to open below.
    rm.roomManager.furtherFunctions = 1;
    // Kind 5 is a start value that can be told from the flag chosen later, so the undo check sees
    // the old kind come back and not just an empty one.
    rm.roomManager.presenceSimulation.release = CRMVar(5, 0, 0);
    // Records the prepared device as the state the undo has to return to. It must come after the
    // connections and the release kind are set, and before the index is read.
    PushUndoSnapshot(TestServices(), false);
    // The id outlives an undo step. The checks after undo and redo look the component up by it and
    // no longer use rm.
    const std::uint32_t id = rm.id;
    const int before = UndoIndex();
    OpenSheet(rm, [&](PropertySheet& sheet) {
        auto* outputs = ShowPage(sheet, CPropPageRMAusgang::kResource);
        Type(outputs->Control<QLineEdit>(CPropPageRMAusgang::kRows[0].name), "Licht");
        auto* inputs = ShowPage(sheet, CPropPageRMEingang::kResource);
        Type(inputs->Control<QLineEdit>(CPropPageRMEingang::kRows[0].name), "Tür");
        auto* mode = ShowPage(sheet, CPropPageRMBetart::kResource);
        Choose(mode->Control<QComboBox>(CPropPageRMBetart::kOffMode), 50);
        auto* presence = ShowPage(sheet, CPropPageRMAnwesenheit::kResource);
        Choose(presence->Control<QComboBox>(CPropPageRMAnwesenheit::kReleaseKind), CRMVar::kFlag);
        auto* misc = ShowPage(sheet, CPropPageRMDiverses::kResource);
        misc->Control<QCheckBox>(CPropPageRMDiverses::kAskCode)->click();
        Button(sheet, IDOK);
    });
    // Five edited pages, one OK, one more copy. A page taking its own copy would push the index
    // higher.
    EXPECT_EQ(UndoIndex(), before + 1);
    const CRoomManager& m = rm.roomManager;
    EXPECT_EQ(m.outputs[0]->name, "Licht");
    EXPECT_EQ(m.inputs[0]->name, "Tür");
    EXPECT_EQ(m.switchOffMode, 50);
    EXPECT_EQ(m.presenceSimulation.release.kind, CRMVar::kFlag);
    EXPECT_EQ(m.askCode, 1);

    // UndoSteps returns how many steps it took. The ASSERT stops the test if there was none, as
    // the checks below would then read the edited state.
    ASSERT_EQ(UndoSteps(TestServices(), 1), 1);
    const CRoomManager& back = doc->FindCompById(id)->roomManager;
    // The names return to the defaults for index 0, which the device had before the sheet opened.
    EXPECT_EQ(back.outputs[0]->name, CRMAusgang::DefaultName(0));
    EXPECT_EQ(back.inputs[0]->name, CRMEingang::DefaultName(0));
    EXPECT_EQ(back.switchOffMode, 0);
    EXPECT_EQ(back.presenceSimulation.release.kind, 5);
    EXPECT_EQ(back.askCode, 0);
    // One redo must bring the edit back as well; the code question stands for all five pages.
    ASSERT_EQ(RedoSteps(TestServices(), 1), 1);
    EXPECT_EQ(doc->FindCompById(id)->roomManager.askCode, 1);
}

// The checks inside the callback see the model while the sheet is still open, the ones after it
// see what is left once Cancel has closed it.
TEST_F(RmSheet, ApplyWritesTheShownPagesWithOneUndoCopyAndKeepsTheSheetOpen) {
    CComp& rm = PlaceRoomManager(37);
    Target(rm, 120);
    const int before = UndoIndex();
    OpenSheet(rm, [&](PropertySheet& sheet) {
        auto* outputs = ShowPage(sheet, CPropPageRMAusgang::kResource);
        Type(outputs->Control<QLineEdit>(CPropPageRMAusgang::kRows[0].name), "Licht");
        auto* misc = ShowPage(sheet, CPropPageRMDiverses::kResource);
        misc->Control<QCheckBox>(CPropPageRMDiverses::kAskCode)->click();
        Button(sheet, kIdApply);
        EXPECT_TRUE(sheet.isVisible());
        // Apply goes grey again because the pages have nothing left to write; the next edit would
        // have to enable it.
        EXPECT_FALSE(sheet.Control<QPushButton>(kIdApply)->isEnabled());
        EXPECT_EQ(rm.roomManager.outputs[0]->name, "Licht");
        // Two pages were written with this apply, yet the index goes up by one only.
        EXPECT_EQ(UndoIndex(), before + 1);
        Button(sheet, IDCANCEL);
    });
    // Cancel came after the apply, so it must not take the applied value back.
    EXPECT_EQ(rm.roomManager.askCode, 1);
    EXPECT_EQ(rm.pendingMask, loadblocks::kParameters);  // "Diverses" marked it for its change
}

// An apply counts even when the sheet then ends with "Abbrechen": the change goes into the device
// and one undo step takes it back, mark and all.
TEST_F(RmSheet, ApplyThenCancelKeepsTheChangePendingWithItsOwnUndoStep) {
    CComp& rm = PlaceRoomManager(37);
    Target(rm, 120);
    // The mark is cleared before the snapshot below, so that the undo has a state with mark 0 to
    // restore.
    rm.pendingMask = 0;
    const std::uint32_t id = rm.id;
    PushUndoSnapshot(TestServices(), false);
    const int before = UndoIndex();
    OpenSheet(rm, [&](PropertySheet& sheet) {
        auto* outputs = ShowPage(sheet, CPropPageRMAusgang::kResource);
        Type(outputs->Control<QLineEdit>(CPropPageRMAusgang::kRows[0].name), "Licht");
        Button(sheet, kIdApply);
        Button(sheet, IDCANCEL);
    });
    EXPECT_EQ(rm.roomManager.outputs[0]->name, "Licht");
    EXPECT_EQ(rm.pendingMask, loadblocks::kParameters);
    // Cancel adds no copy and removes none: the one step belongs to the apply.
    EXPECT_EQ(UndoIndex(), before + 1);

    ASSERT_EQ(UndoSteps(TestServices(), 1), 1);
    EXPECT_EQ(doc->FindCompById(id)->roomManager.outputs[0]->name, CRMAusgang::DefaultName(0));
    // The mark is part of what an undo restores. If it stayed set, the device would have a load
    // pending for a change that no longer exists.
    EXPECT_EQ(doc->FindCompById(id)->pendingMask, 0u);
    ASSERT_EQ(RedoSteps(TestServices(), 1), 1);
    EXPECT_EQ(doc->FindCompById(id)->roomManager.outputs[0]->name, "Licht");
    // Redo brings the name and the mark back together, so the change is pending again.
    EXPECT_EQ(doc->FindCompById(id)->pendingMask, loadblocks::kParameters);
}

}  // namespace

}  // namespace rm_sheet_test
