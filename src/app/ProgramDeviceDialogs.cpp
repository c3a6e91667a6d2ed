/*
 * Ties the resource id of each device dialog and sheet page to the code that opens it, all entered
 * in the registry of one program state. A caller such as the plan's group window later hands over
 * an id and a DeviceDialogRequest; the registered runner shows the dialog and answers with a
 * DialogEnd that tells cancelled, accepted, and accepted for loading apart. Dialogs that fit the
 * common pattern use OpenDeviceDialog, while those that exchange data through the request or need
 * another result have a small runner here. Pages are registered as factories instead, because a
 * sheet creates them. Registration has to come before the first opening.
 */
#include "app/ProgramDeviceDialogs.h"

#include "app/RMSoftwareDownloadDlg.h"
#include "dialogs/ActuatorOemDlgs.h"
#include "dialogs/AnalogInDlg.h"
#include "dialogs/AnalogaktorDlg.h"
#include "dialogs/AnalogaktorOemDlg.h"
#include "dialogs/BinareingangDlg.h"
#include "dialogs/CelvanaRouterDlg.h"
#include "dialogs/CelvanaSensorDlg.h"
#include "dialogs/ChooseDatapointDlg.h"
#include "dialogs/DeviceDialogRegistry.h"
#include "dialogs/DimmerDlg.h"
#include "dialogs/DisplayRemotePages.h"
#include "dialogs/EnergieMSDlg.h"
#include "dialogs/EnergyArchiveDebugDlg.h"
#include "dialogs/HeatingControllerPages.h"
#include "dialogs/HeizkoerperthermostatDlg.h"
#include "dialogs/HeizungsaktorDlg.h"
#include "dialogs/ImpulsInDlg.h"
#include "dialogs/JalousieDlg.h"
#include "dialogs/MepDialogs.h"
#include "dialogs/MeterPages.h"
#include "dialogs/NetworkDialogs.h"
#include "dialogs/RCFeuchteDlg.h"
#include "dialogs/RMTimeDateDlg.h"
#include "dialogs/RaumcontrollerDlg.h"
#include "dialogs/RemoteControlDlgs.h"
#include "dialogs/RoomControllerOemDlg.h"
#include "dialogs/SchaltaktorDlg.h"
#include "dialogs/TasterDlg.h"
#include "dialogs/TempSensorDlg.h"
#include "model/Comp.h"
#include "model/ZinkoDoc.h"
#include "platform/Ui.h"
#include "rmpages/PropPageRMAnwesenheit.h"
#include "rmpages/PropPageRMAusgang.h"
#include "rmpages/PropPageRMBetart.h"
#include "rmpages/PropPageRMBluetoothAlarme.h"
#include "rmpages/PropPageRMBluetoothAllg.h"
#include "rmpages/PropPageRMBluetoothAnruf.h"
#include "rmpages/PropPageRMBluetoothTextvorlagen.h"
#include "rmpages/PropPageRMDiverses.h"
#include "rmpages/PropPageRMEingang.h"
#include "rmpages/PropPageRMEnergieAllg.h"
#include "rmpages/PropPageRMEnergieEMS.h"
#include "rmpages/PropPageRMEnergieGeneral.h"
#include "rmpages/PropPageRMEnergieImp.h"
#include "rmpages/PropPageRMEnergieKomm.h"
#include "rmpages/PropPageRMEnergieMEP.h"
#include "rmpages/PropPageRMJalo.h"
#include "rmpages/PropPageRMLogik.h"
#include "rmpages/PropPageRMRauchmelder.h"
#include "rmpages/PropPageRMRaum.h"
#include "rmpages/PropPageRMSchaltuhr.h"
#include "rmpages/PropPageRMSicherheit.h"
#include "rmpages/PropPageRMSicherheitAllg.h"
#include "rmpages/PropPageRMSzene.h"
#include "tools/RfSettingsDlg.h"
#include "tools/ServiceDataDlg.h"
#include "tools/TelegramTestDlg.h"
#include "tools/TestValuesDlg.h"

