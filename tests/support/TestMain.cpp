// The main function of every test program: GoogleTest's own, with services of its own for every
// test and a check after each test for a long operation the test left behind.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/ProgramServices.h"
#include "support/OperationStates.h"
#include "support/SanitizerShare.h"

namespace {

// Every test runs under a set of services of its own, a copy of those in force when it starts:
// the fakes a test puts there end with it. It starts before the fixture is made and ends as soon
// as the fixture is gone.
class ServicesPerTest : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override {
        services_ = std::make_unique<ProgramServices>(Services());
        scope_.emplace(*services_);
    }
    void OnTestEnd(const testing::TestInfo&) override {
        scope_.reset();
        services_.reset();
    }

    std::unique_ptr<ProgramServices> services_;
    std::optional<ServicesScope> scope_;
};

// Appended after GoogleTest's printer, this listener hears of a test's end before it, so a
// failure added here counts for the test that left the state. The state is cleared afterwards:
// a read-in left in its search state would otherwise run a search step in every idle turn of
// whatever test comes next, and fail that one instead.
class LeftoverOperationCheck : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override {
        const std::string left = LeftoverOperationState();
        if (left.empty()) return;
        ADD_FAILURE() << "the test left a long operation behind: " << left;
        EndAllOperations();
    }
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    sanitizershare::WalkShareUnderSanitizer();
    testing::UnitTest::GetInstance()->listeners().Append(new LeftoverOperationCheck);
    // Appended after the check, so the test's services end before the check ends what it left.
    testing::UnitTest::GetInstance()->listeners().Append(new ServicesPerTest);
    return RUN_ALL_TESTS();
}
