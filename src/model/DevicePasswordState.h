#pragma once
// What the document's open, save and read-in ask of a device's load state and password, in one
// place for the layers that ask it.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "model/Comp.h"
#include "model/LoadBlocks.h"
#include "model/ZinkoDoc.h"

// Whether any block that loading writes is marked pending, whatever the loading mode.
inline bool AnyLoadableBlockPending(const CComp& c) {
    return (c.pendingMask & loadblocks::kAll) != 0;
}

// Planned devices are not there yet: nothing can be loaded into them.
inline bool IsDeviceToLoad(const CComp& c) {
    return AnyLoadableBlockPending(c) && !c.planned;
}

template <class Pred>
bool AnyComp(const std::vector<std::unique_ptr<CComp>>& comps, Pred pred) {
    return std::any_of(comps.begin(), comps.end(), [&pred](const auto& c) { return pred(*c); });
}

inline bool IsPasswordKnownFromDevice(const CComp& c) {
    return c.IsBlockRead(loadblocks::kPassword, false);
}

// The project password lives program-wide for the live document, in the document otherwise.
inline void SetDocumentPassword(CZinkoDoc& doc, const std::string& text) {
    doc.password = text;
    if (doc.IsLive()) SetProjectPassword(doc.State(), text);
}

// The component takes the password, and its password block waits to be loaded.
inline void GivePassword(CComp& c, const std::string& text) {
    c.password = text;
    c.pendingMask |= loadblocks::kPassword;
}
