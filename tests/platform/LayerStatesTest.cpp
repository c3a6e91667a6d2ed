// The program state and the services hold each layer's structs without knowing their types: one
// per type, made on first use, ended in the reverse order of their making, and nothing made while
// ending is left over. A copied set copies its layers' services.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ProgramServices.h"

namespace layer_states {
namespace {

std::vector<std::string>& Ended() {
    static std::vector<std::string> ended;
    return ended;
}

struct LowState {
    int value = 1;
    ~LowState() { Ended().push_back("low"); }
};

struct MiddleState {
    ~MiddleState() { Ended().push_back("middle"); }
};

// Asks for the lower layers while it ends: the low one must still be there; the middle one was
// never made and is made then.
struct HighState {
    ProgramState* owner = nullptr;
    int* report = nullptr;
    ~HighState() {
        Ended().push_back("high");
        if (owner) {
            *report = owner->Layer<LowState>().value;
            owner->Layer<MiddleState>();
        }
    }
};

struct SomeServices {
    int* target = nullptr;
};

TEST(LayerStates, EachStateMakesItsStructsOnceOnFirstUse) {
    ProgramState first;
    ProgramState second;
    EXPECT_EQ(first.FindLayer<LowState>(), nullptr);
    first.Layer<LowState>().value = 5;
    EXPECT_EQ(first.Layer<LowState>().value, 5);
    EXPECT_EQ(&first.Layer<LowState>(), &first.Layer<LowState>());
    EXPECT_EQ(first.FindLayer<LowState>(), &first.Layer<LowState>());
    EXPECT_EQ(second.Layer<LowState>().value, 1);
}

TEST(LayerStates, EndInReverseOrderOfMakingAndEndWhatEndingMakes) {
    Ended().clear();
    int lowAtEnd = 0;
    {
        ProgramState state;
        state.Layer<LowState>().value = 9;
        HighState& high = state.Layer<HighState>();
        high.owner = &state;
        high.report = &lowAtEnd;
    }
    EXPECT_EQ(lowAtEnd, 9);
    EXPECT_EQ(Ended(), (std::vector<std::string>{"high", "middle", "low"}));
}

TEST(LayerStates, ServicesAreCopiedWithTheSetAndReadOnlySetsAnswerEmpty) {
    int target = 0;
    ProgramServices set;
    const ProgramServices& readOnly = set;
    EXPECT_EQ(readOnly.Layer<SomeServices>().target, nullptr);
    set.Layer<SomeServices>().target = &target;
    EXPECT_EQ(readOnly.Layer<SomeServices>().target, &target);

    ProgramServices copy = set;
    EXPECT_EQ(copy.Layer<SomeServices>().target, &target);
    copy.Layer<SomeServices>().target = nullptr;
    EXPECT_EQ(set.Layer<SomeServices>().target, &target);
}

TEST(LayerStatesDeathTest, ASetWithoutStateEndsTheProgramWithAMessage) {
    const ProgramServices set;
    EXPECT_DEATH(set.State(), "given no program state");
}

}  // namespace
}  // namespace layer_states
