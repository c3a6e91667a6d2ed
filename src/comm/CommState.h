#pragma once
// The comm layer's part of the program state: the serial port table and the USB gateway's slot
// with their notices, the timing and the options of the gateway and its monitor, and the waits
// and transfers under way.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "comm/Gateway.h"
#include "comm/HidTransport.h"
#include "comm/MonitorRows.h"
#include "comm/SerialPort.h"
#include "platform/ProgramServices.h"

class PumpedGatewaySearch;
class StoppableWaits;

// The one USB device the program has open.
struct HidSlotRecord {
    std::string path;
    std::unique_ptr<HidDevice> device;  // null: the slot is free
    HidReportLengths lengths;
    std::vector<std::uint8_t> receiveBuffer;  // one whole input report
};

struct CommState {

    CommState() = default;
    CommState(const CommState&) = delete;
    CommState& operator=(const CommState&) = delete;
    // Closes the serial ports still open; the USB slot's device closes with it.
    ~CommState();

    std::array<PortRecord, kPortCount> ports;
    PortHangUpFn hangUpNotice;
    HidSlotRecord hidSlot;
    HidNotifyFn hidNotice;

    GatewayTiming gatewayTiming;
    MonitorOptions monitorOptions;
    // The sample case the telegram test runs (link settings).
    int sampleCase = 0;
    // The port of the infrared download under way, or -1.
    int downloadPort = -1;
    // The innermost scopes under way (each puts back what it found): a single try of the device
    // loader, waits the user may stop, a gateway search that pumps events.
    bool singleTry = false;
    StoppableWaits* stoppable = nullptr;
    PumpedGatewaySearch* pumpedSearch = nullptr;
};

// The comm state of the given program state.
CommState& CommStateOf(ProgramState& state);
