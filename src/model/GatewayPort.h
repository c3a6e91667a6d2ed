#pragma once
// What the project document needs of the gateway link: open and close the interface, send a
// request telegram and wait for the device's answer. The gateway link implements it; the live
// document gets its port from the factory installed by the program (tests install a fake).
// Secondary documents (undo copies, import sources) never have a port.

#include <cstdint>
#include <functional>
#include <memory>

class CMsg;
class CZinkoDoc;

// What ran when the gateway went away: the message of the loss says what to do for it. Only a
// load or read-in is resumed by "Änderungen laden...".
enum class LostDuring {
    LoadOrReadIn,
    DatapointList,
    SoftwareDownload,
    RfSettings,
    TestOperation,
    Monitor,
    DeviceExchange,  // a device's version, memory or service exchange in its wait window
};

class GatewayPort {
public:
    virtual ~GatewayPort() = default;

    // Opens the configured interface, with up to three tries; true when it is open.
    virtual bool Connect() = 0;
    virtual void Disconnect() = 0;
    virtual bool IsConnected() const = 0;
    // Forgets the state of the last exchange (the document's initialisation).
    virtual void Reset() = 0;
    // Passes the request telegram to the gateway for transmission (gateway command '0'). With
    // repeat set the telegram keeps the sequence number of its previous send. False when it
    // could not be sent.
    virtual bool SendTelegram(CMsg& request, bool repeat) = 0;
    // Polls the gateway for at most `ms` milliseconds, each received telegram pushing the
    // deadline back, until the answer the document expects arrives (CZinkoDoc::ExpectAnswer).
    // True when it arrived.
    virtual bool WaitForAnswer(std::uint32_t ms) = 0;
    // Tells the user, once, that the gateway went away under what ran; true while it is lost.
    virtual bool TellOfLoss(LostDuring) { return false; }
};

// Makes the port of a live document; the port may keep the document to report answers to it.
using GatewayPortFactory = std::function<std::unique_ptr<GatewayPort>(CZinkoDoc& doc)>;

// The port from the factory of the document's services; null without one (the document then
// never connects).
std::unique_ptr<GatewayPort> MakeGatewayPort(CZinkoDoc& doc);
