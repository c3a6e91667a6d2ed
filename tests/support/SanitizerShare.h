#pragma once
// Under the sanitizers a test costs several times its normal processor time, so there a sweep
// with many instances (a parameterised test over types, versions, pages, stored sets) walks a
// share of them: at least a quarter of each, picked by a seed. The test script takes the seed
// from the commit, so consecutive commits walk different shares and every instance comes round
// under the sanitizer over a few commits; the normal build always walks every instance.
//
//   ZK_SWEEP_SEED   the seed (a whole number); 1 when not set
//   ZK_SANITIZE_ALL=1  every instance, whatever the seed

#include <string>
#include <vector>

namespace sanitizershare {

// The test names of one parameterised sweep, all the instances GoogleTest registered for it.
struct Sweep {
    std::string name;                    // "Suite.Test" without the instance part
    std::vector<std::string> instances;  // full names, "Prefix/Suite.Test/instance"
};

// A sweep of fewer instances than this is walked whole.
constexpr std::size_t kSharedFrom = 8;

// The instances of `sweep` the share leaves out for `seed`: all but a seeded pick of a quarter
// (rounded up) of them; none for a small sweep.
std::vector<std::string> LeftOut(const Sweep& sweep, unsigned long long seed);

// The cases of a sweep that loops over them inside one test (where each case needs what the test
// set up before, a desktop and a second program): the positions 0..count-1 of the seeded quarter
// `LeftOut` leaves in for the sweep `name`, in order.
std::vector<std::size_t> WalkedCases(const std::string& name, std::size_t count,
                                     unsigned long long seed);
// The same in this build: every case in the normal build or with ZK_SANITIZE_ALL=1, the share of
// ZK_SWEEP_SEED under the sanitizers.
std::vector<std::size_t> WalkedCases(const std::string& name, std::size_t count);

// In a sanitizer build, narrows GoogleTest's filter to the share and prints what it walks; call
// after InitGoogleTest. Does nothing in the normal build or with ZK_SANITIZE_ALL=1.
void WalkShareUnderSanitizer();

}  // namespace sanitizershare
