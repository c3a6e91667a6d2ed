// Every number field of every device window (settings and OEM, every type at every version where
// its memory changes, the device with and without a linked sensor, every state the window's check
// boxes, radio buttons and combo entries lead to) takes only what its bytes in the device hold.
//
// Per field: a value far past any width is refused naming the field's range; each end of that
// range and the step above the lower end are typed and taken, and the load image built from the
// project then holds them: every image byte the field changed lies in a field of the device's
// layout as the test's own memory reader lays it out (support/DeviceMemoryReader), and one of
// those fields, read with its width, sign and byte order, holds the three values typed on one
// line (a wrapped, cut, rounded or misplaced value leaves it); the read-in's decoding of those
// bytes gives the project back as it was at OK. A type whose blocks the reader does not lay out
// (and a field in the sensor table) is read by a guess of one, two or four bytes, signed where
// the range goes below zero, and says so. A step past each end is refused naming the range,
// with the focus on the field and nothing stored. A field that changes no byte of the image is
// without a row and fails. Once a window, a value typed is loaded through the simulated gateway:
// the device's memory holds the bytes the image was built with, and the reader finds the value
// typed in the device's memory.

#include <QApplication>

#include <array>
#include <cstdlib>
#include <iomanip>
#include <set>
#include <sstream>

#include "DeviceValueFixture.h"
#include "images/ParameterImage.h"
#include "support/DeviceMemoryReader.h"
#include "support/RoundTripWalk.h"
#include "support/TestServices.h"
#include "ui/PropertySheet.h"

