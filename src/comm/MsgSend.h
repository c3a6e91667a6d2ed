#pragma once
// Sending a telegram through the gateway.

class CMsg;
struct ProgramServices;

// Encodes the telegram and writes it to the gateway for transmission. With a minimum gap it
// first waits until that long has passed since the last radio reception (at most 3000 ms).
// False when no interface is open, the message cannot be encoded or the frame was not written
// whole. The receptions and the interface are those of the given services' program state, the
// pause before the frame is slept with their Ui.
bool SendMsg(const ProgramServices& services, CMsg& msg, bool repeat, int minGapMs);
