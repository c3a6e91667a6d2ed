#include "routing/AreaRouteRecalc.h"

#include <cstdint>

#include "model/Level.h"
#include "model/ZinkoDoc.h"

namespace {

// The document's connection services as the area tree asks for them.
class DocAreaRouteUpkeep : public AreaRouteUpkeep {
public:
    explicit DocAreaRouteUpkeep(CZinkoDoc& doc) : doc_(doc) {}
    void RemoveSensorEntriesEverywhere(std::uint32_t sensorId, std::int32_t sensorChannel,
                                       std::int32_t kind, std::int32_t targetValue) override {
        doc_.RemoveSensorEntriesEverywhere(sensorId, sensorChannel, kind, targetValue);
    }
    void ClearRouteFailureText() override { doc_.ClearRouteFailureText(); }
    bool RecalcAllConnections() override { return doc_.RecalcAllConnections(); }
    void ShowRouteFailures() override { doc_.ShowRouteFailures(); }

private:
    CZinkoDoc& doc_;
};

}  // namespace

void RecalcAreaRoutes(CZinkoDoc& doc, CLevel& area, bool acrossAreas) {
    DocAreaRouteUpkeep routes(doc);
    area.RecalcAreaRoutes(routes, acrossAreas);
}
