#include "routing/AreaRouteRecalc.h"

#include <cstdint>

#include "model/Level.h"
#include "model/ZinkoDoc.h"
#include "platform/Ui.h"
#include "routing/ConnectionUpkeep.h"

namespace {

// The document's connection services as the area tree asks for them.
class DocAreaRouteUpkeep : public AreaRouteUpkeep {
public:
    explicit DocAreaRouteUpkeep(CZinkoDoc& doc) : doc_(doc) {}
    void RemoveSensorEntriesEverywhere(std::uint32_t sensorId, std::int32_t sensorChannel,
                                       std::int32_t kind, std::int32_t targetValue) override {
        ::RemoveSensorEntriesEverywhere(doc_, sensorId, sensorChannel, kind, targetValue);
    }
    void ClearRouteFailureText() override { ::ClearRouteFailureText(doc_); }
    bool RecalcAllConnections() override { return ::RecalcAllConnections(doc_); }
    void ShowRouteFailures() override { ::ShowRouteFailures(doc_); }

private:
    CZinkoDoc& doc_;
};

}  // namespace

void RecalcAreaRoutes(CZinkoDoc& doc, CLevel& area, bool acrossAreas) {
    DocAreaRouteUpkeep routes(doc);
    area.RecalcAreaRoutes(UiOf(doc.Services()), routes, acrossAreas);
}