namespace field_bytes_test {

namespace {

using namespace devicevalue;
using numbersweep::State;
using Steps = QList<QPointer<QWidget>>;

// What the project and its device get from a window's OK: the load image of every block, the
// record offsets the read-in's decoding of that image changes, and the record with its marks.
struct Outcome {
    Bytes image;
    std::set<std::size_t> decodeGap;
    Bytes record;
};

Outcome OutcomeOf(CComp& comp) {
    Outcome out;
    // Copied as it stands: a member the project file does not keep goes to the device too.
    const auto built = std::make_unique<CComp>(comp);
    built->pendingMask = ~std::uint32_t{0};
    ApplyLoadRules(TestServices(), *built);
    BuildParameterImage(TestServices(), *built);
    out.image = built->parameterImage;
    out.image.insert(out.image.end(), built->thirdImage.begin(), built->thirdImage.end());
    const Bytes before = untouched::Record(*built);
    roundtrip::DecodeEveryBlock(*built);
    const Bytes after = untouched::Record(*built);
    if (before.size() != after.size()) {
        out.decodeGap.insert(static_cast<std::size_t>(-1));
    } else {
        for (std::size_t i = 0; i < before.size(); ++i) {
            if (before[i] != after[i]) out.decodeGap.insert(i);
        }
    }
    out.record = numbersweep::RecordAndMarks(&comp);
    return out;
}

std::vector<std::size_t> ChangedBytes(const Bytes& before, const Bytes& after) {
    std::vector<std::size_t> changed;
    for (std::size_t i = 0; i < std::min(before.size(), after.size()); ++i) {
        if (before[i] != after[i]) changed.push_back(i);
    }
    return changed;
}

std::string Hex(const Bytes& image, std::size_t first, std::size_t last) {
    std::ostringstream out;
    out << "@" << first << ":";
    last = std::min(last, first + 7);
    for (std::size_t i = first; i <= last && i < image.size(); ++i) {
        out << " " << std::hex << std::setw(2) << std::setfill('0') << int{image[i]};
    }
    return out.str();
}

// The bytes from `first` to `last` as the device's little-endian number, signed or not.
long long LittleEndian(const Bytes& image, std::size_t first, std::size_t last, bool isSigned) {
    unsigned long long value = 0;
    for (std::size_t i = last + 1; i-- > first;) value = (value << 8) | image[i];
    const std::size_t bits = 8 * (last - first + 1);
    if (isSigned && bits < 64 && (value >> (bits - 1)) != 0) {
        return static_cast<long long>(value) - (1LL << bits);
    }
    return static_cast<long long>(value);
}

// A reading of the bytes at `first`: a little-endian number of 1, 2 or 4 bytes, or a year as
// its century and its year in two bytes (19 00 for 1900).
constexpr int kCenturyAndYear = 0;
std::optional<long long> ReadNumber(const Bytes& image, std::size_t first, int reading,
                                    bool isSigned) {
    const std::size_t width = reading == kCenturyAndYear ? 2 : static_cast<std::size_t>(reading);
    if (first + width > image.size()) return std::nullopt;
    if (reading == kCenturyAndYear) return image[first] * 100LL + image[first + 1];
    return LittleEndian(image, first, first + width - 1, isSigned);
}

// Whether the middle of three values read lies on the line through the other two, within half
// a step of the device (a percentage the device keeps in 255ths rounds), the ends apart.
bool OnLine(const long long (&value)[3], const long long (&units)[3]) {
    const long long off = (value[1] - value[0]) * (units[2] - units[0]) -
                          (value[2] - value[0]) * (units[1] - units[0]);
    return value[2] != value[0] && 2 * std::llabs(off) <= std::llabs(units[2] - units[0]);
}

// A typed decimal in units of its last place at `places` ("-5,0" at 1: -50).
std::optional<long long> Units(const QString& typed, int places) {
    QString digits = numbersweep::Shifted(typed, 0, places);
    if (digits.isEmpty()) return std::nullopt;
    digits.remove(QLatin1Char(','));
    bool ok = false;
    const long long value = digits.toLongLong(&ok);
    return ok ? std::optional<long long>(value) : std::nullopt;
}

std::string StateText(const State& state) {
    bool leading = true;
    for (qsizetype i = 0; i < state.size(); ++i) leading = leading && state[i] == i;
    if (leading) return "after the first " + std::to_string(state.size()) + " steps";
    std::string text = "state {";
    for (qsizetype i = 0; i < state.size(); ++i) {
        text += (i > 0 ? "," : "") + std::to_string(state[i]);
    }
    return text + "}";
}

// The fields whose value the device's memory has no byte for: the project alone keeps them and
// a read-in leaves them as they are. Printed by every run.
struct ProjectOnly {
    const char* page;
    const char* id;
    const char* why;
};
const ProjectOnly kProjectOnly[] = {
    {"Diverses", "2002",
     "the Divo-Zovavez's general record carries no lighting time; the read-in keeps the "
     "project's"},
};

struct FieldAt {
    State state;
    QString name;
    QString id;
};

class FieldBytes : public DeviceValueFixture, public ::testing::WithParamInterface<int> {
protected:
    // Each combo box of the window as often as the walk needs to show its every entry (a data
    // type that shows fields of its own); a page of the Divo-Zovavez's sheet sets each to its
    // last entry, its combo boxes choose what a row sends, not which fields it shows.
    Steps ControlsOf(QWidget& scope) const {
        Steps controls = numbersweep::ModeControls(scope);
        if (page_ >= 0) return controls;
        for (qsizetype i = controls.size() - 1; i >= 0; --i) {
            auto* combo = qobject_cast<QComboBox*>(controls[i]);
            for (int k = 2; combo && k < combo->count(); ++k) controls.insert(i, combo);
        }
        return controls;
    }

    bool OpenIn(const State& state, const std::function<void(Dialog&, QWidget&)>& act) {
        CComp* comp = Device();
        if (!comp) return false;
        return OpenFromPlan(*comp, oem_, [&](Dialog& window) {
            QWidget* scope = &window;
            if (page_ >= 0) {
                auto& sheet = static_cast<PropertySheet&>(window);
                if (page_ >= sheet.PageCount() || !sheet.SetActivePage(page_)) {
                    ADD_FAILURE() << what_ << ": the page is not shown";
                    return;
                }
                scope = sheet.Page(page_);
            }
            const Steps controls = ControlsOf(*scope);
            for (int step : state) numbersweep::ApplyStep(*scope, controls, step);
            act(window, *scope);
        });
    }

    static QWidget* FieldNamed(QWidget& scope, const QString& name) {
        const FieldNames names(scope.window());
        for (QWidget* field : numbersweep::NumberFields(scope)) {
            if (names.Of(field) == name) return field;
        }
        return nullptr;
    }

    QString FirstMessage() const {
        for (const auto& call : ui.calls) {
            if (call.kind == "message") return QString::fromStdString(call.text);
        }
        return {};
    }

