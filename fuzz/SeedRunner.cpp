// Runs a fuzz target's entry point once over its seed inputs, without libFuzzer, so that the
// targets keep compiling with the program and every seed keeps passing between fuzzing runs.
// Each argument is an input file or a folder whose files are run in name order.
#include <algorithm>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
// Present only in a sanitizer build: called before a sanitizer ends the process.
extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> SeedFiles(int argc, char** argv) {
    std::vector<fs::path> files;
    for (int i = 1; i < argc; ++i) {
        const fs::path arg = argv[i];
        if (!fs::is_directory(arg)) {
            files.push_back(arg);
            continue;
        }
        std::vector<fs::path> inFolder;
        for (const auto& entry : fs::directory_iterator(arg)) {
            if (entry.is_regular_file()) inFolder.push_back(entry.path());
        }
        std::sort(inFolder.begin(), inFolder.end());
        files.insert(files.end(), inFolder.begin(), inFolder.end());
    }
    return files;
}

// The input being run, for the report of a run that dies on it.
std::string g_input;

void WriteToStderr(const char* text) {
    for (std::size_t left = std::strlen(text); left > 0;) {
        const ssize_t n = ::write(STDERR_FILENO, text, left);
        if (n <= 0) return;
        text += n;
        left -= static_cast<std::size_t>(n);
    }
}

// Only calls that are safe in a signal handler.
void TellFailedInput() {
    if (g_input.empty()) return;
    WriteToStderr("failed on ");
    WriteToStderr(g_input.c_str());
    WriteToStderr("\n");
}

extern "C" void OnFatalSignal(int signal) {
    TellFailedInput();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// A sanitizer handles the fatal signals itself and reports before it calls back.
void TellFailedInputOnDeath() {
    if (__sanitizer_set_death_callback) {
        __sanitizer_set_death_callback(TellFailedInput);
        return;
    }
    for (const int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        std::signal(signal, OnFatalSignal);
}

bool RunSeed(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    g_input = file.string();
    // Named before it runs: a report that ends the process without our callback (a sanitizer's
    // own, a hang) still has the input above it.
    std::fprintf(stderr, "running %s\n", g_input.c_str());
    std::fflush(stderr);
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    g_input.clear();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<fs::path> files = SeedFiles(argc, argv);
    if (files.empty()) {
        // An empty seed folder means the corpus generator lost a target's inputs.
        std::fprintf(stderr, "%s: no seed inputs found\n", argv[0]);
        return 1;
    }
    TellFailedInputOnDeath();
    for (const fs::path& file : files) {
        if (!RunSeed(file)) {
            std::fprintf(stderr, "%s: cannot read %s\n", argv[0], file.c_str());
            return 1;
        }
    }
    std::printf("%zu seed inputs passed\n", files.size());
    return 0;
}
