#pragma once
// Reception values typed by hand: the levels the user picks from, and writing them into a
// component's neighbour table. The levels sit one below the thresholds of the route search, so
// that "gut" counts as very good, "mittel" as good and "schlecht" as just usable.

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

class CComp;
struct ReceptionThresholds;

enum class LinkLevel { Good, Medium, Bad, Unreachable };

// The reception value of the level under the thresholds.
std::int32_t LinkLevelValue(const ReceptionThresholds& t, LinkLevel level);

// Indices of the neighbour entries to list, in table order; with a filter only the neighbours
// whose address it accepts.
std::vector<int> ListedNeighbours(const CComp& comp,
                                  const std::function<bool(std::uint32_t)>& accept = {});

// Writes the value into the neighbour entries at the indices (ones out of range are skipped).
void SetNeighbourValues(CComp& comp, std::span<const int> indices, std::int32_t value);
// Writes the value into every neighbour entry of the component.
void SetAllNeighbourValues(CComp& comp, std::int32_t value);
