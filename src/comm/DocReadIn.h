#pragma once
// The read-in: its commands, its idle steps and their helpers (task bits, counts, reception
// values), and the end of a read-in (rejected devices, passwords of found devices).

#include <cstdint>

class CComp;
class CZinkoDoc;
struct ProgramServices;

void OnReadIn(CZinkoDoc& doc);
void OnReadReceptionQuality(CZinkoDoc& doc);

// --- the end of a read-in ---
void RemoveRejectedDevices(CZinkoDoc& doc);
void AskPasswordOfFoundDevices(CZinkoDoc& doc);

// --- read-in helpers (radio devices only; in the plan's selection mode only selected ones
// take part where said) ---
// Whether the plan of the given services shows the component selected.
bool IsSelectedOnPlan(const ProgramServices& services, const CComp& c);
int CountOpenTasks(const CZinkoDoc& doc, int mode, std::uint32_t bit);
int CountKnownComps(const CZinkoDoc& doc, int mode, std::uint32_t bit);
void SetTaskBits(CZinkoDoc& doc, int mode, std::uint32_t bits, bool refresh, bool skipTarget);
void ClearTaskBits(CZinkoDoc& doc, int mode, std::uint32_t bits, bool refresh);
int CompleteTaskBits(CZinkoDoc& doc, int mode, std::uint32_t bits, bool refresh);
bool ReleaseTestBatch(CZinkoDoc& doc, int mode, std::uint32_t bit, bool refresh);
int LastRadioCompIndex(const CZinkoDoc& doc, int mode);
void SetRoundMarks(CZinkoDoc& doc, int mode, std::int32_t value);
bool IsLargeOldInstallation(const CZinkoDoc& doc);
bool IsSearchRoundDone(const CZinkoDoc& doc, std::int32_t round, bool moreBatches);
bool IsSearchExhausted(const CZinkoDoc& doc, std::int32_t round);
bool HasUnhandledMainsComp(const CZinkoDoc& doc);
void UpdateReadInProgress(CZinkoDoc& doc, int kind, int n);
bool MarkBugfixEntries(CZinkoDoc& doc, const CComp* comp);
bool HasBugfixDoneEntries(CZinkoDoc& doc, bool mark);
void MarkSharedSensorEntries(CZinkoDoc& doc);
void ForgetReceptionOf(CZinkoDoc& doc, const CComp& comp);
void LinkKnownNeighbours(CZinkoDoc& doc);
void MirrorBatteryRssi(CZinkoDoc& doc);
void MirrorNeighbourRssi(CZinkoDoc& doc, const CComp& comp);
void RemoveDanglingNeighbours(CZinkoDoc& doc);
void RemoveMarkedComps(CZinkoDoc& doc);
