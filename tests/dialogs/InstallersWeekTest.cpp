// An installer's week: a device read in from the simulated gateway on Monday, the project saved,
// opened again on Tuesday, one field changed in the device's window, "Änderungen laden...". What
// the project file's records do not keep but a load writes (the router's WH factor, the
// Divo-Zovavez's low-battery beeper, the device's own serial number in the sample case) comes
// back from what the file keeps: the device gets only the change.

#include <QCheckBox>
#include <QLineEdit>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "app/DocCommands.h"
#include "dialogs/CelvanaRouterDlg.h"
#include "dialogs/DeviceDialog.h"
#include "images/ParameterImage.h"
#include "images/RoomManagerImage.h"
#include "model/LoadBlocks.h"
#include "roommanager/RoomManagerVersions.h"
#include "rmpages/PropPageRMSicherheitAllg.h"
#include "support/qt/WeekFixture.h"
#include "ui/PropertySheet.h"

namespace installers_week_test {

namespace {

using namespace roundtrip;

constexpr int kRouter = 69;
constexpr int kSwitchingActuator = 16;

class InstallersWeek : public WeekFixture {
protected:
    CDocCommands& Commands() {
        return *static_cast<CDocCommands*>(app->Router().Target(CommandRouter::Document));
    }

};

// The router read in with WH factor 100 and delay factor 20: after a save and an opening its
// window shows 100; a changed delay factor reaches the device alone. A WH factor typed, saved
// before the load and opened again reaches the device as typed.
TEST_F(InstallersWeek, TheRoutersWhFactorComesBackFromTheDevicesImage) {
    const std::uint32_t serial = nextSerial++;
    Bytes memory(kMemoryBytes, 0);
    PutLittleEndian(memory, imageaddr::kDelayClass, 1340, 2);  // class 32, which the load leaves alone
    PutLittleEndian(memory, 222, 20, 2);
    PutLittleEndian(memory, 224, 1000, 2);
    PutLittleEndian(memory, 226, 100, 2);
    AddDevice(serial, kRouter, LayoutVersions(kRouter).back(), memory);
    ASSERT_EQ(ReadIn(serial, kRouter).celvanaRouter.whFactor, 100);
    ASSERT_EQ(readResult, 1);
    CComp& router = SaveAndReopen(serial);
    const auto type = [&](CCelvanaRouterDlg::ControlId field, const char* text, const char* shown) {
        ASSERT_TRUE(OpenFromPlan(router, false, [&](Dialog& window) {
            EXPECT_EQ(window.Control<QLineEdit>(CCelvanaRouterDlg::kWhFactor)->text(),
                      QString::fromLatin1(shown));
            window.Control<QLineEdit>(field)->setText(QString::fromLatin1(text));
            PressOk(window);
        }));
    };
    type(CCelvanaRouterDlg::kDelayFactor, "21", "100");
    Bytes before = MemoryOf(serial);
    LoadChanges();
    EXPECT_EQ(Changes(before, MemoryOf(serial)), std::vector<std::string>{"222: 20 -> 21"});

    type(CCelvanaRouterDlg::kWhFactor, "150", "100");
    CComp& again = SaveAndReopen(serial);
    EXPECT_EQ(again.celvanaRouter.whFactor, 150);
    before = MemoryOf(serial);
    LoadChanges();
    EXPECT_EQ(Changes(before, MemoryOf(serial)), std::vector<std::string>{"226: 100 -> 150"});
}

// The Divo-Zovavez read in with the beeper on a weak battery on: after a save and an opening,
// "Kunde darf Code ändern" changed on the same page reaches the device alone.
TEST_F(InstallersWeek, TheLowBatteryBeeperComesBackFromTheDevicesImage) {
    for (const int type : {26, 67}) {
        SCOPED_TRACE("type " + std::to_string(type));
        const std::uint32_t serial = nextSerial++;
        Bytes memory(kMemoryBytes, 0);
        constexpr std::size_t kSecurityGeneral = 19800;
        memory[kSecurityGeneral] = 1;       // in use
        memory[kSecurityGeneral + 1] = 20;  // armed by an input: the sheet shows the page
        memory[kSecurityGeneral + 38] = 1;
        const int version = RoomManagerGates(type).back();
        ASSERT_GE(version, rm_version::kSecurity);
        AddDevice(serial, type, version, memory);
        ReadIn(serial, type);
        ASSERT_EQ(readResult, 1);
        CComp& rm = SaveAndReopen(serial);
        EXPECT_EQ(rm.roomManager.securityGeneral.lowBatteryBeeper, 1);
        bool found = false;
        ASSERT_TRUE(OpenFromPlan(rm, false, [&](Dialog& window) {
            auto& sheet = static_cast<PropertySheet&>(window);
            for (int i = 0; i < sheet.PageCount() && !found; ++i) {
                auto* page = dynamic_cast<CPropPageRMSicherheitAllg*>(sheet.Page(i));
                if (!page || !sheet.SetActivePage(i)) continue;
                found = true;
                EXPECT_TRUE(page->Control<QCheckBox>(CPropPageRMSicherheitAllg::kLowBatteryBeeper)
                                ->isChecked());
                page->Control<QCheckBox>(CPropPageRMSicherheitAllg::kCodeChangeable)->click();
            }
            PressOk(window);
        }));
        ASSERT_TRUE(found) << "no page of the security settings";
        const Bytes before = MemoryOf(serial);
        LoadChanges();
        const Bytes after = MemoryOf(serial);
        EXPECT_EQ(after[kSecurityGeneral + 38], 1) << "the beeper";
        EXPECT_EQ(after[kSecurityGeneral + 15], 1) << "the code changeable";
        // The record's other bytes stay, but for those the builder sets by its own rule (its
        // use byte follows the security inputs in use).
        const std::vector<std::size_t> ruled = RoomManagerRuleBytes(rm);
        for (const std::string& change : Changes(before, after)) {
            const std::size_t at = std::stoul(change);
            if (at < kSecurityGeneral || at >= kSecurityGeneral + 40) continue;
            if (std::find(ruled.begin(), ruled.end(), at) != ruled.end()) continue;
            EXPECT_EQ(at, kSecurityGeneral + 15) << change;
        }
        Forget(rm);
    }
}

// A device put into the sample case, saved, opened again and taken out gets its own serial
// number back, not 0: every type the read-in takes, at its last layout version.
TEST_F(InstallersWeek, ADeviceTakenOutOfTheSampleCaseAfterAnOpeningKeepsItsSerialNumber) {
    for (const int type : SweptTypes()) {
        SCOPED_TRACE("type " + std::to_string(type));
        const std::uint32_t serial = nextSerial++;
        Bytes memory(kMemoryBytes, 0);
        PutLittleEndian(memory, imageaddr::kSampleSerial, serial, 4);
        AddDevice(serial, type, LayoutVersions(type).back(), memory);
        ReadIn(serial, type);
        ASSERT_EQ(readResult, 1);
        Commands().CreateSampleCase(1);
        doc->deferredLoadRequest = 0;  // loaded on site, after the week
        CComp& inCase = SaveAndReopen(serial);
        EXPECT_EQ(inCase.sampleSlot, 1);
        Commands().CreateSampleCase(0);
        // A device told to take serial number 0 would never answer the load again.
        ASSERT_EQ(doc->FindCompById(serial)->sampleSerial, static_cast<std::int32_t>(serial));
        ASSERT_TRUE(IdleUntilLoaded());
        LoadChanges();
        EXPECT_EQ(sim::GetLE(MemoryOf(serial).data() + imageaddr::kSampleSerial, 4), serial)
            << "the serial number the device takes";
        Forget(*doc->FindCompById(serial));
    }
}

// "Fertigungsdaten schreiben" after an opening writes the sample-case block as the device holds
// it, its own serial number included.
TEST_F(InstallersWeek, ProductionDataWrittenAfterAnOpeningKeepTheDevicesOwnSerialNumber) {
    for (const int type : {kSwitchingActuator, kRouter}) {
        SCOPED_TRACE("type " + std::to_string(type));
        const std::uint32_t serial = nextSerial++;
        Bytes memory(kMemoryBytes, 0);
        PutLittleEndian(memory, imageaddr::kDelayClass, 1340, 2);
        PutLittleEndian(memory, imageaddr::kOwnSerial, serial, 4);
        AddDevice(serial, type, LayoutVersions(type).back(), memory);
        ReadIn(serial, type);
        ASSERT_EQ(readResult, 1);
        CComp& opened = SaveAndReopen(serial);
        const Bytes before = MemoryOf(serial);
        DeviceMenuCommand(opened, QString::fromUtf8("Fertigungsdaten schreiben"));
        ASSERT_TRUE(IdleUntilLoaded());
        EXPECT_EQ(Changes(before, MemoryOf(serial)), std::vector<std::string>{});
        Forget(*doc->FindCompById(serial));
    }
}

}  // namespace

}  // namespace installers_week_test
