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
    dialog.readOnly = request.displayOnly;
    if (dialog.DoModal() != IDOK) return DialogEnd::Cancelled;
    return request.displayOnly ? DialogEnd::Cancelled : DialogEnd::Accepted;
}

// "Testdaten": the radio test values the opener handed in; "Laden" is the only accept. A battery
// device keeps only its ACK time-out, so only that one is offered for editing.
DialogEnd RunRadioTestValues(DeviceDialogRequest& request) {
    if (!request.testValues ||
        !EditRadioTestValues(*request.testValues, request.parent, !request.comp.IsMainsPowered()))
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
    CRfSettingsDlg dialog(request.doc.Services(), request.comp, request.parent);
    if (dialog.DoModal() != IDOK) return DialogEnd::Cancelled;
    return dialog.later ? DialogEnd::Accepted : DialogEnd::AcceptedForLoad;
}

// "EnergieArchiv-Debugger...": the request flags it sets are carried out by the next transfer.
DialogEnd RunEnergyArchiveDebug(DeviceDialogRequest& request) {
    CEnergyArchiveDebugDlg dialog(UiOf(request.doc.Services()), request.comp, request.parent);
    return dialog.DoModal() == IDOK ? DialogEnd::AcceptedForLoad : DialogEnd::Cancelled;
}

// A page of a device sheet that needs only the component, the document and its caption.
template <class P>
void RegisterPage() {
    RegisterDevicePage(P::kResource, [](const DevicePageRequest& r) {
        return std::make_unique<P>(r.comp, r.doc, r.caption);
    });
}

