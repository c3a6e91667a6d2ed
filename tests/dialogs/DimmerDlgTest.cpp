// The dimming actuator's dialog, opened from the plan's settings command and the group edit.

#include <QLabel>
#include <QLineEdit>

#include "ActuatorDialogFixture.h"
#include "DeviceTypeCodes.h"
#include "dialogs/DimmerDlg.h"
#include "model/LoadBlocks.h"

namespace dimmer_dlg_test {

namespace {

using namespace devdlg;

// The tests place devices, link sensor entries to them and hand OpenSettings a lambda that works
// the dialog while it is open; the group edit has its own polling callback instead. Afterwards
// stayedOpen and ui tell whether OK was taken and which messages appeared, and the device's fields
// and pendingMask are checked.
class DimmerDlgTest : public ActuatorFixture {
protected:
    static QLineEdit* Edit(const Dialog& d, const char* name) { return Named<QLineEdit>(d, name); }
};

// Equal limits are refused just like falling ones: 20..20 and 30..10 keep the dialog open, while
// 0..1, the narrowest rising pair, is taken.
TEST_F(DimmerDlgTest, DimmingLimitsMustRiseFromMinimumToMaximum) {
    struct Case {
        const char* lower;
        const char* upper;
        bool accepted;
    };
    for (const Case& c : {Case{"20", "20", false}, Case{"30", "10", false}, Case{"0", "1", true}}) {
        CComp& dimmer = Place(kDimmer, "Dimmer");
        ui.calls.clear();
        OpenSettings(dimmer, [&](DeviceDialog& d) {
            Edit(d, "lowerLimit")->setText(c.lower);
            Edit(d, "upperLimit")->setText(c.upper);
            Press(d, DeviceDialog::kOkOnly);
        });
        EXPECT_EQ(stayedOpen, !c.accepted) << c.lower << ".." << c.upper;
        if (c.accepted) {
            EXPECT_EQ(dimmer.dimmer.lowerLimit, 0);
            EXPECT_EQ(dimmer.dimmer.upperLimit, 1);
            EXPECT_EQ(dimmer.pendingMask, loadblocks::kParameters)
                << "the sensor table was left as it was";
            EXPECT_TRUE(ui.MessageIds().empty());
        } else {
            EXPECT_EQ(ui.MessageIds(), std::vector<int>{kInvalidLimits});
            // After a refusal the freshly placed device still has its lower limit of 20, although
            // 30 was typed in the second case, and nothing is pending for loading.
            EXPECT_EQ(dimmer.dimmer.lowerLimit, 20);
            EXPECT_EQ(dimmer.pendingMask, 0u);
        }
    }
}

// Limits read in from the device that would be refused if typed ("0 % bis 0 %") pass an
// untouched OK as they are, and the dialog says beside them that they are not valid and what to
// do; valid limits get no such word. Typed valid limits are then taken.
TEST_F(DimmerDlgTest, StoredLimitsThatTypedWouldBeRefusedAreSaidToBeInvalid) {
    struct Case {
        int lower;
        int upper;
        bool noted;
    };
    // 0..0 breaks the rule by being equal and 40..20 by falling; 0..100 is the valid pair for
    // which the note stays hidden.
    for (const Case& c : {Case{0, 0, true}, Case{40, 20, true}, Case{0, 100, false}}) {
        SCOPED_TRACE(std::to_string(c.lower) + ".." + std::to_string(c.upper));
        CComp& dimmer = Place(kDimmer, "Dimmer");
        dimmer.dimmer.lowerLimit = c.lower;
        dimmer.dimmer.upperLimit = c.upper;
        ui.calls.clear();
        OpenSettings(dimmer, [&](DeviceDialog& d) {
            auto* note = Named<QLabel>(d, "limitsNote");
            ASSERT_NE(note, nullptr);
            EXPECT_EQ(note->isVisible(), c.noted);
            EXPECT_TRUE(note->text().contains("Dimmgrenzen sind ungültig"));
            EXPECT_TRUE(note->text().contains("Geben Sie gültige Grenzen ein"));
            if (c.noted) Snapshot(&d, "dimmer-stored-limits-invalid");
            Press(d, DeviceDialog::kOkOnly);
        });
        EXPECT_FALSE(stayedOpen);
        EXPECT_TRUE(ui.MessageIds().empty());
        EXPECT_EQ(dimmer.dimmer.lowerLimit, c.lower);
        EXPECT_EQ(dimmer.dimmer.upperLimit, c.upper);
        EXPECT_EQ(dimmer.pendingMask, 0u);
    }
}

// The standard function fills and locks slots 1 to 3; the table keeps it in slot 0 alone.
TEST_F(DimmerDlgTest, TheStandardFunctionFillsAllSlotsAndIsStoredInSlotZeroOnly) {
    CComp& button = Place(kDoubleButton, "Taster");
    CComp& dimmer = Place(kDimmer, "Dimmer");
    dimmer.swMajor = 7;
    // The slots start out mixed so that the result must come from the choice of 10: 16, 12, 0, 18
    // has to become 10, 0, 0, 0.
    Link(dimmer, button, 0, {16, 12, 0, 18});
    OpenSettings(dimmer, [&](DeviceDialog& d) {
        ASSERT_TRUE(Choose(d, 10));
        EXPECT_EQ(Functions(d)->currentText(), "Ein / Aus / Dimmen (Standard)");
        EXPECT_EQ((QStringList{Caption(d, 0), Caption(d, 1), Caption(d, 2), Caption(d, 3)}),
                  (QStringList{"Ein", "Dimmen (heller)", "Aus", "Dimmen (dunkler)"}));
        for (int slot : {1, 2, 3}) {
            ClickSlot(d, slot);
            EXPECT_FALSE(Functions(d)->isEnabled()) << slot;
            EXPECT_FALSE(Edit(d, "dimmingTime")->isEnabled()) << slot;
        }
        // Dimming times are stored per slot.
        ClickSlot(d, 0);
        // The loop ended on slot 3, where this field is locked; with slot 0 selected again the 12
        // goes to DSpeed[0].
        Edit(d, "dimmingTime")->setText("12");
        Press(d, DeviceDialog::kOkOnly);
    });
    const CSensorEntry& e = *dimmer.sensorEntries[0];
    EXPECT_EQ(FunctionsOf(e), (std::array<int, 4>{10, 0, 0, 0}));
    EXPECT_EQ(e.DSpeed[0], 12);
}

// Dimming steps and the last-value memory need a device newer than version 5.
TEST_F(DimmerDlgTest, OldDevicesOfferNoDimmingStepsAndNoLastValue) {
    CComp& button = Place(kDoubleButton, "Taster");
    // 5 and 6 lie on either side of the limit, so a comparison that is off by one fails here.
    for (int version : {5, 6}) {
        CComp& dimmer = Place(kDimmer, "Dimmer");
        dimmer.swMajor = version;
        // Slot 0 gets function 11 and not the standard 10, which would lock slot 1 and its
        // function list.
        Link(dimmer, button, 0, {11, 0, 0, 0});
        OpenSettings(dimmer, [&](DeviceDialog& d) {
            EXPECT_EQ(Named<QCheckBox>(d, "lastValue")->isEnabled(), version == 6);
            ClickSlot(d, 1);
            // Version 6 adds 17 and 18 between 13 and 16. The vectors are compared in order, so
            // the sequence of the list counts as well as its content; 10 is missing because slot 1
            // is selected.
            const std::vector<int> steps = version == 6
                                               ? std::vector<int>{11, 12, 13, 17, 18, 16, 20, 0}
                                               : std::vector<int>{11, 12, 13, 16, 20, 0};
            EXPECT_EQ(Offered(d), steps) << version;
            Press(d, IDCANCEL);
        });
    }
}

// A dimming time may be at most 250 and a desired brightness at most 100; one more than that gives
// one message and leaves the dialog open. The same device goes through the three cases.
TEST_F(DimmerDlgTest, FieldsOutsideTheirRangeAreRefusedByTheDataExchange) {
    CComp& button = Place(kDoubleButton, "Taster");
    CComp& dimmer = Place(kDimmer, "Dimmer");
    Link(dimmer, button, 0, {20, 0, 0, 0});
    struct Case {
        const char* field;
        const char* value;
        bool accepted;
    };
    for (const Case& c :
         {Case{"dimmingTime", "251", false}, Case{"desiredBrightness", "101", false},
          Case{"dimmingTime", "250", true}}) {
        ui.calls.clear();
        OpenSettings(dimmer, [&](DeviceDialog& d) {
            EXPECT_FALSE(Edit(d, "desiredBrightness")->isHidden());
            Edit(d, c.field)->setText(c.value);
            Press(d, DeviceDialog::kOkOnly);
        });
        EXPECT_EQ(stayedOpen, !c.accepted) << c.field << " " << c.value;
        EXPECT_EQ(ui.MessageIds().size(), c.accepted ? 0u : 1u) << c.field;
    }
    EXPECT_EQ(dimmer.sensorEntries[0]->DSpeed[0], 250);
    // The refused 101 left no trace: the brightness is still 50, the value the entry had before.
    EXPECT_EQ(dimmer.sensorEntries[0]->DPreset[0], 50);
}

// An invalid field keeps the slot it belongs to selected.
TEST_F(DimmerDlgTest, AnInvalidDimmingTimeKeepsTheSlot) {
    CComp& button = Place(kDoubleButton, "Taster");
    CComp& dimmer = Place(kDimmer, "Dimmer");
    Link(dimmer, button, 0, {11, 0, 0, 0});
    OpenSettings(dimmer, [&](DeviceDialog& d) {
        // 300 is above the 250 allowed, so the click on slot 2 has to check the field for slot 0
        // first and is then turned down.
        Edit(d, "dimmingTime")->setText("300");
        ClickSlot(d, 2);
        EXPECT_EQ(Slots(d).Slot(), 0);
        EXPECT_TRUE(SlotButton(d, 0)->isChecked());
        Edit(d, "dimmingTime")->setText("30");
        ClickSlot(d, 2);
        EXPECT_EQ(Slots(d).Slot(), 2);
        Press(d, DeviceDialog::kOkOnly);
    });
    // The 30 belongs to slot 0, where it was typed, although slot 2 was selected when OK was
    // pressed.
    EXPECT_EQ(dimmer.sensorEntries[0]->DSpeed[0], 30);
}

// Room controllers only switch: no push dimming, and the standard reads "Ein / Aus".
TEST_F(DimmerDlgTest, OnOffSensorsGetTheSwitchingStandardAndNoPushDimming) {
    CComp& controller = Place(5, "Raumcontroller");
    CComp& dimmer = Place(kDimmer, "Dimmer");
    Link(dimmer, controller, 0, {0, 0, 0, 0});
    OpenSettings(dimmer, [&](DeviceDialog& d) {
        // The same code 10 reads "Ein / Aus / Dimmen (Standard)" for a double button; the text
        // depends on the kind of sensor, the code does not.
        EXPECT_EQ(OfferedTexts(d).front(), "Ein / Aus (Standard)");
        EXPECT_EQ(Offered(d), (std::vector<int>{10, 11, 12, 13, 16, 20, 0}));
        EXPECT_TRUE(SlotButton(d, 1)->isHidden());
        EXPECT_EQ(Named<QWidget>(d, "slotPicture0")->toolTip(),
                  "Funktion bei Unterschreitung der eingestellten Temperatur");
        Press(d, IDCANCEL);
    });
}

// With a group sensor an older member takes the dimming steps and the last value away; the
// entry's six values go to every member that holds one.
TEST_F(DimmerDlgTest, AnOlderGroupMemberLimitsTheFunctionsAndMembersTakeTheEntry) {
    CComp& button = Place(kDoubleButton, "Taster");
    CComp& opened = Place(kDimmer, "Dimmer 1");
    CComp& older = Place(kDimmer, "Dimmer 2");
    opened.swMajor = 4;  // the oldest opens
    older.swMajor = 5;
    Link(opened, button, 0, {0, 0, 0, 0});
    Link(older, button, 0, {10, 0, 0, 0});
    const std::vector<CComp*> chosen{&opened, &older};
    seen = false;
    // The dialog is modal and EditGroupFunctions does not return before it is closed, so the
    // checks are queued beforehand. The callback queues itself again until a DeviceDialog is the
    // active modal widget; it is a std::function because a lambda has no name by which to pass
    // itself on.
    std::function<void()> look = [&] {
        auto* d = qobject_cast<DeviceDialog*>(QApplication::activeModalWidget());
        if (!d) {
            Soon(look, 5);
            return;
        }
        seen = true;
        EXPECT_FALSE(Named<QCheckBox>(*d, "lastValue")->isEnabled());
        EXPECT_FALSE(Named<QLineEdit>(*d, "lowerLimit")->isVisibleTo(d));
        ASSERT_TRUE(Choose(*d, 20));
        Edit(*d, "desiredBrightness")->setText("70");
        ClickSlot(*d, 1);
        EXPECT_EQ(Offered(*d), (std::vector<int>{11, 12, 13, 16, 20, 0}));
        Press(*d, DeviceDialog::kOkOnly);
    };
    Soon(look);
    plan->EditGroupFunctions(button, 0, &chosen);
    // Shows that the callback found the dialog; its checks would otherwise be skipped without a
    // failure of their own.
    EXPECT_TRUE(seen);
    for (const CComp* c : {&opened, &older}) {
        EXPECT_EQ(c->sensorEntries[0]->Funktion[0], 20) << c->name;
        EXPECT_EQ(c->sensorEntries[0]->DPreset[0], 70) << c->name;
        // Only the sensor table's bytes changed: only it is loaded.
        EXPECT_EQ(c->pendingMask, loadblocks::kSensorTable) << c->name;
    }
}

// "Allen zuweisen" gives the selected rows the dimming values too.
TEST_F(DimmerDlgTest, AssignAllCopiesTheDimmingValues) {
    CComp& a = Place(kDoubleButton, "Taster A");
    CComp& b = Place(kDoubleButton, "Taster B");
    CComp& dimmer = Place(kDimmer, "Dimmer");
    dimmer.swMajor = 6;
    Link(dimmer, a, 0, {20, 0, 0, 0});
    Link(dimmer, b, 0, {11, 0, 0, 0});
    OpenSettings(dimmer, [&](DeviceDialog& d) {
        // The edits go to the first row, Taster A with function 20. assignAll then has to bring
        // over the function as well, turning Taster B's 11 into 20.
        Edit(d, "desiredBrightness")->setText("35");
        Edit(d, "dimmingTime")->setText("9");
        SelectRows(d, {0, 1});
        ClickButton(d, "assignAll");
        Press(d, DeviceDialog::kOkOnly);
    });
    for (const auto& e : dimmer.sensorEntries) {
        EXPECT_EQ(e->Funktion[0], 20);
        EXPECT_EQ(e->DPreset[0], 35);
        EXPECT_EQ(e->DSpeed[0], 9);
    }
}

// No sensor is linked here, so just the parameters are at stake: what is set in the opened
// dimmer's dialog reaches the other selected dimmer too.
TEST_F(DimmerDlgTest, SelectionModeWithoutAGroupSensorCopiesLimitsAndPowerReturn) {
    CComp& opened = Place(kDimmer, "Dimmer 1");
    CComp& member = Place(kDimmer, "Dimmer 2");
    SetSelectionMode(true);
    Select({&opened, &member});
    OpenSettings(opened, [&](DeviceDialog& d) {
        Edit(d, "lowerLimit")->setText("10");
        Edit(d, "upperLimit")->setText("90");
        Named<QComboBox>(d, "powerReturn")->setCurrentIndex(1);
        Press(d, DeviceDialog::kOkOnly);
    });
    for (const CComp* c : {&opened, &member}) {
        EXPECT_EQ(c->dimmer.lowerLimit, 10) << c->name;
        EXPECT_EQ(c->dimmer.upperLimit, 90) << c->name;
        EXPECT_EQ(c->dimmer.powerReturn, 1) << c->name;
    }
    // The member's dialog was not opened, but it must be marked for loading its parameters, or the
    // copied limits would stay in the project alone.
    EXPECT_EQ(member.pendingMask, loadblocks::kParameters);
}

}  // namespace

}  // namespace dimmer_dlg_test
