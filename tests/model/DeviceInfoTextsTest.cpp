// The texts of the plan's device commands: the version check's outcome, the information text of
// a component and the delete warning.

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "model/Comp.h"
#include "model/DeviceInfoTexts.h"
#include "model/LoadBlocks.h"
#include "platform/Ui.h"
#include "support/ScriptedUi.h"
#include "support/TestServices.h"

namespace {

// Pins the exact wording and layout of three kinds of device text: the result of a version check,
// the information dump of a component and the question asked before deleting. For the dump, the
// fixture keeps a small plan of components and hands BuildDeviceInfoText a lookup into it, so
// addresses turn into names where the plan knows them. The delete tests cover the text alone and
// then the message box that shows it, answered by a scripted UI.
constexpr std::uint32_t kInterfaceId = 0x30000;
constexpr std::uint32_t kActuatorId = 0x30001;
constexpr std::uint32_t kInputId = 0x30002;
// Never added to the plan, so the lookup returns null for it and the text has to manage without a
// name.
constexpr std::uint32_t kUnknownId = 0x3abcd;

// Outcomes 0 to 4 have a text, and 5, the first number beyond them, gives an empty one. The
// version argument appears for outcome 2 alone.
TEST(VersionCheckText, OneTextPerOutcomeTheChangedOneWithTheVersionRead) {
    EXPECT_EQ(VersionCheckText(0, ""), "Versionsprüfung wurde nicht durchgeführt (kein Gateway)");
    EXPECT_EQ(VersionCheckText(1, ""), "Versionsprüfung nicht erfolgreich (keine Antwort)");
    EXPECT_EQ(VersionCheckText(2, "V37b"),
              "Versionsprüfung ACHTUNG (Version geändert: V37b)\nGerät sollte neu eingelesen "
              "werden damit der volle Funktionsumfang genutzt werden kann");
    EXPECT_EQ(VersionCheckText(3, ""), "Versionsprüfung OK (keine Versionsänderung)");
    EXPECT_EQ(VersionCheckText(4, ""), "Versionsprüfung wurde nicht durchgeführt (virt. Gerät)");
    EXPECT_EQ(VersionCheckText(5, ""), "");
}

class DeviceInfoTextTest : public ::testing::Test {
protected:
    // The plan owns the component, and the returned reference stays valid while its id remains in
    // the map. Adding the same id twice would destroy the first component and leave earlier
    // references dangling.
    CComp& Add(int type, std::uint32_t id, const char* name) {
        auto comp = std::make_unique<CComp>(TestServices(), type, id, true, 0);
        comp->name = name;
        // Taken before the move, which leaves comp null; the object itself stays where it is on
        // the heap.
        CComp& c = *comp;
        plan[id] = std::move(comp);
        return c;
    }
    std::string Text(const CComp& comp, int planIndex = 2, int projectIndex = 0) {
        return BuildDeviceInfoText(
            comp,
            [this](std::uint32_t id) -> const CComp* {
                // Uses find because operator[] would insert an empty entry for an unknown id.
                const auto it = plan.find(id);
                return it != plan.end() ? it->second.get() : nullptr;
            },
            planIndex, projectIndex);
    }

