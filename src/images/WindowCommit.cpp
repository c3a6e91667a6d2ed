#include "images/WindowCommit.h"

#include <algorithm>
#include <cstddef>
#include <memory>

#include "images/ParameterImage.h"
#include "model/Comp.h"
#include "model/DeviceTypes.h"
#include "model/LoadBlocks.h"
#include "model/ZinkoDoc.h"
#include "platform/Archive.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The blocks a load writes from the image the builder makes of the record. The others send a
// command or a table of their own; for them the window's mark and a changed record decide.
constexpr std::uint32_t kImageBlocks[] = {
    loadblocks::kParameters,
    loadblocks::kRoutingTable,
    loadblocks::kSampleSerial,
    loadblocks::kSensorTable,
    loadblocks::kTargetTable,
    loadblocks::kDelayClass,
    loadblocks::kTail,
    loadblocks::kSampleCase,
    loadblocks::kPassword,
    loadblocks::kRadioTest,
    loadblocks::kPositionAndAreas,
    loadblocks::kMeasurement,
    loadblocks::kExtraParameters,
    loadblocks::kName,
};

constexpr std::uint32_t ImageBlockMask() {
    std::uint32_t mask = 0;
    for (std::uint32_t block : kImageBlocks) mask |= block;
    return mask;
}

// The component as the project file keeps it, with the given marks in place of its own.
Bytes RecordWithMarks(CComp& comp, std::uint32_t marks) {
    const std::uint32_t own = comp.pendingMask;
    comp.pendingMask = marks;
    CArchive ar;
    ar.fileVersion = CZinkoDoc::kFileVersion;
    comp.Serialize(ar);
    comp.pendingMask = own;
    return ar.Bytes();
}

// What a load of `blocks` would leave in the device's memories: the images built from the
// record with only those blocks pending, on a copy.
Bytes ImageWith(const CComp& comp, std::uint32_t blocks) {
    CComp copy(comp);
    copy.pendingMask = blocks;
    BuildParameterImage(copy);
    Bytes image = std::move(copy.parameterImage);
    image.insert(image.end(), copy.thirdImage.begin(), copy.thirdImage.end());
    return image;
}

// Whether the block writes other bytes: a byte where the two block images differ counts unless
// the block wrote it in neither (the builder's parts that do not wait for a mark differ there).
bool WrittenDifferently(const Bytes& before, const Bytes& plainBefore, const Bytes& after,
                        const Bytes& plainAfter) {
    if (before.size() != after.size() || before.size() != plainBefore.size() ||
        after.size() != plainAfter.size()) {
        return before != after;
    }
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (before[i] == after[i]) continue;
        if (before[i] != plainBefore[i] || after[i] != plainAfter[i]) return true;
    }
    return false;
}

// The name is built whatever is marked: its block writes what the name's bytes hold.
bool NameDiffers(const Bytes& plainBefore, const Bytes& plainAfter) {
    const std::size_t end = imageaddr::kName + imageaddr::kNameWidth;
    if (plainBefore.size() < end || plainAfter.size() < end) return plainBefore != plainAfter;
    return !std::equal(plainBefore.begin() + imageaddr::kName, plainBefore.begin() + end,
                       plainAfter.begin() + imageaddr::kName);
}

// The Divo-Zovavez writes an element only while its change word is set: a word the window set
// while no byte of its memory changed goes back to what it was.
void GiveBackChangeWords(CComp& before, CComp& after) {
    const std::vector<std::int32_t*> held = before.roomManager.ChangeFlags();
    const std::vector<std::int32_t*> now = after.roomManager.ChangeFlags();
    if (held.size() != now.size()) return;
    for (std::size_t i = 0; i < now.size(); ++i) *now[i] = *held[i];
}

// A block the device does not have at its version: its load writes nothing.
bool DeviceHasBlock(const CComp& comp, std::uint32_t block) {
    if (block == loadblocks::kExtraParameters) return comp.GetExtraBlockLength() > 0;
    if (block == loadblocks::kMeasurement) return comp.GetBlockAt280Length() > 0;
    return true;
}

// Whether a load of every block would write anything else: one image each way, before the
// images of each block are compared (most devices a window holds are not changed at all).
bool AnyBlockMayDiffer(const CComp& before, const CComp& after) {
    return ImageWith(before, ImageBlockMask()) != ImageWith(after, ImageBlockMask());
}

}  // namespace

