#pragma once
// The gateway port the program has open and what has arrived from it: part of the program's state
// (one of the comm layer's structs in it), so that whoever owns the state owns the port's record too.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "comm/FrameAssembler.h"
#include "comm/GatewayTransport.h"

struct ProgramState;

struct GatewayState {
    // The open port: its handle in the port library, how it is reached and the name it was opened
    // by.
    int handle = -1;
    GatewayTransport transport = GatewayTransport::None;
    std::string openPortName;

    // A port that went away by itself, until it is told of and closed on purpose.
    struct Loss {
        bool lost = false;
        bool told = false;
        std::string port;
    };
    Loss loss;

    // The receive side: the frame being assembled from the serial bytes, when the radio last
    // spoke, and whether a telegram exchange waits for its answer (the poll then keeps out).
    FrameAssembler assembler;
    std::optional<std::uint32_t> lastRadioMs;
    bool exchangeActive = false;

    // Until when the gateway takes no frame after a radio-mode switch; nothing while none is owed.
    std::optional<std::chrono::steady_clock::time_point> quietUntil;
    // Where the pause before the next command counts from: the last frame that went to the gateway
    // or came from it, or the end of a quiet time after it. Nothing while the port has carried no
    // frame since it was opened.
    std::optional<std::chrono::steady_clock::time_point> pauseFrom;
};

// The gateway record of the given state, made when first asked for.
GatewayState& GatewayOf(ProgramState& state);
