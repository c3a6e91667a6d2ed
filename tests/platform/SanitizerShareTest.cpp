// The share of a sweep the sanitizer build walks: at least a quarter of its instances, another
// pick for another seed, the same pick for the same seed, and a small sweep whole.

#include "support/SanitizerShare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace {

// The running number makes the names distinct, so the tests can count instances by name.
sanitizershare::Sweep SweepOf(std::size_t count) {
    sanitizershare::Sweep sweep{"Every/Sweep.Test", {}};
    for (std::size_t i = 0; i < count; ++i) {
        sweep.instances.push_back("Every/Sweep.Test/" + std::to_string(i));
    }
    return sweep;
}

}  // namespace

TEST(SanitizerShare, WalksAtLeastAQuarterOfALargeSweepAndASmallOneWhole) {
    struct Case {
        std::size_t instances;
        std::size_t walked;
    };
    // Seven instances are walked whole, while eight are already cut to a quarter. The quarter is
    // rounded up: 9 gives (9 + 3) / 4 = 3 and 13 gives 4.
    for (const Case c : {Case{7, 7}, Case{8, 2}, Case{9, 3}, Case{13, 4}, Case{100, 25}}) {
        const sanitizershare::Sweep sweep = SweepOf(c.instances);
        const auto left = sanitizershare::LeftOut(sweep, 42);
        EXPECT_EQ(c.instances - left.size(), c.walked) << c.instances << " instances";
        // The subtraction above is a true count only if no name is left out twice and each one
        // belongs to the sweep.
        const std::set<std::string> distinct(left.begin(), left.end());
        EXPECT_EQ(distinct.size(), left.size());
        for (const std::string& name : left) {
            EXPECT_NE(std::find(sweep.instances.begin(), sweep.instances.end(), name),
                      sweep.instances.end());
        }
    }
}

TEST(SanitizerShare, TheSeedPicksTheShareAndSeedsTogetherWalkEveryInstance) {
    const sanitizershare::Sweep sweep = SweepOf(40);
    EXPECT_EQ(sanitizershare::LeftOut(sweep, 7), sanitizershare::LeftOut(sweep, 7));
    EXPECT_NE(sanitizershare::LeftOut(sweep, 7), sanitizershare::LeftOut(sweep, 8));
    std::set<std::string> walked;
    // One seed walks 10 of the 40 instances. The union over 64 seeds must reach all 40, or some
    // instance would never be run under these seeds.
    for (unsigned long long seed = 0; seed < 64; ++seed) {
        const auto left = sanitizershare::LeftOut(sweep, seed);
        const std::set<std::string> out(left.begin(), left.end());
        for (const std::string& name : sweep.instances) {
            if (!out.count(name)) walked.insert(name);
        }
    }
    EXPECT_EQ(walked.size(), sweep.instances.size());
}

TEST(SanitizerShare, ALoopsCasesAreSharedLikeASweepsInstances) {
    for (const std::size_t count : {std::size_t{5}, std::size_t{36}}) {
        const auto walked = sanitizershare::WalkedCases("Suite.Loop", count, 11);
        // A count below kSharedFrom is walked whole, otherwise a quarter rounded up: 36 gives (36
        // + 3) / 4 = 9.
        EXPECT_EQ(walked.size(), count < sanitizershare::kSharedFrom ? count : (count + 3) / 4);
        // The picks are indexes in ascending order and below count, so a loop can use them
        // directly on its cases.
        EXPECT_TRUE(std::is_sorted(walked.begin(), walked.end()));
        EXPECT_TRUE(std::all_of(walked.begin(), walked.end(), [&](auto i) { return i < count; }));
    }
    EXPECT_NE(sanitizershare::WalkedCases("Suite.Loop", 36, 11),
              sanitizershare::WalkedCases("Suite.Loop", 36, 12));
#if !defined(ZK_SANITIZED_BUILD)
    // Called without a seed outside the sanitizer build, nothing is left out.
    EXPECT_EQ(sanitizershare::WalkedCases("Suite.Loop", 36).size(), 36u);
#endif
}