    // Every state of the window and the number fields it shows first; the inputs no state lets
    // the user type into are printed as shown only.
    std::vector<FieldAt> Fields() {
        QList<State> states;
        qsizetype walked = 0;
        std::set<QString> seen;
        std::map<QString, QString> shownOnly;  // object name -> field name
        std::vector<FieldAt> found;
        const auto collect = [&](const State& state, QWidget& scope) {
            const FieldNames names(scope.window());
            const QList<QWidget*> typed = numbersweep::NumberFields(scope);
            for (QWidget* field : typed) {
                const QString name = names.Of(field);
                shownOnly.erase(field->objectName());
                if (seen.insert(name).second) found.push_back({state, name, field->objectName()});
            }
            for (QWidget* input : numbersweep::Inputs(scope)) {
                if (typed.contains(input) || !input->isVisibleTo(&scope)) continue;
                if (qobject_cast<QComboBox*>(input->parent()) ||
                    qobject_cast<QAbstractSpinBox*>(input->parent()))
                    continue;
                if (!seen.count(names.Of(input))) shownOnly[input->objectName()] = names.Of(input);
            }
        };
        const bool opened = OpenIn({}, [&](Dialog&, QWidget& scope) {
            const Steps controls = ControlsOf(scope);
            states = numbersweep::States(controls);
            for (int step = 0; step <= controls.size(); ++step) {
                if (step > 0) numbersweep::ApplyStep(scope, controls, step - 1);
                collect(states[step], scope);
            }
            walked = controls.size() + 1;
        });
        if (!opened) {
            ADD_FAILURE() << what_ << ": the window did not open";
            return {};
        }
        for (qsizetype i = walked; i < states.size(); ++i) {
            OpenIn(states[i], [&](Dialog&, QWidget& scope) { collect(states[i], scope); });
        }
        for (const auto& [id, name] : shownOnly) {
            std::cout << "[ LEFT OUT ] " << what_ << ": field " << id.toStdString() << " \""
                      << name.toStdString()
                      << "\": shown only in this setup (disabled or read-only in every state "
                         "walked)\n";
        }
        return found;
    }

    // What the device gets from OK in the state with nothing typed: what a typed value is
    // compared with, the steps' own changes left out. Nothing when OK refuses the state.
    const std::optional<Outcome>& StateBase(const State& state) {
        const auto known = stateBase_.find(state);
        if (known != stateBase_.end()) return known->second;
        bool refused = false;
        OpenIn(state, [&](Dialog& window, QWidget&) {
            ClickShownOk(window);
            refused = window.isVisible();
        });
        std::optional<Outcome> base;
        if (!refused) {
            base = OutcomeOf(*Device());
            Restore();
        }
        return stateBase_[state] = std::move(base);
    }

    // What the device gets when `typed` is typed into the field and OK clicked; nothing (and
    // the message in `refusal`) when the window refuses it.
    std::optional<Outcome> Typed(const FieldAt& at, const QString& typed, QString& refusal) {
        bool taken = false;
        OpenIn(at.state, [&](Dialog& window, QWidget& scope) {
            QWidget* field = FieldNamed(scope, at.name);
            if (!field) return;
            ui.calls.clear();
            TypeOver(field, typed);
            ClickShownOk(window);
            taken = !window.isVisible();
            refusal = FirstMessage();
        });
        if (!taken) return std::nullopt;
        Outcome out = OutcomeOf(*Device());
        Restore();
        return out;
    }

    // The range the field names for a value past any width; nothing when it takes it or names
    // none (said in `note`).
    std::optional<std::pair<QString, QString>> NamedRangeOf(const FieldAt& at, int& places,
                                                            std::string& note) {
        std::optional<std::pair<QString, QString>> range;
        bool found = false;
        QString taken;
        OpenIn(at.state, [&](Dialog& window, QWidget& scope) {
            QWidget* field = FieldNamed(scope, at.name);
            if (!field) return;
            found = true;
            places = numbersweep::Places(numbersweep::FieldText(field));
            for (const QString& probe :
                 {QStringLiteral("999999999999"), QStringLiteral("-999999999999")}) {
                ui.calls.clear();
                TypeOver(field, probe);
                ClickShownOk(window);
                if (!window.isVisible()) {
                    taken = probe;
                    return;
                }
                const QString message = FirstMessage();
                range = devicevalue::NamedRange(message);
                if (range) return;
                note = "names no range: " + message.simplified().toStdString();
            }
        });
        if (!found) note = "not found again";
        if (!taken.isEmpty()) {
            Restore();
            note = "takes \"" + taken.toStdString() + "\"";
        }
        return range;
    }

    bool HoldsText(const FieldAt& at) {
        QString refusal;
        return Typed(at, QStringLiteral("abcd"), refusal).has_value();
    }

