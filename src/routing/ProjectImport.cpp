// Import of another project file: its components (as the real devices, or as a template with new
// ids), and optionally its group frames and notes, are inserted at a place the user picks. The
// other file is read into a secondary document, so that any refusal leaves this project, its
// password and its routing limits as they were; the background picture, the area tree and the
// area maps of the other project are never taken.

#include <algorithm>
#include <limits>
#include <memory>

#include "model/DeviceTransferTextIds.h"
#include "model/LoadBlocks.h"
#include "model/LongOperations.h"
#include "model/UndoHistory.h"
#include "model/ZinkoDoc.h"
#include "platform/Archive.h"
#include "platform/Ui.h"
#include "routing/DeviceTransfer.h"
#include "routing/RoutingServices.h"

namespace {

constexpr std::int32_t kOldestImportableVersion = 120;
constexpr std::int32_t kImportMargin = 100;

// The other project as read with every check of opening; null when the file cannot be opened.
// A file that fails to read gives a document of version -1.
std::unique_ptr<CZinkoDoc> ReadOtherProject(ProgramServices& services,
                                            const std::filesystem::path& path) {
    auto other = std::make_unique<CZinkoDoc>(true, services);
    std::unique_ptr<CArchive> ar;
    try {
        ar = std::make_unique<CArchive>(CArchive::OpenForReading(path));
    } catch (const std::exception&) {
        return nullptr;
    }
    try {
        other->Serialize(*ar);
    } catch (const std::exception&) {
        other->loadedVersion = -1;
    }
    return other;
}

// The other file's places are whatever it holds: sums are taken wide and kept within range.
struct Extent {
    std::int64_t maxX = 0;
    std::int64_t maxY = 0;
};

std::int32_t OffsetWithin(std::int32_t value, std::int32_t offset) {
    const std::int64_t sum = std::int64_t{value} + offset;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        sum, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

void OffsetRect(PlanRect& rect, PlanPoint by) {
    rect.left = OffsetWithin(rect.left, by.x);
    rect.right = OffsetWithin(rect.right, by.x);
    rect.top = OffsetWithin(rect.top, by.y);
    rect.bottom = OffsetWithin(rect.bottom, by.y);
}

// Renumbers every component of the other project within it, so that each gets an id that
// neither project uses.
void RenumberTemplate(CZinkoDoc& other, const CZinkoDoc& own) {
    std::uint32_t previous = 0;
    for (std::size_t n = other.comps.size(); n > 0; --n) {
        CComp& first = *other.comps.front();
        std::uint32_t id = previous + 1;
        // An id free in the open project may still be an old id of the other one.
        do {
            id = NextFreeCompId(own, NextFreeCompId(other, id));
        } while (other.FindCompById(id));
        previous = id;
        auto renumbered = std::make_unique<CComp>();
        renumbered->CopyFrom(first, false);
        renumbered->id = id;
        renumbered->planned = 1;  // a template's devices are virtual ones
        GiveOwnSampleCase(*renumbered);
        CComp& added = *renumbered;
        const std::uint32_t oldId = first.id;
        other.comps.push_back(std::move(renumbered));
        // Id 0 names no device (a reference to 0 means "all"), so the id cannot find such a
        // component: it is moved over by itself, with nothing to re-point, and leaves the array
        // like every other one.
        if (other.FindCompById(oldId) == &first)
            ReplaceComp(other, oldId, id, true);
        else
            TransferComp(other, first, added, true);
    }
}

}  // namespace

// An unknown device, or (unless renumbered as a template) an id this project uses already,
// refuses the import with a message.
bool RefusesImport(const CZinkoDoc& doc, const CZinkoDoc& other, bool asTemplate) {
    const bool refused = std::any_of(other.comps.begin(), other.comps.end(), [&](const auto& c) {
        return c->IsSpecialKind32To40() || (!asTemplate && doc.FindCompById(c->id));
    });
    if (refused)
        ShowMessage(UiOf(doc.Services()), transfer_text::kImportRefused, MB_OK | MB_ICONERROR);
    return refused;
}

void OnImportProject(CZinkoDoc& doc) {
    DeviceTransferUi* ui = RoutingServicesOf(doc.Services()).deviceTransferUi;
    if (!ui || IsTransferRunning(doc.State()) || doc.comps.empty()) return;
    ImportOptions options;
    if (!ui->AskImportOptions(options)) return;
    ImportProject(doc, options.asTemplate, options.withFrames, options.withNotes);
}

void ImportProject(CZinkoDoc& doc, bool asTemplate, bool withFrames, bool withNotes) {
    DeviceTransferUi* ui = RoutingServicesOf(doc.Services()).deviceTransferUi;
    if (!ui || IsTransferRunning(doc.State())) return;
    std::filesystem::path path;
    if (!ui->AskImportPath(path)) return;
    std::unique_ptr<CZinkoDoc> other = ReadOtherProject(doc.Services(), path);
    if (!other) return;
    if (other->loadedVersion < kOldestImportableVersion) {
        ShowMessage(UiOf(doc.Services()), transfer_text::kImportBadVersion, MB_OK | MB_ICONERROR);
        return;
    }
    Extent extent;
    for (const auto& c : other->comps) {
        extent.maxX = std::max<std::int64_t>(extent.maxX, c->x);
        extent.maxY = std::max<std::int64_t>(extent.maxY, c->y);
    }
    if (RefusesImport(doc, *other, asTemplate)) return;
    PlanPoint at;
    if (!ChoosePlanPoint(doc.Services(), nullptr, transfer_text::kImportPickPoint,
                         transfer_text::kImportCancelled, at))
        return;
    // The pick runs the event loop: an undo or a new project may have changed this project's
    // ids and password meanwhile, so they are looked at again.
    if (RefusesImport(doc, *other, asTemplate)) return;
    // Reading a secondary document never touches this project's password; only compare them.
    const std::string ownPassword = doc.CurrentPassword();
    const bool passwordsDiffer = other->password != ownPassword;
    const PlanRect plan = ui->PlanViewRect();
    if (extent.maxX + at.x + kImportMargin >= plan.right ||
        extent.maxY + at.y + kImportMargin >= plan.bottom) {
        ShowMessage(UiOf(doc.Services()), transfer_text::kImportTooBig, MB_OK | MB_ICONERROR);
        return;
    }

    doc.TellNamesNotKept(other->comps);
    doc.TellRemarksNotKept(other->comps);
    if (withNotes) doc.TellNoteTextsNotKept(other->notes);
    const WaitCursor wait(UiOf(doc.Services()));
    if (asTemplate) RenumberTemplate(*other, doc);
    for (auto& c : other->comps) {
        if (passwordsDiffer) {
            c->SetPassword(ownPassword);
            c->pendingMask |= loadblocks::kPassword;
        }
        if (!doc.rootLevel->FindCompLevel(c.get())) c->area1 = c->area2 = c->area3 = 0;
        c->x = OffsetWithin(c->x, at.x);
        c->y = OffsetWithin(c->y, at.y);
        c->pendingMask |= loadblocks::kPositionAndAreas;
        c->placed = 1;
        doc.comps.push_back(std::move(c));
        doc.UpdatePrcNumbers();
        doc.SetModifiedFlag();
    }
    other->comps.clear();
    if (withFrames) {
        for (auto& frame : other->frames) {
            OffsetRect(frame->tracker.rect, at);
            doc.frames.push_back(std::move(frame));
        }
        other->frames.clear();
    }
    if (withNotes) {
        NoteWindowParent* parent = doc.view ? doc.view->NoteParent() : nullptr;
        for (auto& note : other->notes) {
            OffsetRect(note->rect, at);
            note->DestroyWindow();
            note->ownerWindow = parent;
            doc.notes.push_back(std::move(note));
        }
        other->notes.clear();
        doc.ShowNotes(doc.showNotes != 0);
    }
    if (passwordsDiffer && doc.IsModified())
        ShowMessage(UiOf(doc.Services()), transfer_text::kImportPasswordTaken,
                    MB_OK | MB_ICONINFORMATION);
    CompleteNeighbourEntries(doc);
    doc.PlaceNewComp();
    // The plan is filled anew with the larger project; what the user had picked on it goes.
    if (doc.view) doc.view->ClearIconList();
    ui->UpdateAllViews();
    PushUndoSnapshot(doc.Services(), false);
}
