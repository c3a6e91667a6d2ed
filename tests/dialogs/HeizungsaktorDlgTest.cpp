// The heating actuator's settings (plan settings command, also for a selection group) and its
// OEM parameters (OEM command).

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include "DeviceTypeCodes.h"
#include "dialogs/HeizungsaktorDlg.h"
#include "model/DeviceTypes.h"
#include "model/LoadBlocks.h"
#include "model/RoutingRecords.h"
#include "platform/Ui.h"
#include "support/TestServices.h"
#include "support/qt/DeviceDialogFixture.h"
#include "ui/FieldName.h"
#include "ui/TimeScale.h"
#include "ui/UiStrings.h"

namespace heizungsaktor_dlg_test {

namespace {

using namespace devdlg;

using devicetypes::kHeatingActuator;
using devicetypes::kRoomController;
constexpr int kRoomManager = 26;

class HeizungsaktorDlgTest : public ProgramFixture {
protected:
    CComp& Actuator(const std::string& name = "Heizung") {
        CComp& h = Place(kHeatingActuator, name);
        h.heizungsaktor.modeSetpoint = 680;
        h.heizungsaktor.windowSetpoint = 600;
        return h;
    }
    static void Type(const DeviceDialog& d, const char* name, const QString& text) {
        Named<QLineEdit>(d, name)->setText(text);
    }
    static QString Field(const DeviceDialog& d, const char* name) {
        return Named<QLineEdit>(d, name)->text();
    }
    static bool Enabled(const DeviceDialog& d, const char* name) {
        return Named<QWidget>(d, name)->isEnabled();
    }
    static bool Shown(const DeviceDialog& d, const char* name) {
        return Named<QWidget>(d, name)->isVisible();
    }
};

// Set points are shown from (°C + 50) × 10 and stored as typed in tenths; a finer value is
// refused, and so is one outside 5.0 .. 30.0 °C.
TEST_F(HeizungsaktorDlgTest, SetPointsOpenAsDegreesAndStoreTheirTenths) {
    struct Case {
        std::int32_t stored;
        const char* shown;
        const char* typed;
        std::int32_t expected;  // -1: refused with the message
        int message = 0;
    };
    const Case cases[] = {
        {715, "21,5", "21,5", 715},
        {0, "-50", "30", 800},
        {0x10000 + 715, "21,5", "5", 550},  // only the low 16 bits count
        {680, "18", "21,3", 713},
        {680, "18", "21,57", -1, kStrInexact},
        {680, "18", "29.95", -1, kStrInexact},
        {680, "18", "21,300", 713},
        {680, "18", "21,30000001", -1, kStrInexact},  // a digit far behind the tenth
        {680, "18", "30,0", 800},
        {680, "18", "5.0", 550},
        {680, "18", "30,1", -1, kStrRealRange},
        {680, "18", "4,9", -1, kStrRealRange},
        {680, "18", "warm", -1, kStrParseReal},
    };
    for (const Case& c : cases) {
        CComp& h = Actuator();
        h.heizungsaktor.modeSetpoint = c.stored;
        ui.calls.clear();
        OpenSettings(h, [&](DeviceDialog& d) {
            EXPECT_EQ(Field(d, "modeSetPoint"), c.shown) << c.stored;
            Type(d, "modeSetPoint", c.typed);
            Type(d, "windowSetPoint", c.typed);
            Press(d, DeviceDialog::kOkOnly);
        });
        const bool accepted = c.expected >= 0;
        EXPECT_EQ(stayedOpen, !accepted) << c.typed;
        if (accepted) {
            EXPECT_EQ(h.heizungsaktor.modeSetpoint, c.expected) << c.typed;
            EXPECT_EQ(h.heizungsaktor.windowSetpoint, c.expected) << c.typed;
            EXPECT_EQ(h.pendingMask, loadblocks::kParameters)
                << "the sensor table was left as it was";
        } else {
            EXPECT_EQ(ui.MessageIds(), std::vector<int>{c.message}) << c.typed;
            EXPECT_EQ(h.heizungsaktor.modeSetpoint, c.stored) << c.typed;
            EXPECT_EQ(h.pendingMask, 0u);
        }
        EXPECT_FALSE(LoadArmed());
    }
}

// A set point finer than the tenths the device keeps is refused in either window, naming the
// tenths beside it; the field the user typed into is the one named, and nothing is stored.
TEST_F(HeizungsaktorDlgTest, ASetPointFinerThanATenthIsRefusedWithTheTenthsBesideIt) {
    struct Case {
        bool oem;
        const char* field;
        const char* typed;
        const char* nearest;
    };
    const Case cases[] = {
        {false, "modeSetPoint", "21,57", "21,5 oder 21,6"},
        {false, "windowSetPoint", "5.01", "5 oder 5,1"},
        {true, "modeSetPoint", "21,55", "21,5 oder 21,6"},
        {true, "windowSetPoint", "29,99", "29,9 oder 30"},
    };
    for (const Case& c : cases) {
        CComp& h = Actuator();
        h.heizungsaktor.oemModeSetpoint = 710;
        h.heizungsaktor.oemWindowSetpoint = 600;
        const CHeizungsaktor before = h.heizungsaktor;
        ui.calls.clear();
        QString named;
        OpenSettings(
            h,
            [&](DeviceDialog& d) {
                Type(d, c.field, c.typed);
                named = NamedFieldMessage(Named<QLineEdit>(d, c.field), {});
                Press(d, DeviceDialog::kOkOnly);
                EXPECT_TRUE(d.isVisible()) << c.typed;
                EXPECT_EQ(Field(d, c.field), c.typed);  // left as typed for the user to mend
            },
            c.oem);
        ASSERT_EQ(ui.MessageIds(), std::vector<int>{kStrInexact}) << c.typed;
        const std::string& text = ui.calls[0].text;
        EXPECT_FALSE(named.isEmpty());
        EXPECT_EQ(text.rfind(StdStr(named), 0), 0u) << text;
        EXPECT_NE(text.find(std::string("Geben Sie bitte ") + c.nearest + " ein."),
                  std::string::npos)
            << text;
        EXPECT_EQ(h.heizungsaktor.modeSetpoint, before.modeSetpoint) << c.typed;
        EXPECT_EQ(h.heizungsaktor.windowSetpoint, before.windowSetpoint) << c.typed;
        EXPECT_EQ(h.heizungsaktor.oemModeSetpoint, before.oemModeSetpoint) << c.typed;
        EXPECT_EQ(h.heizungsaktor.oemWindowSetpoint, before.oemWindowSetpoint) << c.typed;
        EXPECT_EQ(h.pendingMask, 0u) << c.typed;
    }
}

// The comfort extension runs on the fine scale from 10 minutes to 18 hours; a time between two
// steps opens at the lower step's position and is stored as that step.
TEST_F(HeizungsaktorDlgTest, TheComfortExtensionSitsOnTheFineScaleInMinutes) {
    struct Case {
        std::int32_t stored;
        const char* shown;  // the text of the stored time, clamped into the range
        std::int32_t kept;
    };
    const Case cases[] = {
        {11, "11 Minuten", 10},     {0, "10 Minuten", 10},         {61, "1:01 Stunden", 60},
        {120, "2:00 Stunden", 120}, {5000, "18:00 Stunden", 1080},
    };
    for (const Case& c : cases) {
        CComp& h = Actuator();
        h.heizungsaktor.comfortExtension = c.stored;
        OpenSettings(h, [&](DeviceDialog& d) {
            EXPECT_EQ(Text(d, "comfortExtensionText"), c.shown) << c.stored;
            EXPECT_EQ(Named<QSlider>(d, "comfortExtension")->value(), SecondsToSliderPos(c.kept));
            Press(d, DeviceDialog::kOkOnly);
        });
        // Left where it opened, the slider keeps the stored time.
        EXPECT_EQ(h.heizungsaktor.comfortExtension, c.stored) << c.stored;
    }
    CComp& h = Actuator();
    OpenSettings(h, [&](DeviceDialog& d) {
        auto* slider = Named<QSlider>(d, "comfortExtension");
        EXPECT_EQ(slider->minimum(), 10);
        EXPECT_EQ(slider->maximum(), 42);
        MoveTo(d, "comfortExtension", 34);
        EXPECT_EQ(Text(d, "comfortExtensionText"), "6:00 Stunden");
        Press(d, DeviceDialog::kOkOnly);
    });
    EXPECT_EQ(h.heizungsaktor.comfortExtension, 360);
}

// Which controls the assignments leave free.
TEST_F(HeizungsaktorDlgTest, TheAssignmentsDecideWhatCanBeSet) {
    struct Case {
        const char* what;
        int rc, rm, hm, actual;
        bool actualCheck, sourceRadios, modeGroup, windowGroup;
    };
    const Case cases[] = {
        {"none", 0, 0, 0, 0, false, false, true, true},
        {"room controller", 1, 0, 0, 0, true, true, false, true},
        {"Divo-Zovavez", 0, 1, 0, 0, false, true, false, false},
        {"Divo-Zovavez with actual value", 0, 1, 0, 1, true, true, false, false},
        {"central unit", 0, 0, 1, 0, true, true, false, false},
    };
    for (const Case& c : cases) {
        CComp& h = Actuator();
        CHeizungsaktor& data = h.heizungsaktor;
        data.assignedRcRcf = c.rc, data.assignedRm = c.rm, data.assignedHm = c.hm;
        data.actualValuePresent = c.actual;
        data.useAssignedActualTemp = 0;
        OpenSettings(h, [&](DeviceDialog& d) {
            EXPECT_EQ(Enabled(d, "useAssignedActualTemp"), c.actualCheck) << c.what;
            EXPECT_EQ(Enabled(d, "sourceRadiator"), c.sourceRadios) << c.what;
            EXPECT_EQ(Enabled(d, "sourceAssigned"), c.sourceRadios) << c.what;
            EXPECT_EQ(Shown(d, "comfortSourceCaption"), c.sourceRadios) << c.what;
            EXPECT_EQ(Enabled(d, "modeGroup"), c.modeGroup) << c.what;
            EXPECT_EQ(Enabled(d, "modeSetPoint"), c.modeGroup) << c.what;
            EXPECT_EQ(Enabled(d, "windowGroup"), c.windowGroup) << c.what;
            EXPECT_EQ(Enabled(d, "windowSetPoint"), c.windowGroup) << c.what;
            // The assignments are shown, never edited; the power-down time never shows.
            EXPECT_TRUE(Shown(d, "assignedRcRcf"));
            EXPECT_EQ(Named<QCheckBox>(d, "assignedRcRcf")->isChecked(), c.rc != 0);
            EXPECT_EQ(Named<QCheckBox>(d, "actualValuePresent")->isChecked(), c.actual != 0);
            EXPECT_FALSE(Enabled(d, "assignedRm"));
            EXPECT_FALSE(Shown(d, "powerDownTime"));
            Press(d, IDCANCEL);
        });
    }
}

// The check and the source radios change only the dialog: ticking the check chooses the assigned
// device and rests the radios; "Abbrechen" leaves the actuator as it was, OK stores both and
// brings the Divo-Zovavez room that feeds it up to date.
TEST_F(HeizungsaktorDlgTest, TheActualTemperatureCheckTakesEffectOnlyWithOk) {
    CComp& manager = Place(kRoomManager, "Zentrale");
    CComp& h = Actuator();
    h.AddSensorEntry(UiOf(TestServices()), &manager, 81, 0, 10, 2);
    CHeizungsaktor& data = h.heizungsaktor;
    data.assignedRm = 1;
    data.actualValuePresent = 1;
    data.useAssignedActualTemp = 0;
    data.setpointSource = 0;
    CRMRaum& room = *manager.roomManager.rooms[1];
    room.heatingActuator = 1;
    room.externalActualValue = 0;
    room.externalSetPoint = 0;
    const int undoBefore = UndoIndex();

    OpenSettings(h, [&](DeviceDialog& d) {
        EXPECT_TRUE(Named<QRadioButton>(d, "sourceRadiator")->isChecked());
        Click(d, "useAssignedActualTemp");
        EXPECT_TRUE(Named<QRadioButton>(d, "sourceAssigned")->isChecked());
        EXPECT_FALSE(Enabled(d, "sourceRadiator"));
        EXPECT_EQ(data.useAssignedActualTemp, 0);
        EXPECT_EQ(data.setpointSource, 0);
        Press(d, IDCANCEL);
    });
    EXPECT_EQ(data.useAssignedActualTemp, 0);
    EXPECT_EQ(data.setpointSource, 0);
    EXPECT_EQ(room.externalActualValue, 0);
    EXPECT_EQ(h.pendingMask, 0u);
    EXPECT_EQ(UndoIndex(), undoBefore);

    OpenSettings(h, [&](DeviceDialog& d) {
        Named<QRadioButton>(d, "sourceAssigned")->click();
        EXPECT_EQ(data.setpointSource, 0);
        Click(d, "useAssignedActualTemp");
        Click(d, "useAssignedActualTemp");  // off again: the radios are free, the source stays
        EXPECT_TRUE(Enabled(d, "sourceRadiator"));
        Click(d, "useAssignedActualTemp");
        Press(d, DeviceDialog::kOkOnly);
    });
    EXPECT_EQ(data.useAssignedActualTemp, 1);
    EXPECT_EQ(data.setpointSource, 1);
    EXPECT_EQ(room.externalActualValue, 1);
    EXPECT_EQ(room.externalSetPoint, 1);
    EXPECT_EQ(UndoIndex(), undoBefore + 1);
}

// The senders of the actuator's inputs, each with its channel, joined with ", "; senders that are
// not in the project are left out.
TEST_F(HeizungsaktorDlgTest, TheAssignedDeviceTextsNameTheSendersOfEachInput) {
    CComp& controller = Place(kRoomController, "Wohnzimmer");
    CComp& window1 = Place(kMainsBinaryInput, "Fenster 1");
    CComp& window2 = Place(kMainsBinaryInput, "Fenster 2");
    CComp& h = Actuator();
    h.AddSensorEntry(UiOf(TestServices()), &controller, 0, 0, 10, 2);
    h.AddSensorEntry(UiOf(TestServices()), &window1, 1, 2, 10, 2);
    h.AddSensorEntry(UiOf(TestServices()), &window2, 0, 4, 10, 2);
    h.sensorEntries.push_back(std::make_unique<CSensorEntry>(0x999999, 0, 3, 10, 2));
    h.heizungsaktor.assignedRcRcf = 1;
    OpenSettings(h, [&](DeviceDialog& d) {
        EXPECT_EQ(Text(d, "assignedDevices"), "Wohnzimmer ");
        EXPECT_EQ(Text(d, "modeDevices"), "");
        EXPECT_EQ(Text(d, "windowDevices"), "Fenster 1  (Kanal B), Fenster 2  (Kanal A)");
        Press(d, IDCANCEL);
    });
}

// "Netzwiederkehr:" offers its two behaviours; another stored value selects none and stays.
TEST_F(HeizungsaktorDlgTest, PowerReturnOffersBackupModeAndOldValue) {
    const std::pair<std::int32_t, const char*> cases[] = {
        {1, "Backup-Mode"}, {2, "alter Wert"}, {0, ""}, {7, ""}};
    for (const auto& [stored, shown] : cases) {
        CComp& h = Actuator();
        h.heizungsaktor.powerReturn = stored;
        OpenSettings(h, [&](DeviceDialog& d) {
            auto* combo = Named<QComboBox>(d, "powerReturn");
            EXPECT_EQ(combo->count(), 2);
            EXPECT_EQ(combo->currentText(), shown) << stored;
            Press(d, DeviceDialog::kOkOnly);
        });
        EXPECT_EQ(h.heizungsaktor.powerReturn, stored);
    }
    CComp& h = Actuator();
    OpenSettings(h, [&](DeviceDialog& d) {
        Named<QComboBox>(d, "powerReturn")->setCurrentIndex(0);
        Press(d, DeviceDialog::kOkOnly);
    });
    EXPECT_EQ(h.heizungsaktor.powerReturn, 1);
}

// In selection mode what shows is decided over the whole group, and only what shows is copied
// (the power-return behaviour and the comfort extension always are).
TEST_F(HeizungsaktorDlgTest, SelectionModeShowsAndCopiesWhatFitsEveryMember) {
    CComp& h1 = Actuator("H1");
    CComp& h2 = Actuator("H2");
    CComp& other = Place(16, "Licht");
    h1.heizungsaktor.assignedRcRcf = 1;  // mixed: h2 has nothing assigned
    h2.heizungsaktor.modeSetpoint = 650;
    h2.heizungsaktor.windowSetpoint = 640;
    h2.heizungsaktor.setpointSource = 0;
    h2.heizungsaktor.powerReturn = 2;
    SetSelectionMode(true);
    Select({&h1, &h2, &other});
    OpenSettings(h1, [&](DeviceDialog& d) {
        EXPECT_FALSE(Shown(d, "assignedDevices"));
        EXPECT_FALSE(Shown(d, "windowDevicesRow"));
        EXPECT_FALSE(Shown(d, "assignedRcRcf"));
        EXPECT_FALSE(Shown(d, "useAssignedActualTemp"));
        EXPECT_FALSE(Shown(d, "sourceAssigned"));
        EXPECT_FALSE(Shown(d, "comfortSourceCaption"));
        EXPECT_FALSE(Shown(d, "modeGroup"));
        EXPECT_TRUE(Shown(d, "windowGroup"));
        Type(d, "modeSetPoint", "25");
        Type(d, "windowSetPoint", "12");
        Named<QComboBox>(d, "powerReturn")->setCurrentIndex(0);
        MoveTo(d, "comfortExtension", 34);
        Press(d, DeviceDialog::kOkOnly);
    });
    EXPECT_EQ(title, "Gruppe (H1)");
    EXPECT_EQ(h1.heizungsaktor.modeSetpoint, 750);
    EXPECT_EQ(h2.heizungsaktor.modeSetpoint, 650);
    EXPECT_EQ(h2.heizungsaktor.windowSetpoint, 620);
    EXPECT_EQ(h2.heizungsaktor.setpointSource, 0);
    EXPECT_EQ(h2.heizungsaktor.powerReturn, 1);
    EXPECT_EQ(h2.heizungsaktor.comfortExtension, 360);
    EXPECT_EQ(h2.pendingMask, loadblocks::kParameters);
    EXPECT_EQ(h1.pendingMask, loadblocks::kParameters) << "the sensor table was left as it was";
    EXPECT_EQ(other.pendingMask, 0u);
}

// With every member fed by a room controller the source and the check show and travel; the set
// point of the operating mode does not.
TEST_F(HeizungsaktorDlgTest, SelectionModeCopiesTheSourceWhenEveryMemberIsAssigned) {
    CComp& h1 = Actuator("H1");
    CComp& h2 = Actuator("H2");
    for (CComp* h : {&h1, &h2}) h->heizungsaktor.assignedRcRcf = 1;
    h1.heizungsaktor.setpointSource = 0;
    h2.heizungsaktor.setpointSource = 0;
    SetSelectionMode(true);
    Select({&h1, &h2});
    OpenSettings(h1, [&](DeviceDialog& d) {
        EXPECT_TRUE(Shown(d, "useAssignedActualTemp"));
        EXPECT_TRUE(Shown(d, "sourceAssigned"));
        EXPECT_TRUE(Shown(d, "comfortSourceCaption"));
        EXPECT_FALSE(Shown(d, "modeGroup"));
        Click(d, "useAssignedActualTemp");
        Type(d, "modeSetPoint", "25");
        Press(d, DeviceDialog::kOkOnly);
    });
    EXPECT_EQ(h2.heizungsaktor.useAssignedActualTemp, 1);
    EXPECT_EQ(h2.heizungsaktor.setpointSource, 1);
    EXPECT_EQ(h2.heizungsaktor.modeSetpoint, 680);
}

// --- OEM parameters ----------------------------------------------------------------------------

TEST_F(HeizungsaktorDlgTest, TheOemSetOpensFromItsOwnValuesAndStoresThem) {
    CComp& h = Actuator();
    CHeizungsaktor& data = h.heizungsaktor;
    data.oemComfortExtension = 90;
    data.oemSetpointSource = 0;
    data.oemModeSetpoint = 710;
    data.oemWindowSetpoint = 0x10000 + 600;  // the whole word counts here: out of range
    data.oemExternalSensor = 0;
    OpenSettings(
        h,
        [&](DeviceDialog& d) {
            EXPECT_EQ(Text(d, "comfortExtensionText"), "1:30 Stunden");
            EXPECT_TRUE(Named<QRadioButton>(d, "sourceInternal")->isChecked());
            EXPECT_EQ(Field(d, "modeSetPoint"), "21");
            EXPECT_EQ(Field(d, "windowSetPoint"), "6563,6");
            EXPECT_TRUE(Text(d, "valuesKeptOnReset").startsWith("Info: Alle"));
            Press(d, DeviceDialog::kOkOnly);  // untouched, the stored word stays
        },
        true);
    EXPECT_FALSE(stayedOpen);
    EXPECT_EQ(data.oemWindowSetpoint, 0x10000 + 600);
    EXPECT_TRUE(ui.MessageIds().empty());
    OpenSettings(
        h,
        [&](DeviceDialog& d) {
            Type(d, "windowSetPoint", "7000");
            Press(d, DeviceDialog::kOkOnly);
            EXPECT_TRUE(d.isVisible());  // typed, it is refused by the range
            Type(d, "windowSetPoint", "12,5");
            Press(d, DeviceDialog::kOkOnly);
        },
        true);
    EXPECT_EQ(title, "Heizung");
    EXPECT_EQ(data.oemWindowSetpoint, 625);
    EXPECT_EQ(data.oemModeSetpoint, 710);
    EXPECT_EQ(data.oemComfortExtension, 90);
    EXPECT_EQ(h.pendingMask, loadblocks::kExtraParameters);
    EXPECT_FALSE(LoadArmed());
}

// Ticking "Isttemperatur vom ext. Sensor" makes the source external and rests the radios, but the
// actuator takes both only with OK.
TEST_F(HeizungsaktorDlgTest, TheOemExternalSensorForcesTheSourceOnOkOnly) {
    CComp& h = Actuator();
    CHeizungsaktor& data = h.heizungsaktor;
    data.oemSetpointSource = 0;
    data.oemExternalSensor = 0;
    for (const int button : {static_cast<int>(IDCANCEL), DeviceDialog::kOkOnly}) {
        OpenSettings(
            h,
            [&](DeviceDialog& d) {
                EXPECT_TRUE(Enabled(d, "sourceInternal"));
                Click(d, "externalSensor");
                EXPECT_TRUE(Named<QRadioButton>(d, "sourceExternal")->isChecked());
                EXPECT_FALSE(Enabled(d, "sourceInternal"));
                EXPECT_EQ(data.oemSetpointSource, 0);
                EXPECT_EQ(data.oemExternalSensor, 0);
                Press(d, button);
            },
            true);
        const bool ok = button != IDCANCEL;
        EXPECT_EQ(data.oemExternalSensor, ok ? 1 : 0);
        EXPECT_EQ(data.oemSetpointSource, ok ? 1 : 0);
    }
    OpenSettings(
        h,
        [&](DeviceDialog& d) {
            EXPECT_FALSE(Enabled(d, "sourceInternal"));  // the sensor is on
            Press(d, IDCANCEL);
        },
        true);
}

}  // namespace

}  // namespace heizungsaktor_dlg_test
