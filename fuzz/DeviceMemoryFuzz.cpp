// Feeds arbitrary bytes to the read-in as the parameter memory of a device: the read walk takes
// every block in its own order from the input instead of the radio, decodes it
// (DecodeParameterImage: identification, password, areas, header, tail, measurement, the sensor
// table with its function slots, routing and target tables, neighbours, the type's parameter
// block and its extra block) and does what the block asks of the read-in (a version it does not
// know or a foreign password sets the device aside). Building the image again afterwards, with
// every block pending, must stay inside it.
//
// Input: a type byte (the type code modulo 72, written into the identification; every code the
// program knows and some it does not), a control byte, then the memory. Control bit 0: the memory
// is the input as it stands, zero-filled to a device's size, else the input repeated over it;
// bits 1..5: the position in the read order at which the device stops answering (27 and above:
// never).
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "FuzzServices.h"
#include "comm/DeviceLoader.h"
#include "images/ParameterImage.h"
#include "model/Comp.h"
#include "model/LoadBlocks.h"
#include "model/ZinkoDoc.h"

namespace {

constexpr std::uint32_t kSerial = 0x00031234;
constexpr int kTypeCodes = 72;

// Fills `memory` (kept between runs, so a run allocates nothing big) from the input.
void FillMemory(std::vector<std::uint8_t>& memory, const std::uint8_t* data, std::size_t size,
                bool asItStands) {
    memory.assign(data, data + size);
    if (asItStands || memory.empty()) {
        if (memory.size() < CComp::kImageSize) memory.resize(CComp::kImageSize, 0);
        return;
    }
    // Doubling the repeated input keeps the copying short.
    while (memory.size() < CComp::kImageSize) {
        const std::size_t n = memory.size();
        memory.resize(std::min(2 * n, CComp::kImageSize));
        std::copy_n(memory.begin(), memory.size() - n,
                    memory.begin() + static_cast<std::ptrdiff_t>(n));
    }
}

// A device of the type as the search finds it, made once per type: each run starts from a copy.
const CComp& FoundDevice(int type) {
    static std::array<std::unique_ptr<CComp>, kTypeCodes> found;
    auto& comp = found[static_cast<std::size_t>(type)];
    if (!comp) {
        comp = std::make_unique<CComp>(FuzzServices(), type, kSerial, false, 0);
        comp->readMask = 0;
    }
    return *comp;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const int type = data[0] % kTypeCodes;
    const bool asItStands = (data[1] & 1) != 0;
    const int failAt = (data[1] >> 1) & 0x1F;
    static std::vector<std::uint8_t> memory;
    FillMemory(memory, data + 2, size - 2, asItStands);
    memory[imageaddr::kType] = static_cast<std::uint8_t>(type);
    memory[imageaddr::kType + 1] = 0;

    // One project for all runs, holding the one device being read in.
    static CZinkoDoc doc(true, FuzzServices());
    if (doc.comps.size() != 1) {
        doc.comps.clear();
        doc.comps.push_back(std::make_unique<CComp>(doc.Services(), type, kSerial, false, 0));
    }
    CComp& comp = *doc.comps.front();
    comp.CopyFrom(FoundDevice(type), true);
    comp.parameterImage = memory;

    // The device's memory is in the image already: reading a block only says whether it came.
    int blocksRead = 0;
    CDeviceLoader loader(doc);
    loader.ReadUnreadBlocks(comp, true, [&](CComp&, int) { return blocksRead++ != failAt; });

    const std::size_t decodedSize = comp.parameterImage.size();
    comp.pendingMask = loadblocks::kAll;
    ApplyLoadRules(FuzzServices(), comp);
    BuildParameterImage(FuzzServices(), comp);
    if (comp.parameterImage.size() != decodedSize) __builtin_trap();
    return 0;
}
