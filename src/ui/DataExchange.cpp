#include "ui/DataExchange.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <utility>

#include <QAbstractButton>
#include <QApplication>
#include <QAbstractSlider>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTextEdit>
#include <QWidget>
#include <QtDebug>

#include "platform/Decimal.h"
#include "platform/Ui.h"
#include "ui/Controls.h"
#include "ui/FieldLetters.h"
#include "ui/FieldName.h"
#include "ui/UiStrings.h"
#include "ui/UserTouch.h"

QString FormatNumbered(const QString& pattern, const QString& arg1, const QString& arg2) {
    QString out;
    out.reserve(pattern.size() + arg1.size() + arg2.size());
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == QLatin1Char('%') && i + 1 < pattern.size()) {
            const QChar next = pattern[i + 1];
            if (next == QLatin1Char('1') || next == QLatin1Char('2')) {
                out += next == QLatin1Char('1') ? arg1 : arg2;
                ++i;
                continue;
            }
        }
        out += pattern[i];
    }
    return out;
}

namespace {

QString ReadText(QWidget* control) {
    if (auto* line = qobject_cast<QLineEdit*>(control)) return line->text();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(control))
        return ToStoredText(plain->toPlainText());
    if (auto* rich = qobject_cast<QTextEdit*>(control)) return ToStoredText(rich->toPlainText());
    if (auto* label = qobject_cast<QLabel*>(control)) return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(control)) return button->text();
    if (auto* combo = qobject_cast<QComboBox*>(control)) return combo->currentText();
    if (auto* box = qobject_cast<QGroupBox*>(control)) return box->title();
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(control)) return spin->text();
    return control->property("text").toString();
}

// A combo box selects the first item that begins with the text (ignoring case); an editable one
// that has no such item shows the text in its edit field.
void WriteComboText(QComboBox* combo, const QString& text) {
    const int exact = combo->findText(text, Qt::MatchFixedString);
    const int index = exact >= 0 ? exact : combo->findText(text, Qt::MatchStartsWith);
    if (index >= 0 && !(combo->isEditable() && exact < 0)) {
        combo->setCurrentIndex(index);
    } else if (combo->isEditable()) {
        combo->setEditText(text);
    }
}

void WriteText(QWidget* control, const QString& text) {
    if (auto* line = qobject_cast<QLineEdit*>(control)) {
        line->setText(text);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) {
        plain->setPlainText(FromStoredText(text));
    } else if (auto* rich = qobject_cast<QTextEdit*>(control)) {
        rich->setPlainText(FromStoredText(text));
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setText(FromStoredText(text));
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        button->setText(text);
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        WriteComboText(combo, text);
    } else if (auto* box = qobject_cast<QGroupBox*>(control)) {
        box->setTitle(text);
    } else if (auto* spin = qobject_cast<QSpinBox*>(control)) {
        spin->setValue(text.toInt());
    } else if (auto* real = qobject_cast<QDoubleSpinBox*>(control)) {
        double value = 0;
        if (ReadDecimal(text, value)) real->setValue(value);
    } else {
        control->setProperty("text", text);
    }
}

// One leading plus sign, which the conversion does not take itself, is passed over; a number
// must follow it at once, not a second sign ("+-5" is no number).
bool SkipPlusSign(const char*& begin, const char* end) {
    if (begin != end && *begin == '+') {
        ++begin;
        if (begin != end && (*begin == '-' || *begin == '+')) return false;
    }
    return begin != end;
}

// Optional sign and decimal digits, with blanks around; nothing else.
bool ParseInteger(const QString& text, long long& value, bool& overflow) {
    const QByteArray bytes = text.trimmed().toLatin1();
    const char* begin = bytes.constData();
    const char* end = begin + bytes.size();
    if (!SkipPlusSign(begin, end)) return false;
    const auto [stop, ec] = std::from_chars(begin, end, value);
    overflow = ec == std::errc::result_out_of_range;
    return stop == end && (ec == std::errc() || overflow);
}

