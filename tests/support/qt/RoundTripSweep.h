#pragma once
// The round-trip sweep: a device read in from the simulated gateway goes back to it as it was.
// Whatever its memory holds (zeros, ones, patterns, random bytes, a real project's image), the
// device is read in; then
//  - the load image built without opening a window gives back the memory in every block the
//    read-in took from it;
//  - every window the user can open for it (from the program's own rules of device windows),
//    looked at and closed with OK untouched, changes no byte of that image either;
//  - the project saved and opened again (an installer's week: read in on Monday, loaded on
//    Tuesday) builds the same load image, byte for byte, and the windows, looked at and closed
//    with OK untouched once more, still change nothing;
//  - "Änderungen laden..." after the opening leaves the simulated device's memory as it was.
// A memory the read-in cannot take (a version the program does not know) is set aside and never
// written.
//
// The walk (types, versions, memories) and the steps are here; a test adds windows to the walk by
// overriding OpenEveryWindow.

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <cstdint>
#include <functional>
#include <iostream>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <QCheckBox>
#include <QLineEdit>

#include "app/CommandIds.h"
#include "comm/DeviceLoader.h"
#include "comm/Gateway.h"
#include "comm/GatewayTransport.h"
#include "comm/LinkSettings.h"
#include "images/ParameterImage.h"
#include "images/UnkeptMembers.h"
#include "model/DeviceSettingsRules.h"
#include "model/DeviceTypes.h"
#include "model/LongOperations.h"
#include "model/TransferStates.h"
#include "routing/ConnectionUpkeep.h"
#include "sim/SimGateway.h"
#include "sim/SimInstallation.h"
#include "support/DeviceMemoryReader.h"
#include "support/RoundTripWalk.h"
#include "support/TestServices.h"
#include "support/qt/ModalAndIdleTurns.h"
#include "support/qt/ProgramFixture.h"
#include "support/qt/UntouchedSweep.h"

namespace roundtrip {

// The windows whose change across the week the sweep leaves out, each printed with its reason
// when the walk meets it.
struct LeftOutChange {
    int type;
    bool oem;
    const char* reason;
};
inline constexpr LeftOutChange kLeftOutChanges[] = {
    {-1, false, ""},  // none
};

// --- the fixture ---------------------------------------------------------------------------------

class RoundTripFixture : public untouched::UntouchedSweepFixture {
protected:
    void SetUp() override {
        StartWithSimulatedTiming([this] { StartProgram(sim.PortPath()); });
        ASSERT_TRUE(doc->IsGatewayConnected());
    }

    // Starts the program by `start` on the simulated gateway's timing.
    static void StartWithSimulatedTiming(const std::function<void()>& start) {
        // The simulated devices take a telegram in at once: the pauses the program leaves a real
        // device (the Divo-Zovavez's settle after each block write, the time after a probe or a
        // confirm, the wait around a command answered later) need not last here.
        GatewayTiming& timing = GatewayTimingOf(TestState());
        timing.roomManagerSettleMs = kSimulatedSettleMs;
        timing.commandPauseMs = 1;
        timing.afterProbeMs = 1;
        timing.afterConfirmMs = 1;
        timing.commandWaitMs = kSimulatedSettleMs;
        // They answer every request, however long a busy machine keeps the simulated gateway's
        // thread from running: only a hang outlasts the program's wait for an answer.
        timing.deviceAnswerExtraMs = sim::SimGateway::kHangGuardMs;
        // The simulated gateway answers the start's connection too, however busy the machine:
        // its replies are waited for as long while the program starts.
        const int replyTimeoutMs = timing.replyTimeoutMs;
        timing.replyTimeoutMs = static_cast<int>(sim::SimGateway::kHangGuardMs);
        start();
        timing.replyTimeoutMs = replyTimeoutMs;
    }
    // The fixture's reset puts the timing back and ends what a failed test left running.

