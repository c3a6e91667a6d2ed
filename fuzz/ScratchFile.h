#pragma once
// A file for a reader that takes a file name: in memory (/dev/shm) where the machine has it, named
// after the process, and removed when the input that wrote it is done, so that no run leaves one
// behind. The seed runner fails a run that leaves a file of this form.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace fuzz {

class ScratchFile {
public:
    // The file is <folder>/zk-<name>-<pid><extension>.
    ScratchFile(const std::string& name, const std::string& extension)
        : path_(Folder() / ("zk-" + name + "-" + std::to_string(::getpid()) + extension)) {}
    ~ScratchFile() {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    const std::filesystem::path& Path() const { return path_; }

    void Write(const std::uint8_t* data, std::size_t size) const {
        std::ofstream out(path_, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }

    static std::filesystem::path Folder() {
        std::error_code ignored;
        return std::filesystem::is_directory("/dev/shm", ignored)
                   ? std::filesystem::path("/dev/shm")
                   : std::filesystem::temp_directory_path();
    }

private:
    std::filesystem::path path_;
};

}  // namespace fuzz
