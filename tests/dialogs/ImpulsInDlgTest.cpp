// The impulse input's sending dialog, opened by the plan's settings command.

#include "dialogs/ImpulsInDlg.h"
#include "model/LoadBlocks.h"
#include "support/qt/DeviceDialogFixture.h"

namespace impuls_in_dlg_test {

namespace {

using namespace devdlg;

constexpr int kImpulseInput = 53;

class ImpulsInDlgTest : public ProgramFixture {};

// The coarse scale steps by five minutes here: a stored time between steps opens at the lower
// one and is stored as it.
TEST_F(ImpulsInDlgTest, IntervalsOpenOnTheCoarseScaleAndAreStoredAsTheirStep) {
    struct Case {
        std::int32_t stored;
        int position;
        const char* text;
        std::int32_t after;
    };
    const Case cases[] = {
        {12, 10, "12 Minuten", 10},
        {60, 20, "1:00 Stunden", 60},
        {5, 10, "10 Minuten", 10},  // below the range: clamped
        {45, 17, "45 Minuten", 45},
    };
    for (const Case& c : cases) {
        CComp& input = Place(kImpulseInput, "Zähler");
        input.impulsIn.cyclicTimeA = c.stored;
        input.impulsIn.cyclicTimeB = 60;
        OpenSettings(input, [&](DeviceDialog& d) {
            EXPECT_EQ(Named<QSlider>(d, "intervalA")->value(), c.position) << c.stored;
            EXPECT_EQ(Text(d, "intervalTextA"), c.text) << c.stored;
            EXPECT_EQ(Named<QSlider>(d, "intervalA")->minimum(), 10);
            EXPECT_EQ(Named<QSlider>(d, "intervalA")->maximum(), 20);
            Press(d, DeviceDialog::kOkOnly);
        });
        // Left where it opened, the slider keeps the stored time.
        EXPECT_EQ(input.impulsIn.cyclicTimeA, c.stored) << c.stored;
        EXPECT_EQ(input.impulsIn.cyclicTimeB, 60);
    }
}

TEST_F(ImpulsInDlgTest, MovingASliderShowsItsTimeAndOkStoresFlagsAndIntervals) {
    CComp& input = Place(kImpulseInput, "Zähler");
    input.impulsIn.sendOnA = 1;
    input.impulsIn.sendOnB = 1;
    input.impulsIn.cyclicTimeA = 30;
    input.impulsIn.cyclicTimeB = 20;
    const int undoBefore = UndoIndex();
    OpenSettings(input, [&](DeviceDialog& d) {
        EXPECT_EQ(title, "Zähler");
        MoveTo(d, "intervalB", 19);
        EXPECT_EQ(Text(d, "intervalTextB"), "55 Minuten");
        Click(d, "sendOnA");
        Press(d, DeviceDialog::kOkOnly);
    });
    EXPECT_EQ(input.impulsIn.sendOnA, 0);
    EXPECT_EQ(input.impulsIn.sendOnB, 1);
    EXPECT_EQ(input.impulsIn.cyclicTimeA, 30);
    EXPECT_EQ(input.impulsIn.cyclicTimeB, 55);
    EXPECT_EQ(input.pendingMask, loadblocks::kParameters);
    EXPECT_FALSE(LoadArmed());
    EXPECT_EQ(UndoIndex(), undoBefore + 1);
}

// A channel that does not send keeps its interval; only its slider is disabled. The accuracy
// sliders and the internal values are never shown.
TEST_F(ImpulsInDlgTest, AChannelThatDoesNotSendKeepsItsIntervalWithTheSliderDisabled) {
    CComp& input = Place(kImpulseInput, "Zähler");
    input.impulsIn.sendOnA = 1;
    input.impulsIn.sendOnB = 0;
    input.impulsIn.cyclicTimeB = 40;
    OpenSettings(input, [&](DeviceDialog& d) {
        EXPECT_TRUE(Named<QSlider>(d, "intervalA")->isEnabled());
        EXPECT_FALSE(Named<QSlider>(d, "intervalB")->isEnabled());
        EXPECT_FALSE(Named<QLabel>(d, "intervalTextB")->isEnabled());
        EXPECT_FALSE(Named<QLabel>(d, "cyclicCaptionB")->isEnabled());
        EXPECT_EQ(Text(d, "intervalTextB"), "40 Minuten");
        EXPECT_TRUE(Named<QSlider>(d, "accuracyA")->isHidden());
        EXPECT_TRUE(Named<QLabel>(d, "accuracyBMax")->isHidden());
        EXPECT_TRUE(d.findChild<QWidget*>("internalInfo")->isHidden());
        // Ticking the channel enables its slider at the stored interval.
        Click(d, "sendOnB");
        EXPECT_TRUE(Named<QSlider>(d, "intervalB")->isEnabled());
        Click(d, "sendOnB");
        EXPECT_FALSE(Named<QSlider>(d, "intervalB")->isEnabled());
        Press(d, DeviceDialog::kOkOnly);
    });
    EXPECT_EQ(input.impulsIn.sendOnB, 0);
    EXPECT_EQ(input.impulsIn.cyclicTimeB, 40);
}

TEST_F(ImpulsInDlgTest, CancelLeavesTheInputAsItWas) {
    CComp& input = Place(kImpulseInput, "Zähler");
    input.impulsIn.cyclicTimeA = 30;
    input.impulsIn.sendParam1A = 7;  // step 3
    const int undoBefore = UndoIndex();
    OpenSettings(input, [&](DeviceDialog& d) {
        EXPECT_EQ(Named<QSlider>(d, "accuracyA")->value(), 3);
        MoveTo(d, "intervalA", 20);
        Click(d, "sendOnA");
        Press(d, IDCANCEL);
    });
    EXPECT_EQ(input.impulsIn.cyclicTimeA, 30);
    EXPECT_EQ(input.impulsIn.sendOnA, 1);
    EXPECT_EQ(input.impulsIn.sendStepA, kDefaultSendStep);  // the lookup ran on a copy
    EXPECT_EQ(input.pendingMask, 0u);
    EXPECT_EQ(UndoIndex(), undoBefore);
}

// In selection mode the opened input's flags and intervals go to every impulse input of the
// group, each marked for loading; other kinds in the selection stay untouched.
TEST_F(ImpulsInDlgTest, SelectionModeCopiesToEveryMemberAndMarksItsParameterBlock) {
    CComp& opened = Place(kImpulseInput, "Zähler 1");
    CComp& member = Place(kImpulseInput, "Zähler 2");
    CComp& other = Place(54, "Energie");
    CComp& outside = Place(kImpulseInput, "Zähler 3");
    SetSelectionMode(true);
    Select({&opened, &member, &other});
    OpenSettings(opened, [&](DeviceDialog& d) {
        MoveTo(d, "intervalA", 15);
        Click(d, "sendOnB");
        Press(d, DeviceDialog::kOkOnly);
    });
    EXPECT_EQ(title, "Gruppe (Zähler 1)");
    for (const CComp* c : {&opened, &member}) {
        EXPECT_EQ(c->impulsIn.cyclicTimeA, 35) << c->name;
        EXPECT_EQ(c->impulsIn.sendOnB, 0) << c->name;
        EXPECT_EQ(c->pendingMask, loadblocks::kParameters) << c->name;
    }
    EXPECT_EQ(other.pendingMask, 0u);
    EXPECT_EQ(outside.pendingMask, 0u);
    EXPECT_EQ(outside.impulsIn.cyclicTimeA, 60);
}

}  // namespace

}  // namespace impuls_in_dlg_test
