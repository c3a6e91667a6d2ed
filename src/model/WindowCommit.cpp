#include "model/WindowCommit.h"

#include <algorithm>
#include <cstddef>
#include <memory>

#include "images/ParameterImage.h"
#include "images/RoomManagerLayout.h"
#include "model/Comp.h"
#include "model/DeviceTypes.h"
#include "model/ZinkoDoc.h"
#include "platform/Archive.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The blocks a load writes from the image the builder makes of the record. The others send a
// command or a table of their own; for them the window's mark and a changed record decide.
constexpr std::uint32_t kImageBlocks[] = {
    imageblocks::kParameters,
    imageblocks::kRoutingTable,
    imageblocks::kSampleSerial,
    imageblocks::kSensorTable,
    imageblocks::kTargetTable,
    imageblocks::kDelayClass,
    imageblocks::kTail,
    imageblocks::kSampleCase,
    imageblocks::kPassword,
    imageblocks::kHeader,
    imageblocks::kPositionAndAreas,
    imageblocks::kMeasurement,
    imageblocks::kExtraParameters,
    imageblocks::kName,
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

// The change words the load asks before it sends one record of the Divo-Zovavez (none for its
// general settings, which go with every load).
std::vector<std::int32_t*> WordsOf(CRoomManager& m, rmimage::Block block, int i) {
    using rmimage::Block;
    const auto own = [](auto* e) {
        return e ? std::vector<std::int32_t*>{&e->changed} : std::vector<std::int32_t*>{};
    };
    const auto withProgramme = [](auto* e) {
        return e ? std::vector<std::int32_t*>{&e->changed, &e->programme.firstValue}
                 : std::vector<std::int32_t*>{};
    };
    switch (block) {
        case Block::General: return {};
        case Block::Presence:
            return {&m.presenceSimulation.changed, &m.presenceSimulation.timeProgramme.firstValue};
        case Block::Inputs: return own(RMElement(m.inputs, i));
        case Block::Outputs: return own(RMElement(m.outputs, i));
        case Block::TimeSwitches: return withProgramme(RMElement(m.timeSwitches, i));
        case Block::ShadingGroups: return withProgramme(RMElement(m.shadingGroups, i));
        case Block::Ventilation: return withProgramme(RMElement(m.ventilations, i));
        case Block::Rooms: return withProgramme(RMElement(m.rooms, i));
        case Block::LogicLinks: return own(RMElement(m.logicLinks, i));
        case Block::Scenes: return own(RMElement(m.scenes, i));
        case Block::SecurityInputs: return own(RMElement(m.securityInputs, i));
        case Block::WindowContacts: return own(RMElement(m.windowContacts, i));
        case Block::SecurityGeneral: return {&m.securityGeneral.changed};
        case Block::SmokeDetectors: return own(RMElement(m.smokeInputs, i));
        case Block::SmokeGeneral: return {&m.smokeGeneral.changed};
        case Block::EnergyGeneral: return {&m.energyGeneral.changed};
        case Block::EnergyInputsBefore37:
        case Block::EnergyInputs: return own(RMElement(m.energyInputs, i));
        case Block::ModemSettings: return {&m.modemSettings.changed};
        case Block::ModemAlarms: return own(RMElement(m.alarms, i));
        case Block::TextTemplates: return own(RMElement(m.textTemplates, i));
        case Block::CallActions: return {&m.callSettings.changed};
        case Block::PhoneData: return {&m.phoneData.changed};
    }
    return {};
}

// A record whose bytes a load would write the same from the record before and after the window
// gets its change words back: a control brought back, a page that set the word at a click. The
// records share no word but the ones of one element (the call settings' two parts), so a word
// goes back only where every record it sends is unchanged.
void GiveBackWordsOfUnchangedRecords(CComp& before, CComp& after) {
    const Bytes plainBefore = ImageWith(before, imageblocks::kParameters);
    const Bytes plainAfter = ImageWith(after, imageblocks::kParameters);
    if (plainBefore.size() != plainAfter.size()) return;
    const std::int32_t v = after.roomManager.SoftwareVersion();
    std::vector<std::pair<std::int32_t*, std::int32_t>> back;
    std::vector<std::int32_t*> keep;
    for (const rmimage::BlockPlace& place : rmimage::kBlockPlaces) {
        for (int i = 0; i < place.Records(v); ++i) {
            const std::vector<std::int32_t*> now = WordsOf(after.roomManager, place.block, i);
            const std::vector<std::int32_t*> was = WordsOf(before.roomManager, place.block, i);
            if (now.size() != was.size()) continue;
            const std::size_t first = place.RecordAddress(i);
            const std::size_t end = std::min(first + place.Length(v), plainAfter.size());
            const bool same = first >= end || std::equal(plainBefore.begin() + first,
                                                         plainBefore.begin() + end,
                                                         plainAfter.begin() + first);
            for (std::size_t k = 0; k < now.size(); ++k) {
                if (same) {
                    back.emplace_back(now[k], *was[k]);
                } else {
                    keep.push_back(now[k]);
                }
            }
        }
    }
    for (const auto& [word, value] : back) {
        if (std::find(keep.begin(), keep.end(), word) == keep.end()) *word = value;
    }
}

// A block the device does not have at its version: its load writes nothing.
bool DeviceHasBlock(const CComp& comp, std::uint32_t block) {
    if (block == imageblocks::kExtraParameters) return comp.GetExtraBlockLength() > 0;
    if (block == imageblocks::kMeasurement) return comp.GetBlockAt280Length() > 0;
    return true;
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
    if (NameDiffers(plainBefore, plainAfter)) differ |= imageblocks::kName;
    // The Divo-Zovavez's own blocks are built whatever is marked and go with its parameters.
    if (devicetypes::IsRoomManagerType(after.type) && plainBefore != plainAfter) {
        differ |= imageblocks::kParameters;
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
    bool changed = false;
    for (const auto& comp : doc_.comps) {
        const Held* held = HeldOf(*comp);
        if (!held) continue;  // new to the project: keeps what it was given
        if (CommitDevice(*comp, *held)) changed = true;
    }
    Take();
    return changed;
}

bool WindowCommit::CommitDevice(CComp& comp, const Held& held) {
    if (RecordWithMarks(comp, held.pendingMask) == held.record) {
        comp.pendingMask = held.pendingMask;
        return false;
    }
    const std::uint32_t commandMarks = comp.pendingMask & ~held.pendingMask & ~ImageBlockMask();
    // The comparison starts from the component as the window found it, with the values the
    // project file does not keep (a Divo-Zovavez's low-battery beeper) as they were.
    const auto before = std::make_unique<CComp>(*held.component);
    if (devicetypes::IsRoomManagerType(comp.type)) GiveBackWordsOfUnchangedRecords(*before, comp);
    const std::uint32_t differ = BlocksWrittenDifferently(*before, comp);
    comp.pendingMask = held.pendingMask | differ | commandMarks;
    if (devicetypes::IsRoomManagerType(comp.type) && (differ & imageblocks::kParameters) == 0) {
        GiveBackChangeWords(*before, comp);
    }
    if (RecordWithMarks(comp, held.pendingMask) != held.record) return true;
    comp.pendingMask = held.pendingMask;
    return false;
}

void WindowCommit::Restore() {
    for (const auto& comp : doc_.comps) {
        const Held* held = HeldOf(*comp);
        if (!held) continue;
        if (RecordWithMarks(*comp, held->pendingMask) != held->record) {
            comp->CopyFrom(*held->component, true);
        }
        comp->pendingMask = held->pendingMask;
    }
}
