#pragma once
// The one way a device window's work reaches the devices. A window (settings, OEM, a sheet's
// pages, a group window with its members) edits records; what a device must learn is what the
// load would write differently, and only that is marked:
//
//   WindowCommit commit(doc, reach);  // before the window opens: the devices it can change
//   ... run the window ...
//   commit.Commit();              // OK or Apply: marks exactly the blocks whose bytes changed
//   commit.Restore();             // Cancel: every record as it was at opening (or last Commit)
//   commit.CommitFinal();         // as Commit, when the window is done: holds nothing after
//
// Commit compares, for every device the window changed (its record, or a member the project file
// does not keep but the image carries), what a load of each block would write before and after
// the window, byte for byte: a block whose bytes differ is marked, one whose bytes are the same
// is not (whatever the window marked), and marks made before the window opened stay; in the
// target table, which a load writes slot by slot, each slot whose bytes differ is marked changed
// as well. A block that sends a command rather than bytes of the image is marked where the
// members that carry it changed (CommandBlocks.h); a window marks nothing itself. The
// Divo-Zovavez's elements go one by one, each while its change word is set: an element whose
// bytes the load would write alike before and after the window gets its word back as it was.
// Commit then starts over from the committed records, so a Cancel after an Apply gives back what
// the Apply left.
//
// A commit costs the devices the window can change, not the project: the caller names them (the
// device the window is about, a group's members, the devices linked with it, or the whole project
// for a window whose reach is wider). Devices are held by their id. With the whole-project check
// on (the tests turn it on), the records of the other devices are kept as well, and a change of
// one of them is recorded as a fault: the window's reach was named too narrow.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class CComp;
class CZinkoDoc;
struct ProgramServices;
struct ProgramState;

// The devices a window can change: some by id, or the whole project.
struct WindowReach {
    std::vector<std::uint32_t> ids;
    bool wholeProject = false;

    static WindowReach Devices(std::vector<std::uint32_t> ids) { return {std::move(ids), false}; }
    static WindowReach WholeProject() { return {{}, true}; }
};

// The device and every device linked with it either way: those in its sensor entries and its
// targets, and those whose sensor entries or targets name it.
WindowReach DeviceAndLinked(const CZinkoDoc& doc, const CComp& comp);
// The same for several devices.
WindowReach DevicesAndLinked(const CZinkoDoc& doc, const std::vector<const CComp*>& comps);

class WindowCommit {
public:
    // The record and marks of every device the window can change, as the window finds them.
    WindowCommit(CZinkoDoc& doc, WindowReach reach);

    // Tests: also keep the records of the devices outside the reach, and record a fault for each
    // that changed.
    static void SetCheckWholeProject(ProgramState& state, bool on);
    // The faults recorded since the last call: a device outside a window's reach changed.
    static std::vector<std::string> TakeOutsideChanges(ProgramState& state);

    // The device the window is about: at the end its images are compared even where the window
    // marked nothing new (its blocks were marked before), so that a member the file does not keep
    // still counts as a change.
    void About(const CComp& comp);

    // Marks what the window changed of what the loads would write; whether any record changed.
    bool Commit();
    // The same for a window that is done: the records are not taken again for a later Commit or
    // Restore, which the window no longer makes (copying every device is most of a commit's cost).
    bool CommitFinal();
    // Gives every device the window changed (still in the project) its record and marks back,
    // and the members the file does not keep but its image carries.
    void Restore();

    // Whether the commit holds the device's record, so that its Commit or Restore takes what a
    // window changes of it.
    bool Holds(const CComp& comp) const;
    // The devices the window may change, as it was opened with them.
    const WindowReach& Reach() const { return reach_; }
    // Whether the device was one of the project's in the reach when the records were last taken
    // (at opening or at the last Commit). Compared by address only, never followed.
    bool Reached(const CComp* comp) const;
    // Whether a Commit or CommitFinal of the window has found a record changed.
    bool ChangedAny() const { return changedAny_; }
    // The devices the sensor entries and targets of the reached devices named whenever the
    // records were taken (at opening and at each Commit), sorted: the lines a window took away
    // ran to them.
    const std::vector<std::uint32_t>& NamedWhenTaken() const { return namedWhenTaken_; }

private:
    struct Held {
        const CComp* comp;  // compared only, never followed once the window has run
        std::uint32_t pendingMask;
        std::vector<std::uint8_t> record;
        std::shared_ptr<const CComp> component;  // a copy, whole
    };
    void Take();
    bool MarkChanges();
    // Marks the device for what the window changed; whether its record changed.
    bool CommitDevice(CComp& comp, const Held& held);
    // The same for a device whose record the file keeps is unchanged; whether what a load of it
    // would write changed.
    bool CommitUnkeptMembers(CComp& comp, const Held& held);
    const Held* HeldOf(const CComp& comp) const;
    // The devices of the project the commit holds, in the project's order.
    std::vector<CComp*> HeldDevices() const;
    void TakeOutside();
    void CheckOutside();

    CZinkoDoc& doc_;
    WindowReach reach_;
    std::unordered_map<std::uint32_t, Held> held_;  // by device id
    // With the whole-project check: the records of the devices outside the reach, by id.
    std::unordered_map<std::uint32_t, std::vector<std::uint8_t>> outside_;
    std::vector<const CComp*> about_;  // compared only, never followed
    // The devices held at the last taking, by address (std::less order): compared only.
    std::vector<const CComp*> reached_;
    std::vector<std::uint32_t> namedWhenTaken_;
    bool changedAny_ = false;
};

// The blocks a load writes from the image the builder makes of the record: those the commit
// compares. The others send a command or a table of their own (CommandBlocks.h).
std::uint32_t ImageBlocks();
// Whether the device has the image block at its version; a load of a block it lacks writes
// nothing.
bool DeviceHasImageBlock(const CComp& comp, std::uint32_t block);

// The blocks whose load would write other bytes for the record `after` than for `before` (both
// records of the same device, as the project file keeps them).
std::uint32_t BlocksWrittenDifferently(const ProgramServices& services, const CComp& before,
                                       const CComp& after);
