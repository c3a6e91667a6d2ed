#pragma once
// The link to the radio gateway: the gateway's own commands in gateway frames, what the gateway
// reported about itself, and the opening of the interface with the identification handshake.
//
// Every command pauses briefly first (the gateway needs a gap between frames) and fails without
// sending while no interface is open. Commands that wait for a reply hold the exchange flag, so
// that the receive poll cannot take the reply away from them.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/Object.h"

class CMsg;
struct ProgramServices;
struct ProgramState;

// The waits of the link and of the devices behind it, in milliseconds. Tests shorten them, or
// lengthen them where a busy machine answers late; the program keeps the defaults.
struct GatewayTiming {
    std::uint32_t commandPauseMs = 20;       // before every command and after a radio-mode write
    std::uint32_t serialSettleMs = 300;      // after the serial line was set up
    std::uint32_t serialRetryPauseMs = 500;  // between reads of the gateway's serial number
    std::uint32_t reconnectPauseMs = 1000;   // before a new connect try, and in the quality test
    std::uint32_t resetPauseMs = 2000;       // between a gateway reset and the reconnect
    int replyTimeoutMs = 0;                  // reply wait of a command; 0: the transport's default
    std::uint32_t configRetryPauseMs = 500;  // after a failed configuration write
    // A Divo-Zovavez's time to take in its new parameters, after its parameter block or its
    // changed target entries were written.
    std::uint32_t roomManagerSettleMs = 3000;
    // Added to a memory checksum's wait, which otherwise grows with the summed range alone.
    int checksumExtraMs = 0;
    // Added to the read-in's and the load's waits for a device's answer (memory, probe,
    // confirmation, acknowledge). Tests whose simulated devices always answer lengthen it, so that
    // a busy machine that keeps the simulated gateway from answering in time cannot make the
    // program ask again or give the device up.
    std::uint32_t deviceAnswerExtraMs = 0;
    // A device's time to get ready for the next telegram: after it answered a probe, and after
    // it confirmed its tables.
    std::uint32_t afterProbeMs = 300;
    std::uint32_t afterConfirmMs = 100;
    // How long the load and the read-in take receptions in around a command whose effect the
    // device answers later or not at all (a status request, a table restart).
    std::uint32_t commandWaitMs = 300;
};
// The timing of the given program state.
GatewayTiming& GatewayTimingOf(ProgramState& state);

// Progress of a gateway memory transfer: range 0..total bytes, position = bytes done.
class GatewayProgress {
public:
    virtual ~GatewayProgress() = default;
    virtual void SetRange(int total) = 0;
    virtual void SetPos(int done) = 0;
};

// The choice among several USB gateways (dialog 2080): gets the serial numbers of the gateways
// that report one; returns the chosen entry, -1 when none is chosen, or nothing when the user
// cancelled. Without a chooser the first entry is taken, as the dialog preselects it.
using UsbGatewayChooser =
    std::function<std::optional<int>(const std::vector<std::string>& serialNumbers)>;

// The configured gateway interface: "HID" or a serial port name (setting "com"). A setting that
// names nothing (empty or blank) means the default "COM1", as a missing one does. Read from the
// given services' settings.
std::string GatewayPortName(const ProgramServices& services);
// The interface a "com" setting stands for (the same rule, for the program's settings).
std::string PortNameOfSetting(const std::string& setting);

class CGateway : public CObject {
    ZK_DECLARE_SERIAL(CGateway)
public:
    // The gateway talks through the port of the services' program state, pauses and waits with
    // their Ui and reads the port name from their settings.
    explicit CGateway(const ProgramServices& services);

    const ProgramServices& Services() const { return *services_; }
    ProgramState& State() const;

    // Results of Open.
    static constexpr int kOpenFailed = 0;    // already open, choice cancelled, port unavailable
    static constexpr int kOpenNoAnswer = 1;  // opened, but the gateway did not identify itself
    static constexpr int kOpenConnected = 2;

    static constexpr std::size_t kConfigSize = 30;
    static constexpr std::size_t kNameSize = 20;
    static constexpr std::size_t kMemoryChunk = 54;
    static constexpr int kSerialReadTries = 20;
    static constexpr std::int32_t kUnknownVersion = 0xFFFF;

    std::vector<std::uint8_t> config;  // the 30 bytes read by ReadConfig
    std::int32_t versionMajor = kUnknownVersion;
    std::int32_t versionMinor = kUnknownVersion;
    std::string name = "undefiniert";
    std::uint32_t serial = 0x10203040;
    std::int32_t spikeThreshold = 255;     // "Senden bei Spikezähler größer :"
    std::int32_t preambleThreshold = 255;  // "Senden bei Preamble Errors größer :"
    std::int32_t deltaDecibel = 3;
    std::int32_t violationCountMax = 12;
    std::int32_t violationCountMaxRx = 1;
    bool extendedQuality = false;  // the next '4' also sends the last three values
    bool switchState = false;      // the last value sent with command 0x40
    std::uint32_t reserved = 0;    // the one value the archive keeps

    // Opens the configured interface and runs the handshake: kOpenFailed, kOpenNoAnswer (the
    // interface is closed again) or kOpenConnected. Tells the user only of an unavailable port.
    int Open();
    // Identification, name, serial number (up to 20 tries), configuration, then '3' 1, 0x1A 1
    // and '4'. False when the gateway did not identify itself or gave no serial number or
    // configuration.
    bool Handshake();

    // Commands without a reply.
    bool SetRadioMode(int mode);
    bool SetCommand3(bool on);
    bool SendQualitySettings();
    bool SendCommand1();
    bool RequestStatus();  // the status arrives later through the receive poll (frame type 54)
    bool Reset();

    // Commands with a reply; each checks the reply's length and code byte.
    bool ReadConfig();
    bool WriteConfig();
    bool SetSampleCaseFilter(int n);
    // Hands the telegram's encoded bytes to the gateway for transmission.
    bool SendTelegram(const CMsg& msg);
    bool WriteName();
    bool ReadName();
    bool WriteSerial();
    bool ReadSerial();
    bool SetSwitchOn();
    bool SetSwitchOff();
    // Gateway memory in chunks of at most 54 bytes; false at the first chunk that fails, and for
    // an empty transfer.
    bool WriteMemory(std::uint32_t address, std::span<const std::uint8_t> bytes,
                     GatewayProgress* progress = nullptr);
    bool ReadMemory(std::uint32_t address, std::size_t count, std::vector<std::uint8_t>& out,
                    GatewayProgress* progress = nullptr);
    // The gateway's checksum over its memory; `value` passes the start value in, the result out.
    bool Checksum(std::uint32_t address, std::uint32_t length, std::uint16_t& value);

    void Serialize(CArchive& ar) override;

    // A gateway frame: 0x5A, total length, code, body, 0xA5.
    static std::vector<std::uint8_t> BuildFrame(std::uint8_t code,
                                                std::span<const std::uint8_t> body = {});

private:
    // Only for the archive's dynamic creation: a gateway made so carries values and sends nothing.
    CGateway() = default;

    GatewayTiming& Timing() const;
    bool OpenSerial(const std::string& port);
    bool Identify();
    bool ReadSerialWithRetries();
    bool SetSwitch(bool on);
    bool SendCommand(std::span<const std::uint8_t> frame);
    std::optional<std::vector<std::uint8_t>> Request(std::vector<std::uint8_t> frame,
                                                     std::size_t replySize, int timeoutMs);
    bool RequestAck(std::vector<std::uint8_t> frame);

    const ProgramServices* services_ = nullptr;
};
