#pragma once
// A device on the simulated gateway for the device-value sweep: read in from a memory of zeros
// (as a factory-fresh device is), a sensor linked to it where it keeps a sensor table (its slots
// show their fields then), loaded, and read in again: that is where every walk starts and what
// it is put back to.

#include <iostream>
#include <memory>
#include <string>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "DeviceValueSweep.h"
#include "comm/DeviceLoader.h"
#include "model/LoadBlocks.h"
#include "model/RoomManagerDataPoints.h"
#include "roommanager/RMJalo.h"
#include "roommanager/RMLogik.h"
#include "roommanager/RoomManager.h"
#include "roommanager/RoomManagerObjects.h"
#include "roommanager/RoomManagerVersions.h"
#include "support/TestServices.h"
#include "ui/Commands.h"
#include "support/TestServices.h"

namespace devicevalue {

using untouched::Bytes;

class DeviceValueFixture : public roundtrip::RoundTripFixture {
protected:
    void SetUp() override {
        RoundTripFixture::SetUp();
        nextSerial = 0x31000;  // clear of the ids of devices placed on the plan only
        sensorId_ = Place(2, "Taster").id;
    }

    // Whether the plan offers the window for the type at the version, one that can take
    // something; what it cannot is printed.
    bool OffersWindow(int type, int version, bool oem, const std::string& what) const {
        namespace ds = devicesettings;
        if (oem) {
            const ds::OemRule* rule = ds::OemRuleOf(type);
            return rule && version >= rule->minVersion;
        }
        const ds::SettingsRule* rule = ds::SettingsRuleOf(type);
        if (!rule) return false;
        if (rule->form == ds::SettingsForm::DataPointView) {
            std::cout << "[ LEFT OUT ] " << what << ": shows the data points, takes nothing\n";
            return false;
        }
        if (version < rule->minVersion) {
            std::cout << "[ LEFT OUT ] " << what
                      << ": below the version whose OK the program takes\n";
            return false;
        }
        return true;
    }

    // A device of the type at the version on the gateway and the plan (one more for a group),
    // `connect` adding what its windows need from the project (marked for loading); false (and
    // said) when the read-in refuses it. The device's memory holds `memory` (zeros when empty).
    bool Prepare(int type, int version, const std::function<void(CComp&)>& connect = {},
                 const Bytes& memory = {}) {
        type_ = type;
        const std::uint32_t serial = nextSerial++;
        AddDevice(serial, type, version,
                  memory.empty() ? Bytes(roundtrip::kMemoryBytes, 0) : memory);
        if (targetSlots != 0) {
            sim.SetDeviceMemory(serial, imageaddr::kTargetSlots,
                                Bytes{static_cast<std::uint8_t>(targetSlots)});
        }
        CComp& first = ReadIn(serial, type);
        EXPECT_EQ(readResult, 1) << "read-in failed";
        if (readResult != 1 || first.badVersion != 0) {
            ADD_FAILURE() << "type " << type << " version " << version << " not read in";
            Forget(first);
            return false;
        }
        devices_.push_back({serial, {}, nullptr});
        if (connect) {
            connect(first);
        } else if (first.HasSensorTable() && first.AppendSensorEntry(sensorId_, 0, 0)) {
            first.pendingMask |= loadblocks::kSensorTable;
        }
        if (first.pendingMask != 0) LoadAndReadBack();
        devices_.back().memory = sim.DeviceMemory(serial, 0, roundtrip::kMemoryBytes);
        devices_.back().base = std::make_unique<CComp>(*Device(devices_.size() - 1));
        return true;
    }

    CComp* Device(std::size_t i = 0) const {
        return i < devices_.size() ? doc->FindCompById(devices_[i].serial) : nullptr;
    }

