#include "app/ProgramDeviceDialogs.h"

#include "app/DeviceDialogRegistry.h"
#include "dialogs/ActuatorOemDlgs.h"
#include "dialogs/AnalogaktorDlg.h"
#include "dialogs/AnalogaktorOemDlg.h"
#include "dialogs/ChooseDatapointDlg.h"
#include "dialogs/DimmerDlg.h"
#include "dialogs/EnergieMSDlg.h"
#include "dialogs/HeizungsaktorDlg.h"
#include "dialogs/ImpulsInDlg.h"
#include "dialogs/JalousieDlg.h"
#include "dialogs/SchaltaktorDlg.h"
#include "platform/Ui.h"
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

}  // namespace

void RegisterProgramDeviceDialogs() {
    RegisterDeviceDialog(CChooseDatapointDlg::kResource, RunDataPointView);
    RegisterDeviceDialog(CTestValuesDlg::kResource, RunRadioTestValues);
    RegisterDeviceDialog(CImpulsInDlg::kResource, OpenDeviceDialog<CImpulsInDlg>);
    RegisterDeviceDialog(CEnergieMSDlg::kResource, OpenDeviceDialog<CEnergieMSDlg>);
    RegisterDeviceDialog(CEnergieMSOemDlg::kResource, OpenDeviceDialog<CEnergieMSOemDlg>);
    RegisterDeviceDialog(CSchaltaktorOemDlg::kResource, OpenDeviceDialog<CSchaltaktorOemDlg>);
    RegisterDeviceDialog(CDimmerOemDlg::kResource, OpenDeviceDialog<CDimmerOemDlg>);
    RegisterDeviceDialog(CJalousieOemDlg::kResource, OpenDeviceDialog<CJalousieOemDlg>);
    RegisterDeviceDialog(CHeizungsaktorDlg::kResource, OpenDeviceDialog<CHeizungsaktorDlg>);
    RegisterDeviceDialog(CHeizungsaktorOemDlg::kResource, OpenDeviceDialog<CHeizungsaktorOemDlg>);
    RegisterDeviceDialog(CAnalogaktorOemDlg::kResource, OpenDeviceDialog<CAnalogaktorOemDlg>);
    RegisterDeviceDialog(CSchaltaktorDlg::kResource, OpenDeviceDialog<CSchaltaktorDlg>);
    RegisterDeviceDialog(CDimmerDlg::kResource, OpenDeviceDialog<CDimmerDlg>);
    RegisterDeviceDialog(CJalousieDlg::kResource, OpenDeviceDialog<CJalousieDlg>);
    RegisterDeviceDialog(CAnalogaktorDlg::kResource, OpenDeviceDialog<CAnalogaktorDlg>);
}
