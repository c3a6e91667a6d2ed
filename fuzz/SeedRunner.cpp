// Runs a fuzz target's entry point once over its seed inputs, without libFuzzer, so that the
// targets keep compiling with the program and every seed keeps passing between fuzzing runs.
// Each argument is an input file or a folder whose files are run in name order; -timeout=N sets
// the seconds one input may run (libFuzzer's option). A crash, an input that runs past its time,
// memory an input leaked (in a sanitizer build) and a scratch file left behind fail the run with
// the input named: "failed on <input>".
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
#include <system_error>
#include <vector>

#include <signal.h>
#include <unistd.h>

#include "ScratchFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
// Present only in a sanitizer build: called before a sanitizer ends the process.
extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));
// Present only with LeakSanitizer: reports memory nothing points at any more, nonzero if any.
extern "C" int __lsan_do_recoverable_leak_check() __attribute__((weak));

namespace {

namespace fs = std::filesystem;

// A hang guard, not a measure: far above what any seed needs on a loaded machine, far below the
// test's own limit, so that a hang is named instead of ending in the test's time-out.
unsigned g_timeoutSeconds = 120;

bool IsOption(const char* arg) {
    return arg[0] == '-';
}

bool ReadOptions(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (!IsOption(argv[i])) continue;
        unsigned seconds = 0;
        char rest = 0;
        if (std::sscanf(argv[i], "-timeout=%u%c", &seconds, &rest) != 1 || seconds == 0) {
            std::fprintf(stderr, "%s: unknown option %s\n", argv[0], argv[i]);
            return false;
        }
        g_timeoutSeconds = seconds;
    }
    return true;
}

std::vector<fs::path> SeedFiles(int argc, char** argv) {
    std::vector<fs::path> files;
    for (int i = 1; i < argc; ++i) {
        if (IsOption(argv[i])) continue;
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
void TellFailedInput(const char* why) {
    if (g_input.empty()) return;
    WriteToStderr("failed on ");
    WriteToStderr(g_input.c_str());
    WriteToStderr(why);
    WriteToStderr("\n");
}

void TellCrashedInput() {
    TellFailedInput("");
}

// The text is made before any input runs: the handler only writes it.
char g_timeoutText[64];

extern "C" void OnTimeout(int) {
    TellFailedInput(g_timeoutText);
    ::_exit(1);
}

void LimitEachInput() {
    std::snprintf(g_timeoutText, sizeof g_timeoutText, ": still running after %u s",
                  g_timeoutSeconds);
    std::signal(SIGALRM, OnTimeout);
}

extern "C" void OnFatalSignal(int signal) {
    TellCrashedInput();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// A sanitizer handles the fatal signals it knows itself, reports and calls back; the others,
// and all of them without a sanitizer, are handled here.
void TellFailedInputOnDeath() {
    if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(TellCrashedInput);
    for (const int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
            std::signal(signal, OnFatalSignal);
    }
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
    ::alarm(g_timeoutSeconds);
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    ::alarm(0);
    return true;
}

// Checked after every input, so that the report names the input that lost the memory rather
// than the last one, as the check at the end of the process would.
bool Leaked() {
    return __lsan_do_recoverable_leak_check && __lsan_do_recoverable_leak_check();
}

// The files a target opens by name are zk-<name>-<pid>[.<extension>] (ScratchFile.h).
std::vector<fs::path> ScratchFilesLeft() {
    const std::string pid = std::string("-").append(std::to_string(::getpid()));
    std::vector<fs::path> left;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(fuzz::ScratchFile::Folder(), error)) {
        const std::string stem = entry.path().stem().string();
        if (stem.rfind("zk-", 0) == 0 && stem.size() > pid.size() &&
            stem.compare(stem.size() - pid.size(), pid.size(), pid) == 0)
            left.push_back(entry.path());
    }
    return left;
}

bool LeftScratchFiles() {
    const std::vector<fs::path> left = ScratchFilesLeft();
    for (const fs::path& file : left) {
        std::fprintf(stderr, "left %s behind\n", file.c_str());
        std::error_code ignored;
        fs::remove(file, ignored);
    }
    return !left.empty();
}

}  // namespace

int main(int argc, char** argv) {
    if (!ReadOptions(argc, argv)) return 2;
    const std::vector<fs::path> files = SeedFiles(argc, argv);
    if (files.empty()) {
        // An empty seed folder means the corpus generator lost a target's inputs.
        std::fprintf(stderr, "%s: no seed inputs found\n", argv[0]);
        return 1;
    }
    TellFailedInputOnDeath();
    LimitEachInput();
    for (const fs::path& file : files) {
        if (!RunSeed(file)) {
            std::fprintf(stderr, "%s: cannot read %s\n", argv[0], file.c_str());
            return 1;
        }
        if (Leaked()) {
            TellFailedInput(": memory leaked");
            return 1;
        }
        if (LeftScratchFiles()) {
            TellFailedInput(": a scratch file was left behind");
            return 1;
        }
        g_input.clear();
    }
    std::printf("%zu seed inputs passed\n", files.size());
    return 0;
}
