#pragma once
// The untouched-OK sweep: a window opened as the user opens it and closed with OK without touching
// anything changes no byte of the component, neither of its stored record nor of the images built
// for the device, and says nothing. The stored sets give the windows values they cannot show:
// defaults, a device read in with its memory all zeros or all ones, every byte at a pattern that
// lies between slider steps, off the send-parameter steps or on no listed code.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "images/ParameterImage.h"
#include "model/DeviceSettingsRules.h"
#include "model/LoadBlocks.h"
#include "model/RoutingRecords.h"
#include "platform/Archive.h"
#include "support/TestServices.h"
#include "support/qt/PlanWindowFixture.h"

namespace untouched {

using Bytes = std::vector<std::uint8_t>;

// The component's record as the project file keeps it. The pending marks are left out: an OK
// marks what it accepted for loading, which is no change of the values.
inline Bytes Record(CComp& comp) {
    const std::uint32_t pending = comp.pendingMask;
    comp.pendingMask = 0;
    CArchive ar;
    ar.fileVersion = CZinkoDoc::kFileVersion;
    comp.Serialize(ar);
    comp.pendingMask = pending;
    return ar.Bytes();
}

// A copy of the component from its record with its images built for every block (building
// takes the project's password and drops deleted targets).
inline std::unique_ptr<CComp> BuiltCopy(CComp& comp) {
    CArchive ar(Record(comp));
    ar.fileVersion = CZinkoDoc::kFileVersion;
    auto copy = std::make_unique<CComp>(TestServices(), comp.type, comp.id, true, 0);
    copy->Serialize(ar);
    copy->pendingMask = ~std::uint32_t{0};
    ApplyLoadRules(TestServices(), *copy);
    BuildParameterImage(TestServices(), *copy);
    return copy;
}

// The device image built from the record with every block pending, on a copy of the component.
inline Bytes Image(CComp& comp) {
    const std::unique_ptr<CComp> copy = BuiltCopy(comp);
    Bytes image = copy->parameterImage;
    image.insert(image.end(), copy->thirdImage.begin(), copy->thirdImage.end());
    return image;
}

// The first byte where the two differ, as text for a failure message.
inline std::string FirstDifference(const Bytes& before, const Bytes& after) {
    if (before.size() != after.size()) {
        return "size " + std::to_string(before.size()) + " -> " + std::to_string(after.size());
    }
    const auto [a, b] = std::mismatch(before.begin(), before.end(), after.begin());
    if (a == before.end()) return {};
    return "byte " + std::to_string(a - before.begin()) + ": " + std::to_string(*a) + " -> " +
           std::to_string(*b);
}

// --- stored sets ---------------------------------------------------------------------------------

struct StoredSet {
    std::string name;
    // Fills the component (type and version set, one linked sensor entry) with the set's values.
    std::function<void(CComp&)> make;
};

// The blocks a read-in decodes into the component's values.
inline void ReadIn(CComp& comp) {
    using namespace loadblocks;
    for (std::uint32_t block :
         {kRadioTest, kTail, kSampleCase, kMeasurement, kParameters, kExtraParameters}) {
        DecodeParameterImage(TestServices(), comp, block);
    }
}

// Every value of the sensor entries' slots at `value` (function codes included).
inline void FillSlots(CComp& comp, std::int32_t value) {
    for (auto& entry : comp.sensorEntries) {
        for (int slot = 0; slot < CSensorEntry::kSlots; ++slot) {
            for (std::int32_t* field : {entry->Funktion, entry->BZ, entry->EZ, entry->DSpeed,
                                        entry->DPreset, entry->Reserve}) {
                field[slot] = value;
            }
        }
        entry->DAndimmen = value;
    }
}

// A device read in whose memory holds `fill` in every byte, its slots holding the same value.
inline StoredSet ReadInFilled(const std::string& name, std::uint8_t fill) {
    return {name, [fill](CComp& comp) {
                std::fill(comp.parameterImage.begin(), comp.parameterImage.end(), fill);
                ReadIn(comp);
                FillSlots(comp, fill);
            }};
}

// Defaults; zeros as a factory-fresh device is read in; every byte at its highest, at the lowest
// and highest signed byte and at small values; bytes whose times lie between slider steps
// (121 s, 200 s, 2 -> 514), whose send parameters lie on no step (11, 61, 6, 26) and whose codes
// no list holds.
inline std::vector<StoredSet> StoredSets() {
    std::vector<StoredSet> sets{{"defaults", [](CComp&) {}}};
    const std::pair<const char*, std::uint8_t> fills[] = {
        {"zeros", 0x00},     {"ones", 0xFF},     {"lowestSigned", 0x80}, {"highestSigned", 0x7F},
        {"one", 0x01},       {"two", 0x02},      {"six", 0x06},          {"eleven", 0x0B},
        {"twentySix", 0x1A}, {"sixtyOne", 0x3D}, {"between", 0x79},      {"twoHundred", 0xC8}};
    for (const auto& [name, fill] : fills) sets.push_back(ReadInFilled(name, fill));
    return sets;
}

// Software versions at which the windows change their controls, the lowest and a new one.
inline const std::vector<int>& SweptVersions() {
    static const std::vector<int> versions{0, 1, 4, 5, 6, 7, 10, 11, 13, 99, 128, 137, 138, 200};
    return versions;
}

// --- the sweep -----------------------------------------------------------------------------------

class UntouchedSweepFixture : public devdlg::PlanWindowFixture {
protected:
    // Opens the component's settings (or OEM) window as the plan does, looks at every page of a
    // sheet and every slot of a slot window as a user does (no value touched) and presses OK.
    // Afterwards the record and the images are as before, no message came, and the window closed.
    void ExpectUntouchedOkKeepsEverything(CComp& comp, bool oem, const std::string& what) {
        SCOPED_TRACE(what);
        const Bytes record = Record(comp);
        const Bytes image = Image(comp);
        const int undo = UndoIndex();
        doc->SetModifiedFlag(false);
        ui.calls.clear();
        const bool opened = OpenFromPlan(comp, oem, [&](Dialog& window) {
            LookAround(window);
            PressOk(window);
            ExpectClosed(window, oem ? "OEM" : "settings");
        });
        if (!opened) return;  // the window is not offered at this version
        for (const ScriptedUi::Call& call : ui.calls) {
            EXPECT_NE(call.kind, "message") << call.stringId << " " << call.text;
        }
        EXPECT_EQ(FirstDifference(record, Record(comp)), "") << "record";
        EXPECT_EQ(FirstDifference(image, Image(comp)), "") << "image";
        // Nothing to undo and nothing to save.
        EXPECT_EQ(UndoIndex(), undo) << "undo step";
        EXPECT_FALSE(doc->IsModified()) << "project modified";
    }

