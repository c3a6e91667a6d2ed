#include "images/WindowCommit.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>

#include "images/CommandBlocks.h"
#include "images/ImagesState.h"
#include "images/ParameterImage.h"
#include "images/RoomManagerTransferRows.h"
#include "model/Comp.h"
#include "model/DeviceTypes.h"
#include "model/LoadBlocks.h"
#include "model/ZinkoDoc.h"
#include "platform/Archive.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The blocks a load writes from the image the builder makes of the record. The others send a
// command or a table of their own; those a window can change are declared with the members that
// carry them (CommandBlocks.h).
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

// A copy of the record as a load of `blocks` would build it: the load's rules applied, the images
// built with only those blocks pending.
std::unique_ptr<CComp> BuiltCopy(const ProgramServices& services, const CComp& comp,
                                 std::uint32_t blocks) {
    auto copy = std::make_unique<CComp>(comp);
    copy->pendingMask = blocks;
    ApplyLoadRules(services, *copy);
    BuildParameterImage(services, *copy);
    return copy;
}

// The parameter image a load of `blocks` would build from the record.
Bytes ParameterImageWith(const ProgramServices& services, const CComp& comp, std::uint32_t blocks) {
    return std::move(BuiltCopy(services, comp, blocks)->parameterImage);
}

// What a load of `blocks` would leave in the device's memories.
Bytes ImageWith(const ProgramServices& services, const CComp& comp, std::uint32_t blocks) {
    const std::unique_ptr<CComp> copy = BuiltCopy(services, comp, blocks);
    Bytes image = std::move(copy->parameterImage);
    image.insert(image.end(), copy->thirdImage.begin(), copy->thirdImage.end());
    return image;
}

// Whether the bytes of the range differ; a range either image does not hold counts as differing.
bool RangeDiffers(const Bytes& before, const Bytes& after, std::size_t at, std::size_t length) {
    if (at > before.size() || length > before.size() - at) return true;
    if (at > after.size() || length > after.size() - at) return true;
    const auto from = static_cast<std::ptrdiff_t>(at);
    return !std::equal(before.begin() + from,
                       before.begin() + from + static_cast<std::ptrdiff_t>(length),
                       after.begin() + from);
}

// The target table's slots whose bytes a load would write differently for `after` than for
// `before`. The slots are compared in the two block images alone: a slot the load empties marks
// the table even in an image built with nothing marked, where the other blocks' way of comparing
// would take the whole table for a part that does not wait for its mark.
std::vector<std::size_t> TargetSlotsWrittenDifferently(const ProgramServices& services,
                                                       const CComp& before, const CComp& after) {
    const Bytes imageBefore = ImageWith(services, before, loadblocks::kTargetTable);
    const Bytes imageAfter = ImageWith(services, after, loadblocks::kTargetTable);
    const auto size = static_cast<std::size_t>(std::max(CComp::GetTargetEntrySize(), 0));
    const auto base = static_cast<std::size_t>(std::max(after.GetTargetTableAddress(), 0));
    std::vector<std::size_t> slots;
    for (std::size_t slot = 0; slot < after.targetEntries.size(); ++slot) {
        if (RangeDiffers(imageBefore, imageAfter, base + slot * size, size)) slots.push_back(slot);
    }
    return slots;
}

