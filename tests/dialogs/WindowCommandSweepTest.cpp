// Number fields of windows that the command table and the plan's menus open outside the device
// windows, typed into as a user types: "Optionen" through the number-field sweep
// (NumberFieldSweep.h); the reception value of "Edit Empfangsqualität...", which its button
// "manuell" writes into the selected neighbours (the field itself is only what that button writes,
// so it opens at its default again); the count of "Virtuelle Geräte einfügen..."; and the number of
// the sample case that "Erstellen..." of "Optionen" makes of the project.

#include <memory>
#include <optional>
#include <set>

#include <QCheckBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeWidget>

#include "app/AppSettings.h"
#include "app/ChoiceDialogs.h"
#include "app/CommandIds.h"
#include "app/LinkQualityDlg.h"
#include "app/OptionsDialogs.h"
#include "app/PlanModes.h"
#include "app/ShellStrings.h"
#include "comm/LinkSettings.h"
#include "model/LoadBlocks.h"
#include "support/qt/NumberFieldSweep.h"
#include "support/qt/SheetFixture.h"
#include "ui/Commands.h"
#include "support/TestServices.h"

namespace window_command_sweep_test {

namespace {

using namespace devdlg;

// Runs the command and `act` on the modal window of type W it opens; whether it opened.
template <class W>
bool RunCommand(CZinkoApp& app, int command, const std::function<void(W&)>& act) {
    bool up = false;
    std::function<void()> look = [&] {
        auto* window = qobject_cast<W*>(QApplication::activeModalWidget());
        if (!window) {
            Soon(look, 2);
            return;
        }
        up = true;
        act(*window);
        if (window->isVisible()) static_cast<QDialog*>(window)->reject();
    };
    Soon(look);
    app.Router().Execute(command);
    return up;
}

class WindowCommandSweep : public SheetFixture {
protected:
    // Empties the field and types the probe as the user does, leaving the field by Tab; typing
    // brings no message. The messages noted from here on answer the probe.
    void TypeProbe(QLineEdit* field, const QString& probe) {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        ui.calls.clear();
        QTest::keyClicks(field, probe);
        QTest::keyClick(field, Qt::Key_Tab);
        EXPECT_TRUE(ui.MessageIds().empty())
            << "\"" << probe.toStdString() << "\": a message while typing";
    }
};

// What "Optionen" stores: the program's settings and the project's routing options.
std::vector<std::uint8_t> OptionsStored(const CZinkoDoc& doc) {
    const ProgramSettings& p = Program(TestState());
    const std::string text = p.com + "|" + std::to_string(p.conmode) + "|" +
                             std::to_string(p.rssi) + std::to_string(p.backup) + "|" +
                             std::to_string(p.lanRouting) + "|" + std::to_string(p.manualRouting) +
                             "|" + std::to_string(p.sampleCase) + "|" +
                             std::to_string(SampleCaseNumber(TestState())) + "|" +
                             std::to_string(doc.autoPathSearch) + "|" +
                             std::to_string(doc.remotePathSearch) + "|" +
                             std::to_string(doc.goodConnectionsOnly);
    return {text.begin(), text.end()};
}

// "Optionen" with the settings as the program starts, all off, and a sample case in force. The
// sample case's number is swept where it is in force: where the walk ticks its box, the reopening
// walk would untick it again.
TEST_F(WindowCommandSweep, EveryNumberFieldOfTheOptionsTakesExactlyOrRefusesByName) {
    const ProgramSettings started = Program(TestState());
    const int startedOptions[] = {doc->autoPathSearch, doc->remotePathSearch,
                                  doc->goodConnectionsOnly};
    const struct {
        const char* name;
        std::function<void()> make;
    } states[] = {
        {"as started", [] {}},
        {"all off",
         [&] {
             Program(TestState()).conmode = 0;
             Program(TestState()).sampleCase = 0;
             doc->autoPathSearch = doc->remotePathSearch = doc->goodConnectionsOnly = 0;
         }},
        {"sample case 17",
         [&] {
             Program(TestState()).sampleCase = 17;
             SetSampleCaseNumber(TestState(), 17);
             doc->autoPathSearch = doc->remotePathSearch = 1;
         }},
    };
    for (const auto& state : states) {
        SCOPED_TRACE(state.name);
        Program(TestState()) = started;
        SetSampleCaseNumber(TestState(), 0);
        doc->autoPathSearch = startedOptions[0];
        doc->remotePathSearch = startedOptions[1];
        doc->goodConnectionsOnly = startedOptions[2];
        state.make();
        const ProgramSettings original = Program(TestState());
        const int sampleCase = SampleCaseNumber(TestState());
        const int options[] = {doc->autoPathSearch, doc->remotePathSearch,
                               doc->goodConnectionsOnly};
        numbersweep::Target target{
            [&](const numbersweep::Target::Act& act) {
                ASSERT_TRUE(RunCommand<COptionsDlg>(*app, cmd::kOptions,
                                                    [&](COptionsDlg& w) { act(w, w); }))
                    << "\"Optionen\" did not open";
            },
            [&] { return OptionsStored(*doc); },
            [&] {
                Program(TestState()) = original;
                SetSampleCaseNumber(TestState(), sampleCase);
                doc->autoPathSearch = options[0];
                doc->remotePathSearch = options[1];
                doc->goodConnectionsOnly = options[2];
            },
            nullptr, nullptr};
        numbersweep::Sweeper(target, ui)
            .ProbeOnly([&](const QString& name) { return sampleCase != 0 || name != "Nummer:"; })
            .Run();
    }
    Program(TestState()) = started;
    SetSampleCaseNumber(TestState(), 0);
}

// What the project holds of its devices: each one's record with its load marks and its own serial
// number, and whether a load is asked for.
std::vector<std::uint8_t> ProjectStored(CZinkoDoc& doc) {
    std::vector<std::uint8_t> bytes;
    for (const auto& comp : doc.comps) {
        const std::vector<std::uint8_t> record = numbersweep::RecordAndMarks(comp.get());
        bytes.insert(bytes.end(), record.begin(), record.end());
        const std::string own = std::to_string(comp->ownSerial) + "|";
        bytes.insert(bytes.end(), own.begin(), own.end());
    }
    bytes.push_back(static_cast<std::uint8_t>(doc.deferredLoadRequest));
    return bytes;
}

// A whole number as the test reads what was typed, written without a decimal separator; nothing
// for anything else.
std::optional<long long> PlainWholeNumber(const QString& typed) {
    if (typed.contains(QRegularExpression("[,.eE]"))) return std::nullopt;
    return numbersweep::WholeNumber(typed);
}

// "Erstellen..." of "Optionen", in projects of a few devices (normal ones, and ones already in a
// sample case), of none, of 30 (the most a case takes) and of 31: for a typed n, device i in
// project order gets sample-case slot n and the serial number (3n + 6144) x 10 + i (n = 0 gives
// each its own serial number back), and the project asks for a load; a project of more than 30
// devices is told so and nothing changes; a text that is no number 0..199 is refused by the field's
// name, stays as typed, and nothing changes.
TEST_F(WindowCommandSweep, ASampleCaseGivesEveryDeviceTheTypedCasesSerialNumberOrIsRefused) {
    const struct {
        const char* name;
        int devices;
        int inCase;  // 0: normal devices
    } projects[] = {{"three normal devices", 3, 0},
                    {"two devices in case 5", 2, 5},
                    {"no devices", 0, 0},
                    {"30 devices", 30, 0},
                    {"31 devices", 31, 0}};
    for (const auto& project : projects) {
        SCOPED_TRACE(project.name);
        doc->comps.clear();
        for (int i = 0; i < project.devices; ++i) {
            CComp& comp = Place(i % 2 == 0 ? 16 : 2, "Gerät " + std::to_string(i));
            comp.pendingMask = 0;
        }
        int index = 0;
        for (const auto& comp : doc->comps) {
            if (project.inCase) comp->SetSampleCaseSlot(project.inCase, 61440 + index++);
            comp->pendingMask = 0;
        }
        doc->deferredLoadRequest = 0;
        std::vector<std::unique_ptr<CComp>> originals;
        for (const auto& comp : doc->comps) originals.push_back(std::make_unique<CComp>(*comp));
        QStringList probes = numbersweep::FixedProbes();
        probes << numbersweep::FinerProbes("0")
               << QStringList{"0", "1", "199", "200", "190", "17", " 42 ", "+3", "5,0"};
        // The project of 31 is refused whatever its number, the one of 30 takes each: a few
        // numbers show it.
        if (project.devices >= 30) probes = {"0", "1", "199", "abc"};
        for (const QString& probe : probes) {
            const std::string what = "\"" + probe.toStdString() + "\"";
            const std::vector<std::uint8_t> before = ProjectStored(*doc);
            QString refusal, kept;
            bool created = false, refused = false;
            const bool opened = RunCommand<COptionsDlg>(*app, cmd::kOptions, [&](COptionsDlg& w) {
                if (w.Control<QCheckBox>(COptionsDlg::kCheckSampleCase)->isChecked())
                    w.Control<QCheckBox>(COptionsDlg::kCheckSampleCase)->click();
                std::function<void()> type = [&] {
                    auto* dialog = qobject_cast<CSampleCaseDlg*>(QApplication::activeModalWidget());
                    if (!dialog) {
                        Soon(type, 2);
                        return;
                    }
                    created = true;
                    auto* field = dialog->Control<QLineEdit>(CSampleCaseDlg::kEditNumber);
                    EXPECT_EQ(FieldName(field), "Musterkoffer-Nummer:");
                    TypeProbe(field, probe);
                    dialog->Control<QPushButton>(IDOK)->click();
                    refused = dialog->isVisible();
                    if (!refused) return;
                    refusal =
                        ui.calls.empty() ? QString() : QString::fromStdString(ui.calls[0].text);
                    kept = field->text();
                    static_cast<QDialog*>(dialog)->reject();
                };
                Soon(type);
                w.Control<QPushButton>(COptionsDlg::kButtonCreate)->click();
            });
            ASSERT_TRUE(opened) << "\"Optionen\" did not open";
            ASSERT_TRUE(created) << what << ": \"Erstellen...\" opened no window";
            const std::optional<long long> n = PlainWholeNumber(probe);
            if (refused) {
                EXPECT_TRUE(numbersweep::Named(refusal, "Musterkoffer-Nummer:"))
                    << what << ": " << refusal.toStdString();
                EXPECT_EQ(kept, probe) << what << ": the refusal changed what was typed";
                EXPECT_EQ(untouched::FirstDifference(before, ProjectStored(*doc)), "")
                    << what << ": refused but changed";
                EXPECT_FALSE(n && *n >= 0 && *n <= 199) << what << " refused";
                continue;
            }
            ASSERT_TRUE(n && *n >= 0 && *n <= 199) << what << " taken";
            if (project.devices > 30) {
                EXPECT_EQ(ui.MessageIds(), std::vector<int>{shell_text::kSampleCaseTooMany})
                    << what;
                EXPECT_EQ(untouched::FirstDifference(before, ProjectStored(*doc)), "")
                    << what << ": too many devices but changed";
                continue;
            }
            EXPECT_EQ(doc->deferredLoadRequest, 1) << what << ": no load asked for";
            std::int32_t i = 0;
            for (const auto& comp : doc->comps) {
                const std::int32_t own = static_cast<std::int32_t>(comp->id);
                EXPECT_EQ(comp->sampleSlot, *n) << what << ", device " << i;
                EXPECT_EQ(comp->sampleSerial,
                          *n == 0 ? (project.inCase ? own : originals[i]->sampleSerial)
                                  : static_cast<std::int32_t>((3 * *n + 6144) * 10 + i))
                    << what << ", device " << i;
                if (*n != 0 || project.inCase) {
                    constexpr std::uint32_t sample =
                        loadblocks::kSampleSerial | loadblocks::kSampleCase;
                    EXPECT_EQ(comp->pendingMask & sample, sample) << what << ", device " << i;
                }
                ++i;
            }
            for (std::size_t k = 0; k < doc->comps.size(); ++k) {
                doc->comps[k]->CopyFrom(*originals[k], true);
                doc->comps[k]->ownSerial = originals[k]->ownSerial;
            }
            doc->deferredLoadRequest = 0;
            EXPECT_EQ(untouched::FirstDifference(before, ProjectStored(*doc)), "");
        }
    }
}

// The reception value typed and written by "manuell" into the selected neighbour: the neighbour
// entry then holds the number typed, as the sweep reads it, or the value is refused by its field's
// name and nothing is written; a message while typing or on leaving the field names it too.
TEST_F(WindowCommandSweep, TheReceptionValueWrittenByManuellIsTheNumberTypedOrRefusedByName) {
    CComp& device = Place(16, "Licht");
    CComp& other = Place(19, "Eingang");
    const std::int32_t stored[] = {55, 0, 255};  // the neighbour's value as read in
    for (const std::int32_t before : stored) {
        SCOPED_TRACE(before);
        device.DeleteNeighbourEntries();
        device.SetNeighbour(other.id, before);
        QStringList probes = numbersweep::FixedProbes();
        probes << numbersweep::FinerProbes(QString::number(before));
        std::set<QString> tried;
        for (int i = 0; i < probes.size(); ++i) {
            const QString probe = probes[i];
            if (!tried.insert(probe).second) continue;
            SCOPED_TRACE(probe.toStdString());
            device.neighbourEntries[0]->Rssi = before;
            QString refusal;
            bool opened = false;
            PopupMenu::SetTrackHook(TestState(), [&](const PopupMenu& menu) {
                for (const PopupMenu::Entry& e : menu.Entries()) {
                    if (e.text == "Edit Empfangsqualität...") return e.id;
                }
                return 0;
            });
            const auto ended = std::make_shared<bool>(false);
            std::function<void()> look = [&, ended] {
                if (*ended) return;
                auto* window = qobject_cast<CLinkQualityDlg*>(QApplication::activeModalWidget());
                if (!window) {
                    Soon(look, 2);
                    return;
                }
                opened = true;
                auto* list = window->Control<QTreeWidget>(CLinkQualityDlg::kList);
                list->topLevelItem(0)->setSelected(true);
                auto* field = window->Control<QLineEdit>(CLinkQualityDlg::kEditValue);
                const QString name = QStringLiteral("manuell");  // the button that writes it
                EXPECT_EQ(FieldName(field), name);
                TypeProbe(field, probe);
                window->Control<QPushButton>(CLinkQualityDlg::kSelectedManual)->click();
                if (!ui.MessageIds().empty()) {
                    refusal = QString::fromStdString(ui.calls[0].text);
                    EXPECT_TRUE(numbersweep::Named(refusal, name)) << refusal.toStdString();
                    EXPECT_EQ(field->text(), probe) << "the refusal changed what was typed";
                }
                window->Control<QPushButton>(IDOK)->click();
                if (window->isVisible()) static_cast<QDialog*>(window)->reject();
            };
            Soon(look);
            plan->ShowDeviceMenu(device, QPoint(110, 110));
            *ended = true;
            PopupMenu::SetTrackHook(TestState(), {});
            ASSERT_TRUE(opened) << "\"Edit Empfangsqualität...\" opened no window";
            const std::int32_t now = device.neighbourEntries[0]->Rssi;
            if (!refusal.isEmpty()) {
                EXPECT_EQ(now, before) << "refused but written";
                for (const QString& more : numbersweep::RangeProbes(refusal, 0)) {
                    if (!more.isEmpty() && !probes.contains(more)) probes << more;
                }
                continue;
            }
            const std::optional<std::string> must = numbersweep::MustStore(probe);
            EXPECT_TRUE(must && must == numbersweep::ExactDecimal(QString::number(now)))
                << "written as " << now;
        }
    }
}

// "Anzahl:" of the virtual devices, opened from the plan's own menu: as many devices as typed
// come onto the plan at the point picked, or the count is refused by its name and none come.
TEST_F(WindowCommandSweep, TheCountOfVirtualDevicesIsTheNumberTypedOrRefusedByName) {
    QStringList probes = numbersweep::FixedProbes();
    probes << numbersweep::FinerProbes(QStringLiteral("1"));
    std::set<QString> tried;
    for (int i = 0; i < probes.size(); ++i) {
        const QString probe = probes[i];
        if (!tried.insert(probe).second) continue;
        SCOPED_TRACE(probe.toStdString());
        const std::size_t before = doc->comps.size();
        QString refusal;
        bool opened = false;
        PopupMenu::SetTrackHook(TestState(), [](const PopupMenu& menu) {
            for (const PopupMenu::Entry& e : menu.Entries()) {
                if (e.text == "Virtuelle Geräte einfügen...") return e.id;
            }
            return 0;
        });
        const auto ended = std::make_shared<bool>(false);
        std::function<void()> look = [&, ended] {
            if (*ended) return;
            auto* window = qobject_cast<CVirtualDeviceDbDlg*>(QApplication::activeModalWidget());
            if (!window) {
                if (IsPicking(Modes(TestState()))) {
                    QTest::mouseClick(plan, Qt::LeftButton, {}, QPoint(300, 200));
                    return;
                }
                Soon(look, 2);
                return;
            }
            opened = true;
            auto* field = window->Control<QLineEdit>(CVirtualDeviceDbDlg::kEditCount);
            EXPECT_EQ(FieldName(field), "Anzahl:");
            TypeProbe(field, probe);
            window->Control<QPushButton>(IDOK)->click();
            if (window->isVisible()) {
                EXPECT_FALSE(ui.MessageIds().empty()) << "refused without a word";
                refusal = QString::fromStdString(ui.calls.empty() ? "" : ui.calls[0].text);
                EXPECT_TRUE(numbersweep::Named(refusal, "Anzahl:")) << refusal.toStdString();
                EXPECT_EQ(field->text(), probe) << "the refusal changed what was typed";
                static_cast<QDialog*>(window)->reject();
                return;
            }
            Soon(look, 2);  // the pick of the place
        };
        Soon(look);
        plan->ShowBackgroundMenu(QPoint(300, 200));
        *ended = true;
        PopupMenu::SetTrackHook(TestState(), {});
        ASSERT_TRUE(opened) << "\"Virtuelle Geräte einfügen...\" opened no window";
        const long long added = static_cast<long long>(doc->comps.size() - before);
        if (!refusal.isEmpty()) {
            EXPECT_EQ(added, 0) << "refused but inserted";
            for (const QString& more : numbersweep::RangeProbes(refusal, 0)) {
                if (!more.isEmpty() && !probes.contains(more)) probes << more;
            }
            continue;
        }
        const std::optional<std::string> must = numbersweep::MustStore(probe);
        EXPECT_TRUE(must && must == numbersweep::ExactDecimal(QString::number(added)))
            << "inserted " << added;
        doc->comps.resize(before);
        app->Frame()->View()->UpdateAllViews();
    }
}

}  // namespace

}  // namespace window_command_sweep_test
