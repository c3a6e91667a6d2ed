// The analog input's dialog, opened by the plan's settings command.

#include <algorithm>
#include <limits>
#include <map>

#include <QComboBox>
#include <QPixmap>
#include <QRadioButton>

#include "DeviceTypeCodes.h"
#include "dialogs/AnalogInDlg.h"
#include "model/LoadBlocks.h"
#include "support/qt/DeviceDialogFixture.h"
#include "support/qt/PictureChecks.h"
#include "ui/UiStrings.h"

namespace analog_in_dlg_test {

namespace {

using namespace devdlg;

constexpr int kAnalogInput = 24;
constexpr int kOldAnalogCyclicSending = 62386;
enum Range { kVolt, kZeroTo20, kFourTo20, kPt1000 };

class AnalogInDlgTest : public ProgramFixture {
protected:
    CComp& PlaceInput(int version = 6) {
        CComp& input = Place(kAnalogInput, "Analog");
        input.swMajor = version;
        return input;
    }
    static bool Shown(const DeviceDialog& d, const char* name) {
        return d.findChild<QWidget*>(QString::fromLatin1(name))->isVisible();
    }
    static void Type(const DeviceDialog& d, const char* name, const char* text) {
        Named<QLineEdit>(d, name)->setText(QString::fromUtf8(text));
    }
    static QString Field(const DeviceDialog& d, const char* name) {
        return Named<QLineEdit>(d, name)->text();
    }
    static void ChooseRange(const DeviceDialog& d, const char* name, int range) {
        auto* combo = Named<QComboBox>(d, name);
        combo->setCurrentIndex(range);
        emit combo->activated(range);
    }
    static void ClickRadio(const DeviceDialog& d, const char* name) {
        Named<QRadioButton>(d, name)->click();
    }
    void Render(CComp& comp, const char* name) {
        OpenSettings(comp, [name](DeviceDialog& d) {
            ExpectRendered(d, name);
            Press(d, IDCANCEL);
        });
    }
};

// Switch point and hysteresis are entered in the channel's value range and stored in device
// units (4000 steps, 3200 above 800 for 4..20 mA) or, for the PT 1000, in tenths of a degree.
TEST_F(AnalogInDlgTest, SwitchPointsAndHysteresesAreStoredInDeviceUnits) {
    struct Case {
        int range;
        float minimum, maximum;
        const char* switchPoint;
        const char* hysteresis;
        std::int32_t storedPoint, storedHysteresis;
        const char* shownAgain;  // the switch point when opened again
    };
    const Case cases[] = {
        {kFourTo20, 0, 100, "50", "1", 2400, 32, "50"},
        {kVolt, 0, 100, "50", "0,025", 2000, 1, "50"},  // one unit, the least hysteresis
        {kZeroTo20, -20, 80, "30", "2,5", 2000, 100, "30"},
        {kFourTo20, 0, 100, "0", "0,03125", 800, 1, "0"},
        {kPt1000, 0, 100, "-20,0", "0,5", 300, 5, "-20"},
        {kPt1000, 0, 100, "21,5", "0,7", 715, 7, "21,5"},
    };
    for (const Case& c : cases) {
        CComp& input = PlaceInput();
        input.analogIn.field20 = c.range;
        input.analogIn.field22 = c.minimum;
        input.analogIn.field23 = c.maximum;
        OpenSettings(input, [&](DeviceDialog& d) {
            Type(d, "switchPointA", c.switchPoint);
            Type(d, "hysteresisA", c.hysteresis);
            Press(d, DeviceDialog::kOkOnly);
        });
        EXPECT_FALSE(stayedOpen) << c.switchPoint;
        EXPECT_EQ(input.analogIn.field9, c.storedPoint) << c.switchPoint;
        EXPECT_EQ(input.analogIn.field7, c.storedHysteresis) << c.switchPoint;
        OpenSettings(input, [&](DeviceDialog& d) {
            EXPECT_EQ(Field(d, "switchPointA"), c.shownAgain);
            Press(d, IDCANCEL);
        });
    }
}

// A typed switch point the device's units cannot hold is refused naming the two nearest values
// the units hold, which are taken; nothing is stored on a refusal.
TEST_F(AnalogInDlgTest, ASwitchPointTheUnitsCannotHoldIsRefusedByItsNearestValues) {
    struct Case {
        int range;
        const char* maximum;     // typed; null: left alone (100)
        const char* hysteresis;  // typed with the maximum: 40 units of the new range
        const char* typed;       // the switch point; null: left alone (21 for the PT 1000)
        const char* nearest;     // null: taken
        std::int32_t stored;
    };
    const Case cases[] = {
        {kVolt, "7", "0,07", "1,23", "1,2285 oder 1,23025", 0},
        {kVolt, "7", "0,07", "1,23025", nullptr, 703},
        {kVolt, "70", "0,7", "17.75", "17,745 oder 17,7625", 0},
        {kVolt, "71", "0,71", "17.75", nullptr, 1000},
        {kPt1000, nullptr, nullptr, "21,55", "21,5 oder 21,6", 0},
        {kPt1000, nullptr, nullptr, "21,6", nullptr, 716},
        // A digit far behind the value, which the double the text becomes cannot tell from it.
        {kVolt, "7", "0,07", "1,23025000000000001", "1,23025 oder 1,232", 0},
        {kPt1000, nullptr, nullptr, "21,60000000000001", "21,6 oder 21,7", 0},
        {kPt1000, nullptr, nullptr, "21,600000000000000000000", nullptr, 716},
    };
    for (const Case& c : cases) {
        CComp& input = PlaceInput();
        CAnalogIn& a = input.analogIn;
        a.field20 = c.range;
        a.field22 = 0;
        a.field23 = 100;
        a.field9 = 710;  // 17,75 of 0..100; 21 for the PT 1000
        const std::int32_t before = a.field9;
        ui.calls.clear();
        OpenSettings(input, [&](DeviceDialog& d) {
            if (c.maximum) Type(d, "maximumA", c.maximum);
            if (c.hysteresis) Type(d, "hysteresisA", c.hysteresis);
            if (c.typed) Type(d, "switchPointA", c.typed);
            Press(d, DeviceDialog::kOkOnly);
            if (stayedOpen) Press(d, IDCANCEL);
        });
        const std::string what =
            std::string(c.maximum ? c.maximum : "-") + " " + (c.typed ? c.typed : "-");
        if (!c.nearest) {
            EXPECT_TRUE(ui.calls.empty()) << what;
            EXPECT_EQ(a.field9, c.stored) << what;
            continue;
        }
        ASSERT_EQ(ui.calls.size(), 1u) << what;
        EXPECT_EQ(ui.calls[0].text,
                  std::string("Schaltpunkt Kanal A:\nDieser Wert lässt sich nicht genau speichern. "
                              "Geben Sie bitte ") +
                      c.nearest + " ein.")
            << what;
        EXPECT_EQ(a.field9, before) << what;
        EXPECT_EQ(input.pendingMask, 0u) << what;
    }
}

// A typed range end moves the device units of a switch point and a hysteresis the user left
// alone: what the new units cannot hold is refused, naming the range end typed, the value and the
// two nearest values the units hold, and nothing is stored; a typed value is refused by its own
// name. A hysteresis below the one unit the device keeps at least is refused too, as is a PT 1000's
// offset finer than a tenth. A range chosen in the list shows at once what it will store.
TEST_F(AnalogInDlgTest, ValuesTheUnitsOfTheNewRangeCannotHoldAreRefusedNotMoved) {
    struct Case {
        const char* what;
        int range;  // stored; switch point 50 (2000 units), hysteresis 1 (40 units) of 0..100
        std::vector<std::pair<const char*, const char*>> typed;
        int chosenRange;                         // -1: left alone
        std::string refusal;                     // empty: taken
        std::int32_t point, hysteresis, offset;  // stored when taken
        float maximum;
    };
    const auto inexact = [](const char* name, const char* nearest) {
        return std::string(name) +
               "\nDieser Wert lässt sich nicht genau speichern. Geben Sie bitte " + nearest +
               " ein.";
    };
    const auto moved = [](const char* name, const char* article, const char* value,
                          const char* shown, const char* below, const char* above) {
        return std::string(name) + "\n" + article + " " + value + " " + shown +
               " lässt sich in diesem Messbereich nicht genau speichern. Geben Sie bitte als " +
               value + " " + below + " oder " + above + " ein oder ändern Sie den Messbereich.";
    };
    const Case cases[] = {
        {"maximum 96 moves the point",
         kVolt,
         {{"maximumA", "96"}},
         -1,
         moved("Messwert bis Kanal A:", "Der", "Schaltpunkt", "50", "49,992", "50,016"),
         0,
         0,
         0,
         0},
        {"maximum 96 moves the hysteresis",
         kVolt,
         {{"maximumA", "96"}, {"switchPointA", "49,992"}},
         -1,
         moved("Messwert bis Kanal A:", "Die", "Hysterese", "1", "0,984", "1,008"),
         0,
         0,
         0,
         0},
        {"maximum 96, both typed",
         kVolt,
         {{"maximumA", "96"}, {"switchPointA", "49,992"}, {"hysteresisA", "1,008"}},
         -1,
         "",
         2083,
         42,
         0,
         96},
        {"maximum 96, a typed point off the units",
         kVolt,
         {{"maximumA", "96"}, {"switchPointA", "50,0"}},
         -1,
         inexact("Schaltpunkt Kanal A:", "49,992 oder 50,016"),
         0,
         0,
         0,
         0},
        {"maximum 200 holds both", kVolt, {{"maximumA", "200"}}, -1, "", 1000, 20, 0, 200},
        {"minimum 0,5 moves the point",
         kVolt,
         {{"minimumA", "0,5"}},
         -1,
         moved("Messwert Kanal A:", "Der", "Schaltpunkt", "50", "49,976375", "50,00125"),
         0,
         0,
         0,
         0},
        {"a range so wide that its first unit passes the point",
         kVolt,
         {{"maximumA", "3,4028234663852885981170418348451692544E+38"}},
         -1,
         moved("Messwert bis Kanal A:", "Der", "Schaltpunkt", "50", "0",
               "85070587500000002365915763635650560"),
         0,
         0,
         0,
         0},
        {"4..20 mA chosen holds both", kVolt, {}, kFourTo20, "", 2400, 32, 0, 100},
        {"hysteresis 0",
         kVolt,
         {{"hysteresisA", "0"}},
         -1,
         inexact("Hysterese Kanal A:", "0,025 oder 0,05"),
         0,
         0,
         0,
         0},
        {"hysteresis 0,001",
         kVolt,
         {{"hysteresisA", "0,001"}},
         -1,
         inexact("Hysterese Kanal A:", "0,025 oder 0,05"),
         0,
         0,
         0,
         0},
        {"hysteresis 0,025", kVolt, {{"hysteresisA", "0,025"}}, -1, "", 2000, 1, 0, 100},
        {"PT 1000 offset",
         kPt1000,
         {{"offsetA", "12,31"}},
         -1,
         inexact("Offset:", "12,3 oder 12,4"),
         0,
         0,
         0,
         0},
        {"PT 1000 offset below zero",
         kPt1000,
         {{"offsetA", "-0,05"}},
         -1,
         inexact("Offset:", "-0,1 oder 0"),
         0,
         0,
         0,
         0},
        {"PT 1000 offset in tenths", kPt1000, {{"offsetA", "12,3"}}, -1, "", 710, 10, 123, 100},
        {"PT 1000 hysteresis",
         kPt1000,
         {{"hysteresisA", "0,25"}},
         -1,
         inexact("Hysterese Kanal A:", "0,2 oder 0,3"),
         0,
         0,
         0,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CComp& input = PlaceInput();
        CAnalogIn& a = input.analogIn;
        a.field20 = c.range;
        a.field9 = c.range == kPt1000 ? 710 : 2000;
        a.field7 = c.range == kPt1000 ? 10 : 40;
        CAnalogIn before;
        before.CopyFrom(a);
        ui.calls.clear();
        std::map<std::string, QString> shownAfter;
        OpenSettings(input, [&](DeviceDialog& d) {
            if (c.chosenRange >= 0) ChooseRange(d, "rangeA", c.chosenRange);
            for (const auto& [field, text] : c.typed) Type(d, field, text);
            Press(d, DeviceDialog::kOkOnly);
            for (const auto& [field, text] : c.typed) shownAfter[field] = Field(d, field);
        });
        if (c.refusal.empty()) {
            EXPECT_FALSE(stayedOpen);
            EXPECT_TRUE(ui.calls.empty()) << (ui.calls.empty() ? "" : ui.calls[0].text);
            EXPECT_EQ(a.field9, c.point);
            EXPECT_EQ(a.field7, c.hysteresis);
            EXPECT_EQ(a.field29, c.offset);
            EXPECT_EQ(a.field23, c.maximum);
            continue;
        }
        EXPECT_TRUE(stayedOpen);
        ASSERT_EQ(ui.calls.size(), 1u);
        EXPECT_EQ(ui.calls[0].text, c.refusal);
        for (const auto& [field, text] : c.typed) {
            EXPECT_EQ(shownAfter[field], QString::fromUtf8(text)) << field;
        }
        for (auto field :
             {&CAnalogIn::field7, &CAnalogIn::field9, &CAnalogIn::field20, &CAnalogIn::field29}) {
            EXPECT_EQ(a.*field, before.*field);
        }
        EXPECT_EQ(a.field22, before.field22);
        EXPECT_EQ(a.field23, before.field23);
        EXPECT_EQ(input.pendingMask, 0u);
    }
}

// On a value range with a fractional start, the switch point and hysteresis show the value their
// device units hold with the decimals a user reads, never a binary remainder; an untouched OK
// keeps the units, and the shown text typed back is taken as the same units without a word.
TEST_F(AnalogInDlgTest, UnitsOfAFractionalRangeShowAsAUserReadsThem) {
    struct Case {
        int range;
        float minimum, maximum;
        std::int32_t point, hysteresis;
        const char* shownPoint;
        const char* shownHysteresis;
    };
    const Case cases[] = {
        {kVolt, 2.7F, 100, 1, 9, "2,724325", "0,218925"},
        {kFourTo20, -12.3F, 35.7F, 802, 3, "-12,27", "0,045"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shownPoint);
        CComp& input = PlaceInput();
        CAnalogIn& a = input.analogIn;
        a.field20 = c.range;
        a.field22 = c.minimum;
        a.field23 = c.maximum;
        a.field9 = c.point;
        a.field7 = c.hysteresis;
        for (bool typeBack : {false, true}) {
            ui.calls.clear();
            OpenSettings(input, [&](DeviceDialog& d) {
                EXPECT_EQ(Field(d, "switchPointA"), c.shownPoint);
                EXPECT_EQ(Field(d, "hysteresisA"), c.shownHysteresis);
                if (typeBack) {
                    Type(d, "switchPointA", c.shownPoint);
                    Type(d, "hysteresisA", c.shownHysteresis);
                }
                Press(d, DeviceDialog::kOkOnly);
            });
            EXPECT_FALSE(stayedOpen);
            EXPECT_TRUE(ui.calls.empty());
            EXPECT_EQ(a.field9, c.point);
            EXPECT_EQ(a.field7, c.hysteresis);
        }
    }
}

// A PT 1000's tenths show with the one decimal they hold, never with the binary remainder of a
// tenth; OK without a change keeps them.
TEST_F(AnalogInDlgTest, APt1000sTenthsShowWithTheirOneDecimal) {
    CComp& input = PlaceInput();
    CAnalogIn& a = input.analogIn;
    a.field20 = kPt1000;
    a.field9 = 503;  // switch point 0.3
    a.field7 = 7;    // hysteresis 0.7
    a.field29 = -3;  // offset -0.3
    OpenSettings(input, [&](DeviceDialog& d) {
        EXPECT_EQ(Field(d, "switchPointA"), "0,3");
        EXPECT_EQ(Field(d, "hysteresisA"), "0,7");
        EXPECT_EQ(Field(d, "offsetA"), "-0,3");
        Press(d, DeviceDialog::kOkOnly);
    });
    EXPECT_EQ(a.field9, 503);
    EXPECT_EQ(a.field7, 7);
    EXPECT_EQ(a.field29, -3);
}

// Opening shows the stored units in the value range; OK without a change stores them again.
TEST_F(AnalogInDlgTest, OpeningShowsTheStoredValuesAndOkKeepsThem) {
    CComp& input = PlaceInput();
    CAnalogIn& a = input.analogIn;
    a.field21 = kFourTo20;
    a.field24 = 10;
    a.field25 = 30;
    a.field10 = 2400;  // 10 + 1600 * 20 / 3200
    a.field8 = 80;     // 80 * 20 / 3200
    a.field20 = kPt1000;
    a.field29 = -27;
    a.field9 = 710;
    a.field3 = 1;
    a.field5 = 300;
    a.sendStepB = 3;
    a.ApplySliderLevels();
    a.sendStepB = 4;  // as after loading a project: the level is not stored
    const CAnalogIn before = [&] {
        CAnalogIn copy;
        copy.CopyFrom(a);
        return copy;
    }();
    OpenSettings(input, [&](DeviceDialog& d) {
        EXPECT_EQ(Field(d, "switchPointB"), "20");
        EXPECT_EQ(Field(d, "hysteresisB"), "0,5");
        EXPECT_EQ(Field(d, "minimumB"), "10");
        EXPECT_EQ(Field(d, "switchPointA"), "21");
        EXPECT_EQ(Field(d, "offsetA"), "-2,7");
        EXPECT_EQ(Named<QComboBox>(d, "rangeA")->currentText(), "PT 1000");
        EXPECT_EQ(Named<QSlider>(d, "stepB")->value(), 3);
        EXPECT_EQ(Text(d, "cyclicAText"), "5:00 Stunden");
        Press(d, DeviceDialog::kOkOnly);
    });
    for (auto field : {&CAnalogIn::field7, &CAnalogIn::field8, &CAnalogIn::field9,
                       &CAnalogIn::field10, &CAnalogIn::field29, &CAnalogIn::field5,
                       &CAnalogIn::sendParam1B, &CAnalogIn::sendParam2B}) {
        EXPECT_EQ(a.*field, before.*field);
    }
    EXPECT_EQ(input.pendingMask, 0u);  // nothing changed: nothing to load
    EXPECT_FALSE(LoadArmed());
}

// A range chosen and then chosen back is untouched: the switch point and the hysteresis it moved
// into the other range's units come back as stored, also a hysteresis of 0 that the other range
// would hold as its one least unit.
TEST_F(AnalogInDlgTest, ARangeChosenAndChosenBackKeepsSwitchPointAndHysteresis) {
    for (const int stored : {kVolt, kZeroTo20, kFourTo20, kPt1000}) {
        for (const int other : {kVolt, kZeroTo20, kFourTo20, kPt1000}) {
            for (const std::int32_t hysteresis : {0, 40}) {
                if (other == stored) continue;
                SCOPED_TRACE(testing::Message() << "range " << stored << " via " << other
                                                << ", hysteresis " << hysteresis);
                CComp& input = PlaceInput();
                CAnalogIn& a = input.analogIn;
                a.field20 = stored;
                a.field9 = stored == kPt1000 ? 710 : 2000;
                a.field7 = hysteresis;
                CAnalogIn before;
                before.CopyFrom(a);
                ui.calls.clear();
                OpenSettings(input, [&](DeviceDialog& d) {
                    ChooseRange(d, "rangeA", other);
                    ChooseRange(d, "rangeA", stored);
                    Press(d, DeviceDialog::kOkOnly);
                });
                EXPECT_FALSE(stayedOpen);
                EXPECT_TRUE(ui.calls.empty()) << (ui.calls.empty() ? "" : ui.calls[0].text);
                for (auto field : {&CAnalogIn::field7, &CAnalogIn::field9, &CAnalogIn::field20}) {
                    EXPECT_EQ(a.*field, before.*field);
                }
                EXPECT_EQ(a.field22, before.field22);
                EXPECT_EQ(a.field23, before.field23);
            }
        }
    }
}

// Ranges typed with seven digits and switch points between two shown decimals come back from an
// untouched OK as they were.
TEST_F(AnalogInDlgTest, AnUntouchedOkKeepsRangesAndSwitchPointsOfEveryPrecision) {
    struct Case {
        float minimum, maximum;
        std::int32_t switchPoint, hysteresis;
    };
    const Case cases[] = {{1234.567F, 98765.43F, 1, 1},
                          {-0.001F, 0.002F, 1333, 7},
                          {10000.0F, 10001.0F, 2001, 333},
                          {0.1F, 100.1F, 3999, 4000}};
    for (const Case& c : cases) {
        CComp& input = PlaceInput();
        CAnalogIn& a = input.analogIn;
        a.field22 = c.minimum;
        a.field23 = c.maximum;
        a.field9 = c.switchPoint;
        a.field7 = c.hysteresis;
        a.field21 = kFourTo20;
        a.field24 = c.minimum;
        a.field25 = c.maximum;
        a.field10 = 800 + c.switchPoint * 32 / 40;
        a.field8 = std::max(1, c.hysteresis * 32 / 40);  // the dialog stores at least one unit
        CAnalogIn before;
        before.CopyFrom(a);
        OpenSettings(input, [&](DeviceDialog& d) { Press(d, DeviceDialog::kOkOnly); });
        SCOPED_TRACE(testing::Message() << c.minimum << " " << c.switchPoint);
        EXPECT_TRUE(ui.MessageIds().empty());
        for (auto field :
             {&CAnalogIn::field22, &CAnalogIn::field23, &CAnalogIn::field24, &CAnalogIn::field25}) {
            EXPECT_EQ(a.*field, before.*field);
        }
        for (auto field :
             {&CAnalogIn::field7, &CAnalogIn::field8, &CAnalogIn::field9, &CAnalogIn::field10}) {
            EXPECT_EQ(a.*field, before.*field);
        }
    }
}

TEST_F(AnalogInDlgTest, OffsetsAreStoredInTenthsOfADegree) {
    const std::pair<const char*, std::int32_t> cases[] = {
        {"1,3", 13}, {"-2,7", -27}, {"99", 990}, {"0", 0}};
    for (const auto& [typed, stored] : cases) {
        CComp& input = PlaceInput();
        input.analogIn.field21 = kPt1000;
        OpenSettings(input, [&](DeviceDialog& d) {
            EXPECT_TRUE(Shown(d, "offsetB"));
            EXPECT_FALSE(Shown(d, "offsetA"));
            Type(d, "offsetB", typed);
            Press(d, DeviceDialog::kOkOnly);
        });
        EXPECT_EQ(input.analogIn.field33, stored) << typed;
    }
}

// Every refusal keeps the dialog open, with nothing written to the input or its group.
TEST_F(AnalogInDlgTest, InvalidRangesPointsAndHysteresesAreRefusedBeforeAnythingIsWritten) {
    struct Case {
        const char* name;
        int version;
        std::function<void(CAnalogIn&)> stored;
        std::vector<std::pair<const char*, const char*>> typed;
        int message;
    };
    const auto pt1000A = [](CAnalogIn& a) { a.field20 = kPt1000; };
    const auto percentA = [](CAnalogIn& a) { a.field1 = 2; };
    const auto percentB = [](CAnalogIn& a) { a.field2 = 2; };
    const auto bothCyclic = [](CAnalogIn& a) {
        a.field3 = a.field4 = 1;
        a.field5 = 60;
        a.field6 = 120;
    };
    const Case cases[] = {
        {"range A empty", 6, {}, {{"minimumA", "5"}, {"maximumA", "5"}}, 62322},
        {"range B reversed", 6, {}, {{"minimumB", "50"}, {"maximumB", "10"}}, 62323},
        {"switch point A above", 6, {}, {{"switchPointA", "101"}}, 62324},
        {"switch point B below", 6, {}, {{"switchPointB", "-1"}}, 62325},
        {"hysteresis A too big", 6, {}, {{"hysteresisA", "100,5"}}, 62326},
        {"hysteresis B negative", 6, {}, {{"hysteresisB", "-1"}}, 62327},
        {"PT 1000 A switch point", 6, pt1000A, {{"switchPointA", "150,5"}}, 62613},
        {"PT 1000 A hysteresis", 6, pt1000A, {{"hysteresisA", "0,1"}}, 62326},
        {"percent A", 6, percentA, {{"percentMinA", "60"}, {"percentMaxA", "40"}}, 62574},
        {"percent B", 6, percentB, {{"percentMinB", "60"}, {"percentMaxB", "40"}}, 62575},
        {"percent above 100", 6, percentA, {{"percentMaxA", "101"}}, kStrIntRange},
        {"old, both cyclic", 4, bothCyclic, {}, kOldAnalogCyclicSending},
    };
    for (const Case& c : cases) {
        CComp& input = PlaceInput(c.version);
        CComp& member = PlaceInput(c.version);
        if (c.stored) {
            c.stored(input.analogIn);
            c.stored(member.analogIn);
        }
        CAnalogIn before;
        before.CopyFrom(input.analogIn);
        SetSelectionMode(true);
        Select({&input, &member});
        ui.calls.clear();
        OpenSettings(input, [&](DeviceDialog& d) {
            for (const auto& [field, text] : c.typed) Type(d, field, text);
            MoveTo(d, "cyclicBTime", 30);
            Press(d, DeviceDialog::kOkOnly);
        });
        SetSelectionMode(false);
        plan->ClearItemSelection();
        EXPECT_TRUE(stayedOpen) << c.name;
        EXPECT_EQ(ui.MessageIds(), std::vector<int>{c.message}) << c.name;
        EXPECT_EQ(input.analogIn.field6, before.field6) << c.name;
        EXPECT_EQ(input.analogIn.field22, before.field22) << c.name;
        EXPECT_EQ(input.analogIn.field9, before.field9) << c.name;
        for (const CComp* m : {&input, &member}) {
            EXPECT_EQ(m->pendingMask, 0u) << c.name;
            EXPECT_EQ(m->analogIn.field6, before.field6) << c.name;
        }
    }
    // The same old input with one common time, left alone, is accepted without a word.
    CComp& input = PlaceInput(4);
    input.analogIn.field3 = input.analogIn.field4 = 1;
    input.analogIn.field5 = input.analogIn.field6 = 60;
    ui.calls.clear();
    OpenSettings(input, [&](DeviceDialog& d) { Press(d, DeviceDialog::kOkOnly); });
    EXPECT_FALSE(stayedOpen);
    EXPECT_TRUE(ui.MessageIds().empty());
    EXPECT_EQ(input.pendingMask, 0u);  // nothing changed: nothing to load
}

// The ends of a measuring range are floats: past the largest float the message names the float's
// range in digits one reads, which typed back give the largest float, as do all its digits; a
// number just inside it that no float holds names the two floats below it.
// A device read with an empty range (its memory all zeros): choosing switching shows a switch
// point and hysteresis nobody typed, which go back as stored and stop no OK; a typed switch point
// needs a range first.
TEST_F(AnalogInDlgTest, SwitchingOnAnEmptyRangeChecksOnlyWhatIsTyped) {
    struct Case {
        const char* typed;  // into switchPointA; none: nothing typed
        std::vector<int> messages;
    };
    for (const Case& c : {Case{nullptr, {}}, Case{"5", {62322}}}) {
        CComp& input = PlaceInput();
        CAnalogIn& a = input.analogIn;
        a.field1 = 1;  // sending values
        a.field22 = a.field23 = 0.0f;
        a.field9 = 0;
        a.field7 = 0;
        CAnalogIn before;
        before.CopyFrom(a);
        ui.calls.clear();
        OpenSettings(input, [&](DeviceDialog& d) {
            ClickRadio(d, "sendSwitchingA");
            if (c.typed) Type(d, "switchPointA", c.typed);
            Press(d, DeviceDialog::kOkOnly);
        });
        EXPECT_EQ(ui.MessageIds(), c.messages) << (c.typed ? c.typed : "");
        EXPECT_EQ(stayedOpen, !c.messages.empty());
        EXPECT_EQ(a.field1, c.messages.empty() ? 0 : 1);
        EXPECT_EQ(a.field9, before.field9);
        EXPECT_EQ(a.field7, before.field7);
    }
}

TEST_F(AnalogInDlgTest, ARangeEndPastTheFloatsReachIsRefusedByReadableLimits) {
    struct Case {
        const char* typed;
        const char* message;  // null: taken
    };
    // The largest float with all its digits and a power of ten: typed, it is taken as it is.
    const std::string limits =
        "Geben Sie bitte eine Zahl zwischen -3,4028234663852885981170418348451692544E+38 und "
        "3,4028234663852885981170418348451692544E+38 ein.";
    const Case cases[] = {
        {"1e39", limits.c_str()},
        {"-400000000000000000000000000000000000000", limits.c_str()},
        {"340282349000000000000000000000000000000", limits.c_str()},
        // The largest float's shortest decimal lies past it.
        {"3,4028235E+38", limits.c_str()},
        {"340282340000000000000000000000000000000",
         "Dieser Wert lässt sich nicht genau speichern. Geben Sie bitte "
         "3,40282326356119256160033759537265639424E+38 oder "
         "3,4028234663852885981170418348451692544E+38 ein."},
        {"3,4028234663852885981170418348451692544E+38", nullptr},
        {"340282346638528859811704183484516925440", nullptr},  // all its digits, as shown
    };
    for (const Case& c : cases) {
        CComp& input = PlaceInput();
        input.analogIn.field1 = 1;  // the value: no switch point in units of so wide a range
        CAnalogIn before;
        before.CopyFrom(input.analogIn);
        ui.calls.clear();
        OpenSettings(input, [&](DeviceDialog& d) {
            Type(d, "maximumA", c.typed);
            Press(d, DeviceDialog::kOkOnly);
        });
        if (!c.message) {
            EXPECT_FALSE(stayedOpen) << c.typed;
            EXPECT_EQ(input.analogIn.field23, std::numeric_limits<float>::max()) << c.typed;
            continue;
        }
        EXPECT_TRUE(stayedOpen) << c.typed;
        ASSERT_EQ(ui.calls.size(), 1u) << c.typed;
        EXPECT_EQ(ui.calls[0].text, std::string("Messwert bis Kanal A:\n") + c.message) << c.typed;
        EXPECT_EQ(input.analogIn.field23, before.field23) << c.typed;
        EXPECT_EQ(input.pendingMask, 0u) << c.typed;
    }
}

// Up to version 5 the device knows neither the PT 1000 nor the percentage.
TEST_F(AnalogInDlgTest, OnlyNewFirmwareOffersThePt1000AndThePercentage) {
    for (int version : {5, 6}) {
        CComp& input = PlaceInput(version);
        OpenSettings(input, [&](DeviceDialog& d) {
            auto* range = Named<QComboBox>(d, "rangeB");
            EXPECT_EQ(range->count(), version > 5 ? 4 : 3) << version;
            EXPECT_EQ(range->itemText(2), "4 bis 20 mA");
            EXPECT_EQ(Shown(d, "sendPercentageA"), version > 5) << version;
            Press(d, IDCANCEL);
        });
    }
}

// Each send mode shows its own settings; a PT 1000 has an offset instead of a value range and
// sends no percentage, so choosing it in percentage mode falls back to switch commands.
TEST_F(AnalogInDlgTest, TheSendModeAndTheRangeShowTheirSettings) {
    CComp& input = PlaceInput();
    input.analogIn.field1 = 2;
    OpenSettings(input, [&](DeviceDialog& d) {
        EXPECT_TRUE(Shown(d, "percentMinA"));
        EXPECT_TRUE(Shown(d, "invertA"));
        EXPECT_TRUE(Shown(d, "stepA"));
        EXPECT_FALSE(Shown(d, "switchPointA"));
        EXPECT_FALSE(Shown(d, "minimumA"));
        ClickRadio(d, "sendValueA");
        EXPECT_TRUE(Shown(d, "minimumA"));
        EXPECT_TRUE(Shown(d, "stepAMax"));
        EXPECT_FALSE(Shown(d, "percentMinA"));
        ClickRadio(d, "sendPercentageA");
        ChooseRange(d, "rangeA", kPt1000);
        EXPECT_TRUE(Named<QRadioButton>(d, "sendSwitchingA")->isChecked());
        EXPECT_FALSE(Shown(d, "sendPercentageA"));
        EXPECT_TRUE(Shown(d, "switchPointA"));
        EXPECT_TRUE(Shown(d, "offsetA"));
        EXPECT_FALSE(Shown(d, "minimumA"));
        EXPECT_FALSE(Shown(d, "stepA"));
        // 0,25 of the voltage range is no tenth of a degree: the field shows what OK stores.
        EXPECT_EQ(Field(d, "hysteresisA"), "0,3");
        Type(d, "switchPointA", "25");
        Press(d, DeviceDialog::kOkOnly);
    });
    EXPECT_EQ(input.analogIn.field20, kPt1000);
    EXPECT_EQ(input.analogIn.field1, 0);
    EXPECT_EQ(input.analogIn.field9, 750);
    EXPECT_EQ(input.analogIn.field7, 3);
}

// A connected channel keeps what it sends.
TEST_F(AnalogInDlgTest, AConnectedChannelCannotChangeItsSendMode) {
    CComp& input = PlaceInput();
    ASSERT_TRUE(input.SetTarget(TestState(), 1, kElsewhere, kElsewhere, 0, 0));
    OpenSettings(input, [&](DeviceDialog& d) {
        EXPECT_TRUE(Named<QRadioButton>(d, "sendValueA")->isEnabled());
        EXPECT_FALSE(Named<QRadioButton>(d, "sendValueB")->isEnabled());
        EXPECT_FALSE(Named<QRadioButton>(d, "sendPercentageB")->isEnabled());
        Press(d, IDCANCEL);
    });
    EXPECT_TRUE(ui.MessageIds().empty());
}

// Same versions: what the user changed goes to the group; a member's level on the channel the
// dialog does not show keeps its send parameters.
TEST_F(AnalogInDlgTest, SelectionModeCopiesTheShownSettingsToTheGroup) {
    CComp& opened = PlaceInput();
    CComp& member = PlaceInput();
    member.analogIn.field2 = 1;        // B sends the value at level 7
    member.analogIn.sendParam1B = 20;  // level 7 by its first send parameter
    member.analogIn.sendStepB = 4;     // as after loading a project: not stored
    opened.analogIn.field1 = 1;
    SetSelectionMode(true);
    Select({&opened, &member});
    OpenSettings(opened, [&](DeviceDialog& d) {
        ChooseRange(d, "rangeA", kFourTo20);
        Type(d, "maximumA", "50");
        MoveTo(d, "stepA", 2);
        Press(d, DeviceDialog::kOkOnly);
    });
    EXPECT_EQ(title, "Gruppe (Analog)");
    CAnalogIn& m = member.analogIn;
    EXPECT_EQ(m.field20, kFourTo20);
    EXPECT_FLOAT_EQ(m.field23, 50.0f);
    EXPECT_EQ(m.sendParam1A, opened.analogIn.sendParam1A);
    // What the user left alone stays each member's own: A's mode, B's level 7 and mode.
    EXPECT_EQ(m.field1, 0);
    EXPECT_EQ(m.sendParam1B, 20);
    EXPECT_EQ(m.field2, 1);
    EXPECT_EQ(member.pendingMask, loadblocks::kParameters);
}

// Versions below and above 6 in one group: the range types, percentages and offsets are hidden
// and not copied; a channel that some member sends as a percentage is locked.
TEST_F(AnalogInDlgTest, MixedVersionsHideAndKeepWhatOldMembersCannotTake) {
    CComp& opened = PlaceInput(6);
    CComp& old = PlaceInput(5);
    opened.analogIn.field1 = 2;  // A: percentage
    opened.analogIn.field26 = 20;
    opened.analogIn.field21 = kVolt;
    old.analogIn.field21 = kZeroTo20;
    old.analogIn.field8 = 40;
    SetSelectionMode(true);
    Select({&opened, &old});
    OpenSettings(opened, [&](DeviceDialog& d) {
        for (const char* hidden : {"rangeA", "rangeB", "sendPercentageA", "percentMinA", "offsetB",
                                   "sendSwitchingA", "sendValueA", "minimumA"}) {
            EXPECT_FALSE(Shown(d, hidden)) << hidden;
        }
        EXPECT_TRUE(Shown(d, "sendValueB"));
        EXPECT_TRUE(Shown(d, "minimumB"));
        EXPECT_TRUE(Shown(d, "switchPointB"));
        Type(d, "hysteresisB", "1");
        Press(d, DeviceDialog::kOkOnly);
    });
    EXPECT_EQ(old.analogIn.field1, 0);   // A's percentage not copied
    EXPECT_EQ(old.analogIn.field26, 0);  // nor its percentages
    EXPECT_EQ(old.analogIn.field21, kZeroTo20);
    EXPECT_EQ(old.analogIn.field8, 40);  // 1 of 0..100 on 0..10 V
    EXPECT_EQ(old.pendingMask, 0u);      // which it held already: nothing to load
}

TEST_F(AnalogInDlgTest, TheDialogDraws) {
    CComp& input = PlaceInput();
    input.analogIn.field2 = 2;
    Render(input, "dialog231");
    CComp& pt = PlaceInput();
    pt.analogIn.field20 = kPt1000;
    pt.analogIn.field2 = 1;
    pt.analogIn.field4 = 1;
    Render(pt, "dialog231_pt1000");
}

}  // namespace

}  // namespace analog_in_dlg_test
