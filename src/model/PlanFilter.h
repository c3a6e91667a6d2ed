#pragma once
// Filters the plan view holds on behalf of other windows. The area filter of the area-tree bar
// lets through the devices of the chosen area and its sub-areas.

#include <array>
#include <cstdint>

class CComp;
class CLevel;

class CPlanFilter {
public:
    static constexpr int kPlainFilter = 0;
    static constexpr int kAreaFilter = 1;

    explicit CPlanFilter(std::intptr_t filterOwner = 0, int filterKind = kPlainFilter)
        : kind(filterKind), owner(filterOwner) {}
    virtual ~CPlanFilter() = default;

    virtual bool Passes(const CComp& /*comp*/) const { return true; }

    int kind;
    std::intptr_t owner;  // who made it, so that it can take its own filters back
};

class CAreaPlanFilter final : public CPlanFilter {
public:
    // The node's area and its sub-areas: -1 below the node; every device for the project.
    CAreaPlanFilter(const CLevel* areaNode, std::intptr_t filterOwner);
    CAreaPlanFilter(const std::array<std::int32_t, 3>& areaPath, std::intptr_t filterOwner)
        : CPlanFilter(filterOwner, kAreaFilter), area(areaPath) {}

    bool Passes(const CComp& comp) const override;

    const CLevel* node = nullptr;  // not owned
    std::array<std::int32_t, 3> area{-1, -1, -1};
};
