#pragma once
// The comm layer's part of the program's services: the dialogs the gateway's operations open, the
// plan's answers the read-in and the link settings ask for, the HID library, the check of a
// device's ECI list and the monitor's clock.

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ProgramServices.h"

class CComp;
class CGateway;
class CZinkoDoc;
class HidBackend;
struct GatewayRfSettings;

struct CommServices {
    // --- dialogs ---
    std::function<void(CZinkoDoc& doc, CComp* comp)> firmwareDownloadDialog;
    std::function<void(CZinkoDoc& doc, const std::string& versionLine, std::int32_t& format)>
        monitorDialog;
    std::function<bool(CGateway& link)> gatewayQualityDialog;
    std::function<bool(const ProgramServices& services, GatewayRfSettings& settings)>
        gatewayRfSettingsDialog;
    std::function<std::optional<int>(const std::vector<std::string>& serialNumbers)>
        usbGatewayChooser;

    // --- the plan's answers ---
    // Whether the plan's selection mode is on.
    std::function<bool()> planSelectionModeQuery;
    // Whether a component is selected on the plan.
    std::function<bool(const CComp& comp)> planSelectionQuery;

    // --- the gateway and the devices ---
    // The HID library the USB gateway is reached through (null: hidapi).
    HidBackend* hidBackend = nullptr;
    // Checks a device's ECI list before a load (empty: every list passes).
    std::function<int(CZinkoDoc& doc, const std::vector<std::uint8_t>& eciList)> deviceEciListCheck;
    // The monitor's clock for the times it shows (empty: the system's).
    std::function<std::time_t()> monitorClock;
};

// The comm services of a set; a set read only answers with empty ones when it holds none.
CommServices& CommServicesOf(ProgramServices& services);
const CommServices& CommServicesOf(const ProgramServices& services);