namespace {

// The data-point picker as the settings of the data-point devices: it lists the data points in
// use and changes nothing.
DialogEnd RunDataPointView(DeviceDialogRequest& request) {
    CChooseDatapointDlg dialog(request.comp, request.doc, request.parent);
    // The request's display-only flag is passed on, so the picker itself knows that it may only
    // show.
    dialog.readOnly = request.displayOnly;
    if (dialog.DoModal() != IDOK) return DialogEnd::Cancelled;
    // An OK in a display-only view is still reported as Cancelled, so a caller like RunGroupWindow
    // restores its records and takes no undo step.
    return request.displayOnly ? DialogEnd::Cancelled : DialogEnd::Accepted;
}

// "Testdaten": the radio test values the opener handed in; "Laden" is the only accept. A battery
// device keeps only its ACK time-out, so only that one is offered for editing.
DialogEnd RunRadioTestValues(DeviceDialogRequest& request) {
    // Without values from the opener the first test ends the condition and no dialog appears. The
    // last argument is true for a device that is not mains powered and limits the editing to the
    // time-out.
    if (!request.testValues ||
        !EditRadioTestValues(*request.testValues, request.parent, !request.comp.IsMainsPowered()))
        return DialogEnd::Cancelled;
    // There is no plain Accepted here: values that are confirmed are meant to be sent to the
    // device, not just stored.
    return DialogEnd::AcceptedForLoad;
}

// "Zeit+Datum laden...": the chosen date and time go back to the opener.
DialogEnd RunTimeDate(DeviceDialogRequest& request) {
    // The opener must supply the date and time; without them there is nothing to preset and
    // nowhere to put the result, so the dialog is not shown.
    if (!request.timeDate) return DialogEnd::Cancelled;
    CRMTimeDateDlg dialog(request.parent);
    // The dialog works on its own copies, which start from the opener's values.
    dialog.date = request.timeDate->date;
    dialog.time = request.timeDate->time;
    if (dialog.DoModal() != IDOK) return DialogEnd::Cancelled;
    // Written back only after OK, so a cancelled dialog leaves the opener's date and time as they
    // were.
    request.timeDate->date = dialog.date;
    request.timeDate->time = dialog.time;
    return DialogEnd::AcceptedForLoad;
}

// "RF-Parameter": "Laden" loads at once, "Später laden" only stores.
DialogEnd RunRfSettings(DeviceDialogRequest& request) {
    CRfSettingsDlg dialog(request.doc.Services(), request.comp, request.parent);
    if (dialog.DoModal() != IDOK) return DialogEnd::Cancelled;
    // Both buttons end the dialog with IDOK, and only the later flag tells them apart: set, the
    // values are kept without a load; clear, the caller is asked to load.
    return dialog.later ? DialogEnd::Accepted : DialogEnd::AcceptedForLoad;
}

// "EnergieArchiv-Debugger...": the request flags it sets are carried out by the next transfer.
DialogEnd RunEnergyArchiveDebug(DeviceDialogRequest& request) {
    CEnergyArchiveDebugDlg dialog(UiOf(request.doc.Services()), request.comp, request.parent);
    // The dialog gets the component itself, and OK always asks for a load, since the flags have no
    // effect until a transfer acts on them.
    return dialog.DoModal() == IDOK ? DialogEnd::AcceptedForLoad : DialogEnd::Cancelled;
}

// A page of a device sheet that needs only the component, the document and its caption.
template <class P>
void RegisterPage(ProgramState& state) {
    // The lambda captures nothing: the class and its id are both fixed by P, and each call builds
    // a new page. A page class fits only if its constructor takes component, document and caption
    // in this order; otherwise the instantiation does not compile.
    RegisterDevicePage(state, P::kResource, [](const DevicePageRequest& r) {
        return std::make_unique<P>(r.comp, r.doc, r.caption);
    });
}

// "Neue Software laden...": the infrared download changes nothing in the project.
DialogEnd RunSoftwareDownload(DeviceDialogRequest& request) {
    CRMSoftwareDownloadDlg dialog(request.doc.Services(), request.comp, request.parent);
    // The dialog's result is dropped on purpose: whether the download ran or was closed, the
    // caller gets Cancelled and so has no change to commit.
    dialog.DoModal();
    return DialogEnd::Cancelled;
}

}  // namespace