// "Neue Software laden...": the infrared download changes nothing in the project.
DialogEnd RunSoftwareDownload(DeviceDialogRequest& request) {
    CRMSoftwareDownloadDlg dialog(request.doc.Services(), request.comp, request.parent);
    dialog.DoModal();
    return DialogEnd::Cancelled;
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
    RegisterDeviceDialog(CRfRegisterDlg::kResource, OpenDeviceDialog<CRfRegisterDlg>);
    RegisterDeviceDialog(CEnergyArchiveDebugDlg::kResource, RunEnergyArchiveDebug);
    RegisterDeviceDialog(CHeizkoerperthermostatDlg::kResource,
                         OpenDeviceDialog<CHeizkoerperthermostatDlg>);
    RegisterDeviceDialog(CHeizVentilOemDlg::kResource, OpenDeviceDialog<CHeizVentilOemDlg>);
    RegisterDeviceDialog(CCelvanaSensorDlg::kResource, OpenDeviceDialog<CCelvanaSensorDlg>);
    RegisterDeviceDialog(CCelvanaRouterDlg::kResource, OpenDeviceDialog<CCelvanaRouterDlg>);
    RegisterDeviceDialog(CBinareingangDlg::kResource, OpenDeviceDialog<CBinareingangDlg>);
    RegisterDeviceDialog(CBosCosDlg::kResource, OpenDeviceDialog<CBosCosDlg>);
    RegisterDeviceDialog(CAnalogInDlg::kResource, OpenDeviceDialog<CAnalogInDlg>);
    RegisterDeviceDialog(CTasterDlg::kResource, OpenDeviceDialog<CTasterDlg>);
    RegisterDeviceDialog(CTasterOemDlg::kResource, OpenDeviceDialog<CTasterOemDlg>);
    RegisterDeviceDialog(CFernbedienungDlg::kResource, OpenDeviceDialog<CFernbedienungDlg>);
    RegisterDeviceDialog(CFB12fachDlg::kResource, OpenDeviceDialog<CFB12fachDlg>);
    RegisterDeviceDialog(CFBAlarmtasterOemDlg::kResource, OpenDeviceDialog<CFBAlarmtasterOemDlg>);
    RegisterPage<CPropPageFB_LCDAusgang>();
    RegisterPage<CPropPageFB_LCDSchaltuhr>();
    RegisterPage<CPropPageFB_LCDDiverses>();
    RegisterPage<CMCHPropPageInput1_6>();
    RegisterPage<CMCHPropPageInput7_12>();
    RegisterPage<CMCHPropPageGeneral>();
    RegisterDeviceDialog(CTempSensorDlg::kResource, OpenDeviceDialog<CTempSensorDlg>);
    RegisterDeviceDialog(CRaumcontrollerDlg::kResource, OpenDeviceDialog<CRaumcontrollerDlg>);
    RegisterDeviceDialog(CRaumcontrollerOemDlg::kResource, OpenDeviceDialog<CRaumcontrollerOemDlg>);
    RegisterDeviceDialog(CRCFeuchteOemDlg::kResource, OpenDeviceDialog<CRCFeuchteOemDlg>);
    RegisterDeviceDialog(CRCFeuchteDlg::kResource, OpenDeviceDialog<CRCFeuchteDlg>);
    RegisterDeviceDialog(CBasicControllerNetDlg::kResource,
                         OpenDeviceDialog<CBasicControllerNetDlg>);
    RegisterDeviceDialog(CEthernetCINetDlg::kResource, OpenDeviceDialog<CEthernetCINetDlg>);
    RegisterDeviceDialog(CMepInitDlg::kResource, CMepInitDlg::Open);
    RegisterDeviceDialog(CMepCommParamsDlg::kResource, OpenDeviceDialog<CMepCommParamsDlg>);
    RegisterPage<CMepPropPageTotalEnergy>();
    RegisterPage<CMepPropPageTarifEnergy>();
    RegisterPage<CMepPropPageTarifOutputs>();
    RegisterPage<CMepPropPageGeneralOutputs>();
    RegisterDevicePage(CMepPropPageGeneral::kResource, [](const DevicePageRequest& r) {
        return std::make_unique<CMepPropPageGeneral>(r.comp, r.doc, r.versionCheckText, r.caption);
    });
    RegisterDeviceDialog(CSchaltaktorDlg::kResource, OpenDeviceDialog<CSchaltaktorDlg>);
    RegisterDeviceDialog(CDimmerDlg::kResource, OpenDeviceDialog<CDimmerDlg>);
    RegisterDeviceDialog(CJalousieDlg::kResource, OpenDeviceDialog<CJalousieDlg>);
    RegisterDevicePage(CPropPageRMDiverses::kResource, MakeRmPage<CPropPageRMDiverses>);
    RegisterDevicePage(CPropPageRMBetart::kResource, MakeRmPage<CPropPageRMBetart>);
    RegisterDevicePage(CPropPageRMAnwesenheit::kResource, MakeRmPage<CPropPageRMAnwesenheit>);
    RegisterDevicePage(CPropPageRMAusgang::kResource, MakeRmPage<CPropPageRMAusgang>);
    RegisterDevicePage(CPropPageRMEingang::kResource, MakeRmPage<CPropPageRMEingang>);
    RegisterDevicePage(CPropPageRMEnergieImp::kResource, MakeRmPage<CPropPageRMEnergieImp>);
    RegisterDevicePage(CPropPageRMEnergieEMS::kResource, MakeRmPage<CPropPageRMEnergieEMS>);
    RegisterDevicePage(CPropPageRMEnergieKomm::kResource, MakeRmPage<CPropPageRMEnergieKomm>);
    RegisterDevicePage(CPropPageRMEnergieMEP::kResource, MakeRmPage<CPropPageRMEnergieMEP>);
    RegisterDevicePage(CPropPageRMRaum::kResource, MakeRmPage<CPropPageRMRaum>);
    RegisterDevicePage(CPropPageRMJalo::kResource, MakeRmPage<CPropPageRMJalo>);
    RegisterDevicePage(CPropPageRMSchaltuhr::kResource, MakeRmPage<CPropPageRMSchaltuhr>);
    RegisterDevicePage(CPropPageRMLuftung::kResource, MakeRmPage<CPropPageRMLuftung>);
    RegisterDevicePage(CPropPageRMLogik::kResource, MakeRmPage<CPropPageRMLogik>);
    RegisterDevicePage(CPropPageRMSicherheit::kResource, MakeRmPage<CPropPageRMSicherheit>);
    RegisterDevicePage(CPropPageRMSzene::kResource, MakeRmPage<CPropPageRMSzene>);
    RegisterDevicePage(CPropPageRMSicherheitAllg::kResource, MakeRmPage<CPropPageRMSicherheitAllg>);
    RegisterDevicePage(CPropPageRMBluetoothAllg::kResource, MakeRmPage<CPropPageRMBluetoothAllg>);
    RegisterDevicePage(CPropPageRMBluetoothAlarme::kResource,
                       MakeRmPage<CPropPageRMBluetoothAlarme>);
    RegisterDevicePage(CPropPageRMBluetoothAnruf::kResource, MakeRmPage<CPropPageRMBluetoothAnruf>);
    RegisterDevicePage(CPropPageRMBluetoothTextvorlagen::kResource,
                       MakeRmPage<CPropPageRMBluetoothTextvorlagen>);
    RegisterDevicePage(CPropPageRMRauchmelder::kResource, MakeRmPage<CPropPageRMRauchmelder>);
    RegisterDeviceDialog(CTelegramTestDlg::kResource, OpenDeviceDialog<CTelegramTestDlg>);
    RegisterDeviceDialog(CSchaltaktorOemDlg::kResource, OpenDeviceDialog<CSchaltaktorOemDlg>);
    RegisterDeviceDialog(CDimmerOemDlg::kResource, OpenDeviceDialog<CDimmerOemDlg>);
    RegisterDeviceDialog(CJalousieOemDlg::kResource, OpenDeviceDialog<CJalousieOemDlg>);
    RegisterDeviceDialog(CHeizungsaktorDlg::kResource, OpenDeviceDialog<CHeizungsaktorDlg>);
    RegisterDeviceDialog(CHeizungsaktorOemDlg::kResource, OpenDeviceDialog<CHeizungsaktorOemDlg>);
    RegisterDeviceDialog(CAnalogaktorOemDlg::kResource, OpenDeviceDialog<CAnalogaktorOemDlg>);
    RegisterDeviceDialog(CAnalogaktorDlg::kResource, OpenDeviceDialog<CAnalogaktorDlg>);
    RegisterDeviceDialog(CRMSoftwareDownloadDlg::kResource, RunSoftwareDownload);
    RegisterDevicePage(CPropPageRMEnergieGeneral::kResource, MakeRmPage<CPropPageRMEnergieGeneral>);
    RegisterDevicePage(CPropPageRMEnergieAllg::kResource, MakeRmPage<CPropPageRMEnergieAllg>);
}
