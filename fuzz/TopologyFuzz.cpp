// Reads arbitrary bytes as a topology file and as the library of area names, the way the topology
// dialog does. A file that reads is written again; that must read back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <vector>

#include "model/Topology.h"
#include "platform/Archive.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void TopologyFile(const Bytes& bytes) {
    TopologyContents read;
    try {
        read = ReadTopologyBytes(bytes, nullptr);
    } catch (const ArchiveError&) {
        return;
    }
    AreaMaps maps;
    for (std::size_t d = 0; d < maps.size(); ++d) maps[d].areas.swap(read.maps[d]);
    const Bytes written = WriteTopologyBytes(*read.root, maps);
    TopologyContents again = ReadTopologyBytes(written, nullptr);  // must not throw
    AreaMaps mapsAgain;
    for (std::size_t d = 0; d < mapsAgain.size(); ++d) mapsAgain[d].areas.swap(again.maps[d]);
    if (WriteTopologyBytes(*again.root, mapsAgain) != written) __builtin_trap();
}

void Library(const Bytes& bytes) {
    AreaMaps maps;
    try {
        ReadAreaLibraryBytes(bytes, maps);
    } catch (const ArchiveError&) {
        return;
    }
    const Bytes written = WriteAreaLibraryBytes(maps);
    AreaMaps again;
    ReadAreaLibraryBytes(written, again);
    if (WriteAreaLibraryBytes(again) != written) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Bytes bytes(data, data + size);
    TopologyFile(bytes);
    Library(bytes);
    return 0;
}
