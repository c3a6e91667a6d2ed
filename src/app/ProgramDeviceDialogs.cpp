#include "app/ProgramDeviceDialogs.h"

#include "app/DeviceDialogRegistry.h"
#include "dialogs/ChooseDatapointDlg.h"
#include "dialogs/EnergieMSDlg.h"
#include "dialogs/EnergyArchiveDebugDlg.h"
#include "dialogs/ImpulsInDlg.h"
#include "dialogs/RMTimeDateDlg.h"
#include "platform/Ui.h"
#include "tools/RfSettingsDlg.h"
#include "tools/ServiceDataDlg.h"
#include "tools/TestValuesDlg.h"

namespace {

// The data-point picker as the settings of the data-point devices: it lists the data points in
// use and changes nothing.
DialogEnd RunDataPointView(DeviceDialogRequest& request) {
    CChooseDatapointDlg dialog(request.comp, request.doc, request.parent);
    dialog.readOnly = request.displayOnly;
    if (dialog.DoModal() != IDOK) return DialogEnd::Cancelled;
    return request.displayOnly ? DialogEnd::Cancelled : DialogEnd::Accepted;
}

// "Testdaten": the radio test values the opener handed in; "Laden" is the only accept.
DialogEnd RunRadioTestValues(DeviceDialogRequest& request) {
    if (!request.testValues || !EditRadioTestValues(*request.testValues, request.parent))
        return DialogEnd::Cancelled;
    return DialogEnd::AcceptedForLoad;
}

// "Zeit+Datum laden...": the chosen date and time go back to the opener.
DialogEnd RunTimeDate(DeviceDialogRequest& request) {
    if (!request.timeDate) return DialogEnd::Cancelled;
    CRMTimeDateDlg dialog(request.parent);
    dialog.date = request.timeDate->date;
    dialog.time = request.timeDate->time;
    if (dialog.DoModal() != IDOK) return DialogEnd::Cancelled;
    request.timeDate->date = dialog.date;
    request.timeDate->time = dialog.time;
    return DialogEnd::AcceptedForLoad;
}

// "RF-Parameter": "Laden" loads at once, "Später laden" only stores.
DialogEnd RunRfSettings(DeviceDialogRequest& request) {
    CRfSettingsDlg dialog(request.comp, request.parent);
    if (dialog.DoModal() != IDOK) return DialogEnd::Cancelled;
    return dialog.later ? DialogEnd::Accepted : DialogEnd::AcceptedForLoad;
}

// "RF-Test": the test and calibration registers of the older transceiver.
DialogEnd RunRfRegisters(DeviceDialogRequest& request) {
    CRfRegisterDlg dialog(request.comp, request.parent);
    if (dialog.DoModal() != IDOK) return DialogEnd::Cancelled;
    return dialog.withoutLoad ? DialogEnd::Accepted : DialogEnd::AcceptedForLoad;
}

// "EnergieArchiv-Debugger...": the request flags it sets are carried out by the next transfer.
DialogEnd RunEnergyArchiveDebug(DeviceDialogRequest& request) {
    CEnergyArchiveDebugDlg dialog(request.comp, request.parent);
    return dialog.DoModal() == IDOK ? DialogEnd::AcceptedForLoad : DialogEnd::Cancelled;
}

}  // namespace

void RegisterProgramDeviceDialogs() {
    RegisterDeviceDialog(CChooseDatapointDlg::kResource, RunDataPointView);
    RegisterDeviceDialog(CTestValuesDlg::kResource, RunRadioTestValues);
    RegisterDeviceDialog(CImpulsInDlg::kResource, OpenDeviceDialog<CImpulsInDlg>);
    RegisterDeviceDialog(CEnergieMSDlg::kResource, OpenDeviceDialog<CEnergieMSDlg>);
    RegisterDeviceDialog(CEnergieMSOemDlg::kResource, OpenDeviceDialog<CEnergieMSOemDlg>);
    RegisterDeviceDialog(CRMTimeDateDlg::kResource, RunTimeDate);
    RegisterDeviceDialog(CServiceDataDlg::kResource, OpenDeviceDialog<CServiceDataDlg>);
    RegisterDeviceDialog(CRfSettingsDlg::kResource, RunRfSettings);
    RegisterDeviceDialog(CRfRegisterDlg::kResource, RunRfRegisters);
    RegisterDeviceDialog(CEnergyArchiveDebugDlg::kResource, RunEnergyArchiveDebug);
}
