#pragma once
// The display remote's settings, outputs and time switches in its parameter memory image. The
// image builder and parser call these for a component of type 50.

class CComp;

// Writes the settings, the twelve outputs and the three time switches.
void EncodeLcdRemoteImage(CComp& comp);
// Reads them back, with the versions the device reports and the version text made of them.
void DecodeLcdRemoteImage(CComp& comp);
