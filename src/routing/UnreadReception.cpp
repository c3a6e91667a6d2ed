/*
 * Builds the lists of device names for route failure messages. Both public functions hand one
 * helper a test that picks the devices.
 */
#include "routing/UnreadReception.h"

#include <algorithm>

#include "model/Comp.h"
#include "platform/StringTable.h"
#include "routing/ConnectTexts.h"

namespace {

template <class Pred>
std::string QuotedNamesOf(const std::vector<const CComp*>& devices, Pred namedIf) {
    std::string names;
    std::vector<const CComp*> named;
    // Null entries are skipped and repeats are found by pointer, so A, null, B, A gives 'A' and
    // 'B' with one joining word, while two devices of equal name both appear.
    for (const CComp* comp : devices) {
        if (!comp || !namedIf(*comp)) continue;
        if (std::find(named.begin(), named.end(), comp) != named.end()) continue;
        named.push_back(comp);
        if (!names.empty())
            names.append(" ").append(LoadString(connect_text::kAndBetweenNames)).append(" ");
        names.append("'").append(comp->GetName()).append("'");
    }
    return names;
}

}  // namespace

std::string DevicesWithoutReception(const std::vector<const CComp*>& devices) {
    return QuotedNamesOf(devices, [](const CComp& comp) {
        return comp.planned == 0 && comp.IsMainsPowered() && !comp.HasMeasuredReception();
    });
}

std::string PlannedDevices(const std::vector<const CComp*>& devices) {
    return QuotedNamesOf(devices, [](const CComp& comp) { return comp.planned != 0; });
}
