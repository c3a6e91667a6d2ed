// The group windows: in the plan's selection mode a device's settings window edits every selected
// device of its kind. Three devices of every kind with a settings window, read in from the
// simulated gateway at the kind's newest version; every number field of the lead's group window
// reaches the lead's device exactly as typed, or refuses by name with a range the device holds
// (DeviceValueSweep.h); each member's device gets the typed value exactly or keeps its own.

#include "DeviceValueFixture.h"

namespace group_window_value_test {

namespace {

using namespace devicevalue;
namespace ds = devicesettings;

constexpr std::size_t kGroupSize = 3;

class GroupWindowValue : public DeviceValueFixture, public ::testing::WithParamInterface<int> {
protected:
    // The lead's settings opened with the whole group selected: its group window.
    bool OpenGroupWindow(const std::function<void(Dialog&, QWidget&)>& act) {
        CComp* lead = Device(0);
        if (!lead) return false;
        SetSelectionMode(true);
        Select({Device(0), Device(1), Device(2)});
        const bool opened = OpenFromPlan(*lead, false, [&](Dialog& w) { act(w, w); });
        SetSelectionMode(false);
        return opened;
    }

    // What each member's own window shows in the field of the name.
    std::vector<std::optional<QString>> MembersShow(const QString& name) {
        std::vector<std::optional<QString>> shown;
        for (std::size_t i = 1; i < kGroupSize; ++i) {
            std::optional<QString> text;
            if (CComp* member = Device(i)) {
                OpenFromPlan(*member, false, [&](Dialog& w) {
                    const FieldNames naming(&w);
                    for (QWidget* input : numbersweep::Inputs(w)) {
                        if (naming.Of(input) == name) text = numbersweep::FieldText(input);
                    }
                });
            }
            shown.push_back(text);
        }
        return shown;
    }
};

TEST_P(GroupWindowValue, EveryNumberFieldReachesTheGroupOrIsRefusedByName) {
    const int type = GetParam();
    const ds::SettingsRule* rule = ds::SettingsRuleOf(type);
    if (!rule || rule->form == ds::SettingsForm::RoomManagerSheet) return;
    const int version = roundtrip::LayoutVersions(type).back();
    const std::string what =
        "type " + std::to_string(type) + " version " + std::to_string(version) + " group window";
    if (!OffersWindow(type, version, false, what)) return;
    for (std::size_t i = 0; i < kGroupSize; ++i) {
        if (!Prepare(type, version)) return;
    }
    for (std::size_t i = 0; i < kGroupSize; ++i) Device(i)->x = 100 + 90 * static_cast<int>(i);
    Window window = WindowOf(what, false);
    window.open = [this](int, const std::function<void(Dialog&, QWidget&)>& act) {
        return OpenGroupWindow(act);
    };
    window.members = [this](const QString& name) { return MembersShow(name); };
    // Each entry of the lists is walked in the lead's own window; the group's walk shows the
    // fields the group offers.
    window.everyEntry = false;
    Sweep sweep(window, ui);
    sweep.Run();
    std::cout << "[ SWEPT ] " << what << ": " << sweep.FieldCount() << " number fields, "
              << sweep.Loads() << " loads\n";
    Discard();
}

INSTANTIATE_TEST_SUITE_P(EveryType, GroupWindowValue, ::testing::ValuesIn(roundtrip::SweptTypes()));

}  // namespace

}  // namespace group_window_value_test