    // The entry of the device's context menu chosen as the user chooses it; `act` works on the
    // window it opens once that is up. False when the menu does not offer the entry or no window
    // came.
    bool OpenFromMenu(const QString& entry, const std::function<void(Dialog&, QWidget&)>& act) {
        CComp* comp = Device();
        if (!comp) return false;
        bool offered = false;
        PopupMenu::SetTrackHook(TestState(), [&](const PopupMenu& menu) {
            for (const PopupMenu::Entry& e : menu.Entries()) {
                if (!e.separator && e.enabled && e.text == entry) {
                    offered = true;
                    return e.id;
                }
            }
            return 0;
        });
        bool opened = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* window = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            if (!window || opened) return;
            opened = true;
            act(*window, *window);
            if (window->isVisible()) static_cast<QDialog*>(window)->reject();
        });
        poll.start(0);
        plan->ShowDeviceMenu(*comp, QPoint(comp->x + 10, comp->y + 10));
        poll.stop();
        PopupMenu::SetTrackHook(TestState(), {});
        return offered && opened;
    }

    // A window the device's menu opens, whose accepting button arms the load of the device: that
    // load runs first, then what else waits.
    Window MenuWindowOf(const std::string& what, const QString& entry) {
        Window window = WindowOf(what, false);
        window.open = [this, entry](int, const std::function<void(Dialog&, QWidget&)>& act) {
            return OpenFromMenu(entry, act);
        };
        window.loadAndReadBack = [this] {
            EXPECT_TRUE(IdleUntilLoaded());
            LoadAndReadBack();
        };
        return window;
    }

    // The device's window as the walk sees it.
    Window WindowOf(const std::string& what, bool oem) {
        return {what,
                [this, oem](int, const std::function<void(Dialog&, QWidget&)>& act) {
                    CComp* comp = Device();
                    if (!comp) return false;
                    return OpenFromPlan(*comp, oem, [&](Dialog& w) { act(w, w); });
                },
                [this] { return numbersweep::RecordAndMarks(Device()); },
                [this] { LoadAndReadBack(); },
                [this] { Restore(); },
                1,
                {},
                true,
                {}};
    }

    void SweepWindow(const std::string& what, bool oem) {
        Sweep sweep(WindowOf(what, oem), ui);
        sweep.Run();
        std::cout << "[ SWEPT ] " << what << ": " << sweep.FieldCount() << " number fields, "
                  << sweep.Loads() << " loads\n";
    }

    // "Änderungen laden...", then the devices' memories read in: afresh, or (`rereadBlocks`
    // set) those blocks read again into the project's device, as "Einlesen" reads a device whose
    // blocks are not known, so that what the project alone keeps stays.
    void LoadAndReadBack() {
        LoadChanges();
        for (std::size_t i = 0; i < devices_.size(); ++i) {
            CComp* comp = Device(i);
            if (comp && rereadBlocks != 0) {
                SetAbortRequested(TestState(), false);
                comp->readMask &= ~rereadBlocks;
                CDeviceLoader loader(*doc);
                readResult = loader.ReadComponent(*comp, true);
            } else {
                if (comp) Forget(*comp);
                ReadIn(devices_[i].serial, type_);
            }
            EXPECT_EQ(readResult, 1) << "read back failed";
        }
    }

    // The devices' memories and the project's records as the walk began.
    void Restore() {
        for (std::size_t i = 0; i < devices_.size(); ++i) {
            sim.SetDeviceMemory(devices_[i].serial, 0, devices_[i].memory);
            if (CComp* comp = Device(i)) Forget(*comp);
            doc->comps.push_back(std::make_unique<CComp>(*devices_[i].base));
        }
        app->Frame()->View()->UpdateAllViews();
    }

    void Discard() {
        for (std::size_t i = 0; i < devices_.size(); ++i) {
            if (CComp* comp = Device(i)) Forget(*comp);
        }
        devices_.clear();
    }

    // Devices on every data point that opens a page: every room, ventilation, operating-mode
    // switch-over, shading, time switches, inputs, outputs, security and smoke detectors, and an
    // energy input of each kind; the tables go to the device, so that the read-in brings them
    // back.
    void ConnectEveryRoomManagerPage(CComp& rm) {
        for (int point : {11, 30, 40, 50, 100, 120, 170, 180}) TargetDataPoint(rm, point);
        for (int room = 1; room < CRoomManager::kRooms; ++room) {
            TargetDataPoint(rm, rmpoints::kFirstRoomTemperature + room);
        }
        const std::pair<int, std::uint32_t> feeds[] = {{53, 0}, {54, 0}, {63, 0}, {62, 17}};
        for (int input = 0; input < static_cast<int>(std::size(feeds)); ++input) {
            const auto [type, channel] = feeds[input];
            const std::uint32_t sender = Place(type, "Energie " + std::to_string(input)).id;
            rm.AppendSensorEntry(sender, channel,
                                 static_cast<std::uint32_t>(RMEnergyInputNumber(input)));
        }
        rm.pendingMask |= loadblocks::kSensorTable | loadblocks::kTargetTable;
        rm.roomManager.furtherFunctions = 1;  // the presence, logic and scene pages
        ReleaseByValues(rm);
    }
    // From the full version on, a threshold and a fixed value compared with are typed, where a
    // release or a link compares with a room's temperature: the first shading group is released
    // by the second room's temperature, the first logic link compares it with a fixed value. The
    // walk sets each combo box to its first or last entry, where neither field shows, so the
    // device holds these from the start.
    static void ReleaseByValues(CComp& rm) {
        CRoomManager& m = rm.roomManager;
        if (m.SoftwareVersion() < rm_version::kFullCapacity) return;
        const CRMVar secondRoom(CRMVar::kRoomTemperature, 1, 0);
        if (CRMJalo* group = RMElement(m.shadingGroups, 0)) group->release = secondRoom;
        if (CRMLogik* link = RMElement(m.logicLinks, 0)) {
            link->inUse = 1;
            link->logicOperator = CRMLogik::kGreater;
            link->operand1 = secondRoom;
            link->operand2 = CRMVar(CRMVar::kFixedValue, 0, 0);
        }
        rm.pendingMask |= loadblocks::kParameters;
    }
    // A data point the device's version has no target for (its table is shorter below 39) is
    // left alone.
    static void TargetDataPoint(CComp& rm, int dataPoint) {
        const auto slot = static_cast<std::size_t>(dataPoint);
        const auto held = static_cast<std::size_t>(std::max(rm.GetTargetCount(), 0));
        if (slot < std::min(rm.targetEntries.size(), held)) {
            rm.targetEntries[slot]->AdressTarget = 0x40000;
        }
    }

    struct Held {
        std::uint32_t serial = 0;
        Bytes memory;                 // as the walk began
        std::unique_ptr<CComp> base;  // the project's record then
    };

    std::uint32_t rereadBlocks = 0;
    // The target slots the device says it has (its identification); 0: the gateway's two.
    int targetSlots = 0;
    std::uint32_t sensorId_ = 0;
    int type_ = 0;
    std::vector<Held> devices_;
};

// Types `text` over what the field shows, as a user clears it and types, staying in the field.
inline void TypeOver(QWidget* field, const QString& text) {
    field->setFocus();
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(field)) {
        spin->selectAll();
    } else {
        static_cast<QLineEdit*>(field)->selectAll();
    }
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
}

// The same, and leaves the field.
inline void TypeText(QWidget* field, const QString& text) {
    TypeOver(field, text);
    QTest::keyClick(field, Qt::Key_Tab);
}

}  // namespace devicevalue
