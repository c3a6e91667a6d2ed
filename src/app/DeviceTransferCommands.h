#pragma once
// The windows of device replacement, transfer, insertion and import as the document's commands
// ask them: the dialogs, the file to import and the place picked on the plan.

#include "routing/DeviceTransfer.h"

class CMainFrame;
class CZinkoDoc;

class QtDeviceTransferUi final : public DeviceTransferUi {
public:
    QtDeviceTransferUi(CZinkoDoc& doc, CMainFrame& frame) : doc_(doc), frame_(frame) {}

    bool AskImportOptions(ImportOptions& options) override;
    bool AskImportPath(std::filesystem::path& path) override;
    bool PickPlanPoint(PlanPoint& point, int promptId) override;
    bool IsPlanAtHalf() const override;
    PlanRect PlanViewRect() const override;
    bool ChooseVirtualDevices(VirtualDeviceChoice& choice) override;
    bool ChooseReplacement(CZinkoDoc& doc, std::uint32_t& oldId, std::uint32_t& newId) override;
    bool TransferVirtualDevices(CZinkoDoc& doc) override;
    void UpdateAllViews() override;

private:
    CZinkoDoc& doc_;
    CMainFrame& frame_;
};
