#pragma once
// The number-field sweep: every number field of a window, in every state the window can show it
// in, typed into as a user types: letters, digits with a letter, two signs, values past the common
// storage widths, the ends of the field's own range and one past them, and a decimal with a comma.
// Each value is either stored as the field shows it (the window opened again shows the same
// number, with a comma for a decimal) or refused by a message whose first line names this field
// and no other, with nothing stored. No two number fields of a window share a name.
//
// A sweep is given how to open its window: as the user opens it, in its starting state, with the
// part of it to sweep (the whole dialog, or one page of a sheet); the sweep walks the states of
// that part by its check boxes, radio buttons and combo boxes (and a sheet's tabs).

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DeviceDialogFixture.h"
#include "UntouchedSweep.h"
#include "platform/Decimal.h"
#include "ui/DataExchange.h"
#include "ui/FieldName.h"

namespace numbersweep {

// What every field gets typed; the field's own range adds its ends and one past them.
inline const QStringList& FixedProbes() {
    static const QStringList probes = {
        "4294967296", "abc", "12o4",  "+-5",    "1,5",   "-1",         "128",
        "-129",       "256", "32768", "-32769", "65536", "2147483648", "-2147483649",
    };
    return probes;
}

inline bool IsNumberField(const QWidget* w, const QWidget& window) {
    if (!w->isVisibleTo(&window) || !w->isEnabled()) return false;
    // A time or date is picked part by part, never read as a number.
    if (qobject_cast<const QDateTimeEdit*>(w)) return false;
    if (qobject_cast<const QAbstractSpinBox*>(w)) return true;
    const auto* line = qobject_cast<const QLineEdit*>(w);
    if (!line || line->isReadOnly()) return false;
    const QObject* owner = line->parent();
    if (qobject_cast<const QAbstractSpinBox*>(owner) || qobject_cast<const QComboBox*>(owner))
        return false;
    double value = 0;
    return ReadDecimal(line->text(), value);
}

inline QList<QWidget*> NumberFields(QWidget& window) {
    QList<QWidget*> fields;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (IsNumberField(w, window)) fields << w;
    }
    return fields;
}

// The controls that change what a window shows, in a fixed order; a sheet's tab widget stands
// for the step to its next page, after the controls of the page before.
inline QList<QPointer<QWidget>> ModeControlsIn(QWidget& window) {
    QList<QPointer<QWidget>> controls;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w) ||
            qobject_cast<QComboBox*>(w)) {
            controls << w;
        }
    }
    return controls;
}

inline QList<QPointer<QWidget>> ModeControls(QWidget& window) {
    auto* tabs = window.findChild<QTabWidget*>();
    if (!tabs) return ModeControlsIn(window);
    QList<QPointer<QWidget>> controls;
    for (int i = 0; i < tabs->count(); ++i) {
        if (i > 0) controls << tabs;
        controls << ModeControlsIn(*tabs->widget(i));
    }
    return controls;
}

// A combo that stands in the walk more than once is walked entry by entry, each entry a state of
// its own.
inline bool WalksEveryEntry(const QList<QPointer<QWidget>>& controls, int index) {
    return qobject_cast<QComboBox*>(controls[index]) && controls.count(controls[index]) > 1;
}

inline void Choose(QComboBox* combo, int index) {
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

// Step `index` of the walk through a window's states: a tab of a sheet, then every check box and
// radio button clicked, every combo box set to its last entry (or, walked entry by entry, to its
// next).
inline void ApplyStep(QWidget& window, const QList<QPointer<QWidget>>& controls, int index) {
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
inline void PressOk(Dialog& window) {
    auto* ok = window.Control<QAbstractButton>(DeviceDialog::kOkOnly);
    if (!ok || !ok->isVisible()) ok = window.Control<QAbstractButton>(IDOK);
    ok->click();
}

inline QString Bare(QString name) {
    if (name.endsWith(QLatin1Char(':'))) name.chop(1);
    return name.trimmed();
}

// Every edit and spin box of the window, in a fixed order: a field's place among them finds it
// again in the next opening (other children, such as a combo box's list, come and go).
inline QList<QWidget*> Inputs(QWidget& window) {
    QList<QWidget*> inputs;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w)) inputs << w;
    }
    return inputs;
}

