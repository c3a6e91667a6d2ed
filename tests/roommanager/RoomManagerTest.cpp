#include <gtest/gtest.h>

#include <functional>

#include "roommanager/RoomManager.h"
#include "roommanager/RoomManagerTestUtil.h"
#include "roommanager/ScopedSettings.h"

namespace room_manager_test {

using namespace rmconf;

namespace {

struct ArrayCount {
    const char* name;
    std::function<std::size_t(const CRoomManager&)> size;
    std::size_t count;
};

const std::vector<ArrayCount>& DefaultCounts() {
    static const std::vector<ArrayCount> counts = {
        {"outputs", [](const CRoomManager& c) { return c.outputs.size(); }, 10},
        {"inputs", [](const CRoomManager& c) { return c.inputs.size(); }, 10},
        {"rooms", [](const CRoomManager& c) { return c.rooms.size(); }, 6},
        {"shading groups", [](const CRoomManager& c) { return c.shadingGroups.size(); }, 6},
        {"time switches", [](const CRoomManager& c) { return c.timeSwitches.size(); }, 3},
        {"ventilation", [](const CRoomManager& c) { return c.ventilations.size(); }, 1},
        {"logic links", [](const CRoomManager& c) { return c.logicLinks.size(); }, 5},
        {"scenes", [](const CRoomManager& c) { return c.scenes.size(); }, 5},
        {"security inputs", [](const CRoomManager& c) { return c.securityInputs.size(); }, 10},
        {"window contacts", [](const CRoomManager& c) { return c.windowContacts.size(); }, 3},
        {"smoke inputs", [](const CRoomManager& c) { return c.smokeInputs.size(); }, 5},
        {"energy inputs", [](const CRoomManager& c) { return c.energyInputs.size(); }, 5},
        {"alarms", [](const CRoomManager& c) { return c.alarms.size(); }, 3},
        {"text templates", [](const CRoomManager& c) { return c.textTemplates.size(); }, 3},
    };
    return counts;
}

void ExpectDefaultCounts(const CRoomManager& c) {
    for (const ArrayCount& a : DefaultCounts()) EXPECT_EQ(a.size(c), a.count) << a.name;
}

void ExpectVar(const CRMVar& var, int kind, int index, int sub) {
    EXPECT_EQ(var.kind, kind);
    EXPECT_EQ(var.index, index);
    EXPECT_EQ(var.sub, sub);
}

}  // namespace

TEST(RoomManager, NewConfigurationHasDefaultSettingsAndNoElements) {
    const CRoomManager c;
    for (const ArrayCount& a : DefaultCounts()) EXPECT_EQ(a.size(c), 0u) << a.name;

    EXPECT_EQ(c.operatorCode, 9157);
    EXPECT_EQ(c.backlightSeconds, 30);
    EXPECT_EQ(c.displayPageMask, 2047);
    EXPECT_EQ(c.characterSet, 255);
    EXPECT_EQ(c.archiveChannel, 1);
    EXPECT_EQ(c.furtherFunctions, 0);
    EXPECT_TRUE(c.versionText.empty());
    EXPECT_EQ(c.softwareVersion, (std::array<std::int32_t, 4>{0, 0, 0, 0}));
    EXPECT_EQ(c.hardwareVersion, (std::array<std::int32_t, 5>{0, 0, 0, 0, 0}));
    ExpectVar(c.additionalDisplay1, CRMVar::kFixedValue, 0, 0);
    ExpectVar(c.additionalDisplay2, CRMVar::kFixedValue, 0, 0);
}

TEST(RoomManager, OperatorCodeIsAProgramSetting) {
    rmtest::ScopedSettings settings;
    settings.store.SetInt("RM-Bedienercode", 2468);
    EXPECT_EQ(CRoomManager(DefaultCodes(settings.store)).operatorCode, 2468);
}

TEST(RoomManager, DefaultElementsAreNumberedFromOne) {
    const auto c = NewDivoZovavez();
    ExpectDefaultCounts(*c);
    EXPECT_EQ(c->outputs[9]->name, "Ausgang 10");
    EXPECT_EQ(c->inputs[0]->name, "Eingang 1");
    EXPECT_EQ(c->rooms[5]->name, "Raum 6");
    EXPECT_EQ(c->shadingGroups[5]->name, "Gruppe 6");
    EXPECT_EQ(c->timeSwitches[2]->name, "Schaltuhr 3");
    EXPECT_EQ(c->ventilations[0]->name, "Lüftung 1");
    EXPECT_EQ(c->logicLinks[4]->name, "Logik 5");
    EXPECT_EQ(c->scenes[4]->name, "Szene 5");
    EXPECT_EQ(c->securityInputs[9]->name, "Sicherheit 10");
    EXPECT_EQ(c->windowContacts[2]->openText, "offen");
    EXPECT_EQ(c->smokeInputs[4]->name, "Rauchmelder 5");
    EXPECT_EQ(c->energyInputs[1]->name, "Energie 2");
    EXPECT_EQ(c->textTemplates[2]->name, "Textvorlage 3");
    EXPECT_EQ(c->alarms[2]->firstWaitingSeconds, 300);
}

TEST(RoomManager, CreatingDefaultsAppendsAndFillingUpTopsUp) {
    CRoomManager c;
    c.rooms.push_back(std::make_unique<CRMRaum>(0));
    c.rooms[0]->name = "Küche";
    c.FillUpDefaultObjects();
    ExpectDefaultCounts(c);
    EXPECT_EQ(c.rooms[0]->name, "Küche");
    EXPECT_EQ(c.rooms[1]->name, "Raum 2");

    // Appending to full arrays doubles them; the new elements count from 1 again.
    c.CreateDefaultObjects();
    EXPECT_EQ(c.rooms.size(), 12u);
    EXPECT_EQ(c.rooms[6]->name, "Raum 1");

    // Filling up never removes elements.
    c.FillUpDefaultObjects();
    EXPECT_EQ(c.rooms.size(), 12u);
}

TEST(RoomManager, SetAllChangedMarksEveryFlag) {
    const auto c = NewDivoZovavez();
    EXPECT_TRUE(SetFlags(*c).empty());
    c->SetAllChanged();
    for (const auto& [name, value] : ChangedFlags(*c)) EXPECT_EQ(value, 1) << name;
}

TEST(RoomManager, SetAllChangedLeavesElementsBeyondTheDeviceCapacityOfFixedArrays) {
    // Twice the default elements: the arrays of fixed capacity are marked up to their count,
    // rooms, shading groups, logic links, scenes and energy inputs element by element.
    CRoomManager c;
    c.CreateDefaultObjects();
    c.CreateDefaultObjects();
    c.SetAllChanged();

    std::vector<std::string> unmarked;
    for (const auto& [name, value] : ChangedFlags(c)) {
        if (value == 0) unmarked.push_back(name);
    }
    std::vector<std::string> expected;
    auto beyond = [&](const std::string& name, int first, int end, bool programme = false) {
        for (int i = first; i < end; ++i) {
            expected.push_back(name + " " + std::to_string(i));
            if (programme) expected.push_back(name + " " + std::to_string(i) + " programme");
        }
    };
    beyond("output", 10, 20);
    beyond("input", 10, 20);
    beyond("timeSwitch", 3, 6, true);
    beyond("ventilation", 1, 2, true);
    beyond("security", 10, 20);
    beyond("windowContact", 3, 6);
    beyond("smoke", 5, 10);
    beyond("alarm", 3, 6);
    beyond("template", 3, 6);
    EXPECT_EQ(unmarked, expected);
}

TEST(RoomManager, CopyIsDeepAndKeepsItsOwnArchiveBuffer) {
    const auto source = CustomisedDivoZovavez();
    source->archiveState = 3;
    source->archiveExportRequest = 1;
    source->archiveChannel = 4;
    source->archiveValueC = 5;
    source->archiveValueD = 6;
    source->archiveFileName = "/tmp/archiv.txt";
    source->securityGeneral.lowBatteryBeeper = 1;  // not in the record, but copied
    source->energyArchive[7] = 0x11;
    source->SetAllChanged();

    CRoomManager target;
    target.CreateDefaultObjects();
    target.CreateDefaultObjects();  // the copy replaces what the target held
    target.energyArchive[7] = 0x22;
    target.CopyFrom(*source);

    EXPECT_EQ(Hex(RecordBytes(target)), Hex(RecordBytes(*source)));
    ExpectDefaultCounts(target);
    EXPECT_EQ(ChangedFlags(target), ChangedFlags(*source));
    EXPECT_EQ(target.archiveState, 3);
    EXPECT_EQ(target.archiveExportRequest, 1);
    EXPECT_EQ(target.archiveChannel, 4);
    EXPECT_EQ(target.archiveValueC, 5);
    EXPECT_EQ(target.archiveValueD, 6);
    EXPECT_EQ(target.archiveFileName, "/tmp/archiv.txt");
    EXPECT_EQ(target.securityGeneral.lowBatteryBeeper, 1);
    EXPECT_EQ(target.energyArchive[7], 0x22);

    // Nothing is shared: editing the source leaves the copy alone.
    const Bytes copied = RecordBytes(target);
    source->rooms[0]->name = "geändert";
    source->logicLinks[4]->operand2.index = 0;
    source->presenceSimulation.timeProgramme.Range(0, 0).Set(1, 0, 2, 0);
    EXPECT_NE(target.rooms[0].get(), source->rooms[0].get());
    EXPECT_EQ(Hex(RecordBytes(target)), Hex(copied));
}

TEST(RoomManager, CopyOntoItselfKeepsEverything) {
    const auto c = CustomisedDivoZovavez();
    const Bytes before = RecordBytes(*c);
    c->CopyFrom(*c);
    EXPECT_EQ(Hex(RecordBytes(*c)), Hex(before));
}

TEST(RoomManager, ResetRestoresFactoryStateButKeepsModemAndEnergySettings) {
    const auto c = CustomisedDivoZovavez();
    c->presenceSimulation.release = CRMVar(CRMVar::kFlag, 1, 1);
    c->rooms.pop_back();
    c->outputs.push_back(std::make_unique<CRMAusgang>(10));

    c->Reset(DefaultCodes::Bare());

    ExpectDefaultCounts(*c);
    EXPECT_EQ(c->operatorCode, 9157);
    EXPECT_EQ(c->backlightSeconds, 30);
    EXPECT_TRUE(c->versionText.empty());
    EXPECT_EQ(c->outputs[9]->name, "Ausgang 10");
    EXPECT_EQ(c->rooms[5]->heatingComfort, 220);
    ExpectVar(c->additionalDisplay1, CRMVar::kFixedValue, 0, 0);
    EXPECT_EQ(c->presenceSimulation.secondValue, 15);
    EXPECT_EQ(c->presenceSimulation.release.kind, CRMVar::kNone);
    EXPECT_EQ(c->securityGeneral.securityCode, 9173);
    EXPECT_EQ(c->smokeGeneral.actionMinutes, 3);

    EXPECT_EQ(c->energyGeneral.value46, 7);
    EXPECT_EQ(c->modemSettings.smsPerDay, 77);
    EXPECT_EQ(c->phoneData.version, 3);
    EXPECT_EQ(c->callSettings.duration, 45);
}

TEST(RoomManager, FurtherFunctionsAreInUseWithAnEnabledLinkSceneOrPresenceRelease) {
    struct Case {
        const char* name;
        std::function<void(CRoomManager&)> edit;
        bool uses;
    };
    const Case cases[] = {
        {"defaults", [](CRoomManager&) {}, false},
        {"link named but disabled",
         [](CRoomManager& c) { c.logicLinks[1]->operand1 = CRMVar(CRMVar::kInput, 0, 1); }, false},
        {"further functions flag alone", [](CRoomManager& c) { c.furtherFunctions = 1; }, false},
        {"third link enabled", [](CRoomManager& c) { c.logicLinks[2]->inUse = 1; }, true},
        {"last scene enabled", [](CRoomManager& c) { c.scenes[4]->inUse = 1; }, true},
        {"presence released by a flag",
         [](CRoomManager& c) { c.presenceSimulation.release.kind = CRMVar::kFlag; }, true},
    };
    for (const Case& k : cases) {
        const auto c = NewDivoZovavez();
        k.edit(*c);
        EXPECT_EQ(c->UsesFurtherFunctions(), k.uses) << k.name;
    }
}

TEST(RoomManager, DeviceChannelUseFollowsEveryReference) {
    using Edit = std::function<void(CRoomManager&)>;
    const auto allInUse = [](int) { return true; };
    const CRoomManager::DataPointInUse noneInUse;
    struct Case {
        const char* name;
        Edit edit;
        int kind;
        int index;
        CRoomManager::DataPointInUse inUse;
        bool used;
    };
    const Case cases[] = {
        {"kind 0 never counts, though unset references are kind 0", [](CRoomManager&) {}, 0, 0,
         allInUse, false},
        {"additional displays show fixed value 0", [](CRoomManager&) {}, 120, 0, noneInUse, true},
        {"nothing refers to output 3", [](CRoomManager&) {}, 10, 3, allInUse, false},
        {"presence release",
         [](CRoomManager& c) { c.presenceSimulation.release = CRMVar(10, 3, 1); }, 10, 3, noneInUse,
         true},
        {"any index matches",
         [](CRoomManager& c) { c.presenceSimulation.release = CRMVar(10, 3, 1); }, 10, -1,
         noneInUse, true},
        {"another index does not",
         [](CRoomManager& c) { c.presenceSimulation.release = CRMVar(10, 3, 1); }, 10, 4, noneInUse,
         false},
        {"disabled logic link", [](CRoomManager& c) { c.logicLinks[1]->target = CRMVar(40, 1, 0); },
         40, 1, noneInUse, false},
        {"enabled logic link's target",
         [](CRoomManager& c) {
             c.logicLinks[1]->target = CRMVar(40, 1, 0);
             c.logicLinks[1]->inUse = 1;
         },
         40, 1, noneInUse, true},
        {"disabled scene", [](CRoomManager& c) { c.scenes[3]->actions[5] = CRMVar(40, 2, 1); }, 40,
         2, noneInUse, false},
        {"enabled scene's last action",
         [](CRoomManager& c) {
             c.scenes[3]->actions[5] = CRMVar(40, 2, 1);
             c.scenes[3]->inUse = 1;
         },
         40, 2, noneInUse, true},
        {"enabled scene's release",
         [](CRoomManager& c) {
             c.scenes[0]->release = CRMVar(20, 7, 1);
             c.scenes[0]->inUse = 1;
         },
         20, 7, noneInUse, true},
        {"security alarm output",
         [](CRoomManager& c) { c.securityGeneral.references[2] = CRMVar(10, 7, 0); }, 10, 7,
         noneInUse, true},
        {"energy range output while ranges inactive", [](CRoomManager&) {}, 30, 3, allInUse, false},
        {"energy range output with active ranges",
         [](CRoomManager& c) { c.energyGeneral.value56 = 1; }, 30, 3, allInUse, true},
        {"energy range output without any energy input in use",
         [](CRoomManager& c) { c.energyGeneral.value56 = 1; }, 30, 3, noneInUse, false},
        {"reference of an energy input in use",
         [](CRoomManager& c) { c.energyInputs[2]->reference = CRMVar(10, 5, 0); }, 10, 5,
         [](int n) { return n == 202; }, true},
        {"reference of an energy input not in use",
         [](CRoomManager& c) { c.energyInputs[2]->reference = CRMVar(10, 5, 0); }, 10, 5,
         [](int n) { return n == 196; }, false},
        {"enabled alarm's condition object",
         [](CRoomManager& c) {
             c.alarms[1]->enabled = 1;
             c.alarms[1]->selections = {40, 2, 0, 0, 0};
         },
         40, 2, noneInUse, true},
        {"disabled alarm",
         [](CRoomManager& c) {
             c.alarms[1]->selections = {40, 2, 0, 0, 0};
         },
         40, 2, noneInUse, false},
        {"only the first three alarms count",
         [](CRoomManager& c) {
             c.alarms.push_back(std::make_unique<CRMBluetoothAlarm>());
             c.alarms[3]->enabled = 1;
             c.alarms[3]->selections = {40, 2, 0, 0, 0};
         },
         40, 2, noneInUse, false},
        {"shading group release",
         [](CRoomManager& c) { c.shadingGroups[5]->release = CRMVar(20, 4, 0); }, 20, 4, noneInUse,
         true},
        {"second additional display",
         [](CRoomManager& c) { c.additionalDisplay2 = CRMVar(131, 5, 0); }, 131, 5, noneInUse,
         true},
    };
    for (const Case& k : cases) {
        const auto c = NewDivoZovavez();
        k.edit(*c);
        EXPECT_EQ(c->IsDeviceChannelUsed(k.kind, k.index, k.inUse), k.used) << k.name;
    }
}

TEST(RoomManager, ReferenceIsValidForValueOutputsAndInputsAndMeasuredValues) {
    const auto c = NewDivoZovavez();
    c->outputs[4]->analog = 1;
    c->inputs[2]->analog = 1;
    struct Case {
        CRMVar var;
        bool valid;
    };
    const Case cases[] = {
        {{10, 3, 0}, false},   // a switching output
        {{10, 4, 0}, true},    // an output that carries a value
        {{10, -1, 0}, false},  // no such output
        {{10, 10, 0}, false}, {{20, 2, 0}, true},  {{20, 3, 0}, false},  {{120, 99, 0}, true},
        {{130, 0, 0}, true},  {{131, 0, 0}, true}, {{132, -1, 0}, true}, {{40, 0, 0}, false},
        {{30, 0, 0}, false},  {{0, 0, 0}, false},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(c->IsValidReference(k.var), k.valid) << k.var.kind << "/" << k.var.index;
    }
}

}  // namespace room_manager_test
