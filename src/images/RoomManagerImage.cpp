#include "images/RoomManagerImage.h"

// The Divo-Zovavez's own image is not laid out yet: its blocks keep what the image holds.
void BuildRoomManagerImage(CComp&) {}
void ParseRoomManagerImage(CComp&) {}
