// The room controllers' OEM parameters, opened by the plan's OEM command.

#include <optional>

#include <QLineEdit>

#include "dialogs/RoomControllerOemDlg.h"
#include "model/DeviceTypes.h"
#include "model/LoadBlocks.h"
#include "support/qt/DeviceDialogFixture.h"

namespace room_controller_oem_dlg_test {

namespace {

using namespace devdlg;
using D = RoomControllerOemDialog;

using devicetypes::kHumidityController;
using devicetypes::kRoomController;

// The OEM fields of either kind.
struct Oem {
    std::int32_t& variant;
    std::int32_t& comfort;
    std::int32_t& eco;
    std::int32_t& step;
    std::int32_t& firstStep;
    std::int32_t& parameter1;
    std::int32_t& secondParameter1;
    std::int32_t& secondParameter2;
};

Oem OemOf(CComp& c) {
    if (c.type == kRoomController) {
        CRaumcontroller& r = c.raumcontroller;
        return {r.oemHeatingVariant,
                r.secondComfort,
                r.secondEco,
                r.secondSendStep,
                r.sendStep,
                r.sendParameter1,
                r.secondSendParameter1,
                r.secondSendParameter2};
    }
    CRCFeuchte& h = c.rcFeuchte;
    return {h.oemHeatingVariant,
            h.secondComfort,
            h.secondEco,
            h.secondSendStep,
            h.sendStep,
            h.sendParameter1,
            h.secondSendParameter1,
            h.secondSendParameter2};
}

const SendStepTable& Steps() {
    return CRaumcontroller::kSendSteps;  // the temperature sets of both kinds
}

class RoomControllerOemDlgTest : public ProgramFixture {
protected:
    CComp& Controller(int type, int version) {
        CComp& c = Place(type, type == kRoomController ? "Raum" : "Feuchte");
        c.swMajor = version;
        return c;
    }
    static QLineEdit* Edit(const DeviceDialog& d, int id) { return d.Control<QLineEdit>(id); }
};

// From version 11 the dialog shows the stored OEM set and stores what is entered, plainly and
// without a range; OK marks blocks 5 and 26, shows the variant on the plan and arms no load.
TEST_F(RoomControllerOemDlgTest, TheStoredOemSetIsShownAndTheEnteredOneStored) {
    for (int type : {kRoomController, kHumidityController}) {
        CComp& c = Controller(type, 11);
        Oem oem = OemOf(c);
        oem.comfort = 735;
        oem.eco = 0x10000 + 650;  // only the low 16 bits count
        oem.secondParameter1 = Steps()[6][0];
        oem.step = 0;
        oem.parameter1 = Steps()[8][0];
        oem.firstStep = 2;  // stale: the first set's parameters say 8, and they stay
        const int iconBefore = c.iconIndex;
        const int undoBefore = UndoIndex();
        OpenSettings(
            c,
            [&](DeviceDialog& d) {
                EXPECT_EQ(title, QString::fromStdString(c.name));
                EXPECT_EQ(Edit(d, D::kComfort)->text(), "23,5") << type;
                EXPECT_EQ(Edit(d, D::kEco)->text(), "15,0") << type;
                EXPECT_EQ(Named<QSlider>(d, "step")->value(), 6) << type;
                EXPECT_FALSE(Named<QCheckBox>(d, "oemVariant")->isChecked());
                Edit(d, D::kComfort)->setText("-60,0");
                Edit(d, D::kEco)->setText("21,3");
                MoveTo(d, "step", 3);
                Click(d, "oemVariant");
                Press(d, DeviceDialog::kOkOnly);
            },
            true);
        EXPECT_FALSE(stayedOpen) << type;
        EXPECT_EQ(oem.variant, 1) << type;
        EXPECT_EQ(oem.comfort, -100) << type;
        EXPECT_EQ(oem.eco, 713) << type;
        EXPECT_EQ(oem.step, 3) << type;
        EXPECT_EQ(oem.secondParameter2, Steps()[3][1]) << type;
        EXPECT_EQ(oem.parameter1, Steps()[8][0]) << type;
        EXPECT_EQ(c.pendingMask, loadblocks::kParameters | loadblocks::kExtraParameters) << type;
        EXPECT_NE(c.iconIndex, iconBefore) << type;
        EXPECT_FALSE(LoadArmed()) << type;
        EXPECT_EQ(UndoIndex(), undoBefore + 1) << type;
    }
}

// Every set point from -50.0 to +50.0 °C comes back as it was from an OK that touched nothing.
TEST_F(RoomControllerOemDlgTest, AnUntouchedOkKeepsEverySetPoint) {
    CComp& room = Controller(kRoomController, 11);
    CComp& humidity = Controller(kHumidityController, 12);
    for (std::int32_t stored = 0; stored <= 1000; ++stored) {
        CComp& c = stored % 2 == 0 ? room : humidity;
        Oem oem = OemOf(c);
        oem.comfort = stored;
        oem.eco = 1000 - stored;
        OpenSettings(
            c, [&](DeviceDialog& d) { Press(d, DeviceDialog::kOkOnly); }, true);
        ASSERT_FALSE(stayedOpen) << stored;
        EXPECT_EQ(oem.comfort, stored);
        EXPECT_EQ(oem.eco, 1000 - stored);
    }
}

// A typed set point is stored as typed in tenths; one finer than a tenth is refused with the
// tenths beside it, and what the device's 16-bit field cannot hold with the field's range. The
// field is named and nothing is stored.
TEST_F(RoomControllerOemDlgTest, TypedSetPointsAreStoredAsTypedOrRefused) {
    struct Case {
        const char* typed;
        std::optional<std::int32_t> stored;  // none: refused with `message`
        const char* message = "";
    };
    const char* range = "Geben Sie bitte eine Zahl zwischen -3326,8 und 3226,7 ein.";
    const char* inexact = "Dieser Wert lässt sich nicht genau speichern. Geben Sie bitte ";
    const std::string finer21 = std::string(inexact) + "21,5 oder 21,6 ein.";
    const std::string finer0 = std::string(inexact) + "-0,1 oder 0 ein.";
    const Case cases[] = {
        {"-49,7", 3},
        {"-32,2", 178},
        {"21,56", std::nullopt, finer21.c_str()},
        {"-0,04", std::nullopt, finer0.c_str()},
        {"-3326,8", -32768},
        {"3226,7", 32767},
        {"3226.74", std::nullopt, range},
        {"-3326,84", std::nullopt, range},
        {"-3326,9", std::nullopt, range},
        {"3226,8", std::nullopt, range},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        CComp& comp = Controller(kRoomController, 12);
        Oem oem = OemOf(comp);
        ui.calls.clear();
        OpenSettings(
            comp,
            [&](DeviceDialog& d) {
                Edit(d, D::kComfort)->setText(c.typed);
                Press(d, DeviceDialog::kOkOnly);
            },
            true);
        if (!c.stored) {
            EXPECT_EQ(oem.comfort, 710);
            ASSERT_EQ(ui.calls.size(), 1u);
            EXPECT_EQ(ui.calls[0].text, std::string("Sollwert Comfort:\n") + c.message);
        } else {
            EXPECT_EQ(oem.comfort, *c.stored);
            EXPECT_TRUE(ui.calls.empty());
        }
    }
}

TEST_F(RoomControllerOemDlgTest, CancelLeavesTheOemSetAsItWas) {
    CComp& c = Controller(kHumidityController, 12);
    Oem oem = OemOf(c);
    OpenSettings(
        c,
        [&](DeviceDialog& d) {
            EXPECT_EQ(Edit(d, D::kComfort)->text(), "21,0");
            EXPECT_EQ(Edit(d, D::kEco)->text(), "18,0");
            Edit(d, D::kComfort)->setText("25,0");
            Press(d, IDCANCEL);
        },
        true);
    EXPECT_EQ(oem.comfort, 710);
    EXPECT_EQ(c.pendingMask, 0u);
}

// Below version 11 the plan's OEM command opens nothing.
TEST_F(RoomControllerOemDlgTest, BelowVersion11NothingOpens) {
    for (int type : {kRoomController, kHumidityController}) {
        CComp& c = Controller(type, 10);
        bool opened = false;
        Soon(
            [&] {
                if (auto* d = qobject_cast<DeviceDialog*>(QApplication::activeModalWidget())) {
                    opened = true;
                    Press(*d, IDCANCEL);
                }
            },
            50);
        plan->OpenDeviceOemSettings(c);
        RunLoop(100);
        EXPECT_FALSE(opened) << type;
        EXPECT_EQ(c.pendingMask, 0u) << type;
    }
}

}  // namespace

}  // namespace room_controller_oem_dlg_test
