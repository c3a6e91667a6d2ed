#pragma once
// The one way a device window's work reaches the devices. A window (settings, OEM, a sheet's
// pages, a group window with its members) edits records; what a device must learn is what the
// load would write differently, and only that is marked:
//
//   WindowCommit commit(doc);     // before the window opens
//   ... run the window ...
//   commit.Commit();              // OK or Apply: marks exactly the blocks whose bytes changed
//   commit.Restore();             // Cancel: every record as it was at opening (or last Commit)
//   commit.CommitFinal();         // as Commit, when the window is done: holds nothing after
//
// Commit compares, for every device the window changed (its record, or a member the project file
// does not keep but the image carries), what a load of each block would write before and after
// the window, byte for byte: a block whose bytes differ is marked, one whose bytes are the same
// is not (whatever the window marked), and marks made before the window opened stay. A block that
// sends a command rather than bytes of the image is marked where the members that carry it
// changed (CommandBlocks.h); a window marks nothing itself. The Divo-Zovavez's elements go one
// by one, each while its change word is set: an element whose bytes the load would write alike
// before and after the window gets its word back as it was. Commit then starts over from
// the committed records, so a Cancel after an Apply gives back what the Apply left.

#include <cstdint>
#include <memory>
#include <vector>

class CComp;
class CZinkoDoc;

class WindowCommit {
public:
    // The record and marks of every device of the project, as the window finds them.
    explicit WindowCommit(CZinkoDoc& doc);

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

    CZinkoDoc& doc_;
    std::vector<Held> held_;
    std::vector<const CComp*> about_;  // compared only, never followed
};

// The blocks whose load would write other bytes for the record `after` than for `before` (both
// records of the same device, as the project file keeps them).
std::uint32_t BlocksWrittenDifferently(const CComp& before, const CComp& after);