// The load writes the target table slot by slot, only the slots marked changed: a slot whose
// bytes it would write differently after the window is marked, the others keep their mark.
void MarkTargetSlotsWrittenDifferently(const ProgramServices& services, const CComp& before,
                                       CComp& after) {
    for (std::size_t slot : TargetSlotsWrittenDifferently(services, before, after)) {
        after.MarkTargetsChanged(static_cast<int>(slot));
    }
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

// The Divo-Zovavez's change words set back to what the window found; false (and none set) when
// the two configurations do not hold the same elements.
bool GiveBackAllChangeWords(CRoomManager& before, CRoomManager& after) {
    const std::vector<std::int32_t*> held = before.ChangeFlags();
    const std::vector<std::int32_t*> now = after.ChangeFlags();
    if (held.size() != now.size()) return false;
    for (std::size_t i = 0; i < now.size(); ++i) *now[i] = *held[i];
    return true;
}

bool ChangeWordsDiffer(CRoomManager& before, CRoomManager& after) {
    const std::vector<std::int32_t*> held = before.ChangeFlags();
    const std::vector<std::int32_t*> now = after.ChangeFlags();
    if (held.size() != now.size()) return true;
    for (std::size_t i = 0; i < now.size(); ++i) {
        if (*now[i] != *held[i]) return true;
    }
    return false;
}

bool ElementWrittenDifferently(const rmtransfer::ElementWrite& element, const Bytes& before,
                               const Bytes& after) {
    return std::any_of(element.ranges.begin(), element.ranges.end(), [&](const auto& range) {
        return RangeDiffers(before, after, range.first, range.second);
    });
}

struct KeptWord {
    std::int32_t* word;
    std::int32_t value;
};

// The change words, as the window left them, of the elements whose records a load would write
// with other bytes after the window than before it.
std::vector<KeptWord> WordsOfChangedElements(const ProgramServices& services, CComp& before,
                                             CComp& after) {
    const Bytes imageBefore = ParameterImageWith(services, before, loadblocks::kParameters);
    const Bytes imageAfter = ParameterImageWith(services, after, loadblocks::kParameters);
    std::vector<KeptWord> kept;
    for (const rmtransfer::ElementWrite& element : rmtransfer::ElementWrites(after.roomManager)) {
        if (!ElementWrittenDifferently(element, imageBefore, imageAfter)) continue;
        for (std::int32_t* word : {element.flags.own, element.flags.programme}) {
            if (word) kept.push_back({word, *word});
        }
    }
    return kept;
}

// The Divo-Zovavez writes an element only while its change word is set, and a click sets it
// whether or not the value ends where it was. A word on an element whose bytes a load would not
// change goes back to what it was; an element whose bytes change keeps its word and is sent
// whole. `bytesDiffer`: whether any byte of the Divo-Zovavez's memory image differs at all.
void GiveBackChangeWords(const ProgramServices& services, CComp& before, CComp& after,
                         bool bytesDiffer) {
    if (!ChangeWordsDiffer(before.roomManager, after.roomManager)) return;
    const std::vector<KeptWord> kept =
        bytesDiffer ? WordsOfChangedElements(services, before, after) : std::vector<KeptWord>{};
    if (!GiveBackAllChangeWords(before.roomManager, after.roomManager)) return;
    for (const KeptWord& k : kept) *k.word = k.value;
}

// Whether a load of every block would write anything else: one image each way, before the
// images of each block are compared (most devices a window holds are not changed at all).
bool AnyBlockMayDiffer(const ProgramServices& services, const CComp& before, const CComp& after) {
    return ImageWith(services, before, ImageBlockMask()) !=
           ImageWith(services, after, ImageBlockMask());
}

}  // namespace

std::uint32_t ImageBlocks() {
    return ImageBlockMask();
}

bool DeviceHasImageBlock(const CComp& comp, std::uint32_t block) {
    if ((block & ImageBlockMask()) == 0) return false;
    if (block == loadblocks::kExtraParameters) return comp.GetExtraBlockLength() > 0;
    if (block == loadblocks::kMeasurement) return comp.GetBlockAt280Length() > 0;
    return true;
}

std::uint32_t BlocksWrittenDifferently(const ProgramServices& services, const CComp& before,
                                       const CComp& after) {
    const Bytes plainBefore = ImageWith(services, before, 0);
    const Bytes plainAfter = ImageWith(services, after, 0);
    std::uint32_t differ = 0;
    for (std::uint32_t block : kImageBlocks) {
        if (!DeviceHasImageBlock(after, block) || block == loadblocks::kTargetTable) continue;
        if (WrittenDifferently(ImageWith(services, before, block), plainBefore,
                               ImageWith(services, after, block), plainAfter)) {
            differ |= block;
        }
    }
    if (!TargetSlotsWrittenDifferently(services, before, after).empty())
        differ |= loadblocks::kTargetTable;
    if (NameDiffers(plainBefore, plainAfter)) differ |= loadblocks::kName;
    // The Divo-Zovavez's own blocks are built whatever is marked and go with its parameters.
    if (devicetypes::IsRoomManagerType(after.type) && plainBefore != plainAfter) {
        differ |= loadblocks::kParameters;
    }
    return differ;
}

