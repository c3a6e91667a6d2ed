/*
 * Holds what the overview and graphics pages show of the energy inputs, and drops an input from
 * them when it is disconnected. RemoveReference passes the lines' slots to ClearSlot, which
 * empties those that name the input, and treats the graphics page separately. Serialize exchanges
 * the settings in the order of the record, which differs from that of the members.
 */
#include "roommanager/RMEnergieAllg.h"

#include "platform/Archive.h"
#include "platform/StringTable.h"
#include "roommanager/RMPartTexts.h"

ZK_IMPLEMENT_SERIAL(CRMEnergieAllg, CObject)

namespace {
constexpr int IDS_RM_ENERGY_GRAPHICS_NAME = 43204;  // "Energie"
}  // namespace

CRMEnergieAllg::CRMEnergieAllg() : name(LoadString(IDS_RM_ENERGY_GRAPHICS_NAME)) {
    // The lines start with the default names of the first three energy inputs but show no data
    // point yet.
    for (int i = 0; i < kLines; ++i) lines[i].name = RMDefaultName(IDS_RM_ENERGY_NAME, i);
    // The four references name the flags 1 to 4.
    for (int i = 0; i < kReferences; ++i) references[i] = CRMVar(CRMVar::kFlag, i, 1);
}

void CRMEnergieAllg::CopyFrom(const CRMEnergieAllg& other) {
    *this = other;
}

// An empty slot cannot match an input 0..4: kNoDataPoint is 153 = 0x99, whose low four bits are 9.
// Clearing a slot twice therefore reports no second match.
bool CRMEnergieAllg::ClearSlot(std::int32_t& dataPoint, std::int32_t& inUse, int input) {
    if (!SlotShowsInput(dataPoint, input)) return false;
    dataPoint = kNoDataPoint;
    inUse = 0;
    return true;
}

bool CRMEnergieAllg::RemoveReference(int input) {
    bool matched = false;
    for (Line& line : lines) {
        // `|=` calls ClearSlot even after a match; a short-circuiting `||` would leave later slots
        // that show the same input uncleared.
        matched |= ClearSlot(line.dataPoint, line.dataPointInUse, input);
        for (int j = 0; j < kFurther; ++j) {
            matched |= ClearSlot(line.furtherDataPoints[j], line.furtherInUse[j], input);
        }
    }
    // With the sum as source the data point is ignored, so the page stays on even if an index is
    // left in it.
    if (graphicsDataPointInUse != kSumOfAllInputs && SlotShowsInput(graphicsDataPoint, input)) {
        // The graphics page keeps its data point but is no longer shown.
        graphicsPageShown = 0;
        value56 = 0;
        matched = true;
    }
    // The flag is only ever set here, so an earlier unsaved change survives a call without a
    // match.
    if (matched) changed = 1;
    return matched;
}

void CRMEnergieAllg::Serialize(CArchive& ar) {
    ar.ReservedDwords(1);
    ar.Exchange(changed);
    // The four values are exchanged from last to first, and this one stands apart from the other
    // three.
    ar.Exchange(fourValues[3]);
    ar.ReservedDwords(1);

    for (Line& line : lines) {
        ar.Exchange(line.name);
        ar.Exchange(line.dataPoint);
        ar.Exchange(line.thirdValue);
        ar.Exchange(line.flag);
    }

    ar.ReservedDwords(5);
    ar.ReservedTimes(2);
    ar.ReservedDwords(7);
    ar.ReservedStrings(4);

    // The in-use values of the three main data points come first, then for each line its four
    // further data points followed by their four in-use values.
    for (Line& line : lines) ar.Exchange(line.dataPointInUse);
    for (Line& line : lines) {
        for (auto& dataPoint : line.furtherDataPoints) ar.Exchange(dataPoint);
        for (auto& inUse : line.furtherInUse) ar.Exchange(inUse);
    }
    ar.Exchange(fourValues[2]);
    ar.Exchange(fourValues[1]);
    ar.Exchange(fourValues[0]);
    ar.Exchange(value55);

    ar.ReservedDwords(3);
    ar.Exchange(name);
    ar.ReservedDwords(1);
    for (std::int32_t* value :
         {&graphicsPageShown, &graphicsDataPoint, &graphicsDataPointInUse, &value51}) {
        ar.Exchange(*value);
    }
    ar.ReservedDwords(1);
    for (std::int32_t* value : {&value50, &value47, &value49, &value46}) ar.Exchange(*value);

    ar.ReservedStrings(6);
    for (std::int32_t* value :
         {&value56, &lowerLimit1, &lowerLimit2, &value59, &upperLimit2, &upperLimit1}) {
        ar.Exchange(*value);
    }
    ar.ReservedDwords(54);

    for (auto& reference : references) reference.Serialize(ar);
}
