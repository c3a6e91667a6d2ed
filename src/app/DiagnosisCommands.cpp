// The "Diagnose" menu: the document's service commands, the test components, the test
// telegrams and the radio test values of all devices.

#include "app/CommandIds.h"
#include "app/DocCommands.h"
#include "app/MainFrame.h"
#include "app/MenuLayout.h"
#include "comm/TestTelegrams.h"
#include "model/DeviceSettingsRules.h"
#include "model/ZinkoDoc.h"
#include "routing/DocDiagnosisServices.h"
#include "tools/TestValuesDlg.h"

void CDocCommands::RegisterDiagnosisCommands() {
    OnCommand(cmd::kAllHearEachOther, [this] {
        OnAllHearEachOther(doc_);
        UpdateAllViews();
    });
    OnCommand(cmd::kNobodyHears, [this] {
        OnNobodyHears(doc_);
        UpdateAllViews();
    });
    OnCommand(cmd::kShowDelays, [this] { OnShowDelays(doc_); });
    const std::pair<int, int> delayModes[] = {
        {cmd::kDelayKeep, 1}, {cmd::kDelayQuick, 4}, {cmd::kDelaySafe, 2}};
    for (const auto& [id, mode] : delayModes) {
        OnCommand(id, [this, mode = mode] { OnCalculateDelays(doc_, mode); });
    }
    OnCommand(cmd::kDelaySettings, [this] { RunRadioTestValues(); });
    for (const NewCompEntry& entry : NewCompEntries()) {
        OnCommand(entry.id, [this, entry] {
            AddTestComponent(doc_, entry.type, static_cast<std::uint16_t>(entry.version));
            UpdateAllViews();
        });
    }
    for (int i = 0; i < kTestTelegramCount; ++i) {
        // Without a gateway the telegram is simply not sent.
        OnCommand(cmd::kTestTelegramFirst + i, [this, i] { SendTestTelegram(doc_.Services(), i); });
    }
    OnCommand(cmd::kOneToN, [this] { OnOneToN(doc_); });
}

// "Delay Settings...": the first component's values, given to every component on "Laden".
void CDocCommands::RunRadioTestValues() {
    devicesettings::RadioTestValues values;
    if (!doc_.comps.empty()) values = devicesettings::RadioTestValuesOf(*doc_.comps.front());
    if (!EditRadioTestValues(values, &frame_)) return;
    ApplyRadioTestValuesToAll(doc_, values);
}
