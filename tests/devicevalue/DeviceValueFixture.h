#pragma once
// A device on the simulated gateway for the device-value sweep: read in from a memory of zeros
// (as a factory-fresh device is), a sensor linked to it where it keeps a sensor table (its slots
// show their fields then), loaded, and read in again: that is where every walk starts and what
// it is put back to.

#include <iostream>
#include <memory>
#include <string>

#include "DeviceValueSweep.h"
#include "comm/DeviceLoader.h"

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

    // The device of the type at the version on the gateway and the plan, `connect` adding what
    // its windows need from the project (marked for loading); false (and said) when the read-in
    // refuses it.
    bool Prepare(int type, int version, const std::function<void(CComp&)>& connect = {}) {
        type_ = type;
        serial_ = nextSerial++;
        AddDevice(serial_, type, version, Bytes(roundtrip::kMemoryBytes, 0));
        CComp& first = ReadIn(serial_, type);
        EXPECT_EQ(readResult, 1) << "read-in failed";
        if (readResult != 1 || first.badVersion != 0) {
            ADD_FAILURE() << "type " << type << " version " << version << " not read in";
            Forget(first);
            return false;
        }
        if (connect) {
            connect(first);
        } else if (first.HasSensorTable() && first.AppendSensorEntry(sensorId_, 0, 0)) {
            first.pendingMask |= imageblocks::kSensorTable;
        }
        if (first.pendingMask != 0) LoadAndReadBack();
        held_ = sim.DeviceMemory(serial_, 0, roundtrip::kMemoryBytes);
        base_ = std::make_unique<CComp>(*Device());
        return true;
    }

    CComp* Device() const { return doc->FindCompById(serial_); }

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
                {}};
    }

    void SweepWindow(const std::string& what, bool oem) {
        Sweep sweep(WindowOf(what, oem), ui);
        sweep.Run();
        std::cout << "[ SWEPT ] " << what << ": " << sweep.FieldCount() << " number fields\n";
    }

    // "Änderungen laden...", then the device's memory read in: afresh, or (`rereadBlocks` set)
    // those blocks read again into the project's device, as "Einlesen" reads a device whose
    // blocks are not known, so that what the project alone keeps stays.
    void LoadAndReadBack() {
        LoadChanges();
        CComp* comp = Device();
        if (comp && rereadBlocks != 0) {
            SetAbortRequested(false);
            comp->readMask &= ~rereadBlocks;
            CDeviceLoader loader(*doc);
            readResult = loader.ReadComponent(*comp, true);
        } else {
            if (comp) Forget(*comp);
            ReadIn(serial_, type_);
        }
        EXPECT_EQ(readResult, 1) << "read back failed";
    }

    // The device's memory and the project's record as the walk began.
    void Restore() {
        sim.SetDeviceMemory(serial_, 0, held_);
        if (CComp* comp = Device()) Forget(*comp);
        doc->comps.push_back(std::make_unique<CComp>(*base_));
        app->Frame()->View()->UpdateAllViews();
    }

    void Discard() {
        if (CComp* comp = Device()) Forget(*comp);
        base_.reset();
    }

    std::uint32_t rereadBlocks = 0;
    std::uint32_t sensorId_ = 0;
    int type_ = 0;
    std::uint32_t serial_ = 0;
    Bytes held_;
    std::unique_ptr<CComp> base_;
};

}  // namespace devicevalue