    // A mains-powered device of the type and version holding the memory joins the installation;
    // what it holds, identification included (the Divo-Zovavez's version at 355).
    Bytes AddDevice(std::uint32_t serial, int type, int version, const Bytes& memory) {
        installation.AddDevice(serial, static_cast<std::uint16_t>(type),
                               static_cast<std::uint8_t>(version), 0, 7, 2);
        Bytes held = memory;
        if (IsRoomManager(type)) {
            held[kRoomManagerVersionAddress] = static_cast<std::uint8_t>(version);
        }
        const Bytes identification = sim.DeviceMemory(serial, kIdentificationFirst,
                                                      kIdentificationEnd - kIdentificationFirst);
        std::copy(identification.begin(), identification.end(),
                  held.begin() + static_cast<std::ptrdiff_t>(kIdentificationFirst));
        sim.SetDeviceMemory(serial, 0, held);
        // The Ethernet interface keeps its data-point list outside that memory: an empty one.
        if (type == devicetypes::kEthernetCi) {
            sim.SetDeviceMemory(serial, kEthernetListAddress, Bytes(kEthernetListHeader, 0));
        }
        return held;
    }

    // The device read in as the read-in reads a device it found: every block, on the plan. Like
    // "Einlesen", it starts with no stop requested (a load that ended leaves its stop behind).
    CComp& ReadIn(std::uint32_t serial, int type) {
        SetAbortRequested(TestState(), false);
        auto made = std::make_unique<CComp>(TestServices(), type, serial, true, 0);
        made->x = 100;
        made->y = 100;
        made->placed = 1;
        made->planned = 0;
        made->foundOnRadio = 0;
        made->batteryState = 7;
        made->readMask = 0;
        made->pendingMask = 0;
        doc->comps.push_back(std::move(made));
        CComp& comp = *doc->comps.back();
        CDeviceLoader loader(*doc);
        readResult = loader.ReadComponent(comp, true);
        app->Frame()->View()->UpdateAllViews();
        return comp;
    }

    // (a) The load image of every block the read-in took, built without a window: the bytes the
    // device holds. The image before the build is what the read-in fetched.
    void ExpectBuildGivesBackTheMemory(CComp& comp, bool afterWindows = false) {
        CArchive ar(untouched::Record(comp));
        ar.fileVersion = CZinkoDoc::kFileVersion;
        CComp copy(TestServices(), comp.type, comp.id, true, 0);
        copy.Serialize(ar);
        // As the project file reads a record: what it does not keep comes back from its image.
        TakeBackUnkeptMembers(copy);
        const Bytes fetched = copy.parameterImage;
        copy.pendingMask = comp.readMask & RoundTripBlocks(copy);
        ApplyLoadRules(TestServices(), copy);
        BuildParameterImage(TestServices(), copy);
        Bytes ruled = AfterProgramRules(copy, fetched);
        if (afterWindows) ruled = AfterWindowRules(copy, std::move(ruled));
        ruled = AfterWalkedBlockEncodingRules(copy, std::move(ruled), copy.parameterImage);
        EXPECT_EQ(Departures(RoundTripRanges(copy), ruled, copy.parameterImage), "")
            << "load image against what was read";
    }

    // (b) Every window the user can open for the device, looked at and closed with OK untouched.
    // A window the rules offer that does not come up fails the sweep.
    virtual void OpenEveryWindow(CComp& comp) {
        namespace ds = devicesettings;
        if (ds::SettingsRuleOf(comp.type)) {
            EXPECT_TRUE(OpenAndPressOk(comp, false)) << "settings window did not open";
        }
        if (const ds::OemRule* oem = ds::OemRuleOf(comp.type);
            oem && comp.swMajor >= oem->minVersion) {
            EXPECT_TRUE(OpenAndPressOk(comp, true)) << "OEM window did not open";
        }
    }

