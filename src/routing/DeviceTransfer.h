#pragma once
// Moving one component's configuration onto another (device replacement, virtual devices taken
// over by real ones), the checks on a replacement, and what the commands of replacement, paste,
// insertion and import need from the program's windows. The settings that depend on the device
// kinds travel by model/TypeSettingsCopy.h.
//
// TransferComp moves everything of the source into the destination and removes the source;
// CZinkoDoc::ReplaceComp then re-points every reference of the project from the old id to the
// new one. The windows are reached through DeviceTransferUi (Qt program) or a script (tests).

#include <array>
#include <cstdint>
#include <filesystem>

#include "model/PlanDecorations.h"

class CComp;
class CZinkoDoc;

// Moves the source's place, tables and settings into the destination, then deletes the source
// from the document. withNeighbours: the neighbour list (reception qualities) moves too.
void TransferComp(CZinkoDoc& doc, CComp& source, CComp& destination, bool withNeighbours);
// A key of a "Fernbedienung" as the same key of an "FB 12-fach": 0,2,..,10 become 0..5, the odd
// keys 6..11; numbers above 11 stay.
std::uint32_t MapRemoteKey(std::uint32_t key);

// Whether the real component `candidate` may take over `old` (type table and the room-controller,
// Ethernet-interface and humidity-controller conditions). Never the component itself.
bool IsReplacementCandidate(const CComp& old, const CComp& candidate);
// The checks on a chosen pair; shows the reason and returns false when the pair is refused.
bool CheckReplacementPair(const CComp& old, const CComp& replacement);

// Options of "VYR-Projekt einfügen".
struct ImportOptions {
    bool asTemplate = false;  // configuration template: new ids
    bool withFrames = true;
    bool withNotes = true;
};

// Type, software version and count chosen in the virtual device database.
struct VirtualDeviceChoice {
    int type = 0;
    int version = 0;
    int count = 1;
};

// What these commands ask of the program's windows.
class DeviceTransferUi {
public:
    virtual ~DeviceTransferUi() = default;
    // The insert-project options; false for Cancel.
    virtual bool AskImportOptions(ImportOptions& options) = 0;
    // The project file to import (it must exist); false for Cancel.
    virtual bool AskImportPath(std::filesystem::path& path) = 0;
    // Lets the user pick a place on the plan (at the plan's zoom) while the prompt (a string
    // number) tells what to do; false when cancelled.
    virtual bool PickPlanPoint(PlanPoint& point, int promptId) = 0;
    // The plan shows the 50 % zoom.
    virtual bool IsPlanAtHalf() const = 0;
    // The plan's area at full size, whatever the zoom: the fit checks take points at full size.
    virtual PlanRect PlanViewRect() const = 0;
    // The virtual device database; false for Cancel.
    virtual bool ChooseVirtualDevices(VirtualDeviceChoice& choice) = 0;
    // "Gerät austauschen": the old and the new device; false for Cancel.
    virtual bool ChooseReplacement(CZinkoDoc& doc, std::uint32_t& oldId, std::uint32_t& newId) = 0;
    // "Funktionen virtueller Geräte übertragen": pairs and transfers; true for OK.
    virtual bool TransferVirtualDevices(CZinkoDoc& doc) = 0;
    // Redraws all views of the project (icons, places).
    virtual void UpdateAllViews() = 0;
};

// The place on the plan, at full size: `given` (at the plan's zoom), else one the user picks while
// the prompt (a string number) shows. False, after the cancel message, when the user cancels.
bool ChoosePlanPoint(const PlanPoint* given, int promptId, int cancelledId, PlanPoint& point);

// The windows in force, or null (then the commands that need them do nothing).
DeviceTransferUi* CurrentDeviceTransferUi();
