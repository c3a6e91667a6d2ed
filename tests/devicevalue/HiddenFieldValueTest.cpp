// A value typed into a number field that a choice made afterwards hides (a mode, a range, a
// check box): OK takes the window as if nothing had been typed there, and the device gets what
// the same choice alone gives it. Every device window of every type of the type table (settings
// and OEM parameters, at the type's newest version), read in from the simulated gateway; the
// oracle is the device's memory after the load.

#include "DeviceValueFixture.h"

namespace hidden_field_value_test {

namespace {

using namespace devicevalue;

// A field shown before step `step` of the window's walk and hidden by it.
struct Hidden {
    int step;
    QString name;
};

// Typed into the field before it is hidden: past every range, and a plain value.
const char* const kHiddenProbes[] = {"99999", "1"};

class HiddenFieldValue : public DeviceValueFixture, public ::testing::WithParamInterface<int> {
protected:
    // Opens the window and takes the walk's steps up to `upTo` (not included); `act` then works
    // on it.
    bool OpenAt(bool oem, int upTo, const std::function<void(Dialog&, const Steps&)>& act) {
        CComp* comp = Device();
        if (!comp) return false;
        return OpenFromPlan(*comp, oem, [&](Dialog& window) {
            const Steps controls = numbersweep::ModeControls(window);
            for (int step = 0; step < upTo && step < controls.size(); ++step)
                numbersweep::ApplyStep(window, controls, step);
            act(window, controls);
        });
    }

    // The fields each step of the walk hides.
    std::vector<Hidden> HiddenBySteps(bool oem) {
        std::vector<Hidden> hidden;
        OpenAt(oem, 0, [&](Dialog& window, const Steps& controls) {
            for (int step = 0; step < controls.size(); ++step) {
                // Named while shown: a hidden field may go by a label that shares its place.
                QList<QPair<QWidget*, QString>> shown;
                const FieldNames naming(&window);
                for (QWidget* field : numbersweep::NumberFields(window))
                    shown.append({field, naming.Of(field)});
                numbersweep::ApplyStep(window, controls, step);
                for (const auto& [field, name] : shown) {
                    if (!field->isVisibleTo(&window)) hidden.push_back({step, name});
                }
            }
        });
        return hidden;
    }

    // What a run of the walk's steps up to `at.step` (included) left: the device's memory after
    // OK and a load (none when OK refused), whether the typed field was hidden at OK, and what the
    // window's own displays (its read-only fields) showed then.
    struct Outcome {
        std::optional<Bytes> memory;
        bool found = true;
        bool hid = true;
        QStringList displays;
    };

    static QStringList Displays(QWidget& window) {
        QStringList texts;
        for (const QLineEdit* line : window.findChildren<QLineEdit*>()) {
            if (line->isReadOnly() && line->isVisibleTo(&window)) texts << line->text();
        }
        return texts;
    }

    // `probe` is typed into the field named `at.name` before the last step.
    Outcome DeviceAfter(bool oem, const Hidden& at, const char* probe) {
        Outcome outcome;
        bool taken = false;
        OpenAt(oem, at.step, [&](Dialog& window, const Steps& controls) {
            QWidget* field = nullptr;
            const FieldNames naming(&window);
            for (QWidget* shown : numbersweep::NumberFields(window)) {
                if (naming.Of(shown) == at.name) field = shown;
            }
            if (probe && field) {
                field->setFocus();
                if (auto* line = qobject_cast<QLineEdit*>(field)) line->selectAll();
                QTest::keyClicks(field, QString::fromLatin1(probe));
            }
            numbersweep::ApplyStep(window, controls, at.step);
            outcome.found = field != nullptr;
            outcome.hid = field && !field->isVisibleTo(&window);
            outcome.displays = Displays(window);
            ui.calls.clear();
            ClickShownOk(window);
            taken = !window.isVisible();
        });
        if (!taken) return outcome;
        LoadAndReadBack();
        outcome.memory = sim.DeviceMemory(devices_.front().serial, 0, roundtrip::kMemoryBytes);
        Restore();
        return outcome;
    }

    std::string FirstMessage() const {
        for (const auto& call : ui.calls) {
            if (call.kind == "message") return call.text;
        }
        return {};
    }

    // A window that builds its result at each change (the telegram composer) may hold a choice
    // back while a field holds what it cannot take: the field stays shown, and OK refuses it by
    // name. One that took the typed value with the choice shows it in its displays before OK:
    // the device then gets what the window shows, which other sweeps judge.
    void CheckHiddenValue(const Hidden& at, const Outcome& alone, const Outcome& typed) {
        ASSERT_TRUE(typed.found) << "the field is not found again at the same step";
        if (!typed.hid) {
            ASSERT_FALSE(typed.memory) << "the step no longer hides the field, yet OK takes it";
            EXPECT_TRUE(FirstMessage().starts_with(at.name.toStdString()))
                << "the field the window kept shown is not the one refused: " << FirstMessage();
            return;
        }
        if (!typed.memory) {
            ADD_FAILURE() << "OK refuses a value the window hides: " << FirstMessage();
            return;
        }
        if (typed.displays != alone.displays) {
            std::cout << "[ SHOWN ] \"" << at.name.toStdString()
                      << "\": taken with the choice and shown before OK\n";
            return;
        }
        EXPECT_EQ(untouched::FirstDifference(*alone.memory, *typed.memory), "")
            << "the hidden value reached the device";
    }

    void SweepHidden(bool oem, const std::string& what) {
        int tried = 0;
        for (const Hidden& at : HiddenBySteps(oem)) {
            const std::string field = what + ": \"" + at.name.toStdString() + "\" hidden by step " +
                                      std::to_string(at.step);
            const Outcome alone = DeviceAfter(oem, at, nullptr);
            if (!alone.memory) {
                std::cout << "[ LEFT OUT ] " << field
                          << ": OK refuses the choice before anything is typed\n";
                continue;
            }
            for (const char* probe : kHiddenProbes) {
                SCOPED_TRACE(field + " <- \"" + probe + "\"");
                const Outcome typed = DeviceAfter(oem, at, probe);
                ++tried;
                CheckHiddenValue(at, alone, typed);
            }
        }
        std::cout << "[ SWEPT ] " << what << ": " << tried << " hidden values\n";
    }
};

TEST_P(HiddenFieldValue, AValueTypedIntoAFieldAChoiceThenHidesNeitherBlocksOkNorReachesTheDevice) {
    const int type = GetParam();
    const int version = roundtrip::LayoutVersions(type).back();
    for (const bool oem : {false, true}) {
        const std::string what = "type " + std::to_string(type) + " version " +
                                 std::to_string(version) + (oem ? " OEM" : " settings");
        if (!oem && roundtrip::IsRoomManager(type)) continue;  // its sheet's pages
        if (!OffersWindow(type, version, oem, what)) continue;
        if (!Prepare(type, version)) continue;
        SweepHidden(oem, what);
        Discard();
        if (HasFatalFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryType, HiddenFieldValue,
                         ::testing::ValuesIn(roundtrip::SweptTypes()));

}  // namespace

}  // namespace hidden_field_value_test
