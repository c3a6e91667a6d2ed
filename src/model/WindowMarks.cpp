/*
 * Takes a snapshot of each component's marks and serialized record, and later serializes the
 * component again under the old marks to compare the two. Where the bytes agree, marks set in
 * between are dropped. The marks are swapped just for the serialization and put back, so that they
 * cannot make two records differ.
 */
#include "model/WindowMarks.h"

#include <algorithm>

#include "model/Comp.h"
#include "model/ZinkoDoc.h"
#include "platform/Archive.h"

namespace {

// The component as the project file keeps it, with the given marks in place of its own.
std::vector<std::uint8_t> RecordWithMarks(CComp& comp, std::uint32_t marks) {
    const std::uint32_t own = comp.pendingMask;
    comp.pendingMask = marks;
    CArchive ar;
    ar.fileVersion = CZinkoDoc::kFileVersion;
    comp.Serialize(ar);
    comp.pendingMask = own;
    return ar.Bytes();
}

}  // namespace

WindowMarks::WindowMarks(CZinkoDoc& doc) : doc_(doc) {
    held_.reserve(doc.comps.size());
    for (const auto& comp : doc.comps) {
        held_.push_back({comp.get(), comp->pendingMask, RecordWithMarks(*comp, comp->pendingMask)});
    }
}

void WindowMarks::DropUnchanged() {
    for (const auto& comp : doc_.comps) {
        const auto held = std::find_if(held_.begin(), held_.end(),
                                       [&comp](const Held& h) { return h.comp == comp.get(); });
        // A component added since the snapshot has no entry and keeps its marks.
        if (held == held_.end() || comp->pendingMask == held->pendingMask) continue;
        if (RecordWithMarks(*comp, held->pendingMask) == held->record) {
            comp->pendingMask = held->pendingMask;
        }
    }
}
