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

#include <cctype>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/Comp.h"
#include "model/ZinkoDoc.h"
#include "platform/Archive.h"
#include "platform/Decimal.h"
#include "support/qt/DeviceDialogFixture.h"
#include "support/qt/UntouchedSweep.h"
#include "ui/DataExchange.h"
#include "ui/FieldName.h"
#include "ui/PropertySheet.h"

namespace numbersweep {

// The component as the project file keeps it, followed by its load marks: what a refused value
// must leave as it was (empty for a component that is gone).
inline std::vector<std::uint8_t> RecordAndMarks(CComp* comp) {
    if (!comp) return {};
    CArchive ar;
    ar.fileVersion = CZinkoDoc::kFileVersion;
    comp->Serialize(ar);
    std::vector<std::uint8_t> bytes = ar.Bytes();
    const std::uint32_t mask = comp->pendingMask;
    bytes.insert(bytes.end(), reinterpret_cast<const std::uint8_t*>(&mask),
                 reinterpret_cast<const std::uint8_t*>(&mask) + sizeof mask);
    return bytes;
}

// What every field gets typed: letters, a letter among digits, two signs, a leading minus,
// values past the common storage widths, a point before three digits (a German thousands point),
// an exponent, nothing, no number and a text longer than any field keeps. The field's own range
// adds its ends, a step past them and one past them; its value adds digits finer than it shows.
inline const QStringList& FixedProbes() {
    static const QStringList probes = {
        "4294967296", "abc",   "12o4",       "+-5",         "1,5",
        "-1",         "128",   "-129",       "256",         "32768",
        "-32769",     "65536", "2147483648", "-2147483649", "1.000",
        "1e3",        "",      "NaN",        "-5",          "123456789012345678901234567890",
    };
    return probes;
}

// A probe just past a common storage width (a byte, 16, 32 bits, signed or not).
inline bool PastAWidth(const QString& probe) {
    static const QStringList widths = {"128",   "-129",       "256",         "32768",     "-32769",
                                       "65536", "2147483648", "-2147483649", "4294967296"};
    return widths.contains(probe);
}

// --- the test's own reading of what was typed ----------------------------------------------------

// A decimal read exactly, as digits and a power of ten: "-21,5" is -215e-1, "1e3" is 1e3, and
// "0,50" and "0,5" are the same. Compared as text, so no rounding of the program's can hide in it.
inline std::optional<std::string> ExactDecimal(const QString& typed, bool pointThousands = false) {
    const std::string s = typed.trimmed().toStdString();
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    std::string whole, fraction;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) whole += s[i++];
    char separator = 0;
    if (i < s.size() && (s[i] == ',' || s[i] == '.')) {
        separator = s[i++];
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) fraction += s[i++];
    }
    if (whole.empty() && fraction.empty()) return std::nullopt;
    long exponent = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool down = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) down = s[i++] == '-';
        std::string power;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) power += s[i++];
        if (power.empty() || power.size() > 4) return std::nullopt;
        exponent = std::stol(power) * (down ? -1 : 1);
    } else if (pointThousands && separator == '.' && !whole.empty() && fraction.size() == 3) {
        // "1.000" as a German user means it: one thousand.
        whole += fraction;
        fraction.clear();
    }
    if (i != s.size()) return std::nullopt;
    std::string digits = whole + fraction;
    exponent -= static_cast<long>(fraction.size());
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
    if (digits.empty()) return std::string("0e0");
    while (digits.back() == '0') {
        digits.pop_back();
        ++exponent;
    }
    return (negative ? "-" : "") + digits + "e" + std::to_string(exponent);
}

// What a field may store for a typed text: its exact value; nothing for what is no number, nor
// for a point before exactly three digits ("1.000"): a German user means a thousand by it, a
// decimal reading would mean one, so it is refused.
inline std::optional<std::string> MustStore(const QString& typed) {
    if (ExactDecimal(typed) != ExactDecimal(typed, true)) return std::nullopt;
    return ExactDecimal(typed);
}

