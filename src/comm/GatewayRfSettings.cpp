/*
 * Lets the user edit a copy of the gateway's settings in a dialog and writes back the one thing
 * asked for. The link's values change only after the dialog is accepted, just before the matching
 * command is sent. A lost connection is reported ahead of a failed configuration write, so the
 * user gets one message at most.
 */
#include "comm/GatewayRfSettings.h"

#include <algorithm>

#include "comm/CommServices.h"
#include "comm/Gateway.h"
#include "comm/GatewayLink.h"
#include "comm/ServiceStringIds.h"
#include "platform/Clock.h"
#include "platform/ProgramServices.h"
#include "platform/Ui.h"

namespace {

constexpr int kConfigTries = 3;

// Copies a full configuration block without checking, so the caller must make sure that
// link.config holds one.
GatewayRfSettings SettingsOf(const CGateway& link) {
    GatewayRfSettings settings;
    std::copy_n(link.config.begin(), settings.config.size(), settings.config.begin());
    settings.versionMajor = link.versionMajor;
    settings.versionMinor = link.versionMinor;
    settings.serial = link.serial;
    settings.name = link.name;
    settings.switchState = link.switchState;
    return settings;
}

// Radio mode 0 around the write, as the gateway takes its configuration only with the radio off.
bool WriteConfig(ProgramState& state, CGateway& link) {
    for (int attempt = 0; attempt < kConfigTries; ++attempt) {
        // Repeated before each try, so a retry does not depend on the first mode command having
        // arrived.
        link.SetRadioMode(0);
        if (link.WriteConfig()) return true;
        DelayMs(GatewayTimingOf(state).configRetryPauseMs);
    }
    return false;
}

}  // namespace

void EditGatewayRfSettings(const ProgramServices& services, CGateway& link) {
    const GatewayRfSettingsDialog& dialog = CommServicesOf(services).gatewayRfSettingsDialog;
    // The size check also keeps the copy in SettingsOf within link.config, which is empty until a
    // configuration was read.
    if (link.config.size() != GatewayRfSettings::kConfigSize || !dialog) return;
    GatewayRfSettings settings = SettingsOf(link);
    if (!dialog(services, settings)) return;
    WriteGatewayRfSettings(services, link, settings);
}

void WriteGatewayRfSettings(const ProgramServices& services, CGateway& link,
                            const GatewayRfSettings& settings) {
    Ui& ui = UiOf(services);
    const WaitCursor busy(ui);
    bool configFailed = false;
    // The order decides when several flags are set: with writeName and switchOn both true, just
    // the name is written.
    if (settings.writeName) {
        link.name = settings.name;
        link.WriteName();
    } else if (settings.writeSerial) {
        link.serial = settings.serial;
        link.WriteSerial();
    } else if (settings.switchOn) {
        link.SetSwitchOn();
    } else if (settings.switchOff) {
        link.SetSwitchOff();
    } else {
        link.config.assign(settings.config.begin(), settings.config.end());
        configFailed = !WriteConfig(services.State(), link);
        // Sent after a failed write too, since WriteConfig leaves the radio in mode 0.
        link.SetRadioMode(1);
    }
    // A gateway pulled while the dialog was open took nothing: the user hears that it is gone.
    if (TellOfLostGateway(services, LostDuring::RfSettings)) return;
    if (configFailed) ShowMessage(ui, service_text::kGatewayWriteFailed, MB_OK | MB_ICONERROR);
}
