#pragma once
// Files the download tests hand to the program: written into a folder of this test run under the
// temporary directory.

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// A file `name` with these bytes in the folder `folderPrefix` + process id.
inline std::filesystem::path WriteScratchFile(const std::string& folderPrefix,
                                              const std::string& name,
                                              const std::vector<std::uint8_t>& bytes) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / (folderPrefix + std::to_string(getpid()));
    fs::create_directories(folder);
    const fs::path path = folder / name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return path;
}
