#pragma once
// The commands of the diagnosis menu that rewrite the document: reception values for every
// device, delay classes, test components, the 1toN list and the radio test values.

#include <cstdint>
#include <string>

class CComp;
class CZinkoDoc;
namespace devicesettings {
struct RadioTestValues;
}

// "Alle verstehen sich": the project's never-read components list each other, then every
// neighbour entry gets the good-reception value; undo copy.
void OnAllHearEachOther(CZinkoDoc& doc);
// "Niemand versteht sich": every neighbour entry gets the no-reception value; undo copy.
void OnNobodyHears(CZinkoDoc& doc);
// One line "name: class" per component.
std::string DelayClassListText(const CZinkoDoc& doc);
// "Delays anzeigen".
void OnShowDelays(CZinkoDoc& doc);
// "Berechnen (KEEP/QUICK/SAFE)": the classes by the mode bits, the list, an undo copy.
void OnCalculateDelays(CZinkoDoc& doc, int mode);
// "New Comp": a test component of the type and version, added like a new device; the new
// component.
CComp* AddTestComponent(CZinkoDoc& doc, int type, std::uint16_t version);
// "1toN": one line per component whose routing table sends one sender channel to several
// receivers; empty when none does.
std::string OneToNDistributionText(const CZinkoDoc& doc);
void OnOneToN(CZinkoDoc& doc);
// "Delay Settings...": every component takes the values (battery devices only the ACK
// time-out), is marked for loading; undo copy.
void ApplyRadioTestValuesToAll(CZinkoDoc& doc, const devicesettings::RadioTestValues& values);
