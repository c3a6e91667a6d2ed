#include "model/WindowMarks.h"

#include <algorithm>

#include "model/Comp.h"
#include "model/ZinkoDoc.h"
#include "platform/Archive.h"

namespace {

WindowMarks::Marks MarksOf(CComp& comp) {
    WindowMarks::Marks marks{comp.pendingMask, {}};
    for (const std::int32_t* flag : comp.roomManager.ChangeFlags()) {
        marks.changeFlags.push_back(*flag);
    }
    return marks;
}

// Puts the marks in place of the component's own. False when the configuration no longer has
// the elements the marks were taken from.
bool PutMarks(CComp& comp, const WindowMarks::Marks& marks) {
    const std::vector<std::int32_t*> flags = comp.roomManager.ChangeFlags();
    if (flags.size() != marks.changeFlags.size()) return false;
    comp.pendingMask = marks.pendingMask;
    for (std::size_t i = 0; i < flags.size(); ++i) *flags[i] = marks.changeFlags[i];
    return true;
}

// The component as the project file keeps it, with the given marks in place of its own; empty
// when they do not fit it.
std::vector<std::uint8_t> RecordWithMarks(CComp& comp, const WindowMarks::Marks& marks) {
    const WindowMarks::Marks own = MarksOf(comp);
    if (!PutMarks(comp, marks)) return {};
    CArchive ar;
    ar.fileVersion = CZinkoDoc::kFileVersion;
    comp.Serialize(ar);
    PutMarks(comp, own);
    return ar.Bytes();
}

}  // namespace

WindowMarks::WindowMarks(CZinkoDoc& doc) : doc_(doc) {
    held_.reserve(doc.comps.size());
    for (const auto& comp : doc.comps) {
        Marks marks = MarksOf(*comp);
        std::vector<std::uint8_t> record = RecordWithMarks(*comp, marks);
        held_.push_back({comp.get(), std::move(marks), std::move(record)});
    }
}

void WindowMarks::DropUnchanged() {
    for (const auto& comp : doc_.comps) {
        const auto held = std::find_if(held_.begin(), held_.end(),
                                       [&comp](const Held& h) { return h.comp == comp.get(); });
        if (held == held_.end() || MarksOf(*comp) == held->marks) continue;
        if (RecordWithMarks(*comp, held->marks) == held->record) PutMarks(*comp, held->marks);
    }
}
