#pragma once
// What the read-in, the load and the device loader share: the idle steps, the gateway's radio
// mode, plain waits, the requests that are no memory transfer, and the progress window's texts.

#include <cstdint>
#include <string>

class CComp;
class CZinkoDoc;
class TransferWindow;

// The two idle steps; each returns at once when its operation is not running.
void ReadInStep(CZinkoDoc& doc);
void LoadDevicesStep(CZinkoDoc& doc);

// Gateway command 0x1A (radio mode); nothing without a gateway link.
void SetGatewayRadioMode(CZinkoDoc& doc, int mode);
// Waits `ms` while polling the gateway (and pumping window messages during an operation).
void PollFor(CZinkoDoc& doc, std::uint32_t ms);
// Waits up to `ms` for the expected answer; true when it came.
bool AwaitAnswer(CZinkoDoc& doc, std::uint32_t ms);
// A request of the tool (class 1, origin 4, from the gateway's address) to `dst` without data.
void SendPlainRequest(CZinkoDoc& doc, int msgType, std::uint32_t dst, bool requestFlag);

// The progress window, when one is open.
TransferWindow* Window(CZinkoDoc& doc);
// Picture and the two texts, by string number; the controls are updated.
void ShowHints(CZinkoDoc& doc, int picture, int headingId, int explanationId);
// "Daten werden übertragen........." with its explanation and picture 1.
void ShowTransferHints(CZinkoDoc& doc);
// The search for mains-powered devices still to load, with picture 1.
void ShowMainsSearchHints(CZinkoDoc& doc);
void SetProgress(CZinkoDoc& doc, int percent);