// A decimal number with a point (the stored and shown form) or with the comma German users type
// ("21,5"), with blanks around; nothing else, and no thousands grouped with points.
bool ParseReal(const QString& text, double& value) {
    if (ThousandsPoint(text)) return false;
    QString number = text.trimmed();
    if (number.count(QLatin1Char(',')) == 1 && !number.contains(QLatin1Char('.'))) {
        number.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    const QByteArray bytes = number.toLatin1();
    const char* begin = bytes.constData();
    const char* end = begin + bytes.size();
    if (!SkipPlusSign(begin, end)) return false;
    const auto [stop, ec] = std::from_chars(begin, end, value);
    return stop == end && ec == std::errc() && std::isfinite(value);
}

}  // namespace

bool ReadInteger(const QString& text, long long& value) {
    bool overflow = false;
    return ParseInteger(text, value, overflow) && !overflow;
}

bool ThousandsPoint(const QString& text) {
    static const QRegularExpression grouped(QStringLiteral("^[+-]?[1-9][0-9]{0,2}(\\.[0-9]{3})+$"));
    return grouped.match(text.trimmed()).hasMatch();
}

bool ReadDecimal(const QString& text, double& value) {
    return ParseReal(text, value);
}

namespace {

// A real as the user reads it, with a comma, in as many digits as it takes to read it back as
// the same value of its own width: an untouched field stores what it held.
QString RealText(double value, int digits) {
    const bool single = digits <= std::numeric_limits<float>::digits10;
    return QString::fromStdString(single ? DecimalText(static_cast<float>(value))
                                         : DecimalText(value));
}

// The largest float: a user who types it as a field shows it gets the largest float.
double FloatLimit() {
    return std::numeric_limits<float>::max();
}

// A decimal's value written one way only: its sign, its digits without the zeros around them and
// the power of ten of the first of them, so that "1,50", "015e-1" and "1.5" read alike. Zero has
// no digits and no sign. None for a text the fields do not read as a decimal.
struct Significant {
    bool negative = false;
    QString digits;
    long long power = 0;

    bool operator==(const Significant&) const = default;
};

std::optional<Significant> SignificantOf(const QString& text) {
    static const QRegularExpression decimal(
        QStringLiteral("^([+-]?)([0-9]*)(?:[.,]([0-9]*))?(?:[eE]([+-]?[0-9]+))?$"));
    const QRegularExpressionMatch match = decimal.match(text.trimmed());
    if (!match.hasMatch()) return std::nullopt;
    long long exponent = 0;
    if (match.hasCaptured(4)) {
        QByteArray power = match.captured(4).toLatin1();
        if (power.startsWith('+')) power.remove(0, 1);
        const char* end = power.constData() + power.size();
        const auto [stop, ec] = std::from_chars(power.constData(), end, exponent);
        if (stop != end || ec != std::errc()) return std::nullopt;
    }
    QString digits = match.captured(2) + match.captured(3);
    qsizetype leading = 0;
    while (leading < digits.size() && digits[leading] == QLatin1Char('0')) ++leading;
    digits.remove(0, leading);
    while (digits.endsWith(QLatin1Char('0'))) digits.chop(1);
    Significant value;
    if (digits.isEmpty()) return value;
    value.negative = match.captured(1) == QLatin1String("-");
    value.digits = digits;
    value.power = exponent + match.captured(2).size() - leading - 1;
    return value;
}

// Every digit a float holds: a decimal of at most 112 significant digits.
std::optional<Significant> HeldDigits(float value) {
    std::array<char, 160> buffer{};
    const auto all = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                   static_cast<double>(value), std::chars_format::scientific, 120);
    return SignificantOf(QString::fromLatin1(buffer.data(), all.ptr - buffer.data()));
}