namespace {

// Whether the entry tables of `comp` name the device `id`: as a sender in its sensor entries or
// as a target.
bool TablesName(const CComp& comp, std::uint32_t id) {
    for (const auto& entry : comp.sensorEntries) {
        if (entry && entry->Adress == id) return true;
    }
    for (const auto& entry : comp.targetEntries) {
        if (entry && entry->AdressTarget == id) return true;
    }
    return false;
}

void AddNamedIds(const CComp& comp, std::vector<std::uint32_t>& ids) {
    ids.push_back(comp.id);
    for (const auto& entry : comp.sensorEntries) {
        if (entry) ids.push_back(entry->Adress);
    }
    for (const auto& entry : comp.targetEntries) {
        if (entry) ids.push_back(entry->AdressTarget);
    }
}

std::string DeviceLabel(const CComp& comp) {
    return comp.name + " (" + std::to_string(comp.id) + ")";
}

}  // namespace

WindowReach DeviceAndLinked(const CZinkoDoc& doc, const CComp& comp) {
    return DevicesAndLinked(doc, {&comp});
}

// The project's tables are walked once for all the devices.
WindowReach DevicesAndLinked(const CZinkoDoc& doc, const std::vector<const CComp*>& comps) {
    std::vector<std::uint32_t> ids;
    for (const CComp* comp : comps) {
        if (comp) AddNamedIds(*comp, ids);
    }
    for (const auto& other : doc.comps) {
        for (const CComp* comp : comps) {
            if (comp && other.get() != comp && TablesName(*other, comp->id)) {
                ids.push_back(other->id);
            }
        }
    }
    return WindowReach::Devices(std::move(ids));
}

void WindowCommit::SetCheckWholeProject(ProgramState& state, bool on) {
    ImagesStateOf(state).checkWholeProject = on;
}

std::vector<std::string> WindowCommit::TakeOutsideChanges(ProgramState& state) {
    return std::exchange(ImagesStateOf(state).outsideChanges, {});
}

WindowCommit::WindowCommit(CZinkoDoc& doc, WindowReach reach)
    : doc_(doc), reach_(std::move(reach)) {
    Take();
}

// Only the devices in the reach are copied and serialised; the project is walked once, by
// pointer, to find them.
void WindowCommit::Take() {
    held_.clear();
    reached_.clear();
    const std::unordered_set<std::uint32_t> ids(reach_.ids.begin(), reach_.ids.end());
    for (const auto& comp : doc_.comps) {
        if (!reach_.wholeProject && !ids.contains(comp->id)) continue;
        held_.insert_or_assign(
            comp->id, Held{comp.get(), comp->pendingMask, RecordWithMarks(*comp, comp->pendingMask),
                           std::make_shared<const CComp>(*comp)});
        if (reach_.wholeProject) continue;
        reached_.push_back(comp.get());
        AddNamedIds(*comp, namedWhenTaken_);
    }
    std::sort(reached_.begin(), reached_.end(), std::less<>());
    std::sort(namedWhenTaken_.begin(), namedWhenTaken_.end());
    namedWhenTaken_.erase(std::unique(namedWhenTaken_.begin(), namedWhenTaken_.end()),
                          namedWhenTaken_.end());
    TakeOutside();
}

bool WindowCommit::Reached(const CComp* comp) const {
    return reach_.wholeProject ||
           std::binary_search(reached_.begin(), reached_.end(), comp, std::less<>());
}

void WindowCommit::TakeOutside() {
    outside_.clear();
    if (!ImagesStateOf(doc_.State()).checkWholeProject) return;
    for (const auto& comp : doc_.comps) {
        if (!HeldOf(*comp)) outside_[comp->id] = RecordWithMarks(*comp, comp->pendingMask);
    }
}

void WindowCommit::CheckOutside() {
    ImagesState& images = ImagesStateOf(doc_.State());
    if (!images.checkWholeProject) return;
    for (const auto& comp : doc_.comps) {
        if (HeldOf(*comp)) continue;
        const auto kept = outside_.find(comp->id);
        if (kept == outside_.end()) continue;  // new to the project
        if (RecordWithMarks(*comp, comp->pendingMask) != kept->second) {
            images.outsideChanges.push_back("a window changed " + DeviceLabel(*comp) +
                                            ", which its commit did not name");
        }
    }
}

