// Every number field of every device settings window, OEM window and sheet, in every state the
// window can show it in, typed into as a user types: letters, digits with a letter, two signs,
// values past the common storage widths, the ends of the field's own range and one past them, and
// a decimal with a comma. Each value is either stored as the field shows it (the window opened
// again shows the same number) or refused by a message that names this field and no other, with
// nothing stored. No two number fields of a window share a name.

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

#include <map>
#include <set>

#include "SheetFixture.h"
#include "app/CommandIds.h"
#include "model/DeviceSettingsRules.h"
#include "platform/Archive.h"
#include "platform/Decimal.h"
#include "tools/TelegramTestDlg.h"
#include "ui/DataExchange.h"
#include "ui/FieldName.h"

namespace number_field_sweep_test {

namespace {

using namespace devdlg;
namespace ds = devicesettings;

constexpr int kLastType = 80;
// The test device's window, the telegram composer, shows other payload fields for each data type.
constexpr int kTelegramComposer = 58;

// What every field gets typed; the field's own range adds its ends and one past them.
const QStringList kFixedProbes = {
    "4294967296", "abc", "12o4",  "+-5",    "1,5",   "-1",         "128",
    "-129",       "256", "32768", "-32769", "65536", "2147483648", "-2147483649",
};

bool IsNumberField(const QWidget* w, const QWidget& window) {
    if (!w->isVisibleTo(&window) || !w->isEnabled()) return false;
    if (qobject_cast<const QAbstractSpinBox*>(w)) return true;
    const auto* line = qobject_cast<const QLineEdit*>(w);
    if (!line || line->isReadOnly()) return false;
    const QObject* owner = line->parent();
    if (qobject_cast<const QAbstractSpinBox*>(owner) || qobject_cast<const QComboBox*>(owner))
        return false;
    double value = 0;
    return ReadDecimal(line->text(), value);
}

QList<QWidget*> NumberFields(QWidget& window) {
    QList<QWidget*> fields;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (IsNumberField(w, window)) fields << w;
    }
    return fields;
}

// The controls that change what a window shows, in a fixed order; a sheet's tab widget stands
// for the step to its next page, after the controls of the page before.
QList<QPointer<QWidget>> ModeControlsIn(QWidget& window) {
    QList<QPointer<QWidget>> controls;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w) ||
            qobject_cast<QComboBox*>(w)) {
            controls << w;
        }
    }
    return controls;
}

QList<QPointer<QWidget>> ModeControls(QWidget& window) {
    auto* tabs = window.findChild<QTabWidget*>();
    if (!tabs) return ModeControlsIn(window);
    QList<QPointer<QWidget>> controls;
    for (int i = 0; i < tabs->count(); ++i) {
        if (i > 0) controls << tabs;
        controls << ModeControlsIn(*tabs->widget(i));
    }
    return controls;
}

void Choose(QComboBox* combo, int index) {
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

// A combo that stands in the walk more than once is walked entry by entry, each entry a state of
// its own.
bool WalksEveryEntry(const QList<QPointer<QWidget>>& controls, int index) {
    return qobject_cast<QComboBox*>(controls[index]) && controls.count(controls[index]) > 1;
}

// The composer's data type: every entry in turn.
void WalkEveryDataType(Dialog& window, QList<QPointer<QWidget>>& controls) {
    auto* combo = window.Control<QComboBox>(CTelegramTestDlg::kDataType);
    const qsizetype at = controls.indexOf(combo);
    for (int i = 2; i < combo->count(); ++i) controls.insert(at, combo);
}

// Step `index` of the walk through a window's states: a tab of a sheet, then every check box and
// radio button clicked, every combo box set to its last entry.
void ApplyStep(QWidget& window, const QList<QPointer<QWidget>>& controls, int index) {
    if (index >= controls.size()) return;
    QWidget* control = controls[index];
    if (auto* tabs = qobject_cast<QTabWidget*>(control)) {
        tabs->setCurrentIndex(tabs->currentIndex() + 1);
        QApplication::processEvents();
        return;
    }
    if (!control || !control->isVisibleTo(&window) || !control->isEnabled()) return;
    if (auto* combo = qobject_cast<QComboBox*>(control);
        combo && WalksEveryEntry(controls, index)) {
        Choose(combo, (combo->currentIndex() + 1) % combo->count());
    } else if (combo) {
        if (combo->count() > 1) Choose(combo, combo->currentIndex() == 0 ? combo->count() - 1 : 0);
    } else {
        static_cast<QAbstractButton*>(control)->click();
    }
    QApplication::processEvents();
}

// The shown "OK" of a device dialog, or a sheet's.
void PressOk(Dialog& window) {
    auto* ok = window.Control<QAbstractButton>(DeviceDialog::kOkOnly);
    if (!ok || !ok->isVisible()) ok = window.Control<QAbstractButton>(IDOK);
    ok->click();
}

QString Bare(QString name) {
    if (name.endsWith(QLatin1Char(':'))) name.chop(1);
    return name.trimmed();
}

QString FieldText(const QWidget* field) {
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(field)) return spin->text();
    return static_cast<const QLineEdit*>(field)->text();
}