    // Opens the settings (or OEM) window as the plan does, looks at every page and slot and
    // presses OK. False when no window came.
    bool OpenAndPressOk(CComp& comp, bool oem) {
        return OpenFromPlan(comp, oem, [&](Dialog& window) {
            LookAround(window);
            // A tool window without "OK" (its own buttons and "Abbrechen") is closed as the user
            // closes it.
            auto* cancel = window.Control<QAbstractButton>(IDCANCEL);
            if (!HasOk(window) && cancel) {
                cancel->click();
            } else {
                PressOk(window);
            }
            ExpectClosed(window, oem ? "OEM" : "settings");
        });
    }

    // "Änderungen laden..." as the user chooses it, when the menu offers it.
    void LoadChanges() {
        app->Frame()->UpdateCommandStates();
        if (!app->Router().Query(cmd::kLoadChanges).Enabled().value_or(false)) return;
        app->Router().Execute(cmd::kLoadChanges);
        EXPECT_TRUE(IdleUntilLoaded());
    }

    // (c) "Änderungen laden...": the device's memory afterwards is what it held (or what the
    // program's own rules make of it).
    void ExpectLoadChangesKeepsTheMemory(const CComp& comp, const Bytes& held) {
        LoadChanges();
        const Bytes after = sim.DeviceMemory(comp.id, 0, held.size());
        const Bytes ruled =
            AfterLoadRules(comp, AfterWindowRules(comp, AfterProgramRules(comp, held)));
        EXPECT_EQ(Departures({{0, held.size()}}, held, after, &ruled), "")
            << "device memory after the load";
        EXPECT_EQ(FieldDepartures(comp, held, after, ruled), "")
            << "the device's fields after the load, as its layout reads them";
    }

    // The fields of the device's layout that read otherwise after the load than the device held
    // them (or than the program's rules make of them), as "name: held -> after".
    std::string FieldDepartures(const CComp& comp, const Bytes& held, const Bytes& after,
                                const Bytes& ruled) {
        namespace dm = devicememory;
        const std::vector<dm::FieldValue> before =
            dm::ReadDeviceMemory(comp.type, roundtrip::MemoryVersion(comp), held);
        const std::vector<dm::FieldValue> now =
            dm::ReadDeviceMemory(comp.type, roundtrip::MemoryVersion(comp), after);
        const std::vector<dm::FieldValue> byRule =
            dm::ReadDeviceMemory(comp.type, roundtrip::MemoryVersion(comp), ruled);
        std::string out;
        layoutFieldsCompared += before.size();
        for (std::size_t i = 0; i < before.size() && i < now.size() && i < byRule.size(); ++i) {
            if (now[i].stored == before[i].stored || now[i].stored == byRule[i].stored) continue;
            out += " " + dm::Describe(before[i]) + ": " + std::to_string(before[i].stored) +
                   " -> " + std::to_string(now[i].stored) + ";";
        }
        return out;
    }

    // (d) The project saved and opened again, with whatever the read-in and the windows left
    // waiting for a load: the image a load of every block would write, built from the opened
    // project, is the one built before the save, byte for byte. The program's read-in places a
    // device it found on the plan (the sweep reads one through the loader): it is placed before
    // the save, as the read-in would have, so the opening has nothing to place.
    CComp& ExpectSaveAndOpeningChangeNoImage(CComp& comp) {
        doc->PlaceNewComp();
        const std::uint32_t id = comp.id;
        const Bytes before = ImageOfEveryBlock(comp);
        const std::filesystem::path file = TempFolder() / "woche.vyr";
        EXPECT_TRUE(doc->OnSaveDocument(file));
        EXPECT_TRUE(app->OpenDocumentFile(QString::fromStdString(file.string())));
        CComp* opened = doc->FindCompById(id);
        if (!opened) {
            ADD_FAILURE() << "the device is not in the opened project";
            return comp;
        }
        EXPECT_EQ(Departures({{0, before.size()}}, before, ImageOfEveryBlock(*opened)), "")
            << "load image of every block built after the opening, against before the save";
        ++weeks;
        return *opened;
    }

