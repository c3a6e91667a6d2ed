/*
 * Keeps the start and end hooks in two process-wide lists that outlast each test's state.
 */
#include "support/TestState.h"

#include <memory>
#include <vector>

#include "platform/ProgramServices.h"
#include "support/TestServices.h"

namespace {

struct TestStateHooks {
    std::vector<std::function<void()>> prepare;
    std::vector<std::function<void()>> check;
};

TestStateHooks& Hooks() {
    // Built on first use, so static initialisers in other sources can register hooks in any order.
    static TestStateHooks hooks;
    return hooks;
}

}  // namespace

void OnEveryTestStart(std::function<void()> prepare) {
    Hooks().prepare.push_back(std::move(prepare));
}

void OnEveryTestEnd(std::function<void()> check) {
    Hooks().check.push_back(std::move(check));
}

// The end checks do not run here, so leftovers in the old state go unreported.
void RenewTestState() {
    ProgramState& state = TestState();
    std::destroy_at(&state);
    std::construct_at(&state);
    PrepareTestState();
}

void PrepareTestState() {
    for (const auto& prepare : Hooks().prepare) prepare();
}

void CheckTestStateAtEnd() {
    for (const auto& check : Hooks().check) check();
}
