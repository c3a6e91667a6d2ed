#pragma once
// The Divo-Zovavez's part of the parameter image (types 26 and 67): its configuration laid out
// in its own address blocks. The general builder calls BuildRoomManagerImage after its own
// work; the decoder calls ParseRoomManagerImage for the parameter block (mode 0x20).

class CComp;

void BuildRoomManagerImage(CComp& comp);
void ParseRoomManagerImage(CComp& comp);
