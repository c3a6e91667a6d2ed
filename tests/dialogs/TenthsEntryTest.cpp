// The fields the devices keep in tenths (room controller, humidity controller, temperature sensor,
// the room controllers' OEM set points, the radiator thermostat's temperatures) store what is
// typed or refuse it: a value finer than a tenth is refused on the OK click itself, naming the
// field and the tenths beside it, with the typed text left in the field and nothing stored.
// Leaving the field first changes nothing of that.

#include <functional>
#include <optional>

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>

#include "DeviceTypeCodes.h"
#include "dialogs/HeizkoerperthermostatDlg.h"
#include "dialogs/RCFeuchteDlg.h"
#include "dialogs/RaumcontrollerDlg.h"
#include "dialogs/RoomControllerOemDlg.h"
#include "dialogs/TempSensorDlg.h"
#include "model/DeviceTypes.h"
#include "support/qt/DeviceDialogFixture.h"
#include "ui/FieldName.h"
#include "ui/UiStrings.h"

namespace tenths_entry_test {

namespace {

using namespace devdlg;
using devicetypes::kHumidityController;
using devicetypes::kRadiatorThermostat;
using devicetypes::kRoomController;

using Word = std::function<std::int32_t&(CComp&)>;

// Where a field of a window stores its tenths.
struct Field {
    const char* name;  // for the trace
    // Handed to Place to choose the kind of device, so it has to match the window that owns `id`.
    int type;
    // Written to swMajor before the window opens, so the window sees this version from the start.
    int version;
    // Passed on to OpenSettings: true opens the device's OEM window, false its ordinary settings
    // window.
    bool oem;
    int id;
    // Gives a reference into the device, not a copy, so one accessor serves for reading the value
    // before the window opens and again after OK. It must name the very member that the control
    // `id` is stored in.
    Word word;
};

const Field kRoomHysteresis{"Raumcontroller Hysterese", kRoomController, 10, false,
                            CRaumcontrollerDlg::kHysteresis,
                            [](CComp& c) -> std::int32_t& { return c.raumcontroller.hysteresis; }};
// This offset lives in the general Aux(16) slot, not in a member of raumcontroller. It is held as
// plain signed tenths: "-0,3" is stored as -3.
const Field kRoomOffset{"Raumcontroller Temperatur-Offset", kRoomController, 10, false,
                        CRaumcontrollerDlg::kTemperatureOffset,
                        [](CComp& c) -> std::int32_t& { return c.Aux(16); }};
// Switch points are held as tenths plus 500: "21,3" becomes 213 + 500 = 713. The refusal still
// names shown values, so "19,55" is answered with 19,5 and 19,6.
const Field kRoomSwitchPoint2{"Raumcontroller Schaltpunkt 2", kRoomController, 10, false,
                              CRaumcontrollerDlg::kSwitchPoint2,
                              [](CComp& c) -> std::int32_t& { return c.raumcontroller.setPoint2; }};
const Field kHumidityHysteresis{
    "Feuchte Hysterese", kHumidityController, 11, false, CRCFeuchteDlg::kHumidityHysteresis,
    [](CComp& c) -> std::int32_t& { return c.rcFeuchte.humidityHysteresis; }};
const Field kHumidityOffset{"Feuchte Temperatur-Offset", kHumidityController, 11, false,
                            CRCFeuchteDlg::kTemperatureOffset,
                            [](CComp& c) -> std::int32_t& { return c.rcFeuchte.temperatureOffset; }};
const Field kSensorHysteresis{"Fühler Hysterese", kTempSensor, 6, false,
                              CTempSensorDlg::kHysteresisA,
                              [](CComp& c) -> std::int32_t& { return c.tempSensor.hysteresisA; }};
const Field kSensorOffset{"Fühler Offset", kTempSensor, 6, false, CTempSensorDlg::kOffsetA,
                          [](CComp& c) -> std::int32_t& { return c.Aux(16); }};
// Needs the OEM window, and is stored with the same 500 added as a switch point: "-32,2" becomes
// -322 + 500 = 178, so a negative temperature can be held as a positive number.
const Field kOemComfort{"OEM Comfort", kRoomController, 12, true, RoomControllerOemDialog::kComfort,
                        [](CComp& c) -> std::int32_t& { return c.raumcontroller.secondComfort; }};
const Field kThermostatDay{
    "Thermostat Tag", kRadiatorThermostat, 1, false, CHeizkoerperthermostatDlg::kDaySetpoint,
    [](CComp& c) -> std::int32_t& { return c.heizVentil.daySetpoint; }};
// Unlike the offsets of the room controller and the sensor, this one has a member of its own and
// does not use Aux(16).
const Field kThermostatOffset{
    "Thermostat Offset", kRadiatorThermostat, 1, false, CHeizkoerperthermostatDlg::kOffset,
    [](CComp& c) -> std::int32_t& { return c.heizVentil.temperatureOffset; }};
const Field kThermostatFrost{
    "Thermostat Frostschutz", kRadiatorThermostat, 1, false,
    CHeizkoerperthermostatDlg::kFrostProtection,
    [](CComp& c) -> std::int32_t& { return c.heizVentil.frostProtectionTemp; }};

class TenthsEntryTest : public ProgramFixture {
protected:
    // What one pass through a window leaves behind, copied out so that the tests can check it
    // after the window's controls are out of reach.
    struct Outcome {
        bool refused = false;
        bool focusOnField = false;
        QString named;       // the field's name as a message gives it
        QString textAfter;   // what the field shows after OK
        std::vector<int> messageIds;
        std::string message;
    };

