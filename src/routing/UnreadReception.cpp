#include "routing/UnreadReception.h"

#include <algorithm>

#include "model/Comp.h"
#include "platform/StringTable.h"
#include "routing/ConnectTexts.h"

std::string DevicesWithoutReception(const std::vector<const CComp*>& devices) {
    std::string names;
    std::vector<const CComp*> named;
    for (const CComp* comp : devices) {
        if (!comp || !comp->IsMainsPowered() || comp->HasMeasuredReception()) continue;
        if (std::find(named.begin(), named.end(), comp) != named.end()) continue;
        named.push_back(comp);
        if (!names.empty())
            names.append(" ").append(LoadString(connect_text::kAndBetweenNames)).append(" ");
        names.append("'").append(comp->GetName()).append("'");
    }
    return names;
}