// Whether the digits typed are a float's value as its field shows it: the fewest digits that read
// back as the float (all of them for a large float, "99999997952"), or every digit it holds. The
// double the text became cannot tell: a twentieth nine rounds it onto the float's shortest
// decimal, "1e20", which the float holds no more than the nines (it holds 100000002004087734272).
bool FloatAsTyped(const QString& text, float nearest) {
    const std::optional<Significant> typed = SignificantOf(text);
    if (!typed) return false;
    return typed == SignificantOf(QString::fromStdString(DecimalText(nearest))) ||
           typed == HeldDigits(nearest);
}

// Which of two decimals is the larger: below zero, zero or above it as `a` is below, at or above
// `b`. The digits decide, not a double they would round to.
int CompareDecimals(const Significant& a, const Significant& b) {
    const auto sign = [](const Significant& v) {
        return v.digits.isEmpty() ? 0 : v.negative ? -1 : 1;
    };
    if (sign(a) != sign(b)) return sign(a) < sign(b) ? -1 : 1;
    int magnitude = 0;
    if (a.power != b.power) {
        magnitude = a.power < b.power ? -1 : 1;
    } else {
        const qsizetype width = std::max(a.digits.size(), b.digits.size());
        magnitude = QString::compare(a.digits.leftJustified(width, QLatin1Char('0')),
                                     b.digits.leftJustified(width, QLatin1Char('0')));
        magnitude = (magnitude > 0) - (magnitude < 0);
    }
    return sign(a) < 0 ? -magnitude : magnitude;
}

// The floats on either side of a typed number a float cannot hold, judged by its digits (the
// double they make may be a float itself); past the largest float, the two below it.
std::pair<double, double> NearestFloats(const QString& text, double typed) {
    const float nearest = static_cast<float>(typed);
    const float infinity = std::numeric_limits<float>::infinity();
    const std::optional<Significant> digits = SignificantOf(text);
    const std::optional<Significant> held = HeldDigits(nearest);
    const int side =
        digits && held ? CompareDecimals(*held, *digits) : (nearest > typed) - (nearest < typed);
    float below = side <= 0 ? nearest : std::nextafter(nearest, -infinity);
    float above = side >= 0 ? nearest : std::nextafter(nearest, infinity);
    if (std::isinf(above)) {
        above = below;
        below = std::nextafter(below, -infinity);
    } else if (std::isinf(below)) {
        below = above;
        above = std::nextafter(above, infinity);
    }
    return {below, above};
}

// A decimal's digits with a power of ten ("3,4028235E+38"): the same value, fewer places to count.
QString PowerOfTenText(const Significant& value) {
    if (value.digits.isEmpty()) return QStringLiteral("0");
    QString text = value.negative ? QStringLiteral("-") : QString();
    text += value.digits.front();
    if (value.digits.size() > 1) text += QLatin1Char(',') + value.digits.mid(1);
    text += value.power < 0 ? QStringLiteral("E-") : QStringLiteral("E+");
    return text + QString::number(value.power < 0 ? -value.power : value.power);
}

// A number in a message (a range's end, a value to type instead): as a field shows it, or, where
// that takes more digits than anyone reads (the float's limit), the same digits with a power of
// ten, which the fields read as well. A float's are all the digits it holds, so that the number,
// typed, is taken and shown as the field shows it.
QString MessageNumber(double value, int digits) {
    constexpr double kLongestShown = 1e15;
    if (std::fabs(value) < kLongestShown) return RealText(value, digits);
    if (digits <= std::numeric_limits<float>::digits10) {
        const std::optional<Significant> held = SignificantOf(RealText(value, digits));
        if (held) return PowerOfTenText(*held);
    }
    std::array<char, 40> text{};
    const auto [end, ec] =
        std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::scientific);
    if (ec != std::errc()) return RealText(value, digits);
    QString shown = QString::fromLatin1(text.data(), end - text.data());
    shown.replace(QLatin1Char('.'), QLatin1Char(','));
    shown.replace(QLatin1Char('e'), QLatin1Char('E'));
    return shown;
}