    // Types into the field, leaves it when asked, presses OK.
    Outcome TypeAndOk(CComp& comp, const Field& field, const QString& typed, bool leaveFirst) {
        Outcome out;
        // Drops messages from earlier passes, so that the ids and the text gathered below belong
        // to this opening alone.
        ui.calls.clear();
        OpenSettings(
            comp,
            [&](DeviceDialog& d) {
                // A failed ASSERT in here leaves just the lambda. The outcome then keeps its empty
                // texts, and the caller's own checks still run.
                auto* edit = d.Control<QLineEdit>(field.id);
                ASSERT_NE(edit, nullptr);
                ASSERT_TRUE(edit->isVisibleTo(&d));
                // An empty message yields the bare name part that precedes a message's text, which
                // the tests then look for at the start of the real message.
                out.named = NamedFieldMessage(edit, {});
                edit->setFocus();
                // insert() replaces the selection, so selecting everything first makes the typed
                // text the whole content instead of an addition to the value shown at opening.
                edit->selectAll();
                edit->insert(typed);
                emit edit->textEdited(edit->text());
                if (leaveFirst) {
                    // The event goes straight to the edit, so its focus-out handling runs at once,
                    // as after a Tab, without another control taking the focus.
                    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
                    QApplication::sendEvent(edit, &leave);
                }
                Press(d, DeviceDialog::kOkOnly);
                // Focus and text are read inside the callback, straight after OK, while the edit
                // can still be used.
                out.focusOnField = d.focusWidget() == edit;
                out.textAfter = edit->text();
            },
            field.oem);
        out.refused = stayedOpen;
        out.messageIds = ui.MessageIds();
        // back() on an empty list is undefined. An accepted value normally brings no message, and
        // `message` then stays empty.
        if (!ui.calls.empty()) out.message = ui.calls.back().text;
        return out;
    }
};

TEST_F(TenthsEntryTest, AValueFinerThanATenthIsRefusedAtOkWithTheTenthsBesideIt) {
    struct Case {
        const Field& field;
        const char* typed;
        // Being optional keeps a stored 0 apart from a refusal: "-0" is accepted and stores 0.
        std::optional<std::int32_t> stored;  // none: refused with `nearest`
        const char* nearest = "";
    };
    // The neighbours are given lower value first, also below zero: "-0,05" lies between -1 and 0
    // tenths, hence "-0,1 oder 0". Comma, point, exponent, plus sign and surrounding spaces are
    // all accepted: "25E-1" is 2.5 and stores 25. The very long entries rule out a check made on a
    // double: "21,500000000000000000000001" and "2,4999999999999999" would round to exactly 21.5
    // and 2.5 there, yet both must be refused, while trailing zeros alone are fine.
    const Case cases[] = {
        {kRoomHysteresis, "0,25", std::nullopt, "0,2 oder 0,3"},
        {kRoomHysteresis, "0,3", 3},
        {kRoomHysteresis, "2,05", std::nullopt, "2 oder 2,1"},
        {kRoomHysteresis, "0,2000001", std::nullopt, "0,2 oder 0,3"},
        {kRoomOffset, "1E-2", std::nullopt, "0 oder 0,1"},
        {kRoomOffset, "-0,05", std::nullopt, "-0,1 oder 0"},
        {kRoomOffset, "-0,3", -3},
        {kRoomSwitchPoint2, "19,55", std::nullopt, "19,5 oder 19,6"},
        {kRoomSwitchPoint2, "21,3", 713},
        {kHumidityHysteresis, "0,29", std::nullopt, "0,2 oder 0,3"},
        {kHumidityHysteresis, "2.3", 23},
        {kHumidityOffset, "-9,99", std::nullopt, "-10 oder -9,9"},
        {kHumidityOffset, "1E-1", 1},
        {kSensorHysteresis, "0,25", std::nullopt, "0,2 oder 0,3"},
        {kSensorOffset, "0,001", std::nullopt, "0 oder 0,1"},
        {kSensorOffset, "-2,7", -27},
        {kOemComfort, "21,56", std::nullopt, "21,5 oder 21,6"},
        {kOemComfort, "-0,04", std::nullopt, "-0,1 oder 0"},
        {kOemComfort, "-32,2", 178},
        {kThermostatDay, "21,51", std::nullopt, "21,5 oder 21,6"},
        {kThermostatDay, "19.5", 195},
        {kThermostatOffset, "-0,55", std::nullopt, "-0,6 oder -0,5"},
        {kThermostatFrost, "7,04", std::nullopt, "7 oder 7,1"},
        {kThermostatFrost, "1e1", 100},
        {kRoomHysteresis, "0,2000000000001", std::nullopt, "0,2 oder 0,3"},
        {kOemComfort, "21,5000000000001", std::nullopt, "21,5 oder 21,6"},
        {kThermostatDay, "21,500000000000000000000001", std::nullopt, "21,5 oder 21,6"},
        {kThermostatDay, "21,50000000000000000000000", 215},
        {kRoomHysteresis, "2,4999999999999999", std::nullopt, "2,4 oder 2,5"},
        {kRoomOffset, "-0,0000000000000001", std::nullopt, "-0,1 oder 0"},
        {kRoomHysteresis, " 2,5 ", 25},
        {kRoomHysteresis, "+3", 30},
        {kRoomOffset, "-0", 0},
        {kRoomOffset, "25E-1", 25},
    };
    for (const Case& c : cases) {
        for (bool leaveFirst : {false, true}) {
            SCOPED_TRACE(std::string(c.field.name) + " \"" + c.typed + "\"" +
                         (leaveFirst ? " (field left before OK)" : ""));
            CComp& comp = Place(c.field.type, "Gerät");
            comp.swMajor = c.field.version;
            // Copied by value, because word() returns a reference that would follow any change
            // made by OK.
            const std::int32_t before = c.field.word(comp);
            const Outcome out = TypeAndOk(comp, c.field, QString::fromUtf8(c.typed), leaveFirst);
            // Holds for accepted values too: OK must not tidy up or round what was typed.
            EXPECT_EQ(out.textAfter, QString::fromUtf8(c.typed));
            if (c.stored) {
                EXPECT_FALSE(out.refused) << out.message;
                EXPECT_EQ(c.field.word(comp), *c.stored);
                continue;
            }
            EXPECT_TRUE(out.refused);
            EXPECT_TRUE(out.focusOnField);
            ASSERT_EQ(out.messageIds, std::vector<int>{kStrInexact});
            // An empty name would be found at position 0 of any message and make the next check
            // meaningless.
            EXPECT_FALSE(out.named.isEmpty());
            EXPECT_EQ(out.message.rfind(StdStr(out.named), 0), 0u) << out.message;
            // Searching for the sentence from its opening words to "ein." pins both numbers
            // completely, so that "0 oder 0,1" cannot match inside a longer number.
            EXPECT_NE(out.message.find(std::string("Geben Sie bitte ") + c.nearest + " ein."),
                      std::string::npos)
                << out.message;
            EXPECT_EQ(c.field.word(comp), before);
            // Besides the unchanged value, no block may be marked as waiting to be loaded into the
            // device.
            EXPECT_EQ(comp.pendingMask, 0u);
        }
    }
}

// A digit no code page holds ("５", the full-width five) is no number: the field refuses it as
// every number field does, naming the field, and nothing is stored.
TEST_F(TenthsEntryTest, AFullWidthDigitIsRefusedAsNoNumberNamingTheField) {
    // One field from each of three different windows; pointers avoid copying the Field and its
    // accessor.
    for (const Field* field : {&kRoomHysteresis, &kSensorHysteresis, &kHumidityHysteresis}) {
        SCOPED_TRACE(field->name);
        CComp& comp = Place(field->type, "Gerät");
        comp.swMajor = field->version;
        const std::int32_t before = field->word(comp);
        // fromUtf8 needs the escape to arrive as UTF-8 bytes, so this relies on a UTF-8 execution
        // character set.
        const Outcome out = TypeAndOk(comp, *field, QString::fromUtf8("\uFF15"), false);
        EXPECT_TRUE(out.refused);
        EXPECT_TRUE(out.focusOnField);
        ASSERT_EQ(out.messageIds, std::vector<int>{kStrParseReal});
        // The whole text is compared here, since no neighbouring tenths can be offered for
        // something that is not a number. `named` already ends with whatever separates it from the
        // sentence.
        EXPECT_EQ(out.message, StdStr(out.named) + "Geben Sie bitte eine Zahl ein.");
        EXPECT_EQ(field->word(comp), before);
        EXPECT_EQ(comp.pendingMask, 0u);
    }
}

}  // namespace

}  // namespace tenths_entry_test
