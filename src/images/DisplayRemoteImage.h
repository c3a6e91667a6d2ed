#pragma once
// The display remote's settings, outputs and time switches in its parameter memory image. The
// image builder and parser call these for a component of type 50.

#include <cstddef>

class CComp;

// Where the display remote keeps a kind of record: `count` records of `length` bytes, the first
// at `first`, one every `stride` bytes; each opens with its marker, and one whose marker is 0 is
// not in use (the read-in fetches no more of it).
struct DisplayRemoteRecords {
    std::size_t first;
    std::size_t stride;
    int count;
    std::size_t length;
};
extern const DisplayRemoteRecords kDisplayRemoteOutputs;
extern const DisplayRemoteRecords kDisplayRemoteTimeSwitches;

// Writes the settings, the twelve outputs and the three time switches.
void EncodeLcdRemoteImage(CComp& comp);
// Reads them back, with the versions the device reports and the version text made of them.
void DecodeLcdRemoteImage(CComp& comp);
