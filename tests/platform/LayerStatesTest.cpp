// The program state holds each layer's state struct in a slot of its own: made on first use, one
// per state, ended from the highest layer down, and nothing made while ending is left over.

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
    static constexpr StateSlot kSlot = StateSlot::Platform;
    int value = 1;
    ~LowState() { Ended().push_back("low"); }
};

struct MiddleState {
    static constexpr StateSlot kSlot = StateSlot::Model;
    ~MiddleState() { Ended().push_back("middle"); }
};

// Asks for the lower layers while it ends: the low one must still be there; the middle one was
// never made and is made then.
struct HighState {
    static constexpr StateSlot kSlot = StateSlot::App;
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

TEST(LayerStates, EachStateMakesItsStructsOnceOnFirstUse) {
    ProgramState first;
    ProgramState second;
    first.Layer<LowState>().value = 5;
    EXPECT_EQ(first.Layer<LowState>().value, 5);
    EXPECT_EQ(&first.Layer<LowState>(), &first.Layer<LowState>());
    EXPECT_EQ(second.Layer<LowState>().value, 1);
}

TEST(LayerStates, EndFromTheHighestLayerDownAndEndWhatEndingMakes) {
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

}  // namespace
}  // namespace layer_states
