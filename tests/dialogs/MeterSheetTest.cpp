// The energy meter interface's sheet ("Gesamt-Energie", "Tarif Energie", "Tarif Ausgänge",
// "Allgemeine Ausgänge", "Allgemein"), opened by the plan's settings command.

#include <QSlider>

#include "dialogs/MeterPages.h"
#include "model/DeviceTypes.h"
#include "model/LoadBlocks.h"
#include "support/qt/SheetFixture.h"
#include "ui/TimeScale.h"

namespace meter_sheet_test {

namespace {

using namespace devdlg;

using devicetypes::kMeterInterface;
// Opens the meter interface's five-page property sheet and checks how stored device values appear
// in its controls and which edits come back through OK, Apply or Cancel. A test places a meter,
// prepares its fields and works on the sheet in a callback that runs while the window is open and
// ends by pressing a button that closes it. The model is compared mostly after OpenSheet returns,
// with pendingMask and the undo index telling whether a change was taken. The enumerators are page
// indexes for ShowPage, so their order must match the tabs.
enum PageIndex { kTotal, kTariffEnergy, kTariffOutputs, kGeneralOutputs, kGeneral };

// The helpers reach controls by object name on a given page. Target and Link each enter one side
// of a connection: Target fills the meter's own table, Link the receiver's list of sensor entries.
class MeterSheetTest : public SheetFixture {
protected:
    CComp& Meter() { return Place(kMeterInterface, "Zähler"); }
    // Gives one of the meter's data points a receiver in its target table.
    static void Target(CComp& meter, int dataPoint) {
        // A failed ASSERT ends only this helper, not the test that called it; the data point is
        // printed to tell the calls apart.
        ASSERT_TRUE(meter.SetTarget(TestState(), dataPoint, 0x70000, 0x70000, 1, 0)) << dataPoint;
    }
    // Leaves the meter's target table alone, so a page that lists these receivers has to find them
    // through their own sensor entries.
    static void Link(CComp& receiver, const CComp& meter, int dataPoint, int actuatorChannel) {
        receiver.sensorEntries.push_back(
            std::make_unique<CSensorEntry>(meter.id, dataPoint, actuatorChannel, 0, 0));
    }
    static QString Label(const QWidget& page, const QString& name) {
        return On<QLabel>(page, name)->text();
    }
    static void Click(const QWidget& page, const QString& name) {
        On<QCheckBox>(page, name)->click();
    }
    // The SliderMove action makes the slider take its position as value and emit actionTriggered,
    // as a drag does. A plain setValue would not emit that signal.
    static void MoveTo(const QWidget& page, const QString& name, int position) {
        QSlider* slider = On<QSlider>(page, name);
        slider->setSliderPosition(position);
        slider->triggerAction(QAbstractSlider::SliderMove);
    }
    // isEnabled is also false when a parent widget is disabled, so controls locked through their
    // group are covered too.
    static bool Enabled(const QWidget& page, const QString& name) {
        return On<QWidget>(page, name)->isEnabled();
    }
};

// A negative minor hardware number is left out of the text, giving HW V3, while 7 gives HW V3.7.
// The software part is taken from GetVersionText, so this test does not fix its wording.
TEST_F(MeterSheetTest, FivePagesWithoutTitleAndTheVersionsOnTheGeneralPage) {
    struct Case {
        int hwMinor;
        const char* hwPart;
    };
    for (const Case& c : {Case{-1, "HW V3/SW V"}, Case{7, "HW V3.7/SW V"}}) {
        CComp& meter = Meter();
        meter.hwWord1 = 3;
        meter.hwWord2 = c.hwMinor;
        meter.mepDevice.SetVersionHigh(2);
        meter.mepDevice.SetVersionLow(14);
        meter.mepDevice.SetMeterSerial("1ESY1160123456");
        OpenSheet(meter, [&](PropertySheet& sheet) {
            const PropertyPage& page = ShowPage(sheet, kGeneral);
            EXPECT_EQ(Label(page, "deviceVersion"),
                      c.hwPart + QString::fromStdString(meter.GetVersionText(false)));
            EXPECT_EQ(Label(page, "meterVersion"), "V2.14, Serial:1ESY1160123456");
            EXPECT_EQ(Label(page, "versionCheck"),
                      "Versionsprüfung wurde nicht durchgeführt (kein Gateway)");
            // Pictures are taken in the first round only, since the rounds differ just in the
            // hardware version.
            if (c.hwMinor < 0) {
                for (int i = 0; i < sheet.PageCount(); ++i) {
                    ShowPage(sheet, i);
                    Snapshot(sheet, QStringLiteral("sheet62_page%1").arg(i + 1));
                }
            }
            PressSheet(sheet, IDCANCEL);
        });
        EXPECT_EQ(title, "Zähler");
        EXPECT_EQ(captions, (QStringList{"Gesamt-Energie", "Tarif Energie", "Tarif Ausgänge",
                                         "Allgemeine Ausgänge", "Allgemein"}));
    }
}

// --- interval sliders ----------------------------------------------------------------------------

TEST_F(MeterSheetTest, IntervalsShowTheirPositionsTimeAndOkStoresIt) {
    // Mixes times on a slider step with times the slider cannot represent, to show that opening
    // the sheet and pressing OK does not round them.
    CComp& meter = Meter();
    CMepDevice& mep = meter.mepDevice;
    mep.tariffEnergyIntervals = {25, 27, 5, 200};  // a step, between steps, below, above the range
    mep.tariffInfoInterval = 90;
    mep.energyInterval = 60;
    OpenSheet(meter, [&](PropertySheet& sheet) {
        const PropertyPage& total = ShowPage(sheet, kTotal);
        // From 60 on, the text changes from minutes to hours: 90 is shown as 1:30, 60 as 1:00, and
        // 200 further down as 3:20, being 3 * 60 + 20.
        EXPECT_EQ(Label(total, "tariffInfoText"), "1:30 Stunden");
        EXPECT_EQ(Label(total, "energyText"), "1:00 Stunden");
        EXPECT_EQ(On<QSlider>(total, "energySlider")->minimum(), 10);
        // The range is set in slider positions, not in times. The values passed here are minutes,
        // whatever the function's name says: 1080 is shown as 18:00 Stunden when the slider stands
        // there.
        EXPECT_EQ(On<QSlider>(total, "energySlider")->maximum(), SecondsToSliderPos(60));
        EXPECT_EQ(On<QSlider>(total, "tariffInfoSlider")->maximum(), SecondsToSliderPos(1080));
        const PropertyPage& tariffs = ShowPage(sheet, kTariffEnergy);
        EXPECT_EQ(Label(tariffs, "tariff1EnergyText"), "25 Minuten");
        // Stored times the slider cannot show are shown as they are.
        EXPECT_EQ(Label(tariffs, "tariff2EnergyText"), "27 Minuten");
        EXPECT_EQ(Label(tariffs, "tariff3EnergyText"), "5 Minuten");
        EXPECT_EQ(Label(tariffs, "tariff4EnergyText"), "3:20 Stunden");
        PressSheet(sheet, IDOK);
    });
    // The values 27, 5 and 200 must come back unchanged, not as the nearest time the slider can
    // show.
    EXPECT_EQ(mep.tariffEnergyIntervals, (CMepDevice::PerTariff{25, 27, 5, 200}));
    EXPECT_EQ(mep.tariffInfoInterval, 90);
    // Only shown, not changed: nothing to load.
    EXPECT_EQ(meter.pendingMask, 0u);
}

// Moves two sliders of one page and expects their texts to follow at once, the values to be stored
// on OK, and a single undo step for both.
TEST_F(MeterSheetTest, MovingASliderShowsItsTimeAndMarksThePage) {
    CComp& meter = Meter();
    const int undoBefore = UndoIndex();
    OpenSheet(meter, [&](PropertySheet& sheet) {
        const PropertyPage& total = ShowPage(sheet, kTotal);
        // 1080 is the upper end of this slider, so the largest time is covered as well.
        MoveTo(total, "tariffInfoSlider", SecondsToSliderPos(1080));
        EXPECT_EQ(Label(total, "tariffInfoText"), "18:00 Stunden");
        MoveTo(total, "energySlider", SecondsToSliderPos(45));
        EXPECT_EQ(Label(total, "energyText"), "45 Minuten");
        EXPECT_TRUE(sheet.Page(kTotal)->IsModified());
        PressSheet(sheet, IDOK);
    });
    EXPECT_EQ(meter.mepDevice.tariffInfoInterval, 1080);
    EXPECT_EQ(meter.mepDevice.energyInterval, 45);
    // Compared for equality, so another block marked by mistake would fail too.
    EXPECT_EQ(meter.pendingMask, loadblocks::kParameters);
    EXPECT_EQ(UndoIndex(), undoBefore + 1);
}

// The stored index and parameter contradict each other on purpose: sendParam1B belongs to row 6 of
// kSendSteps, sendStepB says 0. The slider must show 6, so the step is looked up by the parameter.
// OK then writes the index and both parameters of the chosen row 2.
TEST_F(MeterSheetTest, PowerStepFoundFromTheStoredParametersAndAppliedOnOk) {
    CComp& meter = Meter();
    CMepDevice& mep = meter.mepDevice;
    mep.sendParam1B = CMepDevice::kSendSteps[6][0];
    mep.sendStepB = 0;
    OpenSheet(meter, [&](PropertySheet& sheet) {
        const PropertyPage& total = ShowPage(sheet, kTotal);
        EXPECT_EQ(On<QSlider>(total, "powerStep")->value(), 6);
        MoveTo(total, "powerStep", 2);
        PressSheet(sheet, IDOK);
    });
    EXPECT_EQ(mep.sendStepB, 2);
    EXPECT_EQ(mep.sendParam1B, CMepDevice::kSendSteps[2][0]);
    EXPECT_EQ(mep.sendParam2B, CMepDevice::kSendSteps[2][1]);
    EXPECT_EQ(meter.pendingMask, loadblocks::kParameters);
}

// The step shown at opening is found without touching the meter: "Abbrechen" leaves the stored
// indexes, also ones that do not match their parameters.
TEST_F(MeterSheetTest, CancelLeavesTheStoredSendSteps) {
    CComp& meter = Meter();
    CMepDevice& mep = meter.mepDevice;
    // Both steps get an index that does not match: A has the parameter of row 4 with index 1, B
    // that of row 6 with index 0. A lookup that corrected either index in the meter would show up
    // after Cancel.
    mep.sendParam1A = CMepDevice::kSendSteps[4][0];
    mep.sendStepA = 1;
    mep.sendParam1B = CMepDevice::kSendSteps[6][0];
    mep.sendStepB = 0;
    OpenSheet(meter, [&](PropertySheet& sheet) {
        const PropertyPage& total = ShowPage(sheet, kTotal);
        EXPECT_EQ(On<QSlider>(total, "powerStep")->value(), 6);
        // Gives Cancel a real edit to drop, beyond the values found at opening.
        MoveTo(total, "powerStep", 3);
        PressSheet(sheet, IDCANCEL);
    });
    EXPECT_EQ(mep.sendStepA, 1);
    EXPECT_EQ(mep.sendStepB, 0);
    EXPECT_EQ(mep.sendParam1B, CMepDevice::kSendSteps[6][0]);
    EXPECT_EQ(meter.pendingMask, 0u);
}

// --- "Aktiv" boxes -------------------------------------------------------------------------------

TEST_F(MeterSheetTest, ActiveBoxesAreLockedWhileTheirDataPointsHaveReceivers) {
    CComp& meter = Meter();
    Target(meter, 16);  // generation of tariff 1
    OpenSheet(meter, [&](PropertySheet& sheet) {
        const PropertyPage& tariffs = ShowPage(sheet, kTariffEnergy);
        // Goes through the eight boxes of the page. The receiver on data point 16 locks both boxes
        // of tariff 1, the consumption one included; the other six stay usable.
        for (int t = 1; t <= 4; ++t) {
            for (const char* group : {"Energy", "Yield"}) {
                EXPECT_EQ(Enabled(tariffs, QStringLiteral("tariff%1%2Active").arg(t).arg(group)),
                          t != 1)
                    << t << group;
            }
        }
        const PropertyPage& total = ShowPage(sheet, kTotal);
        // The lock does not reach the boxes of the first page.
        EXPECT_TRUE(Enabled(total, "energyActive"));
        PressSheet(sheet, IDCANCEL);
    });

    // Each data point gets its own meter, so the locks cannot add up. Either 10 or 14 alone locks
    // all five boxes of the first page and leaves the tariff page free.
    for (int dataPoint : {10, 14}) {
        CComp& other = Meter();
        Target(other, dataPoint);
        OpenSheet(other, [&](PropertySheet& sheet) {
            const PropertyPage& total = ShowPage(sheet, kTotal);
            for (const char* box : {"energyActive", "energyYieldActive", "powerActive",
                                    "powerYieldActive", "tariffInfoActive"}) {
                EXPECT_FALSE(Enabled(total, box)) << dataPoint << box;
            }
            EXPECT_TRUE(Enabled(ShowPage(sheet, kTariffEnergy), "tariff1EnergyActive"));
            PressSheet(sheet, IDCANCEL);
        });
    }
}

// Covers both directions: unticking powerActive disables its controls, ticking tariff3EnergyActive
// enables its own. Control names count tariffs from 1 and the device from 0, so tariff3 is index
// 2.
TEST_F(MeterSheetTest, AnActiveBoxSwitchesItsGroupAndIsStored) {
    CComp& meter = Meter();
    meter.mepDevice.SetTariffEnergyActive(2, 0);
    OpenSheet(meter, [&](PropertySheet& sheet) {
        const PropertyPage& total = ShowPage(sheet, kTotal);
        EXPECT_TRUE(Enabled(total, "powerStep"));
        Click(total, "powerActive");
        for (const char* control : {"powerStep", "powerStepMax", "powerStepMin", "powerSlider"}) {
            EXPECT_FALSE(Enabled(total, control)) << control;
        }
        // Belongs to another group on the same page and must not follow the power box.
        EXPECT_TRUE(Enabled(total, "energySlider"));
        const PropertyPage& tariffs = ShowPage(sheet, kTariffEnergy);
        EXPECT_FALSE(Enabled(tariffs, "tariff3EnergySlider"));
        Click(tariffs, "tariff3EnergyActive");
        EXPECT_TRUE(Enabled(tariffs, "tariff3EnergySlider"));
        EXPECT_TRUE(Enabled(tariffs, "tariff3EnergyText"));
        PressSheet(sheet, IDOK);
    });
    EXPECT_EQ(meter.mepDevice.IsPowerValueActive(), 0);
    EXPECT_EQ(meter.mepDevice.IsTariffEnergyActive(2), 1);
    EXPECT_EQ(meter.pendingMask, loadblocks::kParameters);
}

// --- "Tarif Ausgänge" ----------------------------------------------------------------------------

TEST_F(MeterSheetTest, TariffOutputStatesShowOnOrOffAndAreStoredAsZeroOrOne) {
    CComp& meter = Meter();
    CMepDevice& mep = meter.mepDevice;
    // Shown in tariff1Output2, as the control names count from 1. Any value other than 0 has to
    // appear as Ein, and 5 is one the box itself would not store.
    mep.tariffOutputStates[0][1] = 5;
    mep.tariffOutputStates[3][0] = 0;
    OpenSheet(meter, [&](PropertySheet& sheet) {
        const PropertyPage& page = ShowPage(sheet, kTariffOutputs);
        QComboBox* stored5 = On<QComboBox>(page, "tariff1Output2");
        EXPECT_EQ(Items(stored5), (QStringList{"Aus", "Ein"}));
        EXPECT_EQ(stored5->currentText(), "Ein");
        EXPECT_EQ(On<QComboBox>(page, "tariff4Output1")->currentText(), "Aus");
        EXPECT_TRUE(On<QCheckBox>(page, "hourlySending")->isChecked());
        // Nothing stands behind it: shown, not offered.
        EXPECT_TRUE(On<QCheckBox>(page, "remoteAccess")->isVisibleTo(&page));
        EXPECT_FALSE(On<QCheckBox>(page, "remoteAccess")->isEnabled());
        // Showing 5 as Ein does not count as an edit, so opening the page alone leaves it
        // unmarked.
        EXPECT_FALSE(page.IsModified());
        Choose(On<QComboBox>(page, "tariff4Output1"), 1);
        Click(page, "hourlySending");
        PressSheet(sheet, IDOK);
    });
    // This box was not touched: the OK for the page's other edits stores its shown choice, which
    // turns 5 into 1.
    EXPECT_EQ(mep.tariffOutputStates[0][1], 1);
    EXPECT_EQ(mep.tariffOutputStates[3][0], 1);
    EXPECT_EQ(mep.tariffOutputStates[1][0], 0);
    EXPECT_EQ(mep.GetCyclicOutputSend(), 0);
    EXPECT_EQ(meter.pendingMask, loadblocks::kParameters);
}

// --- "Allgemeine Ausgänge" -----------------------------------------------------------------------

TEST_F(MeterSheetTest, GeneralOutputsListTheirReceiversAndAreEmptyWithoutOne) {
    CComp& meter = Meter();
    CComp& zevi = Place(22, "Zevi");
    CComp& ci = Place(70, "ECI");
    CComp& generic = Place(60, "Generisch");
    CComp& light = Place(16, "Licht");
    // Field n lists the receivers of data point 34 + n: 35 goes to field 1, 36 to field 2 and 44
    // to field 10. Whether the channel follows the name depends on the receiver: Zevi and
    // Generisch show it even when it is 0, ECI shows 3 but not 0, and Licht shows none here.
    Link(zevi, meter, 35, 0);
    Link(light, meter, 35, 0);
    Link(ci, meter, 36, 0);
    Link(generic, meter, 36, 0);
    Link(ci, meter, 44, 3);
    OpenSheet(meter, [&](PropertySheet& sheet) {
        const PropertyPage& page = ShowPage(sheet, kGeneralOutputs);
        const auto field = [&](int output) {
            return On<QLineEdit>(page, QStringLiteral("generalOutput%1").arg(output))->text();
        };
        EXPECT_EQ(field(1), "Zevi (DP: 0), Licht");
        EXPECT_EQ(field(2), "ECI, Generisch (DP: 0)");
        EXPECT_EQ(field(3), "");
        EXPECT_EQ(field(10), "ECI (DP: 3)");
        EXPECT_TRUE(On<QLineEdit>(page, "generalOutput1")->isReadOnly());
        // The page only displays connections, so OK has nothing to store and must not mark a
        // block.
        PressSheet(sheet, IDOK);
    });
    EXPECT_EQ(meter.pendingMask, 0u);
}

// --- "Allgemein" and the sheet's OK --------------------------------------------------------------

TEST_F(MeterSheetTest, UnchangedPagesMarkNothingAndChangedOnesTakeOneUndoStep) {
    // One meter passes through four rounds: untouched OK, edits on three pages, Cancel, then Apply
    // followed by OK. undoBefore stays the reference throughout, with expected distances of 0, 1,
    // 1 and 2.
    CComp& meter = Meter();
    const int undoBefore = UndoIndex();
    OpenSheet(meter, [&](PropertySheet& sheet) {
        // Shows each page once, so that filling its controls is part of the check: a page that
        // marked itself while loading would fail below.
        for (int i = 0; i < sheet.PageCount(); ++i) ShowPage(sheet, i);
        PressSheet(sheet, IDOK);
    });
    EXPECT_FALSE(stayedOpen);
    EXPECT_EQ(meter.pendingMask, 0u);
    EXPECT_EQ(UndoIndex(), undoBefore);

    OpenSheet(meter, [&](PropertySheet& sheet) {
        // The three edits lie on different pages, yet OK has to gather them into one undo step.
        Click(ShowPage(sheet, kTotal), "tariffInfoActive");
        Click(ShowPage(sheet, kTariffOutputs), "hourlySending");
        Click(ShowPage(sheet, kGeneral), "configured");
        PressSheet(sheet, IDOK);
    });
    EXPECT_EQ(meter.pendingMask, loadblocks::kParameters);
    EXPECT_EQ(UndoIndex(), undoBefore + 1);
    EXPECT_EQ(meter.mepDevice.IsConfigured(), 1);
    EXPECT_EQ(meter.mepDevice.IsTariffInfoActive(), 0);

    // Cancelled: nothing written, nothing marked.
    meter.pendingMask = 0;
    // The box is ticked from the round before; this click would clear it if Cancel let it through.
    OpenSheet(meter, [&](PropertySheet& sheet) {
        Click(ShowPage(sheet, kGeneral), "configured");
        PressSheet(sheet, IDCANCEL);
    });
    EXPECT_EQ(meter.mepDevice.IsConfigured(), 1);
    EXPECT_EQ(meter.pendingMask, 0u);
    EXPECT_EQ(UndoIndex(), undoBefore + 1);

    // "Übernehmen" writes and takes the step; the OK after it has nothing new to mark.
    OpenSheet(meter, [&](PropertySheet& sheet) {
        Click(ShowPage(sheet, kGeneral), "configured");
        // Apply leaves the sheet open, so the model is checked inside the callback, before OK
        // could hide a missing write.
        PressSheet(sheet, kIdApply);
        EXPECT_EQ(meter.mepDevice.IsConfigured(), 0);
        EXPECT_EQ(UndoIndex(), undoBefore + 2);
        PressSheet(sheet, IDOK);
    });
    // The mask was zeroed before the cancelled round, so this mark comes from Apply.
    EXPECT_EQ(meter.pendingMask, loadblocks::kParameters);
    EXPECT_EQ(UndoIndex(), undoBefore + 2);
}

}  // namespace

}  // namespace meter_sheet_test
