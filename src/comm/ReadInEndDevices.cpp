// The end of a read-in: the devices it could not take are removed (they leave the routing
// tables with them), and the password is asked of the devices it found protected by another.

#include <algorithm>

#include "comm/DocReadIn.h"
#include "model/DevicePasswordState.h"
#include "model/DocServiceTextIds.h"
#include "model/DocServices.h"
#include "model/LoadBlocks.h"
#include "model/ModelServices.h"
#include "model/ZinkoDoc.h"
#include "platform/Format.h"
#include "platform/ProgramServices.h"
#include "platform/StringTable.h"
#include "platform/Ui.h"
#include "routing/ConnectionUpkeep.h"

namespace read_in_end {

using namespace docsvc_text;

bool AskYesNo(Ui& ui, int textId) {
    return ShowMessage(ui, textId, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// --- removing components ---

void DeleteCompMarkingModified(CZinkoDoc& doc, CComp* comp) {
    if (DeleteComp(doc, comp)) doc.SetModifiedFlag();
}

template <class Pred>
int DeleteCompsWhere(CZinkoDoc& doc, Pred pred) {
    std::vector<CComp*> doomed;
    for (const auto& c : doc.comps) {
        if (pred(*c)) doomed.push_back(c.get());
    }
    for (CComp* c : doomed) DeleteCompMarkingModified(doc, c);
    return static_cast<int>(doomed.size());
}

void DeleteUnconfirmedFinds(CZinkoDoc& doc) {
    DeleteCompsWhere(doc, [](const CComp& c) { return c.foundOnRadio != 0; });
    UiOf(doc.Services()).RedrawViews();
}

std::string CountedLine(int count, int oneId, int severalId) {
    return count == 1 ? LoadString(oneId) : Format(LoadString(severalId), count);
}

}  // namespace read_in_end

// ==== end of a read-in =========================================================================

namespace {

// The devices the read-in could not take, one line each, so the user knows which to look at.
std::vector<std::string> IncompatibleDeviceLines(const CZinkoDoc& doc) {
    std::vector<std::string> lines;
    for (const auto& c : doc.comps) {
        if (c->badVersion == 0) continue;
        const std::string name = c->GetName().empty() ? c->GetTypeName() : c->GetName();
        lines.push_back(Format(LoadString(docsvc_text::kIncompatibleDevice), name.c_str(), c->id,
                               c->type, c->swMajor));
    }
    return lines;
}

}  // namespace

void RemoveRejectedDevices(CZinkoDoc& doc) {
    Ui& ui = UiOf(doc.Services());
    const std::vector<std::string> incompatibleDevices = IncompatibleDeviceLines(doc);
    // A device that is both incompatible and locked counts once, as incompatible.
    const int incompatible =
        read_in_end::DeleteCompsWhere(doc, [](const CComp& c) { return c.badVersion != 0; });
    const int locked =
        read_in_end::DeleteCompsWhere(doc, [](const CComp& c) { return c.wrongPassword != 0; });
    read_in_end::DeleteCompsWhere(doc, [](const CComp& c) { return c.type == 32 || c.type == 33; });
    ui.RedrawViews();

    std::string text;
    if (incompatible) {
        text = read_in_end::CountedLine(incompatible, docsvc_text::kOneIncompatible,
                                        docsvc_text::kSeveralIncompatible);
        for (const std::string& line : incompatibleDevices) text += "\n" + line;
    }
    if (locked) {
        if (!text.empty()) text += "\n";
        text += read_in_end::CountedLine(locked, docsvc_text::kOneWrongPassword,
                                         docsvc_text::kSeveralWrongPasswords);
    }
    if (text.empty()) return;
    ShowText(ui, text, MB_OK | MB_ICONWARNING);
}

namespace {

// Found devices whose password block was read: they are protected by another password.
int CountLockedFinds(const CZinkoDoc& doc) {
    return static_cast<int>(std::count_if(doc.comps.begin(), doc.comps.end(), [](const auto& c) {
        return c->foundOnRadio && IsPasswordKnownFromDevice(*c);
    }));
}

bool AnyToLoadInLoadSelection(const CZinkoDoc& doc) {
    if (doc.selection.empty()) return AnyComp(doc.comps, IsDeviceToLoad);
    return std::any_of(doc.selection.begin(), doc.selection.end(),
                       [](const CComp* c) { return c && IsDeviceToLoad(*c); });
}

// A found device whose password nobody knows becomes an empty device that loading fills anew.
void ResetUnconfirmedFind(CZinkoDoc& doc, CComp& c) {
    if (c.IsOutputActuator()) return;
    c.password.clear();
    c.ResetDeviceData();
    if (c.IsMainsPowered()) c.resetMark = 1;
    doc.deferredLoadRequest = 1;
}

// Applies the dialog's answer; true when the question is settled.
bool ApplyFoundDevicePassword(CZinkoDoc& doc, const FoundDevicePasswordRequest& answer) {
    Ui& ui = UiOf(doc.Services());
    const std::string before = doc.CurrentPassword();
    if (answer.useAsProjectPassword && answer.entry != before)
        SetDocumentPassword(doc, answer.entry);
    const std::string project = doc.CurrentPassword();
    const bool projectPasswordChanged = project != before;

    bool confirmed = false;
    for (const auto& c : doc.comps) {
        if (!IsPasswordKnownFromDevice(*c)) continue;
        if (!c->foundOnRadio) {
            if (!c->HasPassword(project)) GivePassword(*c, project);
        } else if (answer.skipUnconfirmedDevices) {
            ResetUnconfirmedFind(doc, *c);
        } else if (c->ConfirmPassword(answer.entry, project)) {
            confirmed = true;
        }
    }

    if (confirmed && projectPasswordChanged) {
        if (AnyToLoadInLoadSelection(doc) &&
            read_in_end::AskYesNo(ui, docsvc_text::kLoadPasswordNowQuestion)) {
            doc.deferredLoadRequest = 1;
        }
    } else if (confirmed) {
        ShowMessage(ui, docsvc_text::kProjectPasswordGiven, MB_OK | MB_ICONINFORMATION);
    }

    if (!answer.skipUnconfirmedDevices) return false;
    if (!AnyComp(doc.comps, AnyLoadableBlockPending)) {
        read_in_end::DeleteUnconfirmedFinds(doc);
    } else {
        // The load's end removes the finds that are still unconfirmed then.
        doc.removeMarkedCompsRequest = 1;
        doc.removeMarkedCompsCompanion = 1;
    }
    return true;
}

}  // namespace

void AskPasswordOfFoundDevices(CZinkoDoc& doc) {
    ProjectDialogs* dialogs = ModelServicesOf(doc.Services()).projectDialogs;
    if (!dialogs) return;
    while (CountLockedFinds(doc) > 0) {
        FoundDevicePasswordRequest request;
        request.prompt = LoadString(docsvc_text::kFoundDevicesPasswordPrompt);
        request.useAsProjectPassword = doc.CurrentPassword().empty();
        if (!dialogs->AskFoundDevicePassword(request)) {
            if (!read_in_end::AskYesNo(UiOf(doc.Services()),
                                       docsvc_text::kDeleteUnconfirmedQuestion))
                continue;
            read_in_end::DeleteUnconfirmedFinds(doc);
            return;
        }
        if (ApplyFoundDevicePassword(doc, request)) return;
    }
}
