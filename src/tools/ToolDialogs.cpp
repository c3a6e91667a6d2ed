/*
 * Connects the tool dialogs to their callers: two are stored as callbacks in the communication
 * services, the third is run directly.
 */
#include "tools/ToolDialogs.h"

#include "comm/CommServices.h"
#include "comm/GatewayRfSettings.h"
#include "comm/MonitorCommand.h"
#include "platform/ProgramServices.h"
#include "platform/Ui.h"
#include "tools/MonitorDlg.h"
#include "tools/RfSettingsDlg.h"
#include "tools/TestOperationDlg.h"

// Both callbacks keep the bare parent pointer, so it must stay valid as long as they can be
// called.
void InstallToolDialogs(ProgramServices& services, QWidget* parent) {
    // The dialog's format goes back to the caller however the dialog was closed.
    CommServicesOf(services).monitorDialog = [parent](CZinkoDoc& doc, const std::string& versionLine,
                                      std::int32_t& format) {
        CMonitorDlg dialog(doc, parent);
        dialog.versionLine = versionLine;
        dialog.format = format;
        dialog.DoModal();
        format = dialog.format;
    };
    CommServicesOf(services).gatewayRfSettingsDialog = [parent](const ProgramServices& opener,
                                                GatewayRfSettings& settings) {
        CRfSettingsDlg dialog(opener, settings, parent);
        return dialog.DoModal() == IDOK;
    };
}

bool RunTestOperationDialog(CComp& comp, QWidget* parent) {
    CTestOperationDlg dialog(comp, parent);
    return dialog.DoModal() == IDOK;
}
