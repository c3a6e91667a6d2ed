// The main function of every test program: GoogleTest's own, with services and a program state of
// its own for every test and a check after each test for a long operation the test left behind.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "images/UnkeptMembers.h"
#include "platform/ProgramServices.h"
#include "support/OperationStates.h"
#include "support/SanitizerShare.h"
#include "support/TestServices.h"
#include "support/TestState.h"

namespace {

// Every test runs under a set of services of its own over a program state of its own: the fakes
// a test puts there and whatever it sets end with it. It starts before the fixture is made and
// ends as soon as the fixture is gone, after the checks of what the test left have looked at its
// state.
class ServicesPerTest : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override {
        state_ = std::make_unique<ProgramState>();
        services_ = std::make_unique<ProgramServices>();
        services_->state = state_.get();
        // As the program's: a save and an opening keep what the records do not.
        InstallUnkeptMembers(*services_);
        SetTestServices(services_.get());
        PrepareTestState();
    }
    void OnTestEnd(const testing::TestInfo&) override {
        CheckTestStateAtEnd();
        SetTestServices(nullptr);
        services_.reset();
        state_.reset();
    }

    std::unique_ptr<ProgramState> state_;
    std::unique_ptr<ProgramServices> services_;
};

// A read-in left in its search state would run a search step in every idle turn of whatever came
// next; the test that left it fails.
void CheckLeftoverOperation() {
    const std::string left = LeftoverOperationState();
    if (!left.empty()) ADD_FAILURE() << "the test left a long operation behind: " << left;
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    sanitizershare::WalkShareUnderSanitizer();
    OnEveryTestEnd(CheckLeftoverOperation);
    // Appended after GoogleTest's printer, this listener hears of a test's end before it, so a
    // failure its checks add counts for the test that left the state.
    testing::UnitTest::GetInstance()->listeners().Append(new ServicesPerTest);
    return RUN_ALL_TESTS();
}