    // A step past each end: refused naming the range, focus on the field, nothing stored.
    void ExpectBeyondRefused(const FieldAt& at, const std::string& name,
                             const std::pair<QString, QString>& range, int places) {
        const QString beyond[] = {numbersweep::Shifted(range.first, -1, places),
                                  numbersweep::Shifted(range.second, 1, places)};
        OpenIn(at.state, [&](Dialog& window, QWidget& scope) {
            QWidget* field = FieldNamed(scope, at.name);
            if (!field) return;
            const auto shown = numbersweep::ExactDecimal(numbersweep::FieldText(field));
            for (const QString& probe : beyond) {
                // What the field shows stands as it is, inside the range or not.
                if (probe.isEmpty() || numbersweep::ExactDecimal(probe) == shown) continue;
                const std::string what = name + " <- \"" + probe.toStdString() + "\"";
                ui.calls.clear();
                TypeOver(field, probe);
                const Bytes before = numbersweep::RecordAndMarks(Device());
                ClickShownOk(window);
                if (!window.isVisible()) {
                    ADD_FAILURE() << what << ": taken, past the range it names ("
                                  << range.first.toStdString() << " to "
                                  << range.second.toStdString() << ")";
                    return;
                }
                const QString message = FirstMessage();
                const auto named = devicevalue::NamedRange(message);
                EXPECT_TRUE(named &&
                            numbersweep::ExactDecimal(named->first) ==
                                numbersweep::ExactDecimal(range.first) &&
                            numbersweep::ExactDecimal(named->second) ==
                                numbersweep::ExactDecimal(range.second))
                    << what << ": the refusal does not name the range " << range.first.toStdString()
                    << " to " << range.second.toStdString() << ": " << message.toStdString();
                EXPECT_EQ(window.focusWidget(), field) << what << ": the focus is not on it";
                EXPECT_EQ(untouched::FirstDifference(before, numbersweep::RecordAndMarks(Device())),
                          "")
                    << what << ": refused but stored";
            }
        });
        Restore();
    }