// The text of an edit selected, so that typing replaces it.
void SelectAllText(QWidget* control) {
    if (auto* line = qobject_cast<QLineEdit*>(control)) {
        line->selectAll();
    } else if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->lineEdit()) {
        combo->lineEdit()->selectAll();
    } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(control)) {
        spin->selectAll();
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) {
        plain->selectAll();
    } else if (auto* rich = qobject_cast<QTextEdit*>(control)) {
        rich->selectAll();
    }
}

// The message box has taken the activation, and the window manager may hand it back to another
// window when the box closes: the field's window takes it back, so that the focus shows the
// user which field the message meant.
void FocusOnField(QWidget* control) {
    QWidget* window = control->window();
    if (window->isVisible() && !window->isActiveWindow()) {
        window->activateWindow();
        QApplication::setActiveWindow(window);
    }
    control->setFocus(Qt::OtherFocusReason);
    SelectAllText(control);
}

}  // namespace

void RefuseFields(Ui& ui, std::initializer_list<QWidget*> fields, int stringId, unsigned type) {
    QWidget* named = fields.size() > 0 ? *fields.begin() : nullptr;
    for (QWidget* field : fields) {
        const auto* line = qobject_cast<QLineEdit*>(field);
        if (line && line->isModified()) {
            named = field;
            break;
        }
    }
    const QString text = NamedFieldMessage(named, QStr(LoadString(stringId)));
    ui.MessageBox(stringId, StdStr(text), type);
    if (named) FocusOnField(named);
}

void RefuseInexact(Ui& ui, QWidget* field, const QString& below, const QString& above) {
    RefuseField(ui, field, kStrInexact,
                FormatNumbered(QStr(LoadString(kStrInexact)), below, above));
}

void RefuseField(Ui& ui, QWidget* field, int stringId, const QString& message) {
    const QString text = NamedFieldMessage(field, message);
    ui.MessageBox(stringId, StdStr(text), MB_OK | MB_ICONWARNING);
    FocusOnField(field);
}

DataExchange::DataExchange(Ui& ui, QWidget* window, bool saveAndValidate)
    : ui_(ui), window_(window), saving_(saveAndValidate) {}

QWidget* DataExchange::Control(int id) {
    QWidget* control = FindControl(window_, id);
    if (!control) qWarning("data exchange: no control %d", id);
    last_ = control;
    return control;
}

// The message names the field it is about, so that the user finds it among look-alikes.
void DataExchange::FailWith(int stringId, const QString& arg1, const QString& arg2) {
    const QString text =
        NamedFieldMessage(last_, FormatNumbered(QStr(LoadString(stringId)), arg1, arg2));
    ui_.MessageBox(stringId, StdStr(text), MB_OK | MB_ICONWARNING);
    Fail();
}

bool DataExchange::Active() {
    if (pastStorage_) {
        const auto [minimum, maximum] = *pastStorage_;
        RefusePastStorage(minimum, maximum);
    }
    if (inexactFloat_) RefuseInexactFloat();
    return !failed_;
}

bool DataExchange::Failed() {
    Active();
    return failed_;
}

void DataExchange::RefusePastStorage(long long minimum, long long maximum) {
    pastStorage_.reset();
    FailWith(kStrIntRange, QString::number(minimum), QString::number(maximum));
}

void DataExchange::RefuseInexactFloat() {
    const InexactFloat typed = *inexactFloat_;
    inexactFloat_.reset();
    FailWith(kStrInexact, MessageNumber(typed.below, typed.digits),
             MessageNumber(typed.above, typed.digits));
}

void DataExchange::Fail() {
    // The caller's own check has told the user.
    pastStorage_.reset();
    inexactFloat_.reset();
    failed_ = true;
    if (last_) FocusOnField(last_);
}


// --- Text
// -----------------------------------------------------------------------------------------

