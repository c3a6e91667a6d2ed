/*
 * Asks the user what the device transfer commands need to know, through modal dialogs and a click
 * on the plan, and binds those commands to their handlers. RegisterDeviceTransferCommands creates
 * the object that asks and publishes it in the routing services before it binds the handlers,
 * which are given only the document. The dialog questions write their results only after OK, so
 * false means the caller's values are unchanged.
 */
#include "app/DeviceTransferCommands.h"

#include "app/ChoiceDialogs.h"
#include "app/CommandIds.h"
#include "app/DeviceTransferDialogs.h"
#include "app/DocCommands.h"
#include "app/MainFrame.h"
#include "app/PlanListCtrl.h"
#include "app/PlanModes.h"
#include "app/ShellStrings.h"
#include "app/ZinkoView.h"
#include "model/ZinkoDoc.h"
#include "platform/ProgramServices.h"
#include "platform/Ui.h"
#include "routing/DeviceTransfer.h"
#include "routing/RoutingServices.h"
#include "ui/FileDialogs.h"

bool QtDeviceTransferUi::AskImportOptions(ImportOptions& options) {
    CInsertProjectDlg dialog(&frame_);
    if (dialog.DoModal() != IDOK) return false;
    options.asTemplate = dialog.kind == 1;
    options.withFrames = dialog.withFrames;
    options.withNotes = dialog.withNotes;
    return true;
}

bool QtDeviceTransferUi::AskImportPath(std::filesystem::path& path) {
    FileDialogOptions options;
    options.toolkitDialog = true;
    const QString file =
        OpenFileName(&frame_, "Öffnen", QString(), "Dateityp VYR (*.vyr)", options);
    if (file.isEmpty()) return false;
    path = StdStr(file);
    return true;
}

bool QtDeviceTransferUi::PickPlanPoint(PlanPoint& point, int promptId) {
    // One pick at a time: the one waiting keeps the plan's click.
    PlanModes& modes = Modes(doc_.State());
    if (modes.placement) return false;
    CPlanListCtrl* plan = frame_.View()->Plan();
    // Set before UpdateCommandStates, so that the refresh already finds a pick running; until it
    // is cleared below, a second call returns false at once.
    modes.placement = true;
    frame_.SetIdlePrompt(promptId);
    frame_.UpdateCommandStates();
    QPoint at;
    const bool picked = plan->WaitForPlacementClick(at, true);
    frame_.SetIdlePrompt(shell_text::kIdlePrompt);
    modes.placement = false;
    // Written even when the pick fails, unlike the early return above, so callers must go by the
    // result and not by the point.
    point = {at.x(), at.y()};
    return picked;
}

bool QtDeviceTransferUi::IsPlanAtHalf() const {
    return Modes(doc_.State()).zoom50;
}

PlanRect QtDeviceTransferUi::PlanViewRect() const {
    const QRect r = CPlanListCtrl::FullSizeArea();
    // Right and bottom lie one past the last pixel: x 0 and width 100 give 100, where
    // QRect::right() would give 99.
    return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
}

bool QtDeviceTransferUi::ChooseVirtualDevices(VirtualDeviceChoice& choice) {
    CVirtualDeviceDbDlg dialog(doc_.Services(), &frame_);
    if (dialog.DoModal() != IDOK) return false;
    // The values are matched by position, so their order must follow the members of
    // VirtualDeviceChoice.
    choice = {dialog.type, dialog.version, dialog.count};
    return true;
}

bool QtDeviceTransferUi::ChooseReplacement(CZinkoDoc& doc, std::uint32_t& oldId,
                                           std::uint32_t& newId) {
    // Works on the project passed in, which need not be the doc_ this object was built with.
    CReplaceDeviceDlg dialog(doc, &frame_);
    if (dialog.DoModal() != IDOK) return false;
    oldId = dialog.oldId;
    newId = dialog.newId;
    return true;
}

bool QtDeviceTransferUi::TransferVirtualDevices(CZinkoDoc& doc) {
    CTransferVirtualDevicesDlg dialog(doc, &frame_);
    return dialog.DoModal() == IDOK;
}

void QtDeviceTransferUi::UpdateAllViews() {
    frame_.View()->UpdateAllViews();
}

// --- the commands ------------------------------------------------------------------------------

void CDocCommands::RegisterDeviceTransferCommands() {
    // transferUi_ owns the object and the services keep a plain pointer to it, so it must outlive
    // their use of it. A new object needs the pointer set again.
    transferUi_ = std::make_unique<QtDeviceTransferUi>(doc_, frame_);
    RoutingServicesOf(doc_.Services()).deviceTransferUi = transferUi_.get();
    OnCommand(cmd::kReplaceDevice, [this] { OnReplaceDevice(doc_); });
    OnCommand(cmd::kVirtualDevices, [this] { OnTransferVirtualDevices(doc_); });
    OnCommand(cmd::kInsertFromProject, [this] { OnImportProject(doc_); });
    OnCommand(cmd::kDeviceList, [this] {
        CDeviceListDlg dialog(doc_, &frame_);
        dialog.DoModal();
    });
}
