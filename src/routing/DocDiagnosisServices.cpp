// The service commands of the "Diagnose" menu that work on the project: forcing the radio
// neighbourhood, delay classes, test components, 1:N distributions and the radio test values.

#include "routing/DocDiagnosisServices.h"

#include <algorithm>

#include "model/DeviceSettingsRules.h"
#include "model/DiagnosisTextIds.h"
#include "model/LoadBlocks.h"
#include "model/UndoHistory.h"
#include "model/ZinkoDoc.h"
#include "platform/Ui.h"
#include "routing/ConnectionUpkeep.h"
#include "routing/DeviceTransfer.h"

namespace {

// The link value that counts as good reception.
constexpr std::int32_t kGoodReceptionValue = 64;


void SetEveryNeighbourValue(CZinkoDoc& doc, std::int32_t value) {
    for (const auto& comp : doc.comps) {
        for (const auto& entry : comp->neighbourEntries) entry->Rssi = value;
        // Runs once per component, after all of its entries hold the new value, so it works on the
        // finished table.
        comp->NeighboursEdited();
    }
}

// How many later entries of the table leave the same sender channel, at most over all entries.
int LargestFanOut(const CComp& comp) {
    const auto& entries = comp.routingEntries;
    int largest = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        int count = 0;
        // Counting only the entries after i is enough, because the first entry of a sender channel
        // sees all the others. Three entries with one sender give 2, 1 and 0, so the largest is 2.
        for (std::size_t j = i + 1; j < entries.size(); ++j) {
            if (entries[j]->AdressFirst == entries[i]->AdressFirst &&
                entries[j]->ChannelFirst == entries[i]->ChannelFirst)
                ++count;
        }
        largest = std::max(largest, count);
    }
    return largest;
}

}  // namespace

void OnAllHearEachOther(CZinkoDoc& doc) {
    // Must come first: the entries it adds are then covered by the loop that writes the value.
    CompleteNeighbourEntries(doc);
    SetEveryNeighbourValue(doc, kGoodReceptionValue);
    PushUndoSnapshot(doc.Services(), false);
}

void OnNobodyHears(CZinkoDoc& doc) {
    SetEveryNeighbourValue(doc, kRssiUnreachable);
    PushUndoSnapshot(doc.Services(), false);
}

std::string DelayClassListText(const CZinkoDoc& doc) {
    std::string text;
    for (const auto& comp : doc.comps) {
        text += Format(LoadString(diagnosis_text::kDelayLine), comp->GetName(),
                       comp->GetDelayClass());
    }
    return text;
}

void OnShowDelays(CZinkoDoc& doc) {
    ShowText(UiOf(doc.Services()), DelayClassListText(doc), MB_OK);
}

void OnCalculateDelays(CZinkoDoc& doc, int mode) {
    // The classes are assigned before the list is built, so the text shows the new ones; the undo
    // snapshot follows once the list call returns.
    doc.AssignDelayClasses(mode);
    OnShowDelays(doc);
    PushUndoSnapshot(doc.Services(), false);
}

CComp* AddTestComponent(CZinkoDoc& doc, int type, std::uint16_t version) {
    doc.comps.push_back(std::make_unique<CComp>(doc.Services(), type, NextFreeCompId(doc, 0), true,
                                                version, std::array<std::int32_t, 3>{0, 0, 0}, -1));
    // The document owns the component through a unique_ptr, so this raw pointer survives growth of
    // the vector, but only as long as the component stays in the document.
    CComp* added = doc.comps.back().get();
    doc.PlaceNewComp();
    CompleteNeighbourEntries(doc);
    ResolveDeviceLinks(doc);
    UiOf(doc.Services()).RedrawViews();
    PushUndoSnapshot(doc.Services(), false);
    return added;
}

std::string OneToNDistributionText(const CZinkoDoc& doc) {
    std::string text;
    for (const auto& comp : doc.comps) {
        if (!comp->HasRoutingTable()) continue;
        const int fanOut = LargestFanOut(*comp);
        // A fan-out of 0 means that no sender channel occurs twice. Otherwise one is added for the
        // entry the count started from: a fan-out of 2 is listed as 3 receivers.
        if (fanOut > 0)
            text += Format(LoadString(diagnosis_text::kOneToNLine), comp->GetName(), fanOut + 1);
    }
    return text;
}

void OnOneToN(CZinkoDoc& doc) {
    const std::string text = OneToNDistributionText(doc);
    if (text.empty()) {
        ShowMessage(UiOf(doc.Services()), diagnosis_text::kNoOneToN, MB_OK);
    } else {
        ShowText(UiOf(doc.Services()), text, MB_OK);
    }
}

void ApplyRadioTestValuesToAll(CZinkoDoc& doc, const devicesettings::RadioTestValues& values) {
    // The test tool loads the values into every device, changed or not.
    for (const auto& comp : doc.comps) {
        devicesettings::TakeRadioTestValues(*comp, values);
        // Or-ing keeps the other blocks that are already waiting to be loaded.
        comp->pendingMask |= loadblocks::kRadioTest;
    }
    doc.radioTestValuesChanged = true;
    PushUndoSnapshot(doc.Services(), false);
}
