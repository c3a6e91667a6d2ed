#pragma once
// The receive side of the gateway link. Nothing reads the gateway on a thread of its own: the
// user-interface thread polls it on every idle turn, inside every wait for an answer and from
// the message monitor's timer. The poll collects complete gateway frames and hands them to the
// project document.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "model/GatewayPort.h"

class CZinkoDoc;
struct ProgramServices;
struct ProgramState;

// --- program-wide receive state: the given program state's ---

// When the last radio telegram was received (NowMs); nothing before the first.
std::optional<std::uint32_t> LastRadioTelegramMs(ProgramState& state);
void NoteRadioTelegramReceived(ProgramState& state, std::uint32_t nowMs);

// The exchange flag: set while a gateway command waits for its reply, so that the poll leaves
// the reply to the command.
bool IsGatewayExchangeActive(ProgramState& state);
void BeginGatewayExchange(ProgramState& state);
void EndGatewayExchange(ProgramState& state);

// Holds the exchange flag for its lifetime; an exchange inside another (one chunk of a memory
// transfer) leaves the flag set for the outer one.
class GatewayExchange {
public:
    explicit GatewayExchange(ProgramState& state)
        : state_(state), outer_(IsGatewayExchangeActive(state)) {
        BeginGatewayExchange(state);
    }
    ~GatewayExchange() {
        if (!outer_) EndGatewayExchange(state_);
    }
    GatewayExchange(const GatewayExchange&) = delete;
    GatewayExchange& operator=(const GatewayExchange&) = delete;

private:
    ProgramState& state_;
    bool outer_;
};

// Forgets the frame under assembly and the time of the last reception (a new program run).
void ResetReceiveState(ProgramState& state);

// --- polling ---

using GatewayFrameHandler = std::function<void(const std::vector<std::uint8_t>& frame)>;

// How long a serial poll waits for a byte before it decides that nothing more is coming.
constexpr int kSerialPollWaitMs = 10;

// Reads what the open interface holds and hands every complete frame to `handle`, until no
// input is left (serial: a byte waited for up to `serialWaitMs` does not come; HID: no report
// is waiting). Nothing happens while no interface is open or the exchange flag is set. A handler
// may close the interface; the poll then stops. So does a `done` that turns true after a frame
// (a wait whose answer came need not listen for more). Returns the number of frames handed on.
int PollGatewayFrames(ProgramState& state, const GatewayFrameHandler& handle,
                      const std::function<bool()>& done = {}, int serialWaitMs = kSerialPollWaitMs);

// The poll of the project document: every frame goes to HandleGatewayFrame.
// The idle loop passes a serial wait of 0: it waits on the port's descriptor itself, and a
// running read-in or load should not lose 10 ms a turn.
void PollGateway(CZinkoDoc& doc, int serialWaitMs = kSerialPollWaitMs);

// --- waits ---

// Waits the user can stop, for transfers that run outside a read-in or load (a data-point list
// download, a firmware dialog's checks): while one lives, every gateway wait pumps window
// messages, so the windows stay responsive, and ends as unanswered as soon as `stopRequested`
// says so or the gateway is lost; a device loader then sends no further try or piece. Scopes
// nest; the innermost holds. The end of the outermost tells of a gateway lost meanwhile.
class StoppableWaits {
public:
    // The waits of the given services' program state.
    StoppableWaits(const ProgramServices& services, std::function<bool()> stopRequested,
                   LostDuring during = LostDuring::DeviceExchange);
    ~StoppableWaits();
    StoppableWaits(const StoppableWaits&) = delete;
    StoppableWaits& operator=(const StoppableWaits&) = delete;

private:
    const ProgramServices& services_;
    std::function<bool()> stopRequested_;
    LostDuring during_;
    StoppableWaits* outer_;
    friend bool IsWaitStopRequested(ProgramState& state);
};

// Whether a StoppableWaits is in force, and whether its user asked to stop (or the gateway was
// lost).
bool AreWaitsStoppable(ProgramState& state);
bool IsWaitStopRequested(ProgramState& state);

// Answer mode of WaitForGateway: ends as soon as the expected answer arrived.
constexpr int kWaitForAnswer = 2;

// Polls the gateway and waits. The deadline is `ms` after the later of the start and the last
// reception of a radio telegram, so every reception pushes it back.
// Mode kWaitForAnswer: false as soon as the document's expected answer arrived (also when the
// poll after the deadline took it), true when the deadline passed without it. Other modes: true
// when `ms` passed without reception, false when `capMs` passed since the start.
// Window messages are pumped while a read-in or a load runs, when a stop flag is given and while
// waits are stoppable; a stop flag that became false ends the wait with true. So do an abort
// request of the running read-in or load and a stop of the stoppable waits, within one poll
// turn. `ms` 0 returns true at once; a lost gateway (IsGatewayLost) ends it with true at once.
// A wait that pumps sleeps between its turns until a window message or the serial port's input
// comes, where the Ui can wait on the port (Ui::PumpMessagesUntilInput), a quarter second at most.
bool WaitForGateway(CZinkoDoc& doc, int mode, std::uint32_t ms, std::uint32_t capMs,
                    const bool* stopFlag = nullptr);