    // Whether the plan opens a window for the kind: a dialog or sheet for its settings, or its
    // OEM parameters.
    static bool OpensWindow(int type, bool oem) {
        namespace ds = devicesettings;
        if (oem) return ds::OemRuleOf(type) != nullptr;
        const ds::SettingsRule* rule = ds::SettingsRuleOf(type);
        return rule != nullptr;
    }

    // A component of the type and version on the plan with one linked sensor entry, filled with
    // the stored set.
    CComp& PlaceWith(int type, int version, const StoredSet& set) {
        const std::uint32_t sensor = SensorId();  // placed first, kept for every sweep
        CComp& comp = Place(type, "Gerät");
        comp.swMajor = version;
        comp.AppendSensorEntry(sensor, 0, 0);
        set.make(comp);
        comp.pendingMask = 0;
        return comp;
    }

    // Sweeps the kind's settings or OEM window over every version and stored set. `marks` puts in
    // what an OK writes by design whatever the controls hold (a flag that the settings were
    // accepted), so that only the controls' values are compared.
    void SweepKind(int type, bool oem, const std::function<void(CComp&)>& marks = {}) {
        for (int version : SweptVersions()) {
            for (const StoredSet& set : StoredSets()) {
                CComp& comp = PlaceWith(type, version, set);
                if (marks) marks(comp);
                ExpectUntouchedOkKeepsEverything(comp, oem,
                                                 (oem ? "oem " : "settings ") +
                                                     std::to_string(type) + " version " +
                                                     std::to_string(version) + " " + set.name);
                Remove(comp);
            }
        }
    }

private:
    std::uint32_t SensorId() {
        if (!sensor_) sensor_ = &Place(2, "Taster");
        return sensor_->id;
    }
    void Remove(const CComp& comp) {
        auto& comps = doc->comps;
        comps.erase(std::find_if(comps.begin(), comps.end(),
                                 [&comp](const auto& c) { return c.get() == &comp; }));
        app->Frame()->View()->UpdateAllViews();
    }

    CComp* sensor_ = nullptr;
};

}  // namespace untouched