    // (e) One real change in a window after the opening: two devices of the type and version
    // hold the same memory and are read in; the first gets the change and the load on Monday, the
    // second the same change and the load after the project was saved and opened again. Both
    // devices then hold the same bytes: the week writes what the one sitting writes, and
    // nothing a record does not keep goes to the device as a value nobody chose. Only the delay
    // classes differ, which the load gives devices that hear each other apart. The change is the
    // first number field of the window, shown and enabled, one up (or one down, or 1 or 2 where
    // the window refuses that), or else its first tick box ticked the other way. The number of windows
    // changed; none when the type offers no window with such a field.
    int ExpectAChangeAcrossTheWeekWritesWhatOneSittingDoes(int type, int version,
                                                           const Memory& memory) {
        SCOPED_TRACE("a change across the week: type " + std::to_string(type) + " version " +
                     std::to_string(version) + " memory " + memory.name);
        int changed = 0;
        for (const bool oem : {false, true}) {
            const auto left = std::find_if(
                std::begin(kLeftOutChanges), std::end(kLeftOutChanges),
                [&](const LeftOutChange& l) { return l.type == type && l.oem == oem; });
            if (left != std::end(kLeftOutChanges)) {
                std::cout << "[ LEFT OUT ] type " << type << (oem ? " OEM" : " settings")
                          << " window, a change across the week: " << left->reason << "\n";
                continue;
            }
            const std::uint32_t sitting = nextSerial++;
            const std::uint32_t week = nextSerial++;
            AddDevice(sitting, type, version, memory.bytes);
            AddDevice(week, type, version, memory.bytes);
            ReadIn(sitting, type);
            ReadIn(week, type);
            CComp* first = doc->FindCompById(sitting);
            if (!first || first->badVersion != 0 || !OffersWindow(*first, oem)) {
                ForgetById(sitting);
                ForgetById(week);
                continue;
            }
            const std::optional<FieldChange> change = ChangeFirstField(*first, oem, {});
            LoadChanges();
            if (change) {
                CComp& second = ExpectSaveAndOpeningChangeNoImage(*doc->FindCompById(week));
                EXPECT_TRUE(ChangeFirstField(second, oem, change)) << change->name;
                LoadChanges();
                Bytes once = sim.DeviceMemory(sitting, 0, kMemoryBytes);
                Bytes twice = sim.DeviceMemory(week, 0, kMemoryBytes);
                for (const std::size_t at : {imageaddr::kDelayClass, imageaddr::kDelayClass + 1}) {
                    once[at] = twice[at] = 0;
                }
                EXPECT_EQ(Departures({{0, once.size()}}, once, twice), "")
                    << (oem ? "OEM" : "settings") << " window, " << change->name
                    << ": the device loaded across the week against the one loaded at once";
                ++changed;
            }
            ForgetById(sitting);
            ForgetById(week);
        }
        return changed;
    }

    static bool OffersWindow(const CComp& comp, bool oem) {
        namespace ds = devicesettings;
        if (!oem) return ds::SettingsRuleOf(comp.type) != nullptr;
        const ds::OemRule* rule = ds::OemRuleOf(comp.type);
        return rule && comp.swMajor >= rule->minVersion;
    }

    // A change made in a window: which field (its place among the window's fields of its kind)
    // and what it was set to.
    struct FieldChange {
        std::string name;
        bool tick = false;
        int index = 0;
        QString text;
    };

