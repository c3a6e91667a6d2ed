/*
 * Builds references to sensor-table entries and looks the entry up anew on each call, so that a
 * shortened table yields null.
 */
#include "routing/Connection.h"

#include "model/ZinkoDoc.h"

const CRuntimeClass CConnection::kRuntimeClass = {"CConnection", 1, nullptr,
                                                  &CObject::kRuntimeClass};

CConnection::CConnection(CComp* owner, std::uint32_t kind, std::int32_t index, const CZinkoDoc& doc)
    : owner(owner), kind(kind), entryIndex(index) {
    // Entry() reads owner and entryIndex, which the initialiser list has already set.
    if (const CSensorEntry* entry = Entry()) {
        sensorChannel = entry->ChannelSensor;
        actuatorChannel = entry->ChannelAktor;
        partner = doc.FindCompById(entry->Adress);
    }
}

CConnection::CConnection(CComp* partner, CComp* owner) : partner(partner), owner(owner) {}

const CSensorEntry* CConnection::Entry() const {
    // With three entries, index 2 passes and 3 gives null.
    if (!owner || entryIndex < 0 ||
        static_cast<std::size_t>(entryIndex) >= owner->sensorEntries.size())
        return nullptr;
    return owner->sensorEntries[static_cast<std::size_t>(entryIndex)].get();
}