// A whole number as the test reads what was typed; nothing for a fraction, for no number, or for
// one of more than twelve digits.
inline std::optional<long long> WholeNumber(const QString& typed) {
    const std::optional<std::string> exact = MustStore(typed);
    if (!exact) return std::nullopt;
    const std::size_t e = exact->find('e');
    const int power = std::stoi(exact->substr(e + 1));
    if (power < 0 || e > 12 || power > 12) return std::nullopt;
    long long value = std::stoll(exact->substr(0, e));
    for (int i = 0; i < power; ++i) value *= 10;
    return value;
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
    // A field that opens empty is typed into as well; one that opens with a text holds a text.
    return line->text().trimmed().isEmpty() || ExactDecimal(line->text()).has_value();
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
    // A sheet builds a page as it is first shown: the walk knows every page's controls before.
    if (auto* sheet = qobject_cast<PropertySheet*>(&window)) sheet->BuildEveryPage();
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
    if (!ok) {
        ADD_FAILURE() << window.objectName().toStdString() << " has no OK";
        static_cast<QDialog&>(window).reject();
        return;
    }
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

// The range a refusal names ("zwischen 0 und 255"), its ends as typed; empty for another message.
inline std::optional<std::pair<QString, QString>> NamedRange(const QString& message) {
    static const QRegularExpression range(QStringLiteral("zwischen (\\S+) und (\\S+?)\\.? ein"));
    const QRegularExpressionMatch m = range.match(message);
    if (!m.hasMatch() || !ExactDecimal(m.captured(1)) || !ExactDecimal(m.captured(2)))
        return std::nullopt;
    return std::make_pair(m.captured(1), m.captured(2));
}

// The decimal places a number is written with ("21,5": 1).
inline int Places(const QString& number) {
    const qsizetype comma = number.indexOf(QRegularExpression(QStringLiteral("[,.]")));
    return comma < 0 ? 0 : static_cast<int>(number.size() - comma - 1);
}

// `number` moved by `steps` units of its last place at `places` ("25,5", -1, 1: "25,4"), written
// with a comma. Exact: the digits are counted, not computed in binary.
inline QString Shifted(const QString& number, long long steps, int places) {
    const std::optional<std::string> exact = ExactDecimal(number);
    if (!exact) return {};
    const std::size_t e = exact->find('e');
    long exponent = std::stol(exact->substr(e + 1));
    // Past what the sweep counts exactly in 64 bits.
    const long width = static_cast<long>(e) - (exact->front() == '-');
    if (width + std::max(0L, exponent + places) > 17) return {};
    long long mantissa = std::stoll(exact->substr(0, e));
    for (; exponent > -places; --exponent) mantissa *= 10;
    for (; exponent < -places; ++exponent) {
        if (mantissa % 10 != 0) return {};
        mantissa /= 10;
    }
    mantissa += steps;
    const bool negative = mantissa < 0;
    QString digits = QString::number(negative ? -mantissa : mantissa);
    if (places > 0) {
        digits = digits.rightJustified(places + 1, QLatin1Char('0'));
        digits.insert(digits.size() - places, QLatin1Char(','));
    }
    return (negative ? QStringLiteral("-") : QString()) + digits;
}

// A refusal's range, typed: its ends, a step of the field past them and a unit past them.
inline QStringList RangeProbes(const QString& message, int places) {
    const auto range = NamedRange(message);
    if (!range) return {};
    const auto& [low, high] = *range;
    places = std::max({places, Places(low), Places(high)});
    return {low,
            high,
            Shifted(low, -1, places),
            Shifted(high, 1, places),
            Shifted(low, -1, 0),
            Shifted(high, 1, 0)};
}

// Values finer than the field shows its value: a digit one, two and three places behind its
// last one, and one far behind.
inline QStringList FinerProbes(const QString& shown) {
    const QString base = ExactDecimal(shown) ? shown.trimmed() : QStringLiteral("1");
    QString stem = base;
    if (Places(base) == 0) stem += QLatin1Char(',');
    stem.replace(QLatin1Char('.'), QLatin1Char(','));
    return {stem + "1", stem + "01", stem + "001", stem + "0000001"};
}

// The message's first line names the field, and no other.
inline bool Named(const QString& message, const QString& name) {
    return Bare(message.section(QLatin1Char('\n'), 0, 0)) == Bare(name);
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
    // Optional: whether the window keeps what the field takes; a calculator's input feeds its
    // command and is not kept. A field not kept is still typed into and must refuse by name.
    std::function<bool(const QWidget& field)> kept;
};

// A state of the window: the steps of the walk taken, in order.
using State = QList<int>;

// The states the walk visits: every control after the ones before it, then every control alone
// (with the tabs and entries that lead to it).
inline QList<State> States(const QList<QPointer<QWidget>>& controls) {
    QList<State> states;
    for (int n = 0; n <= controls.size(); ++n) {
        State state;
        for (int i = 0; i < n; ++i) state << i;
        states << state;
    }
    for (int k = 1; k < controls.size(); ++k) {
        if (qobject_cast<QTabWidget*>(controls[k])) continue;
        State alone;
        for (int i = 0; i < k; ++i) {
            if (qobject_cast<QTabWidget*>(controls[i]) || controls[i] == controls[k]) alone << i;
        }
        alone << k;
        if (alone.size() < k + 1) states << alone;
    }
    return states;
}

class Sweeper {
public:
    using Steps = QList<QPointer<QWidget>>;
    using Act = std::function<void(Dialog&, QWidget&, const Steps&)>;

    // `everyWidth`: the probes past the common storage widths as well; a window swept again in
    // another stored set may leave them to its first sweep (they test the field, not the set).
    Sweeper(Target target, ScriptedUi& ui, bool everyWidth = true)
        : target_(std::move(target)), ui_(ui), everyWidth_(everyWidth) {}

    // Probes only the fields of the names it takes (rows of like fields by their first).
    Sweeper& ProbeOnly(std::function<bool(const QString& name)> probed) {
        probeOnly_ = std::move(probed);
        return *this;
    }

    // The window leaves every typed text in its field until a message says otherwise: one that
    // applies what is typed as it comes may not set it back unseen.
    Sweeper& KeepsTypedText() {
        keepsTypedText_ = true;
        return *this;
    }

    // `word` tells what a state does to a field's range beyond its decimals (a data type that
    // narrows a count); the field is probed again in the first state of each of its words.
    Sweeper& ProbeAgainPer(std::function<QString(QWidget& scope, const QWidget& field)> word) {
        rangeWord_ = std::move(word);
        return *this;
    }

    // Walks every state, checks the names and types the probes into every field.
    void Run() {
        for (const auto& [state, names] : WalkNames()) {
            for (const QString& name : names) {
                if (probeOnly_ && !probeOnly_(name)) continue;
                SCOPED_TRACE(name.toStdString());
                ProbeField(state, name);
            }
        }
    }

private:
    // Opens the window, brings it into `state` and runs `act` on it.
    void Open(const State& state, const Act& act) {
        target_.open([&](Dialog& window, QWidget& scope) {
            Steps controls = ModeControls(scope);
            if (target_.widenWalk) target_.widenWalk(window, controls);
            for (int step : state) ApplyStep(scope, controls, step);
            act(window, scope, controls);
        });
    }

    static QWidget* FieldNamed(QWidget& scope, const QString& name) {
        const FieldNames names(scope.window());
        for (QWidget* field : NumberFields(scope)) {
            if (names.Of(field) == name) return field;
        }
        return nullptr;
    }

    // The fields of a state that no state before showed with as many decimals (or empty), their
    // names unique within the window.
    QStringList FreshFields(QWidget& scope, std::map<QString, const QWidget*>& owners) {
        QStringList fresh;
        const FieldNames names(scope.window());
        for (QWidget* field : NumberFields(scope)) {
            const QString name = names.Of(field);
            // A name of its own, not a unit nor the rest of another field's caption.
            EXPECT_TRUE(!name.isEmpty() && name.front().isLetter())
                << field->objectName().toStdString() << " named " << name.toStdString();
            auto [it, added] = owners.emplace(name, field);
            EXPECT_EQ(it->second, field) << "two fields named " << name.toStdString();
            const QString text = FieldText(field);
            const QString scale =
                text.isEmpty() ? QStringLiteral("-") : QString::number(Places(text));
            const QString word = rangeWord_ ? rangeWord_(scope, *field) : QString();
            if (probed_.insert(name + QChar(0) + scale + QChar(0) + word).second) fresh << name;
        }
        return fresh;
    }

    // The first walk: every state's fields. A field is probed in the first state that shows it,
    // and again in each state that shows it with other decimals (a mode that changes its scale)
    // or under another range word.
    std::vector<std::pair<State, QStringList>> WalkNames() {
        std::vector<std::pair<State, QStringList>> walk;
        QList<State> states;
        Open({}, [&](Dialog&, QWidget& scope, const Steps& controls) {
            states = States(controls);
            for (int step = 0; step <= controls.size(); ++step) {
                if (step > 0) ApplyStep(scope, controls, step - 1);
                std::map<QString, const QWidget*> owners;  // names are unique within a state
                walk.emplace_back(states[step], FreshFields(scope, owners));
            }
        });
        for (qsizetype i = walk.size(); i < states.size(); ++i) {
            Open(states[i], [&](Dialog&, QWidget& scope, const Steps&) {
                std::map<QString, const QWidget*> own;
                walk.emplace_back(states[i], FreshFields(scope, own));
            });
        }
        return walk;
    }

    static void TypeInto(QWidget* field, const QString& probe) {
        field->setFocus();
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(field)) {
            spin->selectAll();
        } else {
            static_cast<QLineEdit*>(field)->selectAll();
        }
        if (probe.isEmpty()) QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, probe);
        QTest::keyClick(field, Qt::Key_Tab);
    }

    QStringList Messages() const {
        QStringList messages;
        for (const auto& call : ui_.calls) {
            if (call.kind == "message") messages << QString::fromStdString(call.text);
        }
        return messages;
    }

    // How many shown inputs of the scope go by the name.
    static int CountNamed(QWidget& scope, const QString& name) {
        int count = 0;
        const FieldNames names(scope.window());
        for (QWidget* input : Inputs(scope)) {
            if (input->isVisibleTo(&scope)) count += Bare(names.Of(input)) == Bare(name);
        }
        return count;
    }

    // Messages while typing and on leaving the field name it and leave what was typed in it, or
    // say what it shows instead.
    void ExpectTypingMessagesNamed(QWidget* field, const QString& name, const QString& probe,
                                   const std::string& what) {
        const QString shown = FieldText(field);
        for (const QString& message : Messages()) {
            EXPECT_TRUE(Named(message, name))
                << what << ": message while typing names " << message.toStdString();
            EXPECT_TRUE(shown == probe || (!shown.isEmpty() && message.contains(shown)))
                << what << ": the message took away what was typed: " << message.toStdString();
        }
    }

    // Without a message, the field shows what was typed (or the same number written alike).
    void ExpectTypedTextKept(QWidget* field, const QString& probe, const std::string& what) {
        if (!Messages().isEmpty()) return;
        const QString shown = FieldText(field);
        const std::optional<std::string> typed = ExactDecimal(probe);
        EXPECT_TRUE(shown == probe || (typed && typed == ExactDecimal(shown)))
            << what << ": changed while typing without a word to \"" << shown.toStdString() << "\"";
    }

    // A refusal at OK names the field by a name no other field has, stores nothing, keeps what
    // was typed in the field, and refuses no end of a range it names.
    void ExpectRefusedByName(QWidget& scope, QWidget* field, const QString& name,
                             const QString& probe, const QString& seen,
                             const std::vector<std::uint8_t>& before, const std::string& what) {
        const QStringList messages = Messages();
        ASSERT_FALSE(messages.isEmpty()) << what << ": refused without a word";
        const QString& message = messages.front();
        // A check across fields may name the other field of the pair (a range whose ends the
        // typed value does not fit); either way the name is one field's own.
        const QString named = Bare(message.section(QLatin1Char('\n'), 0, 0));
        const bool namesTheField = Named(message, name);
        const int owners = CountNamed(scope, namesTheField ? name : named);
        EXPECT_TRUE(namesTheField || owners == 1) << what << ": message " << message.toStdString();
        EXPECT_EQ(owners, 1) << what
                             << ": the name is not the field's own: " << message.toStdString();
        EXPECT_EQ(untouched::FirstDifference(before, target_.stored()), "")
            << what << ": refused but stored";
        EXPECT_EQ(FieldText(field).toStdString(), seen.toStdString())
            << what << ": the refusal changed what was typed";
        if (const auto range = NamedRange(message)) {
            const std::optional<std::string> typed = ExactDecimal(probe);
            EXPECT_FALSE(typed && (typed == ExactDecimal(range->first) ||
                                   typed == ExactDecimal(range->second)))
                << what << ": refused the end of the range it names: " << message.toStdString();
        }
    }

    // Whether OK is refused in the state before anything is typed: a mode the walk chose that a
    // stored value does not fit. A value typed there cannot be told from that refusal.
    bool RefusesUntouched(const State& state) {
        const auto known = refusesUntouched_.find(state);
        if (known != refusesUntouched_.end()) return known->second;
        bool refused = false;
        Open(state, [&](Dialog& window, QWidget&, const Steps&) {
            PressOk(window);
            refused = window.isVisible();
        });
        if (!refused) target_.restore();
        refusesUntouched_[state] = refused;
        return refused;
    }

    // Types the probes into the field, one after the other, in one opening of the window while
    // they are refused; an accepted one ends the opening and is checked in the next.
    void ProbeField(const State& state, const QString& name) {
        if (RefusesUntouched(state)) return;
        QStringList probes = FixedProbes();
        if (!everyWidth_) probes.removeIf(PastAWidth);
        std::set<QString> tried;
        int next = 0;
        bool finer = false;
        bool holdsText = false;
        while (next < probes.size()) {
            QString accepted, shown;
            qsizetype place = -1;  // of the field among the window's inputs
            bool found = true;
            Open(state, [&](Dialog& window, QWidget& scope, const Steps&) {
                QWidget* field = FieldNamed(scope, name);
                if (!field) {
                    found = false;
                    return;
                }
                if (!finer) {
                    finer = true;
                    places_ = Places(FieldText(field));
                    probes << FinerProbes(FieldText(field));
                }
                for (; next < probes.size(); ++next) {
                    const QString probe = probes[next];
                    if (!tried.insert(probe).second) continue;
                    const std::string what = (name + " <- \"" + probe + "\"").toStdString();
                    ui_.calls.clear();
                    TypeInto(field, probe);
                    ExpectTypingMessagesNamed(field, name, probe, what);
                    if (keepsTypedText_) ExpectTypedTextKept(field, probe, what);
                    // What typing marks at once (an element's changed word) is no stored value:
                    // the refusal is measured from the press of OK.
                    const std::vector<std::uint8_t> before = target_.stored();
                    const QString seen = FieldText(field);
                    const qsizetype fieldPlace = Inputs(scope).indexOf(field);
                    ui_.calls.clear();
                    PressOk(window);
                    if (window.isVisible()) {
                        ExpectRefusedByName(scope, field, name, probe, seen, before,
                                            what + " shown \"" + seen.toStdString() + "\"");
                        for (const QString& more : RangeProbes(Messages().value(0), places_)) {
                            if (!more.isEmpty() && !probes.contains(more)) probes << more;
                        }
                        continue;
                    }
                    accepted = probe;
                    shown = seen;
                    place = target_.kept && !target_.kept(*field) ? -2 : fieldPlace;
                    ++next;
                    return;
                }
            });
            if (!found) {
                ADD_FAILURE() << name.toStdString() << " not found again";
                return;
            }
            if (place == -1) return;
            if (place == -2) {  // taken, not kept: the next probe
                target_.restore();
                continue;
            }
            ExpectStoredAsTyped(state, place, name, accepted, shown, holdsText);
            // A field that keeps letters as typed holds a text (a name), not a number.
            if (!ExactDecimal(accepted) && !accepted.isEmpty() && accepted == shown)
                holdsText = true;
            target_.restore();
        }
    }

    // The window opened again shows the field where it was (the steps to its state may lead
    // elsewhere now that OK has stored them) with the value typed into it, read by the sweep's
    // own reading: the same number, or the same text in a field that keeps a text.
    void ExpectStoredAsTyped(const State& state, qsizetype place, const QString& name,
                             const QString& accepted, const QString& shown, bool holdsText) {
        const std::string what =
            (name + " <- \"" + accepted + "\" shown \"" + shown + "\" at OK").toStdString();
        Open(state, [&](Dialog&, QWidget& scope, const Steps&) {
            const QList<QWidget*> inputs = Inputs(scope);
            QWidget* field = place >= 0 && place < inputs.size() ? inputs[place] : nullptr;
            if (!field) {
                ADD_FAILURE() << what << ": gone after OK";
                return;
            }
            const QString now = FieldText(field);
            if (now == accepted) return;  // a text kept as typed, or the number written alike
            // A text's length limit is seen while typing: the text stops growing.
            if (holdsText && now == shown && accepted.startsWith(shown)) return;
            EXPECT_FALSE(now.contains(QLatin1Char('.')))
                << what << ": shown with a point: " << now.toStdString();
            const std::optional<std::string> must = MustStore(accepted);
            EXPECT_TRUE(must && must == ExactDecimal(now))
                << what << ": stored as \"" << now.toStdString() << "\"";
        });
    }

    Target target_;
    ScriptedUi& ui_;
    bool everyWidth_;
    std::set<QString> probed_;  // name and decimals of each field probed
    int places_ = 0;            // of the field probed, as it opened
    std::map<State, bool> refusesUntouched_;
    std::function<bool(const QString&)> probeOnly_;
    bool keepsTypedText_ = false;
    std::function<QString(QWidget&, const QWidget&)> rangeWord_;
};

}  // namespace numbersweep