QWidget* DataExchange::Take(QWidget* control) {
    kept_ = false;
    restored_ = false;
    if (!Active() || !control) return nullptr;
    last_ = control;
    return control;
}

void DataExchange::Filled(QWidget* control, const std::optional<QVariant>& value) {
    MarkFilled(control);
    RememberOpening(control, value);
}

template <class T>
bool DataExchange::KeepsMember(QWidget* control, T& member) {
    if (IsBackAtOpening(control)) {
        member = ReturnToOpening(control).value<T>();
        kept_ = true;
        restored_ = true;
        return true;
    }
    kept_ = !UserTouched(control);
    // Once read, the member follows the control until the next fill, or until the control shows
    // what it showed at opening again.
    if (!kept_) {
        MarkTouched(control);
        MarkRead(control);
    }
    return kept_;
}

void DataExchange::Text(int id, QString& value) {
    if (Active()) Text(Control(id), value);
}

void DataExchange::Text(QWidget* given, QString& value) {
    QWidget* control = Take(given);
    if (!control) return;
    if (saving_) {
        if (KeepsMember(control, value)) return;
        const QString typed = ReadText(control);
        // A letter the stored text cannot keep would come back as "?".
        if (const std::optional<LetterRefusal> refusal = RefusedLetter(control, typed)) {
            FailWith(refusal->stringId, refusal->arg1, refusal->arg2);
            return;
        }
        value = typed;
    } else {
        WriteText(control, value);
        Filled(control, value);
    }
}

void DataExchange::Text(int id, std::string& value) {
    QString text = QStr(value);
    Text(id, text);
    if (saving_ && Active() && Took()) value = StdStr(text);
}

bool DataExchange::ExchangeInteger(int id, long long& value, long long minimum, long long maximum) {
    return Active() && ExchangeInteger(Control(id), value, minimum, maximum);
}

bool DataExchange::ExchangeInteger(QWidget* given, long long& value, long long minimum,
                                   long long maximum) {
    QWidget* control = Take(given);
    if (!control) return false;
    if (!saving_) {
        WriteText(control, QString::number(value));
        ExemptNumberField(control);
        Filled(control, static_cast<qlonglong>(value));
        return false;
    }
    if (KeepsMember(control, value)) return restored_;
    long long parsed = 0;
    bool overflow = false;
    if (!ParseInteger(ReadText(control), parsed, overflow)) {
        FailWith(kStrParseInt);
        return false;
    }
    if (overflow || parsed < minimum || parsed > maximum) {
        // The user knows the field's range, not its storage's: a MinMax that follows names it.
        pastStorage_ = {minimum, maximum};
        return false;
    }
    value = parsed;
    return true;
}

bool DataExchange::ExchangeReal(int id, double& value, int digits, double minimum, double maximum) {
    return Active() && ExchangeReal(Control(id), value, digits, minimum, maximum);
}

bool DataExchange::ExchangeReal(QWidget* given, double& value, int digits, double minimum,
                                double maximum) {
    QWidget* control = Take(given);
    if (!control) return false;
    if (!saving_) {
        WriteText(control, RealText(value, digits));
        ExemptNumberField(control);
        Filled(control, value);
        return false;
    }
    if (KeepsMember(control, value)) return restored_;
    double parsed = 0;
    const QString typed = ReadText(control);
    if (ThousandsPoint(typed)) {
        FailWith(kStrThousandsPoint);
        return false;
    }
    if (!ParseReal(typed, parsed)) {
        FailWith(kStrParseReal);
        return false;
    }
    if (parsed < minimum || parsed > maximum) {
        FailWith(kStrRealRange, MessageNumber(minimum, digits), MessageNumber(maximum, digits));
        return false;
    }
    if (digits <= std::numeric_limits<float>::digits10 &&
        !FloatAsTyped(typed, static_cast<float>(parsed))) {
        const auto [below, above] = NearestFloats(typed, parsed);
        inexactFloat_ = InexactFloat{parsed, below, above, digits};
        return false;
    }
    value = parsed;
    return true;
}