// The range a refusal names ("zwischen 0 und 255"), as typed values one past each end and the
// ends themselves.
QStringList RangeProbes(const QString& message) {
    static const QRegularExpression range(QStringLiteral("zwischen (\\S+) und (\\S+?)\\.? ein"));
    const QRegularExpressionMatch m = range.match(message);
    double low = 0, high = 0;
    if (!m.hasMatch() || !ReadDecimal(m.captured(1), low) || !ReadDecimal(m.captured(2), high))
        return {};
    auto text = [](double v) { return QString::fromStdString(DecimalText(v)); };
    return {text(low - 1), text(high + 1), text(low), text(high)};
}

struct Window {
    int type;
    bool oem;
};

class NumberFieldSweep : public SheetFixture, public ::testing::WithParamInterface<int> {
protected:
    std::vector<std::uint8_t> Stored() const {
        CArchive ar;
        ar.fileVersion = CZinkoDoc::kFileVersion;
        const CComp* comp = doc->FindCompById(compId_);
        if (comp) const_cast<CComp*>(comp)->Serialize(ar);
        std::vector<std::uint8_t> bytes = ar.Bytes();
        const std::uint32_t mask = comp ? comp->pendingMask : 0;
        bytes.insert(bytes.end(), reinterpret_cast<const std::uint8_t*>(&mask),
                     reinterpret_cast<const std::uint8_t*>(&mask) + sizeof mask);
        return bytes;
    }

    // Opens the window as the plan does, brings it into state `steps` and runs `act` on it.
    void Open(int steps, const std::function<void(Dialog&, const QList<QPointer<QWidget>>&)>& act) {
        CComp* comp = doc->FindCompById(compId_);
        ASSERT_NE(comp, nullptr);
        bool opened = false;
        std::function<void()> look = [&] {
            auto* window = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            if (!window) {
                Soon(look, 2);
                return;
            }
            opened = true;
            QList<QPointer<QWidget>> controls = ModeControls(*window);
            if (window_.type == kTelegramComposer) WalkEveryDataType(*window, controls);
            for (int i = 0; i < steps; ++i) ApplyStep(*window, controls, i);
            act(*window, controls);
            if (window->isVisible()) static_cast<QDialog*>(window)->reject();
        };
        Soon(look);
        if (window_.oem) {
            plan->OpenDeviceOemSettings(*comp);
        } else {
            plan->OpenDeviceSettings(*comp);
        }
        ASSERT_TRUE(opened);
    }

    QWidget* FieldNamed(Dialog& window, const QString& name) {
        for (QWidget* field : NumberFields(window)) {
            if (FieldName(field) == name) return field;
        }
        return nullptr;
    }

    // The first walk: every state's number fields, their names unique within the window. A field
    // that an entry of a combo walked entry by entry shows is probed again in each such entry.
    std::vector<QStringList> WalkNames() {
        std::vector<QStringList> namesByStep;
        Open(0, [&](Dialog& window, const QList<QPointer<QWidget>>& controls) {
            std::map<QString, const QWidget*> owners;
            std::set<QString> seen, beforeEntries;
            bool inEntries = false;
            for (int step = 0; step <= controls.size(); ++step) {
                if (step > 0) ApplyStep(window, controls, step - 1);
                const bool entry = step > 0 && WalksEveryEntry(controls, step - 1);
                if (entry && !inEntries) beforeEntries = seen;
                inEntries = entry;
                QStringList fresh;
                for (QWidget* field : NumberFields(window)) {
                    const QString name = FieldName(field);
                    // A name of its own, not a unit nor the rest of another field's caption.
                    EXPECT_TRUE(!name.isEmpty() && name.front().isLetter())
                        << field->objectName().toStdString() << " named " << name.toStdString();
                    auto [it, added] = owners.emplace(name, field);
                    EXPECT_EQ(it->second, field) << "two fields named " << name.toStdString();
                    if (seen.insert(name).second || (entry && !beforeEntries.count(name)))
                        fresh << name;
                }
                namesByStep.push_back(fresh);
            }
        });
        return namesByStep;
    }

    // The message's first line names the field, and no other.
    static void ExpectNamed(const QString& message, const QString& name) {
        const QString heading = message.section(QLatin1Char('\n'), 0, 0);
        EXPECT_EQ(Bare(heading).toStdString(), Bare(name).toStdString())
            << "message: " << message.toStdString();
    }

