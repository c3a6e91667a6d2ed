// The main function of every test program: GoogleTest's own, with a check after each test for a
// long operation the test left behind.

#include <gtest/gtest.h>

#include <string>

#include "support/OperationStates.h"

namespace {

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
    testing::UnitTest::GetInstance()->listeners().Append(new LeftoverOperationCheck);
    return RUN_ALL_TESTS();
}