void DataExchange::Text(int id, double& value) {
    const double limit = std::numeric_limits<double>::max();
    ExchangeReal(id, value, 15, -limit, limit);
}

void DataExchange::Text(QWidget* control, double& value) {
    const double limit = std::numeric_limits<double>::max();
    ExchangeReal(control, value, 15, -limit, limit);
}

void DataExchange::Text(int id, float& value) {
    double wide = value;
    if (ExchangeReal(id, wide, 6, -FloatLimit(), FloatLimit())) value = static_cast<float>(wide);
}

void DataExchange::Text(QWidget* control, float& value) {
    double wide = value;
    if (ExchangeReal(control, wide, 6, -FloatLimit(), FloatLimit()))
        value = static_cast<float>(wide);
}

bool ReadFloat(const QString& text, float& value) {
    double typed = 0;
    if (!ParseReal(text, typed) || std::fabs(typed) > FloatLimit() ||
        !FloatAsTyped(text, static_cast<float>(typed)))
        return false;
    value = static_cast<float>(typed);
    return true;
}

// --- Validations --------------------------------------------------------------------------------

void DataExchange::MaxChars(const QString& value, int maxChars) {
    if (!Active() || !last_) return;
    if (!saving_) {
        LimitText(last_, maxChars);
        Filled(last_);  // what the limit cut is no change of the user's
    } else if (Checking() && value.size() > maxChars) {
        FailWith(kStrMaxChars, QString::number(maxChars));
    }
}

void DataExchange::MaxChars(const std::string& value, int maxChars) {
    MaxChars(QStr(value), maxChars);
}

void DataExchange::MinMax(long long value, long long minimum, long long maximum) {
    if (pastStorage_) {
        // What the storage keeps of the field's range, which may be the wider of the two.
        const auto [lowest, highest] = *pastStorage_;
        RefusePastStorage(std::max(minimum, lowest), std::min(maximum, highest));
        return;
    }
    if (!Checking()) return;
    if (value < minimum || value > maximum) {
        FailWith(kStrIntRange, QString::number(minimum), QString::number(maximum));
    }
}

void DataExchange::MinMaxFloat(float value, float minimum, float maximum) {
    // A typed number past the field's range is refused with the range, whatever its float holds:
    // the floats beside it lie past the range as well.
    if (inexactFloat_ && (inexactFloat_->typed < minimum || inexactFloat_->typed > maximum)) {
        inexactFloat_.reset();
        FailWith(kStrRealRange, MessageNumber(minimum, 6), MessageNumber(maximum, 6));
        return;
    }
    if (!Checking()) return;
    if (value < minimum || value > maximum) {
        FailWith(kStrRealRange, MessageNumber(minimum, 6), MessageNumber(maximum, 6));
    }
}

void DataExchange::MinMaxDouble(double value, double minimum, double maximum) {
    if (!Checking()) return;
    if (value < minimum || value > maximum) {
        FailWith(kStrRealRange, MessageNumber(minimum, 15), MessageNumber(maximum, 15));
    }
}

