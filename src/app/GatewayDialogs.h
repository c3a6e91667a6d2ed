#pragma once
// The gateway's two windows: its quality settings and the choice among several USB gateways.

#include <optional>
#include <string>
#include <vector>

#include "ui/Dialog.h"

struct ProgramServices;

class CGateway;

// "Gateway Quality Settings:": the five quality values of the link, each 0..255. Ends with IDOK
// for "OK + Laden".
class CGatewayQualityDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 168;
    static constexpr int kEditSpike = 1322;
    static constexpr int kEditPreamble = 1337;
    static constexpr int kEditViolationsRx = 1342;
    static constexpr int kEditViolations = 1352;
    static constexpr int kEditDelta = 1347;

    explicit CGatewayQualityDlg(CGateway& link, QWidget* parent = nullptr);

protected:
    void DoDataExchange(DataExchange& dx) override;

private:
    CGateway& link_;
};

// "USB RF Schnittstelle wählen": the gateways by USB serial number.
class CSelectUsbInterfaceDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 2080;
    static constexpr int kComboSerial = 1000;

    explicit CSelectUsbInterfaceDlg(const std::vector<std::string>& serialNumbers,
                                    QWidget* parent = nullptr);

    int chosen = 0;  // index into the serial numbers, -1 for none

protected:
    void DoDataExchange(DataExchange& dx) override;
};

// Puts both windows in the services as the gateway link's dialogs, owned by `parent`.
void InstallGatewayDialogs(ProgramServices& services, QWidget* parent);
