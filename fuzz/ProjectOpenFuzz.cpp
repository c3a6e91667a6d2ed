// Opens arbitrary bytes as a project file the way the program does (a file on disk through
// CZinkoDoc::OnOpenDocument, with every check and notice after opening). A file that opens is
// saved; the saved file must open again, and read back (without the live document's placing of
// components that have no place, which may move them at every opening) it must save to the same
// bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzServices.h"
#include "ScratchFile.h"
#include "model/ZinkoDoc.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The live document, as the program has one; its first start keeps it away from the gateway.
CZinkoDoc& LiveDoc() {
    static CZinkoDoc* doc = new CZinkoDoc(false, FuzzServices());
    return *doc;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::ScratchFile file("open-fuzz", ".vyr");
    CZinkoDoc& doc = LiveDoc();
    doc.OnNewDocument();
    file.Write(data, size);
    if (!doc.OnOpenDocument(file.Path())) return 0;

    const Bytes saved = doc.WriteProjectBytes();
    CZinkoDoc readBack(true, FuzzServices());
    if (!readBack.ReadProjectBytes(saved, "fuzz.vyr")) __builtin_trap();
    if (readBack.WriteProjectBytes() != saved) __builtin_trap();  // the bytes must settle
    file.Write(saved.data(), saved.size());
    if (!doc.OnOpenDocument(file.Path())) __builtin_trap();  // the program's own file must open
    return 0;
}