namespace {

// A typed number's whole steps, read from its digits: a digit far behind the step, which the
// double the text became cannot tell from the step itself ("0,2000000000001"), still counts.
struct TypedSteps {
    bool negative = false;
    double whole = 0;  // the whole steps below the typed value, in magnitude
    bool exact = true;
};

// The power of ten `stepsPerUnit` is (1 for tenths); none for another number of steps.
std::optional<int> StepDigits(double stepsPerUnit) {
    double power = 1;
    for (int digits = 0; digits <= 9; ++digits, power *= 10) {
        if (stepsPerUnit == power) return digits;
    }
    return std::nullopt;
}

// The steps of a decimal as the fields read it ("21,5", "-0.25", "25E-1"); none for other texts.
std::optional<TypedSteps> ReadTypedSteps(const QString& text, int stepDigits) {
    static const QRegularExpression decimal(
        QStringLiteral("^([+-]?)([0-9]*)(?:[.,]([0-9]*))?(?:[eE]([+-]?[0-9]+))?$"));
    const QRegularExpressionMatch match = decimal.match(text.trimmed());
    if (!match.hasMatch()) return std::nullopt;
    const QString whole = match.captured(2);
    const QString fraction = match.captured(3);
    long long exponent = 0;
    if (match.hasCaptured(4)) {
        const QByteArray power = match.captured(4).toLatin1();
        const char* begin = power.constData();
        const char* end = begin + power.size();
        if (!SkipPlusSign(begin, end)) return std::nullopt;
        if (std::from_chars(begin, end, exponent).ptr != end) return std::nullopt;
        if (exponent < -100000 || exponent > 100000) return std::nullopt;
    }
    // The digits, and how many of them stand behind the step.
    QString digits = whole + fraction;
    const long long behind = static_cast<long long>(fraction.size()) - exponent - stepDigits;
    TypedSteps steps;
    steps.negative = match.captured(1) == QLatin1String("-");
    if (behind <= 0) return steps;  // a whole number of steps: the exchange's own check holds
    if (behind > digits.size()) digits = QString(behind - digits.size(), QLatin1Char('0')) + digits;
    const qsizetype front = digits.size() - static_cast<qsizetype>(behind);
    steps.exact = std::all_of(digits.begin() + front, digits.end(),
                              [](QChar c) { return c == QLatin1Char('0'); });
    const QByteArray wholeSteps = digits.left(front).toLatin1();
    if (!wholeSteps.isEmpty()) {
        std::from_chars(wholeSteps.constData(), wholeSteps.constData() + wholeSteps.size(),
                        steps.whole);
    }
    return steps;
}

}  // namespace

void DataExchange::MultipleOf(long long value, long long step) {
    if (!Checking() || step <= 1 || value % step == 0) return;
    // Rounded toward minus infinity, so that -150 lies between -200 and -100.
    const long long below = value / step * step - (value < 0 ? step : 0);
    RefuseInexact(ui_, last_, QString::number(below), QString::number(below + step));
    failed_ = true;
}

void DataExchange::InSteps(double value, double stepsPerUnit) {
    if (!Checking()) return;
    // What the user typed is read digit by digit, where the field holds the typed text.
    const std::optional<int> stepDigits = StepDigits(stepsPerUnit);
    double typed = 0;
    if (stepDigits && last_ && UserTouched(last_) && ParseReal(ReadText(last_), typed) &&
        typed == value) {
        if (const auto steps = ReadTypedSteps(ReadText(last_), *stepDigits)) {
            if (steps->exact) return;
            const double sign = steps->negative ? -1 : 1;
            const double near = sign * steps->whole / stepsPerUnit + 0.0;
            const double far = sign * (steps->whole + 1) / stepsPerUnit;
            RefuseInexact(ui_, last_, QString::fromStdString(DecimalText(std::min(near, far))),
                          QString::fromStdString(DecimalText(std::max(near, far))));
            failed_ = true;
            return;
        }
    }
    // What the arithmetic of a stored conversion leaves over: a few units in the last place, never
    // a digit the user typed ("21,50000001" is finer than a tenth).
    constexpr double kRelativeTolerance = 1e-12;
    const double steps = std::fabs(value) * stepsPerUnit;
    const double tolerance = kRelativeTolerance * std::max(1.0, steps);
    const double whole = std::floor(steps + tolerance);
    if (steps - whole <= tolerance) return;
    const double sign = value < 0 ? -1 : 1;
    // "+ 0.0" shows the zero beside "-0,05" as "0", not "-0".
    const double near = sign * whole / stepsPerUnit + 0.0;
    const double far = sign * (whole + 1) / stepsPerUnit;
    RefuseInexact(ui_, last_, QString::fromStdString(DecimalText(std::min(near, far))),
                  QString::fromStdString(DecimalText(std::max(near, far))));
    failed_ = true;
}

