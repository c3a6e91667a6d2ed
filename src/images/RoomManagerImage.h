#pragma once
// The Divo-Zovavez's part of the parameter image (types 26 and 67): its configuration laid out
// in its own address blocks (RoomManagerLayout.h). The general builder calls
// BuildRoomManagerImage after its own work; the decoder calls ParseRoomManagerImage for the
// parameter block (mode loadblocks::kParameters).
//
// Building writes every record of every block for the device's software version, used or not;
// texts go into the device's character set, and characters it cannot show set the program-wide
// characters-replaced flag. A field whose bytes in the image already say what the record holds
// keeps them, so a device read in and loaded gets back what it held (the bytes the builder sets
// by its own rule are listed in RoomManagerImage.cpp). When no used energy input is fed by a
// device that sends its power, the image has the graphics page switched off; the record keeps
// its setting. Building writes the image only.
// Parsing takes the identification (versions, character set) from the image first and reads the
// blocks that version has; a record whose use byte is 0 leaves its element as it is.

#include <cstddef>
#include <optional>
#include <vector>

class CComp;
struct ProgramServices;

// The live document of the services' state gives the devices that feed the energy graphics.
void BuildRoomManagerImage(const ProgramServices& services, CComp& comp);
// The addresses of the bytes the builder sets by its own rule at the component's software
// version (the use and link bytes it works out, the use bytes it sets to 1, the energy
// overview's graphics page), whatever the device held there.
std::vector<std::size_t> RoomManagerRuleBytes(const CComp& comp);
void ParseRoomManagerImage(const ProgramServices& services, CComp& comp);
// Where a load writes the low-battery beeper of the security settings, which the project file
// does not keep (at every version the load writes them, below the read-in's too); nothing at a
// version whose security settings have no such byte.
std::optional<std::size_t> LowBatteryBeeperAddress(const CComp& comp);
