// A fuzz target whose inputs misbehave on purpose, for the test of the seed runner's reports
// (CheckSeedRunner.cmake): an input that begins with "crash" crashes, "hang" never ends, "leak"
// loses memory and "scratch" leaves a scratch file behind; any other input passes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

#include "ScratchFile.h"

namespace {

int* volatile g_lost = nullptr;

__attribute__((noinline)) void LoseMemory() {
    for (int i = 0; i < 16; ++i) {
        g_lost = new int[64];
        g_lost[0] = i;
    }
    g_lost = nullptr;
}

void LeaveScratchFile() {
    std::ofstream(fuzz::ScratchFile::Folder() /
                  ("zk-runner-check-" + std::to_string(::getpid()) + ".bin"))
        << "left";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    if (input.starts_with("crash")) __builtin_trap();
    if (input.starts_with("hang")) {
        for (volatile bool forever = true; forever;) {
        }
    }
    if (input.starts_with("leak")) LoseMemory();
    if (input.starts_with("scratch")) LeaveScratchFile();
    return 0;
}