void DataExchange::CheckKeptValue() {
    kept_ = false;
}

void DataExchange::DecimalCode(const QString& value, int digits) {
    if (!Checking()) return;
    const auto isDigit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    const bool code = value.size() == digits && std::all_of(value.begin(), value.end(), isDigit);
    if (!code) FailWith(kStrCodeDigits, QString::number(digits));
}

// --- Other controls -----------------------------------------------------------------------------

void DataExchange::Check(int id, int& value) {
    if (Active()) Check(Control(id), value);
}

void DataExchange::Check(QWidget* control, int& value) {
    auto* button = qobject_cast<QAbstractButton*>(Take(control));
    if (!button) return;
    auto* box = qobject_cast<QCheckBox*>(button);
    if (saving_) {
        if (KeepsMember(button, value)) return;
        value = box ? (box->checkState() == Qt::PartiallyChecked ? 2
                       : box->isChecked()                        ? 1
                                                                 : 0)
                    : (button->isChecked() ? 1 : 0);
    } else if (box && value == 2) {
        box->setCheckState(Qt::PartiallyChecked);
    } else {
        button->setChecked(value != 0);
    }
    if (!saving_) Filled(button, value);
}

void DataExchange::Check(int id, bool& value) {
    int state = value ? 1 : 0;
    Check(id, state);
    if (saving_ && Active() && Took()) value = state != 0;
}

void DataExchange::Radio(int firstId, int& index) {
    if (!Active()) return;
    QButtonGroup* group = FindRadioGroup(window_, firstId);
    if (!group) {
        qWarning("data exchange: no radio group %d", firstId);
        return;
    }
    last_ = group->button(0);
    kept_ = false;
    restored_ = false;
    const QList<QAbstractButton*> buttons = group->buttons();
    if (saving_) {
        if (std::all_of(buttons.begin(), buttons.end(), IsBackAtOpening)) {
            for (QAbstractButton* b : buttons) index = ReturnToOpening(b).toInt();
            kept_ = true;
            restored_ = true;
            return;
        }
        const bool touched = std::any_of(buttons.begin(), buttons.end(),
                                         [](QAbstractButton* b) { return UserTouched(b); });
        kept_ = !touched;
        if (!touched) return;
        index = RadioIndex(group);
        // Once read, the index follows the buttons until the next fill, as other controls do.
        for (QAbstractButton* b : buttons) {
            MarkTouched(b);
            MarkRead(b);
        }
    } else {
        SetRadioIndex(group, index);
        for (QAbstractButton* b : buttons) Filled(b, index);
    }
}

void DataExchange::Slider(int id, int& position) {
    if (Active()) Slider(Control(id), position);
}

void DataExchange::Slider(QWidget* control, int& position) {
    auto* slider = qobject_cast<QAbstractSlider*>(Take(control));
    if (!slider) return;
    if (saving_) {
        if (!KeepsMember(slider, position)) position = slider->value();
    } else {
        slider->setValue(position);
        Filled(slider, position);
    }
}

void DataExchange::ComboIndex(int id, int& index) {
    if (!Active()) return;
    auto* combo = qobject_cast<QComboBox*>(Take(Control(id)));
    if (!combo) return;
    if (saving_) {
        if (!KeepsMember(combo, index)) index = combo->currentIndex();
    } else {
        combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
        Filled(combo, index);
    }
}

void DataExchange::ComboData(int id, int& data) {
    if (!Active()) return;
    auto* combo = qobject_cast<QComboBox*>(Take(Control(id)));
    if (!combo) return;
    if (saving_) {
        if (!KeepsMember(combo, data)) data = SelectedComboData(combo);
    } else {
        SelectComboShowingCode(combo, data);
        Filled(combo, data);
    }
}