// Fills the registry of the given state only, so a second program state needs its own call. To add
// a dialog, include its header and enter its kResource here with OpenDeviceDialog, or with a
// runner of its own if its result must be translated.
void RegisterProgramDeviceDialogs(ProgramState& state) {
    // This runner and the next replace the common opener because one must honour display-only
    // requests and the other works on values held by the request.
    RegisterDeviceDialog(state, CChooseDatapointDlg::kResource, RunDataPointView);
    RegisterDeviceDialog(state, CTestValuesDlg::kResource, RunRadioTestValues);
    // OpenDeviceDialog is instantiated for the class named beside the id. Both names on such a
    // line must belong to the same class, since an id paired with another dialog's opener would
    // still compile.
    RegisterDeviceDialog(state, CImpulsInDlg::kResource, OpenDeviceDialog<CImpulsInDlg>);
    RegisterDeviceDialog(state, CEnergieMSDlg::kResource, OpenDeviceDialog<CEnergieMSDlg>);
    RegisterDeviceDialog(state, CEnergieMSOemDlg::kResource, OpenDeviceDialog<CEnergieMSOemDlg>);
    // Needs its own runner to carry the date and time between request and dialog.
    RegisterDeviceDialog(state, CRMTimeDateDlg::kResource, RunTimeDate);
    RegisterDeviceDialog(state, CServiceDataDlg::kResource, OpenDeviceDialog<CServiceDataDlg>);
    // The common opener is not used here because the dialog has two ways of accepting, which
    // RunRfSettings turns into two different results.
    RegisterDeviceDialog(state, CRfSettingsDlg::kResource, RunRfSettings);
    RegisterDeviceDialog(state, CRfRegisterDlg::kResource, OpenDeviceDialog<CRfRegisterDlg>);
    // Goes through a runner so that OK comes back as a request to load.
    RegisterDeviceDialog(state, CEnergyArchiveDebugDlg::kResource, RunEnergyArchiveDebug);
    RegisterDeviceDialog(state, CHeizkoerperthermostatDlg::kResource,
                         OpenDeviceDialog<CHeizkoerperthermostatDlg>);
    RegisterDeviceDialog(state, CHeizVentilOemDlg::kResource, OpenDeviceDialog<CHeizVentilOemDlg>);
    RegisterDeviceDialog(state, CCelvanaSensorDlg::kResource, OpenDeviceDialog<CCelvanaSensorDlg>);
    RegisterDeviceDialog(state, CCelvanaRouterDlg::kResource, OpenDeviceDialog<CCelvanaRouterDlg>);
    RegisterDeviceDialog(state, CBinareingangDlg::kResource, OpenDeviceDialog<CBinareingangDlg>);
    RegisterDeviceDialog(state, CBosCosDlg::kResource, OpenDeviceDialog<CBosCosDlg>);
    RegisterDeviceDialog(state, CAnalogInDlg::kResource, OpenDeviceDialog<CAnalogInDlg>);
    RegisterDeviceDialog(state, CTasterDlg::kResource, OpenDeviceDialog<CTasterDlg>);
    RegisterDeviceDialog(state, CTasterOemDlg::kResource, OpenDeviceDialog<CTasterOemDlg>);
    RegisterDeviceDialog(state, CFernbedienungDlg::kResource, OpenDeviceDialog<CFernbedienungDlg>);
    RegisterDeviceDialog(state, CFB12fachDlg::kResource, OpenDeviceDialog<CFB12fachDlg>);
    RegisterDeviceDialog(state, CFBAlarmtasterOemDlg::kResource, OpenDeviceDialog<CFBAlarmtasterOemDlg>);
    // From here to the next RegisterDeviceDialog call the entries are sheet pages: the registry
    // gets a factory that returns a page, not a function that runs a window and reports how it
    // ended.
    RegisterPage<CPropPageFB_LCDAusgang>(state);
    RegisterPage<CPropPageFB_LCDSchaltuhr>(state);
    RegisterPage<CPropPageFB_LCDDiverses>(state);
    RegisterPage<CMCHPropPageInput1_6>(state);
    RegisterPage<CMCHPropPageInput7_12>(state);
    RegisterPage<CMCHPropPageGeneral>(state);
    RegisterDeviceDialog(state, CTempSensorDlg::kResource, OpenDeviceDialog<CTempSensorDlg>);
    RegisterDeviceDialog(state, CRaumcontrollerDlg::kResource, OpenDeviceDialog<CRaumcontrollerDlg>);
    RegisterDeviceDialog(state, CRaumcontrollerOemDlg::kResource, OpenDeviceDialog<CRaumcontrollerOemDlg>);
    RegisterDeviceDialog(state, CRCFeuchteOemDlg::kResource, OpenDeviceDialog<CRCFeuchteOemDlg>);
    RegisterDeviceDialog(state, CRCFeuchteDlg::kResource, OpenDeviceDialog<CRCFeuchteDlg>);
    RegisterDeviceDialog(state, CBasicControllerNetDlg::kResource,
                         OpenDeviceDialog<CBasicControllerNetDlg>);
    RegisterDeviceDialog(state, CEthernetCINetDlg::kResource, OpenDeviceDialog<CEthernetCINetDlg>);
    // This class brings its own static Open, which is registered directly in place of the
    // template.
    RegisterDeviceDialog(state, CMepInitDlg::kResource, CMepInitDlg::Open);
    RegisterDeviceDialog(state, CMepCommParamsDlg::kResource, OpenDeviceDialog<CMepCommParamsDlg>);
    RegisterPage<CMepPropPageTotalEnergy>(state);
    RegisterPage<CMepPropPageTarifEnergy>(state);
    RegisterPage<CMepPropPageTarifOutputs>(state);
    RegisterPage<CMepPropPageGeneralOutputs>(state);
    // Written out because this constructor also takes the version check text, placed before the
    // caption; RegisterPage passes only three arguments and would not fit.
    RegisterDevicePage(state, CMepPropPageGeneral::kResource, [](const DevicePageRequest& r) {
        return std::make_unique<CMepPropPageGeneral>(r.comp, r.doc, r.versionCheckText, r.caption);
    });
    RegisterDeviceDialog(state, CSchaltaktorDlg::kResource, OpenDeviceDialog<CSchaltaktorDlg>);
    RegisterDeviceDialog(state, CDimmerDlg::kResource, OpenDeviceDialog<CDimmerDlg>);
    RegisterDeviceDialog(state, CJalousieDlg::kResource, OpenDeviceDialog<CJalousieDlg>);
    // These pages use the MakeRmPage factory instead of RegisterPage, so their construction is
    // defined outside this file; a change to the lambda in RegisterPage does not reach them.
    RegisterDevicePage(state, CPropPageRMDiverses::kResource, MakeRmPage<CPropPageRMDiverses>);
    RegisterDevicePage(state, CPropPageRMBetart::kResource, MakeRmPage<CPropPageRMBetart>);
    RegisterDevicePage(state, CPropPageRMAnwesenheit::kResource, MakeRmPage<CPropPageRMAnwesenheit>);
    RegisterDevicePage(state, CPropPageRMAusgang::kResource, MakeRmPage<CPropPageRMAusgang>);
    RegisterDevicePage(state, CPropPageRMEingang::kResource, MakeRmPage<CPropPageRMEingang>);
    RegisterDevicePage(state, CPropPageRMEnergieImp::kResource, MakeRmPage<CPropPageRMEnergieImp>);
    RegisterDevicePage(state, CPropPageRMEnergieEMS::kResource, MakeRmPage<CPropPageRMEnergieEMS>);
    RegisterDevicePage(state, CPropPageRMEnergieKomm::kResource, MakeRmPage<CPropPageRMEnergieKomm>);
    RegisterDevicePage(state, CPropPageRMEnergieMEP::kResource, MakeRmPage<CPropPageRMEnergieMEP>);
    RegisterDevicePage(state, CPropPageRMRaum::kResource, MakeRmPage<CPropPageRMRaum>);
    RegisterDevicePage(state, CPropPageRMJalo::kResource, MakeRmPage<CPropPageRMJalo>);
    RegisterDevicePage(state, CPropPageRMSchaltuhr::kResource, MakeRmPage<CPropPageRMSchaltuhr>);
    // No include above carries this class's name, so its declaration comes in through one of the
    // other headers; removing a seemingly unneeded include can break this line.
    RegisterDevicePage(state, CPropPageRMLuftung::kResource, MakeRmPage<CPropPageRMLuftung>);
    RegisterDevicePage(state, CPropPageRMLogik::kResource, MakeRmPage<CPropPageRMLogik>);
    RegisterDevicePage(state, CPropPageRMSicherheit::kResource, MakeRmPage<CPropPageRMSicherheit>);
    RegisterDevicePage(state, CPropPageRMSzene::kResource, MakeRmPage<CPropPageRMSzene>);
    RegisterDevicePage(state, CPropPageRMSicherheitAllg::kResource, MakeRmPage<CPropPageRMSicherheitAllg>);
    RegisterDevicePage(state, CPropPageRMBluetoothAllg::kResource, MakeRmPage<CPropPageRMBluetoothAllg>);
    RegisterDevicePage(state, CPropPageRMBluetoothAlarme::kResource,
                       MakeRmPage<CPropPageRMBluetoothAlarme>);
    RegisterDevicePage(state, CPropPageRMBluetoothAnruf::kResource, MakeRmPage<CPropPageRMBluetoothAnruf>);
    RegisterDevicePage(state, CPropPageRMBluetoothTextvorlagen::kResource,
                       MakeRmPage<CPropPageRMBluetoothTextvorlagen>);
    RegisterDevicePage(state, CPropPageRMRauchmelder::kResource, MakeRmPage<CPropPageRMRauchmelder>);
    // Complete dialogs again, opened the common way.
    RegisterDeviceDialog(state, CTelegramTestDlg::kResource, OpenDeviceDialog<CTelegramTestDlg>);
    RegisterDeviceDialog(state, CSchaltaktorOemDlg::kResource, OpenDeviceDialog<CSchaltaktorOemDlg>);
    RegisterDeviceDialog(state, CDimmerOemDlg::kResource, OpenDeviceDialog<CDimmerOemDlg>);
    RegisterDeviceDialog(state, CJalousieOemDlg::kResource, OpenDeviceDialog<CJalousieOemDlg>);
    RegisterDeviceDialog(state, CHeizungsaktorDlg::kResource, OpenDeviceDialog<CHeizungsaktorDlg>);
    RegisterDeviceDialog(state, CHeizungsaktorOemDlg::kResource, OpenDeviceDialog<CHeizungsaktorOemDlg>);
    RegisterDeviceDialog(state, CAnalogaktorOemDlg::kResource, OpenDeviceDialog<CAnalogaktorOemDlg>);
    RegisterDeviceDialog(state, CAnalogaktorDlg::kResource, OpenDeviceDialog<CAnalogaktorDlg>);
    // The runner makes this entry end as Cancelled in every case, which the common opener would
    // not express.
    RegisterDeviceDialog(state, CRMSoftwareDownloadDlg::kResource, RunSoftwareDownload);
    // Two more pages built by MakeRmPage; they stand apart from the block above but are registered
    // in just the same way.
    RegisterDevicePage(state, CPropPageRMEnergieGeneral::kResource, MakeRmPage<CPropPageRMEnergieGeneral>);
    RegisterDevicePage(state, CPropPageRMEnergieAllg::kResource, MakeRmPage<CPropPageRMEnergieAllg>);
}