inline QString FieldText(const QWidget* field) {
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(field)) return spin->text();
    return static_cast<const QLineEdit*>(field)->text();
}

// The range a refusal names ("zwischen 0 und 255"), as typed values one past each end and the
// ends themselves.
inline QStringList RangeProbes(const QString& message) {
    static const QRegularExpression range(QStringLiteral("zwischen (\\S+) und (\\S+?)\\.? ein"));
    const QRegularExpressionMatch m = range.match(message);
    double low = 0, high = 0;
    if (!m.hasMatch() || !ReadDecimal(m.captured(1), low) || !ReadDecimal(m.captured(2), high))
        return {};
    auto text = [](double v) { return QString::fromStdString(DecimalText(v)); };
    return {text(low - 1), text(high + 1), text(low), text(high)};
}

// The message's first line names the field, and no other.
inline void ExpectNamed(const QString& message, const QString& name) {
    const QString heading = message.section(QLatin1Char('\n'), 0, 0);
    EXPECT_EQ(Bare(heading).toStdString(), Bare(name).toStdString())
        << "message: " << message.toStdString();
}

// The window being swept, as its test opens it.
struct Target {
    // `scope` is what the sweep walks: the window itself or the shown page of a sheet.
    using Act = std::function<void(Dialog& window, QWidget& scope)>;
    // Opens the window as the user does, runs `act` on it once it is up and closes it unless
    // `act` did (the sweep's OK).
    std::function<void(const Act&)> open;
    // The component's stored state, compared before and after a refused value.
    std::function<std::vector<std::uint8_t>()> stored;
    // Takes the component back to where the sweep started, after a value was accepted.
    std::function<void()> restore;
    // Optional: adds steps to the walk, such as a combo walked entry by entry (standing in the
    // walk once per entry).
    std::function<void(Dialog& window, QList<QPointer<QWidget>>& steps)> widenWalk;
};

class Sweeper {
public:
    using Steps = QList<QPointer<QWidget>>;
    using Act = std::function<void(Dialog&, QWidget&, const Steps&)>;

    Sweeper(Target target, ScriptedUi& ui) : target_(std::move(target)), ui_(ui) {}

    // Walks every state, checks the names and types the probes into every field.
    void Run() {
        const std::vector<QStringList> namesByStep = WalkNames();
        for (int step = 0; step < static_cast<int>(namesByStep.size()); ++step) {
            for (const QString& name : namesByStep[step]) {
                SCOPED_TRACE(name.toStdString());
                ProbeField(step, name);
            }
        }
    }

private:
    // Opens the window, brings it into state `steps` and runs `act` on it.
    void Open(int steps, const Act& act) {
        target_.open([&](Dialog& window, QWidget& scope) {
            Steps controls = ModeControls(scope);
            if (target_.widenWalk) target_.widenWalk(window, controls);
            for (int i = 0; i < steps; ++i) ApplyStep(scope, controls, i);
            act(window, scope, controls);
        });
    }

    static QWidget* FieldNamed(QWidget& scope, const QString& name) {
        for (QWidget* field : NumberFields(scope)) {
            if (FieldName(field) == name) return field;
        }
        return nullptr;
    }

