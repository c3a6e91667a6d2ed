// MERGE-21: stands in for the block plan until it arrives.
#include "comm/DeviceLoader.h"
#include "model/Comp.h"

bool CDeviceLoader::LoadPendingBlocks(CComp&, bool) { return false; }
bool CDeviceLoader::ReadUnreadBlocks(CComp&, bool) { return false; }
bool CDeviceLoader::ReadDeviceBlock(CComp&, int) { return false; }
bool CDeviceLoader::AcknowledgedType19Exchange(CComp&, int) { return false; }
