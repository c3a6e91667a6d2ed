#pragma once
// Moving one component's configuration onto another (device replacement, virtual devices taken
// over by real ones), the checks on a replacement, and what the commands of replacement, paste,
// insertion and import need from the program's windows. The settings that depend on the device
// kinds travel by model/TypeSettingsCopy.h.
//
// TransferComp moves everything of the source into the destination and removes the source;
// ReplaceComp then re-points every reference of the project from the old id to the
// new one. The windows are reached through DeviceTransferUi (Qt program) or a script (tests).

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "model/PlanDecorations.h"

class CComp;
class CLevel;
class CZinkoDoc;
struct ProgramServices;
class Ui;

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
bool CheckReplacementPair(Ui& ui, const CComp& old, const CComp& replacement);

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
// The windows and the Ui are those of `services`.
bool ChoosePlanPoint(const ProgramServices& services, const PlanPoint* given, int promptId,
                     int cancelledId, PlanPoint& point);

// The lowest id at or above start (never below 196608) that no component uses.
std::uint32_t NextFreeCompId(const CZinkoDoc& doc, std::uint32_t start);
// Moves the old component onto the new one and re-points every reference of the project;
// the number of references changed, -1 when a component is missing.
int ReplaceComp(CZinkoDoc& doc, std::uint32_t oldId, std::uint32_t newId, bool withNeighbours);
// A virtual device's functions (connections, settings, with reception: its neighbours) go
// to the real device. False when one of them is missing.
bool TransferVirtualDevice(CZinkoDoc& doc, std::uint32_t virtualId, std::uint32_t realId,
                           bool withReception);
// "Gerät ersetzen..." and "Virtuelle Geräte...".
void OnReplaceDevice(CZinkoDoc& doc);
void OnTransferVirtualDevices(CZinkoDoc& doc);
// Shows why, and true, while a placeholder of an unrecognised device is in the project.
bool RefuseTransferWithUnknownComps(const CZinkoDoc& doc);
// Pastes the copy buffer: at `at` (at the plan's zoom) or a point the user picks; into the
// area node when given, else into the copied components' areas. The pick runs the event
// loop, so neither the area node nor a component is held across it: when the area or a
// copied device is gone afterwards (undo, a new project, a removal), nothing is pasted.
void PasteCopiedDevices(CZinkoDoc& doc, const CLevel* area, const PlanPoint* at);
// A copy with an id of its own (pasted, or renumbered from a template) is a device of its own:
// not in the source's sample-case slot, its own id as its own serial number (taken out of a
// slot it would otherwise be given the source's), and no serial number waiting to be loaded.
void GiveOwnSampleCase(CComp& copy);
// Inserts `count` virtual devices like the prototype; without one the virtual device
// database chooses type, version and count. Into the area node when given; as with the
// paste, an area gone after the pick inserts nothing.
void InsertDevices(CZinkoDoc& doc, const CComp* prototype, int count, const CLevel* area = nullptr);
// The components of the ids in their order; empty when one of them is not in the project.
std::vector<CComp*> FindCompsById(const CZinkoDoc& doc, const std::vector<std::uint32_t>& ids);
// "Geräte oder Eigenschaften aus VYR-Projekt einfügen": the options, then ImportProject.
void OnImportProject(CZinkoDoc& doc);
void ImportProject(CZinkoDoc& doc, bool asTemplate, bool withFrames, bool withNotes);
bool RefusesImport(const CZinkoDoc& doc, const CZinkoDoc& other, bool asTemplate);
// Components never read in that do not list each other yet become neighbours without a
// measured link (120).
void CompleteNeighbourEntries(CZinkoDoc& doc);
