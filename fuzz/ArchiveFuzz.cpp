// Feeds arbitrary bytes to the archive reader: every fault must end in ArchiveError.
#include <cstddef>
#include <cstdint>

#include "platform/Archive.h"

namespace {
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
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CArchive ar(std::vector<std::uint8_t>(data, data + size));
    try {
        ar.ReadDword();
        ar.ReadString();
        auto nodes = ar.ReadObjectArray<FuzzNode>(true);
        auto map = ar.ReadWordMap<FuzzNode>(true);
        ar.ReadByteArray();
    } catch (const ArchiveError&) {
    }
    return 0;
}
