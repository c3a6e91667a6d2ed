#pragma once
// The load blocks a window can change that are not built from the record by the image builder:
// the transceiver's registers and firmware settings, which the load copies from the device's
// memory image as the record keeps it, and the Ethernet interface's list of interfaces, which
// the load sends by commands of its own. For each, by device kind, which members of the record
// carry it, so that a window commit marks it where those members changed, as it marks the blocks
// built from the image where their bytes changed, and never because a window asked for it.

#include <cstdint>

class CComp;
struct ProgramServices;

// The blocks of this table that a load of `after` would send differently than a load of
// `before` (two records of the same device).
std::uint32_t CommandBlocksChanged(const ProgramServices& services, const CComp& before,
                                   const CComp& after);
