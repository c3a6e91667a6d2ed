// Feeds arbitrary bytes to the archive reader: every fault must end in ArchiveError.
// Input: a mode byte, then
//  - even mode: a generic record tree (strings, nested object arrays, a word map);
//  - odd mode: the file version (two bytes), then an array of one of the model's classes that the
//    project file holds, chosen by the mode byte, and a word map of areas. What was read is
//    written again, and that must read back.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "model/Comp.h"
#include "model/Level.h"
#include "model/PlanDecorations.h"
#include "model/RoutingRecords.h"
#include "model/ZinkoDoc.h"
#include "platform/Archive.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

class FuzzNode : public CObject {
    ZK_DECLARE_SERIAL(FuzzNode)
public:
    std::string name;
    std::vector<std::unique_ptr<FuzzNode>> children;
    void Serialize(CArchive& ar) override {
        ar.Exchange(name);
        if (ar.IsStoring()) {
            ar.WriteObjectArray(children);
        } else {
            children = ar.ReadObjectArray<FuzzNode>(true);
        }
    }
};
ZK_IMPLEMENT_SERIAL(FuzzNode, CObject)

void ReadGenericTree(const Bytes& bytes) {
    CArchive ar(bytes);
    try {
        ar.ReadDword();
        ar.ReadString();
        auto nodes = ar.ReadObjectArray<FuzzNode>(true);
        auto map = ar.ReadWordMap<FuzzNode>(true);
        ar.ReadByteArray();
    } catch (const ArchiveError&) {
    }
}

template <class T>
void WriteAll(CArchive& out, const std::vector<std::unique_ptr<T>>& items,
              const std::map<std::uint16_t, std::unique_ptr<CArea>>& areas) {
    out.WriteObjectArray(items);
    out.WriteWordMap(areas);
}

// Reads an array of T and a map of areas; on success writes them and reads the result again.
template <class T>
void ReadModelRecords(const Bytes& bytes, int fileVersion) {
    Bytes written;
    {
        CArchive ar(bytes);
        ar.fileVersion = fileVersion;
        try {
            auto items = ar.ReadObjectArray<T>(true);
            auto areas = ar.ReadWordMap<CArea>(false);
            CArchive out;
            out.fileVersion = CZinkoDoc::kFileVersion;
            WriteAll(out, items, areas);
            written = out.Bytes();
        } catch (const ArchiveError&) {
            return;
        }
    }
    CArchive again(written);
    again.fileVersion = CZinkoDoc::kFileVersion;
    try {
        auto items = again.ReadObjectArray<T>(true);
        auto areas = again.ReadWordMap<CArea>(false);
    } catch (const ArchiveError&) {
        __builtin_trap();  // what the program wrote must read back
    }
}

using Reader = void (*)(const Bytes&, int);
constexpr Reader kReaders[] = {
    &ReadModelRecords<CComp>,           &ReadModelRecords<CLevel>,
    &ReadModelRecords<CArea>,           &ReadModelRecords<CGroupFrame>,
    &ReadModelRecords<CNotiz>,          &ReadModelRecords<CSensorEntry>,
    &ReadModelRecords<CTargetEntry>,    &ReadModelRecords<CRoutingEntry>,
    &ReadModelRecords<CNeighbourEntry>,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::uint8_t mode = data[0];
    if (!(mode & 1)) {
        ReadGenericTree(Bytes(data + 1, data + size));
        return 0;
    }
    if (size < 3) return 0;
    const int fileVersion = data[1] | (data[2] << 8);
    kReaders[(mode >> 1) % std::size(kReaders)](Bytes(data + 3, data + size), fileVersion);
    return 0;
}
