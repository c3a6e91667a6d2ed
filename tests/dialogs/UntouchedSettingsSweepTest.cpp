// Every settings window and sheet of every device kind, at every software version the windows
// tell apart and with every stored set: OK without touching anything changes no byte and says
// nothing.

#include "support/TypeTable.h"
#include "support/qt/UntouchedSweep.h"

namespace untouched_settings_sweep_test {

namespace {

using namespace untouched;
namespace ds = devicesettings;

class UntouchedSettingsSweep : public UntouchedSweepFixture,
                               public ::testing::WithParamInterface<int> {};

// The Divo-Zovavez's sheet has its own sweep with the OEM windows.
bool SweptHere(int type) {
    const ds::SettingsRule* rule = ds::SettingsRuleOf(type);
    return rule && rule->form != ds::SettingsForm::RoomManagerSheet;
}

// What an OK writes by design: the radiator thermostat's OK tells the device that its settings
// were accepted.
void MarksOfOk(int type, CComp& comp) {
    if (type == 65) comp.heizVentil.acceptedFlag = 1;
}

TEST_P(UntouchedSettingsSweep, AnUntouchedOkChangesNoByteAndSaysNothing) {
    const int type = GetParam();
    if (!SweptHere(type)) GTEST_SKIP() << "no settings window";
    SweepKind(type, false, [type](CComp& comp) { MarksOfOk(type, comp); });
}

INSTANTIATE_TEST_SUITE_P(EveryKind, UntouchedSettingsSweep, ::testing::ValuesIn(typetable::NamedTypes()),
                         typetable::ParamName);

class ReadInHeatingActuator : public UntouchedSweepFixture {};

// A heating actuator read in with zeros in its memory shows set points it cannot take by typing;
// moving only "Komfortverlängerung" and pressing OK is taken and changes only that value.
TEST_F(ReadInHeatingActuator, OnlyTheMovedComfortExtensionChanges) {
    constexpr int kHeatingActuator = 55;
    CComp& comp = PlaceWith(kHeatingActuator, 200, StoredSets()[1]);
    ASSERT_EQ(StoredSets()[1].name, "zeros");
    const std::int32_t before = comp.heizungsaktor.comfortExtension;
    const Bytes record = Record(comp);
    const Bytes image = Image(comp);
    OpenSettings(comp, [&](DeviceDialog& dialog) {
        EXPECT_EQ(Named<QLineEdit>(dialog, "modeSetPoint")->text(), "-50");
        MoveTo(dialog, "comfortExtension", 20);  // 45 minutes
        PressOk(dialog);
    });
    EXPECT_FALSE(stayedOpen);
    EXPECT_TRUE(ui.MessageIds().empty());
    EXPECT_EQ(comp.heizungsaktor.comfortExtension, 45);
    EXPECT_NE(FirstDifference(image, Image(comp)), "");
    comp.heizungsaktor.comfortExtension = before;
    EXPECT_EQ(FirstDifference(record, Record(comp)), "");
    EXPECT_EQ(FirstDifference(image, Image(comp)), "");
}

}  // namespace

}  // namespace untouched_settings_sweep_test