    std::map<std::uint32_t, std::unique_ptr<CComp>> plan;
};

TEST_F(DeviceInfoTextTest, AComponentWithAllThreeTables) {
    CComp& eci = Add(70, kInterfaceId, "Netzknoten");
    Add(16, kActuatorId, "Licht");
    Add(19, kInputId, "Taster");
    eci.pendingMask = (loadblocks::kParameters | loadblocks::kDataPointList);
    eci.readMask = loadblocks::kAll;
    // The arguments after the slot are next hop, target, target channel and flags. The asserts
    // matter because slot 2 is dereferenced right afterwards.
    ASSERT_TRUE(eci.SetTarget(TestState(), 0, kActuatorId, kActuatorId, 0, 0x04));
    ASSERT_TRUE(eci.SetTarget(TestState(), 2, kUnknownId, kInputId, 1, 0));
    eci.targetEntries[2]->Flags = 0x80;  // a slot marked empty keeps its addresses
    eci.AppendSensorEntry(kInputId, 1, 5)->Flags = 0x4081;
    // back() is still the entry for kInputId here; after the next append it would be the other
    // one. Funktion[0] is printed as F1.
    eci.sensorEntries.back()->Funktion[0] = 15;
    eci.AppendSensorEntry(kUnknownId, 0, 7)->Flags = 0x2000;
    // The destination 0x3ffff is not in the plan and is printed as a bare hex number. The source
    // channel is a plain 1 here, while the sensor lines add its name, "1 (Kanal B)".
    ASSERT_TRUE(eci.AddRoutingEntry(kInputId, 1, kActuatorId, 0x3ffff, 0, 0x11));

    // An unknown address reads differently by place: "---" as a next hop, the hex id 3abcd as a
    // sensor. The slot flagged 0x80 is still listed, but indented. Modified prints pendingMask and
    // Valid prints readMask.
    EXPECT_EQ(Text(eci),
              "Targets:\n"
              "Channel 0 (DP: 0): Next=Licht, Target=Licht (0), Status=0x04\n"
              "   Channel 2 (DP: 1): Next=---, Target=Taster (1 (Kanal B)), Status=0x80\n"
              "\n"
              "Sensors:\n"
              "Sensor=Taster (1 (Kanal B)), Status=0x4081 (GMR), F1=15, F2=0, F3=0, F4=0, "
              "ChannelAktor=5 (DP: 5)\n"
              "Sensor=3abcd (0), Status=0x2000, F1=0, F2=0, F3=0, F4=0, ChannelAktor=7 (DP: 7)\n"
              "\n"
              "Routing:\n"
              "Taster (1) => 3ffff, Next=Licht, Status=0x11\n"
              "\nModified:0x08000020 \nValid:0x3ffffff8"
              "\n\nCompIndex=2,0\n");
}

TEST_F(DeviceInfoTextTest, AComponentWithoutTablesShowsOnlyItsMasksAndIndexes) {
    CComp& remote = Add(56, kInterfaceId, "Alarm");
    remote.targetEntries.clear();
    CComp& unknown = Add(40, kActuatorId, "?");
    // Guards the premise: if type 40 ever gained a table, the exact text below would fail for an
    // unrelated reason.
    ASSERT_FALSE(unknown.HasTargetTable() || unknown.HasSensorTable() || unknown.HasRoutingTable());
    unknown.pendingMask = 0;
    unknown.readMask = (loadblocks::kReceptionTable | loadblocks::kLockTimes |
                        loadblocks::kStatusRequest | loadblocks::kFlashLock);
    // Without tables the text begins directly with the line break before Modified. The four flags
    // add up to 0x02890000, and the indexes are printed as passed, -1 included.
    EXPECT_EQ(Text(unknown, -1, 3), "\nModified:0x00000000 \nValid:0x02890000\n\nCompIndex=-1,3\n");
    // A target table without an occupied slot still has its heading.
    EXPECT_EQ(Text(remote).rfind("Targets:\n\n\nModified:", 0), 0u);
}

// Bits 1, 2 and 4 stand for connections, routing table entries and use as a router. With all three
// set the router line replaces the routing table line, which appears when bit 2 comes without bit
// 4.
TEST(DeleteWarning, SingularTextsNameTheDeviceAndOnlyTheWeightiestRouterLineShows) {
    CComp comp(TestServices(), 16, kActuatorId, true, 0);
    comp.name = "Licht";
    EXPECT_EQ(DeleteWarningText(&comp, 1 | 2 | 4),
              "Wenn Sie 'Licht' löschen hat das folgende Auswirkungen:\n\n"
              "* Bestehende Verbindungen mit dem Gerät werden in allen Geräten gelöscht.\n"
              "* Dieses Gerät wird als Router verwendet. Die Übertragungswege müssen danach neu "
              "berechnet werden.\n"
              "\n\nWollen Sie das Gerät nun löschen?");
    EXPECT_EQ(DeleteWarningText(&comp, 2),
              "Wenn Sie 'Licht' löschen hat das folgende Auswirkungen:\n\n"
              "* Es gibt Einträge in Routingtabellen für dieses Gerät. Diese Einträge werden "
              "gelöscht.\n"
              "\n\nWollen Sie das Gerät nun löschen?");
}

// A null component selects the plural wording. Bit 0x20 suppresses the lines of both 4 and 2, so a
// single bullet remains.
TEST(DeleteWarning, PluralTextsForTheSelectionWithTheManualRoutingLineFirst) {
    EXPECT_EQ(DeleteWarningText(nullptr, 0x20 | 4 | 2),
              "Wenn Sie die gewählten Geräte löschen hat das folgende Auswirkungen:\n\n"
              "* Eines dieser Geräte wird als Router für ein manuelles Routing verwendet. Die "
              "Übertragungswege müssen danach neu berechnet werden, dadurch verlieren alle "
              "manuellen Routings, die diesen Router verwenden oder die solch einer "
              "Gruppenschaltung angehören, ihr manuelles Routing.\n"
              "\n\nWollen Sie die Geräte nun löschen?");
}

// Each answer is queued before its question. The boxes are opened through UiOf(TestServices()) and
// still have to arrive in ui.calls, so the scripted UI must be the one installed there.
TEST(DeleteWarning, OnlyYesConfirmsAndTheCaptionIsTheDevicesNameOrEmpty) {
    ScriptedUi ui;
    CComp comp(TestServices(), 16, kActuatorId, true, 0);
    comp.name = "Licht";
    ui.Answer(IDYES);
    EXPECT_TRUE(AskDeleteDevices(UiOf(TestServices()), &comp, 1));
    ui.Answer(IDNO);
    EXPECT_FALSE(AskDeleteDevices(UiOf(TestServices()), nullptr, 1));
    // Stops the test before calls[0] and calls[1] are indexed if a box was not shown.
    ASSERT_EQ(ui.calls.size(), 2u);
    EXPECT_EQ(ui.calls[0].caption, "Licht");
    EXPECT_EQ(ui.calls[0].type, static_cast<unsigned>(MB_YESNO | MB_ICONQUESTION));
    EXPECT_EQ(ui.calls[0].text, DeleteWarningText(&comp, 1));
    EXPECT_EQ(ui.calls[1].caption, "");
}

}  // namespace
