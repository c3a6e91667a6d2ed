#pragma once
// The device-value sweep: what a number field takes is what the device gets. A device read in
// from the simulated gateway has its window opened as the user opens it; every number field, in
// every state the window shows it in, gets each probe typed and OK clicked straight away (no Tab
// first). Then "Änderungen laden..." writes the device, the read-in reads its memory back, and the
// window opened again shows exactly the test's own reading of the typed text. Or the window
// refused: by a message naming the field and a range (or the two values beside the typed one)
// that the device holds, which the sweep then types as well, ends and all. A range that names a
// storage type's bounds thus fails at the device.
//
// The probes: past a byte, a word and an unsigned field (300, 70000, -3), between the steps of a
// 100-ms field (150) and of a 10-ms one (15), past 32 and 64 bits, more digits than a float holds
// (12345,6789: a field of whole numbers asks for one), and the ends of every range a refusal names
// with a step and a unit past them.
//
// Accepted probes of several fields go to the device in one load; a field the batch does not give
// back is tried again alone before it fails, so that fields that change each other cannot fail
// one another.

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/qt/NumberFieldSweep.h"
#include "support/qt/RoundTripSweep.h"

namespace devicevalue {

using numbersweep::State;
using Steps = QList<QPointer<QWidget>>;

// Typed into every field before the ends of the ranges its refusals name.
inline const QStringList& Probes() {
    static const QStringList probes = {
        "300",
        "70000",
        "-3",
        "150",
        "15",
        "4294967296",
        "-2147483649",
        "99999999999999999999",
        "-9223372036854775809",
        "12345,6789",
    };
    return probes;
}

// The two values a refusal of a value between the device's steps offers ("Geben Sie bitte 100
// oder 200 ein").
inline std::optional<std::pair<QString, QString>> NamedNeighbours(const QString& message) {
    static const QRegularExpression pair(QStringLiteral("bitte (\\S+) oder (\\S+?)\\.? ein"));
    const QRegularExpressionMatch m = pair.match(message);
    if (!m.hasMatch() || !numbersweep::ExactDecimal(m.captured(1)) ||
        !numbersweep::ExactDecimal(m.captured(2)))
        return std::nullopt;
    return std::make_pair(m.captured(1), m.captured(2));
}

// The range a refusal names, the data exchange's ("zwischen 0 und 255 ein", a float's limit with
// a power of ten) or a window's own ("nur Werte zwischen 0 und 3600 (oder 9999 für unendlich)").
inline std::optional<std::pair<QString, QString>> NamedRange(const QString& message) {
    static const QRegularExpression range(
        QStringLiteral("zwischen (-?\\d+(?:,\\d+)?(?:E[+-]\\d+)?) und "
                       "(-?\\d+(?:,\\d+)?(?:E[+-]\\d+)?)"));
    const QRegularExpressionMatch m = range.match(message);
    if (!m.hasMatch()) return std::nullopt;
    return std::make_pair(m.captured(1), m.captured(2));
}

// What a refusal offers to be typed: a named range's ends with a step and a unit past them, or
// the two values beside the one typed.
inline QStringList OfferedProbes(const QString& message, int places) {
    if (const auto neighbours = NamedNeighbours(message))
        return {neighbours->first, neighbours->second};
    const auto range = NamedRange(message);
    if (!range) return {};
    const auto& [low, high] = *range;
    places = std::max({places, numbersweep::Places(low), numbersweep::Places(high)});
    return {low,
            high,
            numbersweep::Shifted(low, -1, places),
            numbersweep::Shifted(high, 1, places),
            numbersweep::Shifted(low, -1, 0),
            numbersweep::Shifted(high, 1, 0)};
}

// Whether a message is one of the data exchange's own (a number, a range, the values beside it),
// which always says what to type; a window's own message may refuse a pair of fields instead.
inline bool ExchangeMessage(int stringId) {
    return stringId >= 48101 && stringId <= 48107;
}

// Whether a refusal asks for a whole number ("Geben Sie bitte eine ganze Zahl ein."), which a
// field of whole numbers rightly says to a probe with decimals.
inline bool AsksForWholeNumber(int stringId, const QString& probe) {
    return stringId == 48101 && probe.contains(QLatin1Char(','));
}

// One number field of a window: the part that holds it (a page of a sheet), the state that shows
// it and its name there.
struct Field {
    int part = 0;
    State state;
    QString name;
};

// A typed value the window took, to be found in the device.
struct Taken {
    std::size_t field;  // index into the window's fields
    qsizetype place;    // of the field among the window's inputs
    QString typed;
    QString shown;  // what the field showed at OK
};

// How the sweep opens the window it walks and what it does with the device around it.
struct Window {
    std::string what;
    // Opens the window as the user does and runs `act` on its part to walk (the dialog, or a
    // page of a sheet); false when no window came. A sheet's pages are walked one by one, their
    // typed values loaded together.
    std::function<bool(int part, const std::function<void(Dialog&, QWidget&)>& act)> open;
    // What the project keeps of the device (record and marks): a refusal leaves it as it was.
    std::function<std::vector<std::uint8_t>()> stored;
    // Loads what OK marked and reads the device's memory back into the project.
    std::function<void()> loadAndReadBack;
    // Puts the device and the project back to how the walk began.
    std::function<void()> restore;
    int parts = 1;
    std::vector<std::string> partNames;  // of a sheet's pages, for the messages
    // Whether each combo box is walked entry by entry (a data type that shows its own fields);
    // else it is set to its last entry.
    bool everyEntry = false;
    // Optional, for a group window: what the members' own windows show in the field of the name.
    std::function<std::vector<std::optional<QString>>(const QString& name)> members;
};

// The shown "OK" clicked with the mouse: the press takes the focus from the field first.
inline void ClickShownOk(Dialog& window) {
    for (int id : {static_cast<int>(DeviceDialog::kOkOnly), static_cast<int>(IDOK)}) {
        auto* button = window.Control<QAbstractButton>(id);
        if (button && button->isVisibleTo(&window) && button->isEnabled()) {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    }
    ADD_FAILURE() << "no OK to click";
}

class Sweep {
public:
    Sweep(Window window, ScriptedUi& ui) : window_(std::move(window)), ui_(ui) {}

    void Run() {
        SCOPED_TRACE(window_.what);
        if (!Walk()) {
            ADD_FAILURE() << window_.what << ": the window did not open";
            return;
        }
        probes_.assign(fields_.size(), Probes());
        tried_.assign(fields_.size(), {});
        next_.assign(fields_.size(), 0);
        places_.assign(fields_.size(), -1);
        offered_.assign(fields_.size(), {});
        for (const Field& field : fields_) {
            if (window_.members) membersBefore_.push_back(window_.members(field.name));
        }
        for (const std::vector<std::size_t>& batch : Batches()) RunRounds(batch);
    }

    std::size_t FieldCount() const { return fields_.size(); }
    int Loads() const { return loads_; }

private:
    // The window's steps, each combo box as often as the walk needs to show its every entry.
    Steps ControlsOf(QWidget& scope) const {
        Steps controls = numbersweep::ModeControls(scope);
        if (!window_.everyEntry) return controls;
        for (qsizetype i = controls.size() - 1; i >= 0; --i) {
            auto* combo = qobject_cast<QComboBox*>(controls[i]);
            for (int k = 2; combo && k < combo->count(); ++k) controls.insert(i, combo);
        }
        return controls;
    }

    bool Open(int part, const State& state, const std::function<void(Dialog&, QWidget&)>& act) {
        return window_.open(part, [&](Dialog& window, QWidget& scope) {
            const Steps controls = ControlsOf(scope);
            for (int step : state) numbersweep::ApplyStep(scope, controls, step);
            act(window, scope);
        });
    }

    static QWidget* FieldNamed(QWidget& scope, const QString& name) {
        const FieldNames names(scope.window());
        for (QWidget* field : numbersweep::NumberFields(scope)) {
            if (names.Of(field) == name) return field;
        }
        return nullptr;
    }

    // Every state of the window and the fields it shows first. A state in which OK refuses the
    // window as it opened cannot tell a typed value's refusal from its own: its fields are printed
    // as left out.
    bool Walk() {
        for (int part = 0; part < window_.parts; ++part) {
            if (!WalkPart(part)) return false;
        }
        return true;
    }

    bool WalkPart(int part) {
        QList<State> states;
        qsizetype walked = 0;
        std::set<QString> seen;
        std::vector<Field> found;
        const auto collect = [&](const State& state, QWidget& scope) {
            const FieldNames names(scope.window());
            for (QWidget* field : numbersweep::NumberFields(scope)) {
                const QString name = names.Of(field);
                if (seen.insert(name).second) found.push_back({part, state, name});
            }
        };
        const bool opened = Open(part, {}, [&](Dialog&, QWidget& scope) {
            const Steps controls = ControlsOf(scope);
            states = numbersweep::States(controls);
            for (int step = 0; step <= controls.size(); ++step) {
                if (step > 0) numbersweep::ApplyStep(scope, controls, step - 1);
                collect(states[step], scope);
            }
            walked = controls.size() + 1;
        });
        if (!opened) return false;
        for (qsizetype i = walked; i < states.size(); ++i) {
            Open(part, states[i], [&](Dialog&, QWidget& scope) { collect(states[i], scope); });
        }
        for (const Field& field : found) {
            if (RefusesUntouched(part, field.state)) {
                std::cout << "[ LEFT OUT ] " << window_.what << ": " << PartName(part) << "\""
                          << field.name.toStdString()
                          << "\": OK refuses the state that shows it before anything is typed\n";
                continue;
            }
            if (HoldsText(field)) {
                std::cout << "[ TEXT ] " << window_.what << ": " << PartName(part) << "\""
                          << field.name.toStdString() << "\" keeps letters: a text, no number\n";
                continue;
            }
            fields_.push_back(field);
        }
        return true;
    }

    // A field that opens empty holds a text when OK keeps letters typed into it.
    bool HoldsText(const Field& at) {
        bool kept = false;
        Open(at.part, at.state, [&](Dialog& window, QWidget& scope) {
            QWidget* field = FieldNamed(scope, at.name);
            if (!field || !numbersweep::FieldText(field).isEmpty()) return;
            TypeInto(field, QStringLiteral("abcd"));
            ClickOk(window);
            kept = !window.isVisible();
        });
        if (kept) window_.restore();
        return kept;
    }

    bool RefusesUntouched(int part, const State& state) {
        const auto known = refusesUntouched_.find({part, state});
        if (known != refusesUntouched_.end()) return known->second;
        bool refused = false;
        Open(part, state, [&](Dialog& window, QWidget&) {
            ClickOk(window);
            refused = window.isVisible();
        });
        if (!refused) window_.restore();
        refusesUntouched_[{part, state}] = refused;
        return refused;
    }

    // Typed as the user types into a field: into it, over what it shows, and nothing after.
    static void TypeInto(QWidget* field, const QString& probe) {
        field->setFocus();
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(field)) {
            spin->selectAll();
        } else {
            static_cast<QLineEdit*>(field)->selectAll();
        }
        QTest::keyClicks(field, probe);
    }

    static void ClickOk(Dialog& window) { ClickShownOk(window); }

    QStringList Messages() const {
        QStringList messages;
        for (const auto& call : ui_.calls) {
            if (call.kind == "message") messages << QString::fromStdString(call.text);
        }
        return messages;
    }

    std::string PartName(int part) const {
        if (part >= static_cast<int>(window_.partNames.size())) return {};
        return "page \"" + window_.partNames[static_cast<std::size_t>(part)] + "\": ";
    }
    // The field's name as the messages give it: with its page.
    std::string Name(std::size_t f) const {
        return PartName(fields_[f].part) + "\"" + fields_[f].name.toStdString() + "\"";
    }

    int FirstMessageId() const {
        for (const auto& call : ui_.calls) {
            if (call.kind == "message") return call.stringId;
        }
        return 0;
    }

    static int CountNamed(QWidget& scope, const QString& name) {
        int count = 0;
        const FieldNames names(scope.window());
        for (QWidget* input : numbersweep::Inputs(scope)) {
            if (input->isVisibleTo(&scope))
                count += numbersweep::Bare(names.Of(input)) == numbersweep::Bare(name);
        }
        return count;
    }

    // A refusal names the field (or, for a check across a pair, the other field of it, by a name
    // of its own), stores nothing, and offers a range or the values beside the typed one; the
    // offer must not hold what was typed. What it offers is typed next.
    void ExpectRefusal(QWidget& scope, std::size_t f, const QString& probe,
                       const std::vector<std::uint8_t>& before) {
        const std::string what = Name(f) + " <- \"" + probe.toStdString() + "\"";
        const QStringList messages = Messages();
        if (messages.isEmpty()) {
            ADD_FAILURE() << what << ": refused without a word";
            return;
        }
        const QString& message = messages.front();
        const QString named = numbersweep::Bare(message.section(QLatin1Char('\n'), 0, 0));
        EXPECT_TRUE(numbersweep::Named(message, fields_[f].name) || CountNamed(scope, named) == 1)
            << what << ": the refusal names no field of its own: " << message.toStdString();
        EXPECT_EQ(untouched::FirstDifference(before, window_.stored()), "")
            << what << ": refused but stored";
        const auto range = NamedRange(message);
        const auto neighbours = NamedNeighbours(message);
        if (!range && !neighbours && !ExchangeMessage(FirstMessageId())) {
            // A check between fields (a minimum above the maximum) says what the pair needs.
            std::cout << "[ PAIR ] " << window_.what << ": " << what << ": "
                      << message.simplified().toStdString() << "\n";
        } else if (!AsksForWholeNumber(FirstMessageId(), probe)) {
            EXPECT_TRUE(range || neighbours)
                << what << ": the refusal names no range: " << message.toStdString();
        }
        const auto offer = range ? range : neighbours;
        const std::optional<std::string> typed = numbersweep::ExactDecimal(probe);
        // An offer holds for the record it was made on: a range end another field of the round
        // stored since moves the values a switch point takes.
        const auto earlier = offered_[f].find(probe);
        EXPECT_FALSE(earlier != offered_[f].end() && earlier->second == before &&
                     (range || neighbours))
            << what << ": refuses a value an earlier refusal offered: " << message.toStdString();
        if (offer) {
            EXPECT_FALSE(typed && (typed == numbersweep::ExactDecimal(offer->first) ||
                                   typed == numbersweep::ExactDecimal(offer->second)))
                << what << ": refused what it offers: " << message.toStdString();
        }
        const QStringList more = OfferedProbes(message, places_[f]);
        for (qsizetype i = 0; i < more.size(); ++i) {
            if (more[i].isEmpty()) continue;
            // The ends themselves (or the two values beside the typed one) must be taken.
            if (i < 2) offered_[f].insert_or_assign(more[i], before);
            if (!probes_[f].contains(more[i])) probes_[f] << more[i];
        }
    }

    // Types the field's probes in one opening while they are refused; the first one taken ends
    // the opening.
    std::optional<Taken> TypeUntilTaken(std::size_t f, bool hiddenWaits) {
        if (next_[f] >= probes_[f].size()) return std::nullopt;
        std::optional<Taken> taken;
        bool found = true;
        Open(fields_[f].part, fields_[f].state, [&](Dialog& window, QWidget& scope) {
            QWidget* field = FieldNamed(scope, fields_[f].name);
            if (!field) {
                found = false;
                return;
            }
            if (places_[f] < 0) places_[f] = numbersweep::Places(numbersweep::FieldText(field));
            for (; next_[f] < probes_[f].size(); ++next_[f]) {
                const QString probe = probes_[f][next_[f]];
                if (!tried_[f].insert(probe).second) continue;
                ui_.calls.clear();
                TypeInto(field, probe);
                const std::vector<std::uint8_t> before = window_.stored();
                const QString shown = numbersweep::FieldText(field);
                const qsizetype place = numbersweep::Inputs(scope).indexOf(field);
                ClickOk(window);
                if (window.isVisible()) {
                    ExpectRefusal(scope, f, probe, before);
                    continue;
                }
                taken = Taken{f, place, probe, shown};
                ++next_[f];
                return;
            }
        });
        if (!found && !hiddenWaits) {
            ADD_FAILURE() << window_.what << ": " << Name(f) << " not found again";
            next_[f] = probes_[f].size();
        }
        return taken;
    }

    // The fields whose typed values go to the device together: those shown in a window (or any
    // page) as it opens, and those of each state that steps lead to; steps store what they
    // click, so fields of different states would change one another.
    std::vector<std::vector<std::size_t>> Batches() const {
        std::map<std::pair<int, State>, std::vector<std::size_t>> batches;
        for (std::size_t f = 0; f < fields_.size(); ++f) {
            const Field& at = fields_[f];
            batches[at.state.isEmpty() ? std::make_pair(-1, State{})
                                       : std::make_pair(at.part, at.state)]
                .push_back(f);
        }
        std::vector<std::vector<std::size_t>> out;
        for (auto& [key, fields] : batches) out.push_back(std::move(fields));
        return out;
    }

    // Rounds of one value for each field of the batch, loaded together and read back, until
    // every field has had its probes.
    void RunRounds(const std::vector<std::size_t>& batch) {
        bool more = true;
        while (more) {
            std::vector<Taken> round;
            more = false;
            for (const std::size_t f : batch) {
                // A field that values typed before it in the round hid waits for the next.
                const bool hiddenWaits = !round.empty();
                if (const std::optional<Taken> taken = TypeUntilTaken(f, hiddenWaits)) {
                    round.push_back(*taken);
                }
                more = more || next_[f] < probes_[f].size();
            }
            if (round.empty()) break;
            window_.loadAndReadBack();
            ++loads_;
            std::vector<Taken> missed;
            const std::vector<std::optional<QString>> now = ShownAgain(round);
            for (std::size_t i = 0; i < round.size(); ++i) {
                if (!SameNumber(Typed(round[i]), now[i])) missed.push_back(round[i]);
                if (window_.members) ExpectMembersTakeOrKeep(round[i]);
            }
            window_.restore();
            ConfirmAlone(missed);
        }
    }

    // A field the batch did not give back goes alone: its own failure, or none. Once a window
    // has failed a few times alone (or gone alone often), further misses are failures as they
    // stand: the fault is shown, and each lone load costs a read-in.
    void ConfirmAlone(const std::vector<Taken>& missed) {
        constexpr int kLoneTries = 4;
        constexpr int kLoneLoads = 8;
        for (const Taken& taken : missed) {
            if (loneFailures_ >= kLoneTries || loneLoads_ >= kLoneLoads) {
                ExpectShowsTypedBesideOthers(taken);
                continue;
            }
            if (!TypeAlone(taken)) continue;
            window_.loadAndReadBack();
            ++loads_;
            ++loneLoads_;
            if (!ShowsTyped(taken)) ++loneFailures_;
            ExpectShowsTyped(taken);
            window_.restore();
        }
    }

    void ExpectShowsTypedBesideOthers(const Taken& taken) {
        ADD_FAILURE() << window_.what << ": " << Name(taken.field) << " <- \""
                      << taken.typed.toStdString() << "\" (shown \"" << taken.shown.toStdString()
                      << "\" at OK) does not come back from the device beside other values";
    }

    // The typed value alone, the device as the walk began; false when the window refuses it now.
    bool TypeAlone(const Taken& taken) {
        bool accepted = false;
        const Field& at = fields_[taken.field];
        Open(at.part, at.state, [&](Dialog& window, QWidget& scope) {
            QWidget* field = FieldNamed(scope, fields_[taken.field].name);
            if (!field) return;
            ui_.calls.clear();
            TypeInto(field, taken.typed);
            ClickOk(window);
            accepted = !window.isVisible();
        });
        if (!accepted) {
            std::cout << "[ NOTE ] " << window_.what << ": " << Name(taken.field) << " <- \""
                      << taken.typed.toStdString()
                      << "\" was taken beside other values and is refused alone\n";
        }
        return accepted;
    }

    // What each field shows in the window opened again on the device read back, one opening for
    // the fields of a part in one state; empty where the field is gone.
    std::vector<std::optional<QString>> ShownAgain(const std::vector<Taken>& round) {
        std::vector<std::optional<QString>> now(round.size());
        std::map<std::pair<int, State>, std::vector<std::size_t>> openings;
        for (std::size_t i = 0; i < round.size(); ++i) {
            const Field& at = fields_[round[i].field];
            openings[{at.part, at.state}].push_back(i);
        }
        for (const auto& [opening, shown] : openings) {
            Open(opening.first, opening.second, [&](Dialog&, QWidget& scope) {
                const QList<QWidget*> inputs = numbersweep::Inputs(scope);
                for (const std::size_t i : shown) {
                    const qsizetype place = round[i].place;
                    if (place >= 0 && place < inputs.size())
                        now[i] = numbersweep::FieldText(inputs[place]);
                }
            });
        }
        return now;
    }
    std::optional<QString> ShownAgain(const Taken& taken) {
        return ShownAgain(std::vector<Taken>{taken}).front();
    }

    static bool SameNumber(const QString& typed, const std::optional<QString>& now) {
        const std::optional<std::string> must = numbersweep::MustStore(typed);
        return now && must && must == numbersweep::ExactDecimal(*now);
    }

    // What the sweep reads the typed text as: what was typed, or what a field with a length
    // limit let in while typing (the user sees the text stop growing).
    static QString Typed(const Taken& taken) {
        return taken.typed.startsWith(taken.shown) && !taken.shown.isEmpty() ? taken.shown
                                                                             : taken.typed;
    }

    bool ShowsTyped(const Taken& taken) { return SameNumber(Typed(taken), ShownAgain(taken)); }

    void ExpectShowsTyped(const Taken& taken) {
        const std::optional<QString> now = ShownAgain(taken);
        EXPECT_TRUE(SameNumber(Typed(taken), now))
            << window_.what << ": " << Name(taken.field) << " <- \"" << taken.typed.toStdString()
            << "\" (shown \"" << taken.shown.toStdString()
            << "\" at OK) comes back from the device as \""
            << (now ? now->toStdString() : std::string("(no field)")) << "\"";
    }

    // A member of a group gets the typed value exactly, or keeps its own (a field the group
    // leaves to the lead): nothing else.
    void ExpectMembersTakeOrKeep(const Taken& taken) {
        const std::vector<std::optional<QString>> now = window_.members(fields_[taken.field].name);
        const std::vector<std::optional<QString>>& before = membersBefore_[taken.field];
        for (std::size_t i = 0; i < now.size() && i < before.size(); ++i) {
            EXPECT_TRUE(now[i] == before[i] || SameNumber(Typed(taken), now[i]))
                << window_.what << ": member " << i + 1 << ": " << Name(taken.field) << " <- \""
                << taken.typed.toStdString() << "\" comes back from its device as \""
                << now[i].value_or("(no field)").toStdString() << "\", held \""
                << before[i].value_or("(no field)").toStdString() << "\" before";
        }
    }

    Window window_;
    ScriptedUi& ui_;
    std::vector<std::vector<std::optional<QString>>> membersBefore_;
    int loneFailures_ = 0;
    int loneLoads_ = 0;
    int loads_ = 0;
    std::vector<Field> fields_;
    std::vector<QStringList> probes_;
    std::vector<std::set<QString>> tried_;
    std::vector<qsizetype> next_;
    std::vector<int> places_;                 // of each field as it opened
    // The ends its refusals named, with the record each was named on.
    std::vector<std::map<QString, std::vector<std::uint8_t>>> offered_;
    std::map<std::pair<int, State>, bool> refusesUntouched_;
};

}  // namespace devicevalue