    // Makes `change` in the window, or finds the first change the window takes; the change made,
    // none when the window took none.
    // On a sheet, the change is made on page `page` (none when the sheet has no such page).
    std::optional<FieldChange> ChangeFirstField(CComp& comp, bool oem,
                                                const std::optional<FieldChange>& change,
                                                int page = 0) {
        std::optional<FieldChange> made;
        OpenFromPlan(comp, oem, [&](Dialog& window) {
            // A sheet opens where it was last left and makes a page's fields when it first shows
            // it: the page asked for is shown and looked at.
            QWidget* scope = &window;
            if (auto* sheet = dynamic_cast<PropertySheet*>(&window); sheet && sheet->PageCount()) {
                if (page >= sheet->PageCount()) return;
                sheet->SetActivePage(page);
                scope = sheet->Page(page);
            }
            const QList<QLineEdit*> fields = scope->findChildren<QLineEdit*>();
            const QList<QCheckBox*> ticks = scope->findChildren<QCheckBox*>();
            std::vector<FieldChange> tries;
            if (change) {
                tries.push_back(*change);
            } else {
                for (int i = 0; i < fields.size(); ++i) {
                    QLineEdit* f = fields[i];
                    bool number = false;
                    const qlonglong value = f->text().toLongLong(&number);
                    if (!number || !f->isVisibleTo(&window) || !f->isEnabled() || f->isReadOnly())
                        continue;
                    for (const qlonglong next : {value + 1, value - 1, qlonglong{1}, qlonglong{2}}) {
                        if (next == value) continue;
                        tries.push_back({"field " + f->objectName().toStdString() + " " +
                                             std::to_string(i) + " to " + std::to_string(next),
                                         false, i, QString::number(next)});
                    }
                    break;
                }
                for (int i = 0; i < ticks.size(); ++i) {
                    if (!ticks[i]->isVisibleTo(&window) || !ticks[i]->isEnabled()) continue;
                    tries.push_back({"tick box " + ticks[i]->text().toStdString(), true, i, {}});
                    break;
                }
            }
            for (const FieldChange& t : tries) {
                if (t.index >= (t.tick ? ticks.size() : fields.size())) continue;
                const QString shown = t.tick ? QString() : fields[t.index]->text();
                if (t.tick) {
                    ticks[t.index]->click();
                } else {
                    fields[t.index]->setText(t.text);
                }
                ui.calls.clear();
                PressOk(window);
                if (!window.isVisible()) {
                    made = t;
                    return;
                }
                // Refused: the window is given back its value and tried with the next change.
                if (t.tick) {
                    ticks[t.index]->click();
                } else {
                    fields[t.index]->setText(shown);
                }
            }
        });
        return made;
    }

    void ForgetById(std::uint32_t id) {
        if (const CComp* comp = doc->FindCompById(id)) Forget(*comp);
    }

    // The image a load of every block of the device writes, built on a copy.
    static Bytes ImageOfEveryBlock(const CComp& comp) {
        CComp copy(comp);
        copy.MarkAllForLoad();
        copy.pendingMask = loadblocks::kAll;
        BuildParameterImage(TestServices(), copy);
        return copy.parameterImage;
    }

    // The bytes where the device's memory changed, as "address: before -> after".
    static std::vector<std::string> Changes(const Bytes& before, const Bytes& after) {
        std::vector<std::string> out;
        for (std::size_t at = 0; at < before.size() && at < after.size(); ++at) {
            if (before[at] == after[at]) continue;
            out.push_back(std::to_string(at) + ": " + std::to_string(before[at]) + " -> " +
                          std::to_string(after[at]));
        }
        return out;
    }

    // Memory writes the device got from its `from`-th request on, as "address,count".
    std::vector<std::string> MemoryWrites(std::uint32_t serial, std::size_t from = 0) const {
        std::vector<std::string> out;
        const std::vector<sim::Telegram> requests = sim.DeviceRequests(serial);
        for (std::size_t i = from; i < requests.size(); ++i) {
            const sim::Telegram& t = requests[i];
            if (t.msgType != 49 || t.payload.size() < 3) continue;
            out.push_back(std::to_string(sim::GetLE(t.payload.data(), 2)) + "," +
                          std::to_string(t.payload[2]));
        }
        return out;
    }

