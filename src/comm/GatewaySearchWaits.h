#pragma once
// The pauses and reply waits of opening the gateway. They block the user-interface thread,
// except during the start's gateway search: the main window is up then, and a click or a close
// must not wait seconds for a port that does not answer. While a PumpedGatewaySearch lives they
// handle window messages while they sleep (never the idle steps), and a stop ends them at once.

#include <cstdint>
#include <functional>

struct ProgramServices;
struct ProgramState;

// Each wait below works on the given services (their Ui and program state).

class PumpedGatewaySearch {
public:
    // `stopRequested` says that the search should end (the window was closed).
    PumpedGatewaySearch(ProgramState& state, std::function<bool()> stopRequested);
    ~PumpedGatewaySearch();
    PumpedGatewaySearch(const PumpedGatewaySearch&) = delete;
    PumpedGatewaySearch& operator=(const PumpedGatewaySearch&) = delete;

private:
    ProgramState& state_;
    std::function<bool()> stopRequested_;
    PumpedGatewaySearch* outer_;
    friend bool IsGatewaySearchStopped(ProgramState& state);
};

// Whether a pumped search runs, and whether it was asked to end.
bool IsGatewaySearchRunning(ProgramState& state);
bool IsGatewaySearchStopped(ProgramState& state);

// A pause the gateway's protocol asks for. Sleeps `ms`; during a pumped search it handles window
// messages meanwhile and returns early once the search is stopped. During a read-in or a load it
// handles window messages meanwhile as the transfer's waits do (the progress window is painted
// inside the pause), and ends when due. A quiet time still owed (KeepGatewayQuietMs) is slept
// out first, in the same sleep.
void GatewayPauseMs(const ProgramServices& services, std::uint32_t ms);

// The pause before a gateway command: `ms` from the last frame on the line (or from the end of a
// quiet time still owed after it), so that what the program did since that frame counts towards
// it. Before the port's first frame the pause is slept in full. Sleeps as GatewayPauseMs.
void GatewayCommandPauseMs(const ProgramServices& services, std::uint32_t ms);
// A frame went to the gateway or came from it: the next command's pause counts from now.
void NoteGatewayFrame(ProgramState& state);

// A pause the gateway needs after a frame before it takes the next one (the switch of its radio
// mode). The program goes on meanwhile; the next frame to the gateway, the next pause and the next
// wait for its answers first sleep out what is left of it, so that nothing reaches the gateway
// sooner and no wait starts earlier than after a pause slept at once.
void KeepGatewayQuietMs(ProgramState& state, std::uint32_t ms);
// Sleeps out what is left of the quiet time, as GatewayPauseMs sleeps.
void AwaitGatewayQuiet(const ProgramServices& services);

// During a pumped search: waits up to `ms` for input on `fd`, handling window messages
// meanwhile, and returns once input may be there, the time passed or the search was stopped.
// False when no pumped search runs: the caller waits as it would otherwise.
bool AwaitInputPumped(const ProgramServices& services, int fd, int ms);