    // Types the probes into the field, one after the other, in one opening of the window while
    // they are refused; an accepted one ends the opening and is checked in the next.
    void ProbeField(int step, const QString& name) {
        QStringList probes = kFixedProbes;
        std::set<QString> tried;
        int next = 0;
        while (next < probes.size()) {
            QString accepted, shown;
            qsizetype place = -1;  // of the field among the window's widgets
            bool found = true;
            Open(step, [&](Dialog& window, const QList<QPointer<QWidget>>&) {
                QWidget* field = FieldNamed(window, name);
                if (!field) {
                    found = false;
                    return;
                }
                for (; next < probes.size(); ++next) {
                    const QString probe = probes[next];
                    if (!tried.insert(probe).second) continue;
                    const std::vector<std::uint8_t> before = Stored();
                    field->setFocus();
                    if (auto* spin = qobject_cast<QAbstractSpinBox*>(field)) {
                        spin->selectAll();
                    } else {
                        static_cast<QLineEdit*>(field)->selectAll();
                    }
                    QTest::keyClicks(field, probe);
                    QTest::keyClick(field, Qt::Key_Tab);
                    const QString seen = FieldText(field);
                    const qsizetype fieldPlace = window.findChildren<QWidget*>().indexOf(field);
                    ui.calls.clear();
                    PressOk(window);
                    const std::string what =
                        (name + " <- " + probe + " shown " + seen).toStdString();
                    if (window.isVisible()) {
                        QString message;
                        for (const auto& call : ui.calls) {
                            if (call.kind == "message")
                                message += QString::fromStdString(call.text);
                        }
                        EXPECT_FALSE(message.isEmpty()) << what << ": refused without a word";
                        ExpectNamed(message, name);
                        EXPECT_EQ(Stored(), before) << what << ": refused but stored";
                        for (const QString& more : RangeProbes(message)) {
                            if (!probes.contains(more)) probes << more;
                        }
                        continue;
                    }
                    accepted = probe;
                    shown = seen;
                    place = fieldPlace;
                    ++next;
                    return;
                }
            });
            if (!found) {
                ADD_FAILURE() << name.toStdString() << " not found again";
                return;
            }
            if (accepted.isEmpty()) return;
            double typed = 0;
            EXPECT_TRUE(ReadDecimal(shown, typed))
                << name.toStdString() << " <- " << accepted.toStdString() << " taken as "
                << shown.toStdString();
            // The window opened again shows the field where it was (the steps to its state may
            // lead elsewhere now that OK has stored them).
            Open(step, [&](Dialog& window, const QList<QPointer<QWidget>>&) {
                const QList<QWidget*> widgets = window.findChildren<QWidget*>();
                QWidget* field = place >= 0 && place < widgets.size() ? widgets[place] : nullptr;
                if (!field ||
                    (!qobject_cast<QLineEdit*>(field) && !qobject_cast<QAbstractSpinBox*>(field))) {
                    ADD_FAILURE() << name.toStdString() << " gone after " << accepted.toStdString();
                    return;
                }
                double stored = 0;
                const QString now = FieldText(field);
                EXPECT_FALSE(now.contains(QLatin1Char('.'))) << "shown with a point: " << now.toStdString();
                EXPECT_TRUE(ReadDecimal(now, stored) && stored == typed)
                    << name.toStdString() << " <- " << accepted.toStdString() << " shown "
                    << shown.toStdString() << ", stored as " << now.toStdString();
            });
            doc->FindCompById(compId_)->CopyFrom(*original_, true);
        }
    }

    void Sweep(int type, bool oem) {
        window_ = {type, oem};
        CComp& comp = Place(type, "Gerät");
        comp.swMajor = 200;
        comp.AppendSensorEntry(buttonId_, 0, 0);
        compId_ = comp.id;
        original_ = std::make_unique<CComp>(comp);  // what each accepted value is taken back to
        const std::vector<QStringList> namesByStep = WalkNames();
        for (int step = 0; step < static_cast<int>(namesByStep.size()); ++step) {
            for (const QString& name : namesByStep[step]) {
                SCOPED_TRACE(name.toStdString());
                ProbeField(step, name);
            }
        }
    }

    void SetUp() override {
        SheetFixture::SetUp();
        buttonId_ = Place(2, "Taster").id;
    }

    Window window_{};
    std::uint32_t compId_ = 0;
    std::unique_ptr<CComp> original_;
    std::uint32_t buttonId_ = 0;
};

TEST_P(NumberFieldSweep, EveryNumberFieldTakesExactlyOrRefusesByName) {
    const int type = GetParam();
    for (bool oem : {false, true}) {
        const ds::SettingsRule* rule = ds::SettingsRuleOf(type);
        const bool dialog = oem ? ds::OemRuleOf(type) != nullptr
                                : rule && (rule->form == ds::SettingsForm::Dialog ||
                                           rule->form == ds::SettingsForm::DataPointView ||
                                           rule->form == ds::SettingsForm::DisplayRemoteSheet ||
                                           rule->form == ds::SettingsForm::MeterSheet ||
                                           rule->form == ds::SettingsForm::HeatingSheet);
        if (!dialog || type == 26 || type == 67) continue;
        SCOPED_TRACE(QString("%1 %2").arg(type).arg(oem ? "OEM" : "settings").toStdString());
        Sweep(type, oem);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryType, NumberFieldSweep, ::testing::Range(0, kLastType + 1));

}  // namespace

}  // namespace number_field_sweep_test
