#pragma once
// The Divo-Zovavez's memory as its transfers walk it: one table of rows, each a block of element
// records, in transfer order. The read-in probes each optional element with one byte and fetches
// it only when that byte is not 0; the load sends an element only while its change flag is set
// and clears the flag once it is written. A window's commit reads the same rows to tell which
// elements a load would write differently.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class CRoomManager;

namespace rmtransfer {

// The change flags of one element: its own, and a week programme's (its first value) for the
// elements that have one. Null pointers for an element the model does not hold.
struct ChangeFlags {
    std::int32_t* own = nullptr;
    std::int32_t* programme = nullptr;

    bool Set() const { return (own && *own != 0) || (programme && *programme != 0); }
    void Clear() const {
        if (own) *own = 0;
        if (programme) *programme = 0;
    }
};

enum class Read { Always, Probe, WithoutProbe };
enum class Write { Always, ChangeFlag, Never, EnergyArchive, PhoneList };

// v: the Divo-Zovavez's software version.
struct Row {
    int address;
    int length;
    int step;
    int (*count)(int v);
    Read read;
    int readFrom;  // read only from this software version on
    Write write;
    ChangeFlags (*flags)(CRoomManager&, int i);
    bool keepsFlag = false;  // the next row shares the flag and clears it
};

// The energy inputs (their place and record length move with the version) and the energy
// general settings, which are read only after an energy input came.
inline constexpr std::size_t kEnergyInputsRow = 16;
inline constexpr std::size_t kEnergyGeneralRow = 17;

std::size_t RowCount();
// The row at `index` in transfer order as it is at software version v.
Row RowAt(std::size_t index, int v);

// One element's records as the load writes them: the element's change flags and the byte
// ranges of the image they send.
struct ElementWrite {
    ChangeFlags flags;
    std::vector<std::pair<std::size_t, std::size_t>> ranges;  // address, length
};
// Every element the load writes while its change flag is set, at the configuration's version.
// A flag shared by two rows (the call settings) is one element with both ranges.
std::vector<ElementWrite> ElementWrites(CRoomManager& m);

}  // namespace rmtransfer
