#pragma once
// A light reference to one sensor-table entry, held by the plan to draw, pick and edit the line of
// a connection. The manual route uses the same shape for its segments: partner is the segment's
// start device, owner its end device, the two channels those of the start and the end, and the
// flag 8 marks a network (LAN) hop. References are never written to a file and own nothing.

#include <cstdint>

#include "platform/Object.h"

class CComp;
class CSensorEntry;
class CZinkoDoc;

class CConnection : public CObject {
public:
    // Never created from a file: the class is not registered for creation by name.
    static const CRuntimeClass kRuntimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &kRuntimeClass; }

    static constexpr std::uint32_t kFlagNetwork = 8;

    CConnection() = default;
    // The entry `index` of the owner's sensor table: channels copied from it and its sensor looked
    // up in the document; an index outside the table leaves channels and partner empty.
    CConnection(CComp* owner, std::uint32_t kind, std::int32_t index, const CZinkoDoc& doc);
    // Two components, everything else 0 (a route segment from partner to owner).
    CConnection(CComp* partner, CComp* owner);

    // The referenced entry, or null when the index is no longer inside the owner's table.
    const CSensorEntry* Entry() const;
    bool IsNetworkHop() const { return (flag & kFlagNetwork) != 0; }

    CComp* partner = nullptr;  // the sensor (or the segment's start)
    CComp* owner = nullptr;    // the component whose sensor table holds the entry (segment end)
    std::uint32_t sensorChannel = 0;
    std::uint32_t actuatorChannel = 0;
    std::uint32_t kind = 0;  // the caller's kind of line
    std::int32_t entryIndex = 0;
    std::uint32_t flag = 0;
};