const WindowCommit::Held* WindowCommit::HeldOf(const CComp& comp) const {
    const auto held = held_.find(comp.id);
    return held == held_.end() || held->second.comp != &comp ? nullptr : &held->second;
}

// The project is walked by address: only a device the commit holds is looked at.
std::vector<CComp*> WindowCommit::HeldDevices() const {
    std::vector<CComp*> devices;
    if (held_.empty()) return devices;
    for (const auto& comp : doc_.comps) {
        if (Reached(comp.get()) && HeldOf(*comp)) devices.push_back(comp.get());
    }
    return devices;
}

bool WindowCommit::Commit() {
    const bool changed = MarkChanges();
    Take();
    return changed;
}

bool WindowCommit::CommitFinal() {
    const bool changed = MarkChanges();
    held_.clear();
    outside_.clear();
    return changed;
}

bool WindowCommit::MarkChanges() {
    bool changed = false;
    // A device new to the project is not held: it keeps what it was given.
    for (CComp* comp : HeldDevices()) {
        if (CommitDevice(*comp, *HeldOf(*comp))) changed = true;
    }
    CheckOutside();
    changedAny_ = changedAny_ || changed;
    return changed;
}

bool WindowCommit::CommitDevice(CComp& comp, const Held& held) {
    if (RecordWithMarks(comp, held.pendingMask) == held.record) {
        return CommitUnkeptMembers(comp, held);
    }
    // The comparison starts from the component as the window found it, with the values the
    // project file does not keep (a Divo-Zovavez's low-battery beeper) as they were. What the
    // window marked itself counts for nothing.
    const auto before = std::make_unique<CComp>(*held.component);
    const std::uint32_t differ = BlocksWrittenDifferently(doc_.Services(), *before, comp);
    comp.pendingMask =
        held.pendingMask | differ | CommandBlocksChanged(doc_.Services(), *before, comp);
    if ((differ & loadblocks::kTargetTable) != 0)
        MarkTargetSlotsWrittenDifferently(doc_.Services(), *before, comp);
    if (devicetypes::IsRoomManagerType(comp.type)) {
        GiveBackChangeWords(doc_.Services(), *before, comp,
                            (differ & loadblocks::kParameters) != 0);
    }
    if (RecordWithMarks(comp, held.pendingMask) != held.record) return true;
    comp.pendingMask = held.pendingMask;
    return false;
}

void WindowCommit::About(const CComp& comp) {
    about_.push_back(&comp);
}

// The record the file keeps is as the window found it, but a member the file does not keep (a
// router's WH factor) still goes into the image: the blocks it changes are marked, and the change
// counts (an undo step takes it back). What the window marked goes. The images are built only for
// the device the window is about, not for the whole project: the members the file does not keep
// are settings of the device's own window.
bool WindowCommit::CommitUnkeptMembers(CComp& comp, const Held& held) {
    const bool about = std::find(about_.begin(), about_.end(), &comp) != about_.end();
    comp.pendingMask = held.pendingMask;
    if (!about || !AnyBlockMayDiffer(doc_.Services(), *held.component, comp)) return false;
    comp.pendingMask |= BlocksWrittenDifferently(doc_.Services(), *held.component, comp);
    return true;
}

bool WindowCommit::Holds(const CComp& comp) const {
    return HeldOf(comp) != nullptr;
}

// A device the window changed gets back whole as the window found it: its record, its marks and
// the members the file does not keep (a router's WH factor), all from the one copy. A device it
// left alone is not touched: its parts stay the objects they are.
void WindowCommit::Restore() {
    for (CComp* comp : HeldDevices()) {
        const Held& held = *HeldOf(*comp);
        // The record with its marks: a window that only marked is given back as well.
        const bool recordChanged = RecordWithMarks(*comp, comp->pendingMask) != held.record;
        if (recordChanged || AnyBlockMayDiffer(doc_.Services(), *held.component, *comp)) {
            comp->CopyFrom(*held.component, true);
        }
    }
    CheckOutside();
}