    // The ends and the step above the lower end, typed one by one: each reaches the image, the
    // image's bytes lie on one line through the three values, and the read-in's decoding of them
    // gives the project back.
    void ExpectEndsHeld(const FieldAt& at, const std::string& name,
                        const std::pair<QString, QString>& range, int places, const Outcome& base) {
        QString typed[] = {range.first, numbersweep::Shifted(range.first, 1, places), range.second};
        std::vector<Outcome> outcomes;
        std::set<std::size_t> changed;
        bool recordChanged = false;
        for (QString& text : typed) {
            if (text.isEmpty()) return;
            QString refusal;
            std::optional<Outcome> out = Typed(at, text, refusal);
            // A field whose device counts in coarser steps names the steps beside the value
            // typed above its lower end: the next one is typed instead.
            const auto steps = devicevalue::NamedNeighbours(refusal);
            if (!out && &text == &typed[1] && steps) {
                text = steps->second;
                out = Typed(at, text, refusal);
            }
            if (!out && !devicevalue::NamedRange(refusal) &&
                !devicevalue::NamedNeighbours(refusal)) {
                // A check across a pair of fields (a minimum above the maximum).
                std::cout << "[ PAIR ] " << name << " <- \"" << text.toStdString()
                          << "\": " << refusal.simplified().toStdString() << "\n";
                return;
            }
            if (!out) {
                ADD_FAILURE() << name << " <- \"" << text.toStdString()
                              << "\": refused, within the range it names: "
                              << refusal.toStdString();
                return;
            }
            for (std::size_t i : ChangedBytes(base.image, out->image)) changed.insert(i);
            recordChanged = recordChanged || out->record != base.record;
            for (std::size_t offset : out->decodeGap) {
                if (base.decodeGap.count(offset)) continue;
                const std::vector<std::size_t> bytes = ChangedBytes(base.image, out->image);
                ADD_FAILURE() << name << " <- \"" << text.toStdString()
                              << "\": the device's bytes read back as another value (record "
                                 "offset "
                              << offset << "); bytes changed: "
                              << (bytes.empty() ? std::string("none")
                                                : Hex(out->image, bytes.front(), bytes.back()));
                break;
            }
            outcomes.push_back(std::move(*out));
        }
        ++checked_;
        if (changed.empty() && recordChanged && KeptByTheProjectAlone(at)) return;
        if (changed.empty()) {
            ADD_FAILURE() << name << " <- \"" << typed[0].toStdString() << "\", \""
                          << typed[2].toStdString() << "\": changes no byte of the device's image"
                          << (recordChanged ? " (only the project's record): without a row"
                                            : " nor the project: without a row");
            return;
        }
        const bool isSigned = range.first.trimmed().startsWith(QLatin1Char('-'));
        const std::size_t first = *changed.begin();
        // Which of the device's fields hold the three values: the memory reader's when it lays
        // out the device's blocks, else the test's guess of one, two or four bytes.
        const bool laidOut = devicememory::LaysOut(Device()->type);
        if (!laidOut) {
            std::cout << "[ GUESSED ] " << name
                      << ": the memory reader does not lay out this type's blocks\n";
        }
        const bool readByLayout = laidOut && !InSensorTable(name, changed);
        if (readByLayout && !ChangedBytesHaveFields(name, changed, outcomes)) return;
        std::optional<devicememory::FieldValue> holder;
        const auto held = [&](const std::array<const Outcome*, 3>& at,
                              const std::array<QString, 3>& texts) {
            if (!readByLayout) return HoldsOnLine(at, texts, places, first, isSigned);
            holder = FieldHoldingOnLine(at, texts, places, changed);
            return holder.has_value();
        };
        bool onLine =
            held({&outcomes[0], &outcomes[1], &outcomes[2]}, {typed[0], typed[1], typed[2]});
        if (!onLine) {
            // The lower end may stand for a value of its own (0 minutes for half of one): the
            // line then runs through the next two steps and the upper end, the lower end's
            // bytes apart.
            const long long step =
                Units(typed[1], places).value_or(0) - Units(typed[0], places).value_or(0);
            const QString next = numbersweep::Shifted(typed[1], step, places);
            QString refusal;
            const std::optional<Outcome> beyond =
                next.isEmpty() ? std::nullopt : Typed(at, next, refusal);
            onLine = beyond &&
                     held({&outcomes[1], &*beyond, &outcomes[2]}, {typed[1], next, typed[2]}) &&
                     outcomes[0].image != outcomes[1].image;
        }
        if (!onLine) {
            ReportNotHeld(name, typed, outcomes, base, changed, readByLayout);
            return;
        }
        if (loadCheckDue_) {
            loadCheckDue_ = false;
            ExpectLoadWritesTheImage(at, name, typed[2], outcomes[2], changed, holder);
        }
    }

    // The device's fields whose stored numbers differ between any two of `images`.
    std::vector<devicememory::FieldValue> ChangedFields(
        const std::vector<const Bytes*>& images) const {
        std::vector<devicememory::FieldValue> changedFields;
        const CComp& comp = *Device();
        std::vector<std::vector<devicememory::FieldValue>> read;
        for (const Bytes* image : images) {
            read.push_back(
                devicememory::ReadDeviceMemory(comp.type, roundtrip::MemoryVersion(comp), *image));
        }
        for (std::size_t f = 0; f < read.front().size(); ++f) {
            for (std::size_t i = 1; i < read.size(); ++i) {
                if (f < read[i].size() && read[i][f].stored != read.front()[f].stored) {
                    changedFields.push_back(read.front()[f]);
                    break;
                }
            }
        }
        return changedFields;
    }

    // Whether a typed value changed the sensor table, whose entries the memory reader does not
    // lay out: the field is then read by the test's guess, and said so.
    bool InSensorTable(const std::string& name, const std::set<std::size_t>& changed) const {
        const CComp& comp = *Device();
        const std::size_t first = static_cast<std::size_t>(comp.GetSensorTableAddress());
        const std::size_t size = static_cast<std::size_t>(
            std::max(0, comp.GetSensorCount() * comp.GetSensorEntrySize()));
        for (const std::size_t address : changed) {
            if (address >= first && address - first < size) {
                std::cout << "[ GUESSED ] " << name
                          << ": its bytes lie in the sensor table, which the memory reader "
                             "does not lay out\n";
                return true;
            }
        }
        return false;
    }