    // The first walk: every state's number fields, their names unique within the window. A field
    // that an entry of a combo walked entry by entry shows is probed again in each such entry.
    std::vector<QStringList> WalkNames() {
        std::vector<QStringList> namesByStep;
        Open(0, [&](Dialog&, QWidget& scope, const Steps& controls) {
            std::map<QString, const QWidget*> owners;
            std::set<QString> seen, beforeEntries;
            bool inEntries = false;
            for (int step = 0; step <= controls.size(); ++step) {
                if (step > 0) ApplyStep(scope, controls, step - 1);
                const bool entry = step > 0 && WalksEveryEntry(controls, step - 1);
                if (entry && !inEntries) beforeEntries = seen;
                inEntries = entry;
                QStringList fresh;
                for (QWidget* field : NumberFields(scope)) {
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

    static void TypeInto(QWidget* field, const QString& probe) {
        field->setFocus();
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(field)) {
            spin->selectAll();
        } else {
            static_cast<QLineEdit*>(field)->selectAll();
        }
        QTest::keyClicks(field, probe);
        QTest::keyClick(field, Qt::Key_Tab);
    }

    QString Messages() const {
        QString message;
        for (const auto& call : ui_.calls) {
            if (call.kind == "message") message += QString::fromStdString(call.text);
        }
        return message;
    }

    // Types the probes into the field, one after the other, in one opening of the window while
    // they are refused; an accepted one ends the opening and is checked in the next.
    void ProbeField(int step, const QString& name) {
        QStringList probes = FixedProbes();
        std::set<QString> tried;
        int next = 0;
        while (next < probes.size()) {
            QString accepted, shown;
            qsizetype place = -1;  // of the field among the window's inputs
            bool found = true;
            Open(step, [&](Dialog& window, QWidget& scope, const Steps&) {
                QWidget* field = FieldNamed(scope, name);
                if (!field) {
                    found = false;
                    return;
                }
                for (; next < probes.size(); ++next) {
                    const QString probe = probes[next];
                    if (!tried.insert(probe).second) continue;
                    TypeInto(field, probe);
                    // What typing marks at once (an element's changed word) is no stored value:
                    // the refusal is measured from the press of OK.
                    const std::vector<std::uint8_t> before = target_.stored();
                    const QString seen = FieldText(field);
                    const qsizetype fieldPlace = Inputs(scope).indexOf(field);
                    ui_.calls.clear();
                    PressOk(window);
                    const std::string what =
                        (name + " <- " + probe + " shown " + seen).toStdString();
                    if (window.isVisible()) {
                        const QString message = Messages();
                        EXPECT_FALSE(message.isEmpty()) << what << ": refused without a word";
                        ExpectNamed(message, name);
                        EXPECT_EQ(untouched::FirstDifference(before, target_.stored()), "")
                            << what << ": refused but stored";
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
            ExpectShownAgain(step, place, name, accepted, shown);
            target_.restore();
        }
    }

    // The window opened again shows the field where it was (the steps to its state may lead
    // elsewhere now that OK has stored them) with the value it showed when it was accepted.
    void ExpectShownAgain(int step, qsizetype place, const QString& name, const QString& accepted,
                          const QString& shown) {
        double typed = 0;
        // A field showing a text that is no number holds a text (a passkey of digits or letters):
        // it is stored exactly when it comes back as it was typed.
        const bool text = !ReadDecimal(shown, typed);
        EXPECT_TRUE(!text || shown == accepted)
            << name.toStdString() << " <- " << accepted.toStdString() << " taken as "
            << shown.toStdString();
        Open(step, [&](Dialog&, QWidget& scope, const Steps&) {
            const QList<QWidget*> inputs = Inputs(scope);
            QWidget* field = place >= 0 && place < inputs.size() ? inputs[place] : nullptr;
            if (!field) {
                ADD_FAILURE() << name.toStdString() << " gone after " << accepted.toStdString();
                return;
            }
            double stored = 0;
            const QString now = FieldText(field);
            if (text) {
                EXPECT_EQ(now.toStdString(), shown.toStdString()) << name.toStdString();
                return;
            }
            EXPECT_FALSE(now.contains(QLatin1Char('.')))
                << "shown with a point: " << now.toStdString();
            EXPECT_TRUE(ReadDecimal(now, stored) && stored == typed)
                << name.toStdString() << " <- " << accepted.toStdString() << " shown "
                << shown.toStdString() << ", stored as " << now.toStdString();
        });
    }

    Target target_;
    ScriptedUi& ui_;
};

}  // namespace numbersweep
