// Opens arbitrary bytes as a project file the way the program does (a file on disk through
// CZinkoDoc::OnOpenDocument, with every check and notice after opening). A file that opens is
// saved; the saved file must open again, and read back (without the live document's placing of
// components that have no place, which may move them at every opening) it must save to the same
// bytes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "model/ZinkoDoc.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

std::filesystem::path ScratchFile() {
    const std::filesystem::path dir =
        std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    return dir / ("zk-open-fuzz-" + std::to_string(::getpid()) + ".vyr");
}

void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// The live document, as the program has one; its first start keeps it away from the gateway.
CZinkoDoc& LiveDoc() {
    static CZinkoDoc* doc = new CZinkoDoc(false);
    return *doc;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path path = ScratchFile();
    CZinkoDoc& doc = LiveDoc();
    doc.OnNewDocument();
    WriteFile(path, Bytes(data, data + size));
    if (!doc.OnOpenDocument(path)) return 0;

    const Bytes saved = doc.WriteProjectBytes();
    CZinkoDoc readBack(true);
    if (!readBack.ReadProjectBytes(saved, "fuzz.vyr")) __builtin_trap();
    if (readBack.WriteProjectBytes() != saved) __builtin_trap();  // the bytes must settle
    WriteFile(path, saved);
    if (!doc.OnOpenDocument(path)) __builtin_trap();  // the program's own file must open
    return 0;
}