    // Every byte of the device's memory a typed value changed lies in a field the device's
    // layout names (the project's own bytes past the memory apart).
    bool ChangedBytesHaveFields(const std::string& name, const std::set<std::size_t>& changed,
                                const std::vector<Outcome>& outcomes) const {
        const std::vector<devicememory::FieldValue> fields = devicememory::ReadDeviceMemory(
            Device()->type, roundtrip::MemoryVersion(*Device()), outcomes.front().image);
        for (const std::size_t address : changed) {
            if (address >= roundtrip::kMemoryBytes) continue;
            if (devicememory::FieldAt(fields, address)) continue;
            ADD_FAILURE() << name << ": changes byte " << address
                          << " of the device's memory, which no field of type " << Device()->type
                          << " version " << roundtrip::MemoryVersion(*Device())
                          << " holds: " << Hex(outcomes.front().image, address, address + 3);
            return false;
        }
        return true;
    }

    // The field of the device's layout whose numbers, as the device reads them (width, sign,
    // byte order), lie on one line through the three values typed.
    std::optional<devicememory::FieldValue> FieldHoldingOnLine(
        const std::array<const Outcome*, 3>& outcomes, const std::array<QString, 3>& typed,
        int places, const std::set<std::size_t>& changed) const {
        long long units[3];
        for (int i = 0; i < 3; ++i) units[i] = Units(typed[i], places).value_or(0);
        const CComp& comp = *Device();
        std::vector<std::vector<devicememory::FieldValue>> read;
        for (const Outcome* out : outcomes) {
            read.push_back(devicememory::ReadDeviceMemory(comp.type, roundtrip::MemoryVersion(comp),
                                                          out->image));
        }
        for (std::size_t f = 0; f < read[0].size(); ++f) {
            const devicememory::FieldValue& field = read[0][f];
            if (!changed.count(field.offset) && !changed.count(field.offset + field.width - 1))
                continue;
            const long long value[3] = {read[0][f].stored, read[1][f].stored, read[2][f].stored};
            if (OnLine(value, units)) return field;
        }
        return std::nullopt;
    }

    void ReportNotHeld(const std::string& name, const QString (&typed)[3],
                       const std::vector<Outcome>& outcomes, const Outcome& base,
                       const std::set<std::size_t>& changed, bool readByLayout) const {
        const std::size_t first = *changed.begin();
        const std::size_t last = std::min(*changed.rbegin(), first + 3);
        std::ostringstream read;
        if (readByLayout) {
            const auto fields = ChangedFields(
                {&base.image, &outcomes[0].image, &outcomes[1].image, &outcomes[2].image});
            for (const devicememory::FieldValue& field : fields) {
                read << "; the device reads its " << devicememory::Describe(field) << " as";
                for (const Outcome& out : outcomes) {
                    const auto now = devicememory::FieldAt(
                        devicememory::ReadDeviceMemory(
                            Device()->type, roundtrip::MemoryVersion(*Device()), out.image),
                        field.offset);
                    read << " " << (now ? now->stored : 0);
                }
            }
        }
        ADD_FAILURE() << name << ": the device's bytes do not hold what was typed: \""
                      << typed[0].toStdString() << "\" " << Hex(outcomes[0].image, first, last)
                      << ", \"" << typed[1].toStdString() << "\" "
                      << Hex(outcomes[1].image, first, last) << ", \"" << typed[2].toStdString()
                      << "\" " << Hex(outcomes[2].image, first, last) << read.str();
    }

