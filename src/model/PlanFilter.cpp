/*
 * Tests devices against a three-level area path, which is fixed when the filter is made.
 */
#include "model/PlanFilter.h"

#include "model/Comp.h"
#include "model/Level.h"

CAreaPlanFilter::CAreaPlanFilter(const CLevel* areaNode, std::intptr_t filterOwner)
    : CPlanFilter(filterOwner, kAreaFilter), node(areaNode) {
    // The path is copied here and Passes never looks at the node again. A null node leaves it at
    // -1, -1, -1.
    if (node) node->GetPath(area, -1);
}

bool CAreaPlanFilter::Passes(const CComp& comp) const {
    return comp.IsInArea(area[0], area[1], area[2]);
}