    // The writes from the device's `from`-th request on that carry a byte other than the one
    // the device held there, as "address: held -> written".
    std::vector<std::string> ChangingWrites(std::uint32_t serial, std::size_t from,
                                            const Bytes& held) const {
        std::vector<std::string> out;
        const std::vector<sim::Telegram> requests = sim.DeviceRequests(serial);
        for (std::size_t i = from; i < requests.size(); ++i) {
            const sim::Telegram& t = requests[i];
            if (t.msgType != 49 || t.payload.size() < 3) continue;
            const std::size_t address = sim::GetLE(t.payload.data(), 2);
            const std::size_t end = std::min<std::size_t>(t.payload.size(), 3u + t.payload[2]);
            for (std::size_t k = 3; k < end; ++k) {
                const std::size_t at = address + k - 3;
                if (at < held.size() && held[at] == t.payload[k]) continue;
                out.push_back(std::to_string(at) + ": " +
                              (at < held.size() ? std::to_string(held[at]) : "?") + " -> " +
                              std::to_string(t.payload[k]));
            }
        }
        return out;
    }

    // What the device was asked and what the program received, for a failed read-in: whether
    // an answer never came, came late or was taken for something else.
    std::string ExchangeSummary(std::uint32_t serial) const {
        std::string out = IsGatewayLost(TestState()) ? "the gateway was lost; " : "";
        out += "the device was asked:";
        for (const sim::Telegram& t : sim.DeviceRequests(serial)) {
            out += " " + std::to_string(t.msgType);
            if (t.payload.size() >= 2) out += "@" + std::to_string(sim::GetLE(t.payload.data(), 2));
        }
        out += "; the program received:";
        for (const auto& msg : doc->messageLog) {
            out += " " + std::to_string(msg->msgType) + " from " + std::to_string(msg->srcSerial);
            if (msg->memoryAddress >= 0) out += "@" + std::to_string(msg->memoryAddress);
        }
        return out;
    }

    // Idle turns until no load is armed or running any more; false when one still is after a
    // generous while.
    bool IdleUntilLoaded() { return ::IdleUntilLoaded(*app, *doc); }

    // Takes the component off the plan and the device out of the installation's use.
    // As the program removes a device: no load target or selection keeps pointing at it.
    void Forget(const CComp& comp) {
        ASSERT_TRUE(DeleteComp(*doc, doc->FindCompById(comp.id)));
        app->Frame()->View()->UpdateAllViews();
    }

    // One device through the whole round trip.
    void RoundTrip(int type, int version, const Memory& memory) {
        SCOPED_TRACE("type " + std::to_string(type) + " version " + std::to_string(version) +
                     " memory " + memory.name);
        const std::uint32_t serial = nextSerial++;
        const Bytes held = AddDevice(serial, type, version, memory.bytes);
        CComp& comp = ReadIn(serial, type);
        ASSERT_EQ(readResult, 1) << "read-in failed; " << ExchangeSummary(serial);
        // A memory whose version the program does not know (the Divo-Zovavez tells it with its
        // parameter block) is set aside: off the plan, never written.
        if (comp.badVersion != 0) {
            ExpectLoadChangesKeepsTheMemory(comp, held);
            Forget(comp);
            return;
        }
        ExpectBuildGivesBackTheMemory(comp);
        OpenEveryWindow(comp);
        ExpectBuildGivesBackTheMemory(comp, true);
        CComp& opened = ExpectSaveAndOpeningChangeNoImage(comp);
        OpenEveryWindow(opened);
        ExpectLoadChangesKeepsTheMemory(opened, held);
        Forget(opened);
    }

    static constexpr std::uint32_t kSimulatedSettleMs = 10;
    static constexpr std::uint32_t kEthernetListAddress = 0x80016800;
    static constexpr std::size_t kEthernetListHeader = 24;

    int readResult = 0;
    std::uint32_t nextSerial = 0x30000;
    // How many fields of the devices' layouts the loads were compared by.
    std::size_t layoutFieldsCompared = 0;
    // How many times a project was saved and opened again.
    std::size_t weeks = 0;
    sim::SimGateway sim;
    sim::SimInstallation installation{sim};
};

}  // namespace roundtrip
