#pragma once
// The Divo-Zovavez's part of the parameter image (types 26 and 67): its configuration laid out
// in its own address blocks (RoomManagerLayout.h). The general builder calls
// BuildRoomManagerImage after its own work; the decoder calls ParseRoomManagerImage for the
// parameter block (mode 0x20).
//
// Building writes every record of every block for the device's software version, used or not;
// texts go into the device's character set, and characters it cannot show set the program-wide
// characters-replaced flag. When no used energy input is fed by a device that sends its power,
// the configuration's graphics page is switched off.
// Parsing takes the identification (versions, character set) from the image first and reads the
// blocks that version has; a record whose use byte is 0 leaves its element as it is.

class CComp;

void BuildRoomManagerImage(CComp& comp);
void ParseRoomManagerImage(CComp& comp);