    // The check of the built image against the load itself, once a window: the value typed and
    // loaded through the simulated gateway, the device's memory holds, where the field changed
    // the image, what the blocks the load writes were built with, and the typed value's bytes
    // in at least one place (a version that keeps a second set writes only its own).
    void ExpectLoadWritesTheImage(const FieldAt& at, const std::string& name, const QString& text,
                                  const Outcome& built, const std::set<std::size_t>& changed,
                                  const std::optional<devicememory::FieldValue>& holder) {
        bool taken = false;
        OpenIn(at.state, [&](Dialog& window, QWidget& scope) {
            QWidget* field = FieldNamed(scope, at.name);
            if (!field) return;
            TypeOver(field, text);
            ClickShownOk(window);
            taken = !window.isVisible();
        });
        if (!taken) return;
        CComp loaded(*Device());
        ApplyLoadRules(TestServices(), loaded);
        BuildParameterImage(TestServices(), loaded);
        LoadChanges();
        ++realLoads_;
        const Bytes memory = sim.DeviceMemory(devices_.front().serial, 0, roundtrip::kMemoryBytes);
        int written = 0;
        for (const std::size_t address : changed) {
            if (address >= memory.size() || address >= loaded.parameterImage.size()) continue;
            EXPECT_EQ(int{memory[address]}, int{loaded.parameterImage[address]})
                << name << " <- \"" << text.toStdString() << "\": the load wrote byte " << address
                << " otherwise than the blocks it writes were built";
            written += memory[address] == built.image[address];
        }
        EXPECT_GT(written, 0) << name << " <- \"" << text.toStdString()
                              << "\": the load wrote none of the bytes the field changed";
        // The field that holds the value typed reads in the device's memory as it did in the
        // image the line was drawn through.
        if (holder) {
            const auto inMemory =
                devicememory::FieldAt(devicememory::ReadDeviceMemory(
                                          loaded.type, roundtrip::MemoryVersion(loaded), memory),
                                      holder->offset);
            const auto inImage = devicememory::FieldAt(
                devicememory::ReadDeviceMemory(loaded.type, roundtrip::MemoryVersion(loaded),
                                               built.image),
                holder->offset);
            ++memoryReads_;
            EXPECT_TRUE(inMemory && inImage && inMemory->stored == inImage->stored)
                << name << " <- \"" << text.toStdString() << "\": the device's "
                << devicememory::Describe(*holder) << " reads "
                << (inMemory ? std::to_string(inMemory->stored) : std::string("nothing"))
                << " after the load, the value typed is "
                << (inImage ? std::to_string(inImage->stored) : std::string("nothing"));
        }
        Restore();
    }

    // Read from the first byte the values changed, one, two or four bytes wide, or as a year's
    // century and year: one of the readings gives the three values typed on one line.
    static bool HoldsOnLine(const std::array<const Outcome*, 3>& outcomes,
                            const std::array<QString, 3>& typed, int places, std::size_t first,
                            bool isSigned) {
        long long units[3];
        for (int i = 0; i < 3; ++i) units[i] = Units(typed[i], places).value_or(0);
        for (const int reading : {1, 2, 4, kCenturyAndYear}) {
            long long value[3];
            bool fits = true;
            for (int i = 0; i < 3; ++i) {
                const std::optional<long long> v =
                    ReadNumber(outcomes[i]->image, first, reading, isSigned);
                fits = fits && v.has_value();
                value[i] = v.value_or(0);
            }
            if (fits && OnLine(value, units)) return true;
        }
        return false;
    }

    bool KeptByTheProjectAlone(const FieldAt& at) const {
        for (const ProjectOnly& kept : kProjectOnly) {
            if (page_ >= 0 && pageCaption_ == kept.page && at.id == QLatin1String(kept.id)) {
                std::cout << "[ PROJECT ONLY ] " << what_ << ": field " << kept.id << ": "
                          << kept.why << "\n";
                return true;
            }
        }
        return false;
    }

    void CheckField(const FieldAt& at) {
        const std::string name = what_ + ": field " + at.id.toStdString() + " \"" +
                                 at.name.toStdString() + "\" (" + StateText(at.state) + ")";
        const std::optional<Outcome>& base = StateBase(at.state);
        if (!base) {
            std::cout << "[ LEFT OUT ] " << name
                      << ": OK refuses the state that shows it before anything is typed\n";
            return;
        }
        int places = 0;
        std::string note;
        const auto range = NamedRangeOf(at, places, note);
        if (!range) {
            if (note.rfind("takes", 0) == 0 && HoldsText(at)) {
                std::cout << "[ TEXT ] " << name << ": keeps letters, a text\n";
                return;
            }
            if (note.rfind("takes", 0) == 0) {
                ADD_FAILURE() << name << ": " << note << ", past every width";
                return;
            }
            std::cout << "[ LEFT OUT ] " << name << ": " << note << "\n";
            return;
        }
        places = std::max(
            {places, numbersweep::Places(range->first), numbersweep::Places(range->second)});
        ExpectEndsHeld(at, name, *range, places, *base);
        ExpectBeyondRefused(at, name, *range, places);
    }

    // Every field of the window; those named in `done` were walked in an earlier setup.
    void SweepWindow(std::set<QString>& done) {
        stateBase_.clear();
        loadCheckDue_ = page_ < 0;
        for (const FieldAt& at : Fields()) {
            if (!done.insert(at.name).second) continue;
            SCOPED_TRACE(at.name.toStdString());
            CheckField(at);
        }
    }