std::uint32_t BlocksWrittenDifferently(const CComp& before, const CComp& after) {
    const Bytes plainBefore = ImageWith(before, 0);
    const Bytes plainAfter = ImageWith(after, 0);
    std::uint32_t differ = 0;
    for (std::uint32_t block : kImageBlocks) {
        if (!DeviceHasBlock(after, block)) continue;
        if (WrittenDifferently(ImageWith(before, block), plainBefore, ImageWith(after, block),
                               plainAfter)) {
            differ |= block;
        }
    }
    if (NameDiffers(plainBefore, plainAfter)) differ |= loadblocks::kName;
    // The Divo-Zovavez's own blocks are built whatever is marked and go with its parameters.
    if (devicetypes::IsRoomManagerType(after.type) && plainBefore != plainAfter) {
        differ |= loadblocks::kParameters;
    }
    return differ;
}

WindowCommit::WindowCommit(CZinkoDoc& doc) : doc_(doc) {
    Take();
}

void WindowCommit::Take() {
    held_.clear();
    held_.reserve(doc_.comps.size());
    for (const auto& comp : doc_.comps) {
        held_.push_back({comp.get(), comp->pendingMask, RecordWithMarks(*comp, comp->pendingMask),
                         std::make_shared<const CComp>(*comp)});
    }
}

const WindowCommit::Held* WindowCommit::HeldOf(const CComp& comp) const {
    const auto held = std::find_if(held_.begin(), held_.end(),
                                   [&comp](const Held& h) { return h.comp == &comp; });
    return held == held_.end() ? nullptr : &*held;
}

bool WindowCommit::Commit() {
    const bool changed = MarkChanges();
    Take();
    return changed;
}

bool WindowCommit::CommitFinal() {
    const bool changed = MarkChanges();
    held_.clear();
    return changed;
}

bool WindowCommit::MarkChanges() {
    bool changed = false;
    for (const auto& comp : doc_.comps) {
        const Held* held = HeldOf(*comp);
        if (!held) continue;  // new to the project: keeps what it was given
        if (CommitDevice(*comp, *held)) changed = true;
    }
    return changed;
}

bool WindowCommit::CommitDevice(CComp& comp, const Held& held) {
    if (RecordWithMarks(comp, held.pendingMask) == held.record) {
        return CommitUnkeptMembers(comp, held);
    }
    const std::uint32_t commandMarks = comp.pendingMask & ~held.pendingMask & ~ImageBlockMask();
    // The comparison starts from the component as the window found it, with the values the
    // project file does not keep (a Divo-Zovavez's low-battery beeper) as they were.
    const auto before = std::make_unique<CComp>(*held.component);
    const std::uint32_t differ = BlocksWrittenDifferently(*before, comp);
    comp.pendingMask = held.pendingMask | differ | commandMarks;
    if (devicetypes::IsRoomManagerType(comp.type) && (differ & loadblocks::kParameters) == 0) {
        GiveBackChangeWords(*before, comp);
    }
    if (RecordWithMarks(comp, held.pendingMask) != held.record) return true;
    comp.pendingMask = held.pendingMask;
    return false;
}

// The record the file keeps is as the window found it, but a member the file does not keep (a
// router's WH factor) still goes into the image: the blocks it changes are marked. What else the
// window marked goes. A window that may have changed such a member marked the device (the
// router's window does at every OK); the images of devices it did not mark are not built.
bool WindowCommit::CommitUnkeptMembers(CComp& comp, const Held& held) {
    const bool markedByWindow = comp.pendingMask != held.pendingMask;
    comp.pendingMask = held.pendingMask;
    if (!markedByWindow || !AnyBlockMayDiffer(*held.component, comp)) return false;
    comp.pendingMask |= BlocksWrittenDifferently(*held.component, comp);
    return comp.pendingMask != held.pendingMask;
}

void WindowCommit::Restore() {
    for (const auto& comp : doc_.comps) {
        const Held* held = HeldOf(*comp);
        if (!held) continue;
        if (RecordWithMarks(*comp, held->pendingMask) != held->record) {
            comp->CopyFrom(*held->component, true);
        } else if (AnyBlockMayDiffer(*held->component, *comp)) {
            // A member the file does not keep (a router's WH factor), changed in place: the
            // record matches, the device's image does not.
            comp->CopyFrom(*held->component, false);
        }
        comp->pendingMask = held->pendingMask;
    }
}
