// The plan's entries into the link-quality dialog and the routing-entry editor.

#include "app/LinkQualityDlg.h"
#include "app/PlanListCtrl.h"
#include "app/PlanModes.h"
#include "app/RoutingEntryEditors.h"
#include "comm/DocReadIn.h"
#include "images/WindowCommit.h"
#include "model/UndoHistory.h"
#include "model/ZinkoDoc.h"
#include "platform/Ui.h"

void CPlanListCtrl::EditLinkQuality(CComp& comp) {
    if (!doc_) return;
    CLinkQualityDlg dialog(window());
    dialog.doc = doc_;
    dialog.comp = &comp;
    if (Modes(StateOfPlan()).selection) dialog.selection = &selection_;
    // The dialog writes the qualities of any pair of devices, both ways.
    WindowCommit commit(*doc_, WindowReach::WholeProject());
    if (dialog.DoModal() == IDOK && dialog.reverseDirection) MirrorNeighbourRssi(*doc_, comp);
    // The dialog wrote its values at once, so even a cancelled run may have changed some; a run
    // that changed none leaves no undo step.
    UpdateAllViews();
    if (commit.CommitFinal()) PushUndoSnapshot(ServicesOfPlan(), false);
    setFocus();
}

// The editors write what "Übernehmen" applied at once, whichever button then closes them; their
// commit marks the tables whose bytes changed, and only a change takes an undo step.
void CPlanListCtrl::EditRoutingEntries(CComp& comp) {
    if (!doc_) return;
    CRoutingEntryEditor editor(window());
    editor.doc = doc_;
    editor.comp = &comp;
    editor.DoModal();
    if (editor.Applied()) UpdateAllViews();
    if (editor.ChangedRecord()) PushUndoSnapshot(ServicesOfPlan(), false);
    setFocus();
}