    bool oem_ = false;
    int page_ = -1;  // of the Divo-Zovavez's sheet; -1 for a device window
    std::string pageCaption_;
    std::string what_;
    int checked_ = 0;
    int realLoads_ = 0;
    int memoryReads_ = 0;
    bool loadCheckDue_ = false;
    std::map<State, std::optional<Outcome>> stateBase_;
};

TEST_P(FieldBytes, EveryNumberFieldTakesOnlyWhatItsBytesHold) {
    const int type = GetParam();
    for (const int version : roundtrip::LayoutVersions(type)) {
        for (const bool oem : {false, true}) {
            oem_ = oem;
            const std::string window = "type " + std::to_string(type) + " version " +
                                       std::to_string(version) + (oem ? " OEM" : " settings");
            if (!oem && roundtrip::IsRoomManager(type)) continue;  // its pages: below
            if (!OffersWindow(type, version, oem, window)) continue;
            // The device with a linked sensor, then without one (a thermostat's own set points
            // are typed only then); the second walks the fields the first did not reach.
            std::set<QString> done;
            bool keepsSensors = false;
            for (const bool sensor : {true, false}) {
                if (!sensor && !keepsSensors) break;
                what_ = window + (sensor ? "" : " without a sensor");
                const auto noSensor = [](CComp&) {};
                if (!(sensor ? Prepare(type, version) : Prepare(type, version, noSensor))) break;
                keepsSensors = Device()->HasSensorTable();
                SweepWindow(done);
                Discard();
                if (HasFatalFailure()) return;
            }
        }
    }
    std::cout << "[ SWEPT ] type " << type << ": " << checked_ << " fields typed to the image, "
              << realLoads_ << " loaded through the simulated gateway, " << memoryReads_
              << " read back from the device's memory by its layout\n";
}

INSTANTIATE_TEST_SUITE_P(EveryType, FieldBytes, ::testing::ValuesIn(roundtrip::SweptTypes()));

// The Divo-Zovavez's sheet at each type's newest version, with a device on every data point that
// opens a page: every page's fields, the pages walked in shares so that the walk spreads over the
// program's parts.
constexpr int kFieldBytesPageShares = 4;

class RoomManagerFieldBytes : public FieldBytes {};

TEST_P(RoomManagerFieldBytes, EveryNumberFieldTakesOnlyWhatItsBytesHold) {
    const int type = GetParam() / kFieldBytesPageShares;
    const int share = GetParam() % kFieldBytesPageShares;
    const int version = roundtrip::RoomManagerGates(type).back();
    if (share == 0) {
        std::cout << "[ LEFT OUT ] type " << type << " versions before " << version
                  << ": walked by the page-value sweep, which types and loads every page at "
                     "every version; this sweep reads the newest's bytes\n";
    }
    targetSlots =
        CComp(TestServices(), type, 1, true, static_cast<std::uint16_t>(version)).targetSlots;
    if (!Prepare(type, version, [this](CComp& rm) { ConnectEveryRoomManagerPage(rm); })) return;
    std::vector<std::string> pages;
    OpenFromPlan(*Device(), false, [&](Dialog& window) {
        auto& sheet = static_cast<PropertySheet&>(window);
        for (int i = 0; i < sheet.PageCount(); ++i) {
            pages.push_back(sheet.Page(i)->Caption().toStdString());
        }
    });
    for (int page = share; page < static_cast<int>(pages.size()); page += kFieldBytesPageShares) {
        page_ = page;
        pageCaption_ = pages[static_cast<std::size_t>(page)];
        what_ = "type " + std::to_string(type) + " version " + std::to_string(version) +
                " page \"" + pages[static_cast<std::size_t>(page)] + "\"";
        std::set<QString> done;
        SweepWindow(done);
        if (HasFatalFailure()) return;
    }
    Discard();
    std::cout << "[ SWEPT ] type " << type << " pages " << share + 1 << " of "
              << kFieldBytesPageShares << ": " << checked_ << " fields typed to the image\n";
}

std::vector<int> RoomManagerPageShares() {
    std::vector<int> shares;
    for (const int type : roundtrip::SweptTypes()) {
        if (!roundtrip::IsRoomManager(type)) continue;
        for (int share = 0; share < kFieldBytesPageShares; ++share) {
            shares.push_back(type * kFieldBytesPageShares + share);
        }
    }
    return shares;
}

INSTANTIATE_TEST_SUITE_P(EveryPage, RoomManagerFieldBytes,
                         ::testing::ValuesIn(RoomManagerPageShares()));

}  // namespace

}  // namespace field_bytes_test
