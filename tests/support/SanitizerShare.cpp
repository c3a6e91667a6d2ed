/*
 * Chooses the share of sweep cases a sanitizer build walks, so that the same seed gives the same
 * share again. LeftOut makes the choice for one sweep, and both other routes rest on it:
 * WalkShareUnderSanitizer applies it to the registered parameterised tests and puts the dropped
 * names into GoogleTest's filter, while WalkedCases turns it into positions for a loop inside one
 * test.
 */
#include "support/SanitizerShare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <map>
#include <numeric>
#include <random>

namespace sanitizershare {

namespace {

// FNV-1a: the same pick for the same seed on every machine and library.
std::uint64_t Fnv1a(const std::string& text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : text) {
        // The cast keeps bytes above 127 from being sign-extended where char is signed, which
        // would change the hash between platforms.
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

unsigned long long SeedFromEnvironment() {
    const char* text = std::getenv("ZK_SWEEP_SEED");
    if (!text || !*text) return 1;
    char* end = nullptr;
    const unsigned long long seed = std::strtoull(text, &end, 10);
    // Text that is not a number to its end counts as not set: "12a" gives 1, not 12.
    return *end == '\0' ? seed : 1;
}

#if defined(ZK_SANITIZED_BUILD)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

bool WalkAll() {
    const char* all = std::getenv("ZK_SANITIZE_ALL");
    return all && std::string(all) == "1";
}

// Every parameterised test of the program with its instances, in registration order.
std::vector<Sweep> RegisteredSweeps() {
    std::map<std::string, std::size_t> index;
    std::vector<Sweep> sweeps;
    const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
    for (int s = 0; s < unit.total_test_suite_count(); ++s) {
        const testing::TestSuite& suite = *unit.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count(); ++t) {
            const testing::TestInfo& test = *suite.GetTestInfo(t);
            // Only parameterised tests have a value_param, so plain tests are never left out.
            if (!test.value_param()) continue;
            const std::string name = test.name();
            // Cuts the instance part: suite "All/Images" with test "Walk/3" gives
            // "All/Images.Walk". `index` holds positions in `sweeps`, which stay valid as the
            // vector grows.
            const std::string key =
                std::string(suite.name()) + "." + name.substr(0, name.rfind('/'));
            const auto [it, added] = index.emplace(key, sweeps.size());
            if (added) sweeps.push_back({key, {}});
            sweeps[it->second].instances.push_back(std::string(suite.name()) + "." + name);
        }
    }
    return sweeps;
}

// GoogleTest's filter with `names` added to its negative patterns.
std::string FilterWithout(std::string filter, const std::vector<std::string>& names) {
    if (names.empty()) return filter;
    // The filter takes one '-', followed by patterns parted by colons: leaving out A and B turns
    // "*" into "*-A:B" and "*-X" into "*-X:A:B".
    bool first = filter.find('-') == std::string::npos;
    if (first) filter += '-';
    for (const std::string& name : names) {
        if (!first) filter += ':';
        filter += name;
        first = false;
    }
    return filter;
}

}  // namespace

std::vector<std::string> LeftOut(const Sweep& sweep, unsigned long long seed) {
    const std::size_t count = sweep.instances.size();
    if (count < kSharedFrom) return {};
    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Mixing in the name keeps sweeps of equal size from all dropping the same positions.
    std::mt19937_64 pick(seed ^ Fnv1a(sweep.name));
    // A hand-written shuffle: std::shuffle's order differs between standard libraries.
    for (std::size_t i = count - 1; i > 0; --i) {
        std::swap(order[i], order[pick() % (i + 1)]);
    }
    // Rounded up: 8 instances walk 2, 9 walk 3. The front of the shuffled order is walked, the
    // rest left out.
    const std::size_t walked = (count + 3) / 4;
    std::vector<std::string> left;
    for (std::size_t i = walked; i < count; ++i) left.push_back(sweep.instances[order[i]]);
    return left;
}

std::vector<std::size_t> WalkedCases(const std::string& name, std::size_t count,
                                     unsigned long long seed) {
    Sweep sweep{name, {}};
    // The positions as text serve as unique instance names, so a loop gets its share by the same
    // rule as registered tests.
    for (std::size_t i = 0; i < count; ++i) sweep.instances.push_back(std::to_string(i));
    const std::vector<std::string> left = LeftOut(sweep, seed);
    std::vector<std::size_t> walked;
    for (std::size_t i = 0; i < count; ++i) {
        if (std::find(left.begin(), left.end(), sweep.instances[i]) == left.end()) {
            walked.push_back(i);
        }
    }
    return walked;
}

std::vector<std::size_t> WalkedCases(const std::string& name, std::size_t count) {
    if (!kSanitized || WalkAll()) {
        std::vector<std::size_t> every(count);
        std::iota(every.begin(), every.end(), std::size_t{0});
        return every;
    }
    return WalkedCases(name, count, SeedFromEnvironment());
}

void WalkShareUnderSanitizer() {
    if (!kSanitized) return;
    if (WalkAll()) {
        std::cout << "sanitizer build: every instance of every sweep (ZK_SANITIZE_ALL=1)\n";
        return;
    }
    const unsigned long long seed = SeedFromEnvironment();
    std::vector<std::string> left;
    std::size_t instances = 0;
    std::size_t shared = 0;
    for (const Sweep& sweep : RegisteredSweeps()) {
        const std::vector<std::string> out = LeftOut(sweep, seed);
        instances += sweep.instances.size();
        shared += !out.empty();
        left.insert(left.end(), out.begin(), out.end());
    }
    // Adds to the filter already set instead of replacing it. Negative patterns win in GoogleTest,
    // so a left-out instance stays out even when the command line names it.
    GTEST_FLAG_SET(filter, FilterWithout(GTEST_FLAG_GET(filter), left));
    std::cout << "sanitizer build: sweep share of seed " << seed << ": " << shared
              << " sweeps walk a quarter of their instances, " << instances - left.size()
              << " of " << instances << " parameterised instances in all (ZK_SANITIZE_ALL=1 "
              << "walks every one; the normal build always does)\n";
}

}  // namespace sanitizershare
