#pragma once
// What the read-in, the load and the device loader share: the idle steps, the gateway's radio
// mode, plain waits, the requests that are no memory transfer, and what the progress window shows.

#include <cstdint>
#include <string>

class CComp;
class CMsg;
class CZinkoDoc;
struct ProgramState;

// The two idle steps; each returns at once when its operation is not running.
void ReadInStep(CZinkoDoc& doc);
void LoadDevicesStep(CZinkoDoc& doc);
// Whether the next idle turn has work for them: a read-in or load runs, finishes or is asked for.
bool HasTransferStepWork(const CZinkoDoc& doc);
// Whether the running operation is the read-in of the reception quality.
bool IsReceptionQualityRun(ProgramState& state);

// Gateway command 0x1A (radio mode); nothing without a gateway link.
void SetGatewayRadioMode(CZinkoDoc& doc, int mode);
// Hands a telegram to the gateway with its command '0' (the gateway confirms taking it); without
// the document's link object, to the open interface as it stands.
bool SendTelegramThroughGateway(CZinkoDoc& doc, CMsg& msg);
// Waits `ms` while polling the gateway (and pumping window messages during an operation).
void PollFor(CZinkoDoc& doc, std::uint32_t ms);
// Waits up to `ms` for the expected answer; true when it came.
bool AwaitAnswer(CZinkoDoc& doc, std::uint32_t ms);
// A request of the tool (class 1, origin 4, from the gateway's address) to `dst` without data.
void SendPlainRequest(CZinkoDoc& doc, int msgType, std::uint32_t dst, bool requestFlag);

// --- the progress window (each does nothing without one) ---
// Picture and the two texts, by string number; the controls are updated.
void ShowHints(CZinkoDoc& doc, int picture, int headingId, int explanationId);
// "Daten werden übertragen........." with its explanation and picture 1.
void ShowTransferHints(CZinkoDoc& doc);
// The search for mains-powered devices still to load, with picture 1.
void ShowMainsSearchHints(CZinkoDoc& doc);
void SetStatusText(CZinkoDoc& doc, const std::string& text);
void SetCounters(CZinkoDoc& doc, int counter, int secondCounter);
void SetCounter(CZinkoDoc& doc, int counter);
// Percent 0..100; ProgressPosition tells the last one set (0 for a new window).
void SetProgress(CZinkoDoc& doc, int percent);
int ProgressPosition(const CZinkoDoc& doc);
void ShowPhaseButton(CZinkoDoc& doc, bool show);
void ShowSkipButton(CZinkoDoc& doc, bool show);
void ShowSkipAsAbort(CZinkoDoc& doc);
// The device being handled, bold in the trees; null: none.
void SetCurrentComp(CZinkoDoc& doc, const CComp* comp);
