#pragma once
// Sending a telegram through the gateway.

class CMsg;
struct ProgramState;

// Encodes the telegram and writes it to the gateway for transmission. With a minimum gap it
// first waits until that long has passed since the last radio reception (at most 3000 ms).
// False when no interface is open, the message cannot be encoded or the frame was not written
// whole. The receptions and the interface are those of the given program state, or without one
// of the state in force.
bool SendMsg(CMsg& msg, bool repeat, int minGapMs);
bool SendMsg(ProgramState& state, CMsg& msg, bool repeat, int minGapMs);
