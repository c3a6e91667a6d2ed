// Placeholder until the type-specific blocks land: no type writes or reads its own blocks yet.
#include "images/DeviceBlocks.h"

void BuildParameterBlock(CComp&) {}
void BuildExtraBlock(CComp&) {}
void DecodeParameterBlock(CComp&) {}
void DecodeExtraBlock(CComp&) {}
