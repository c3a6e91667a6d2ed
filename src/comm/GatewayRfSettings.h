#pragma once
// "Gateway RF Settings...": the gateway's transceiver configuration and identity as the
// transceiver settings dialog edits them, and what the dialog asked to be written afterwards.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

class CGateway;
struct ProgramServices;

struct GatewayRfSettings {
    static constexpr std::size_t kConfigSize = 30;

    // What the gateway holds; the dialog may change all of it.
    std::array<std::uint8_t, kConfigSize> config{};
    std::int32_t versionMajor = 0;
    std::int32_t versionMinor = 0;
    std::uint32_t serial = 0;
    std::string name;
    bool switchState = false;

    // What the dialog asked for besides the configuration; the first one set is carried out.
    bool writeName = false;    // "GW F. laden"
    bool writeSerial = false;  // "Ser.Nr. laden"
    bool switchOn = false;     // "Dauersend EIN"
    bool switchOff = false;    // "Dauersend AUS"
};

// The transceiver settings dialog in its gateway form; true when it ended with "Laden" (or one
// of the buttons that mark a gateway write). The program's windows put it in the services.
// It is given the services it opens under.
using GatewayRfSettingsDialog =
    std::function<bool(const ProgramServices& services, GatewayRfSettings& settings)>;

// Opens the dialog on the link's data, unless the link holds no configuration block of exactly
// 30 bytes, and writes what the dialog asked for. The dialog, Ui and state are the given
// services'.
void EditGatewayRfSettings(const ProgramServices& services, CGateway& link);

// Carries out the first choice of the dialog: the name, the serial number, continuous sending on
// or off; otherwise the configuration block is written (up to three tries around radio mode 0,
// then radio mode 1); only a failed configuration write is reported.
void WriteGatewayRfSettings(const ProgramServices& services, CGateway& link,
                            const GatewayRfSettings& settings);
