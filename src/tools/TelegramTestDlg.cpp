#include "tools/TelegramTestDlg.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <span>
#include <tuple>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QVBoxLayout>

#include "model/Comp.h"
#include "model/TelegramTypes.h"
#include "model/ZinkoDoc.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "platform/Ui.h"
#include "tools/FieldLimits.h"
#include "ui/Controls.h"
#include "ui/DataExchange.h"
#include "ui/FieldName.h"
#include "ui/ListSizedCombo.h"
#include "ui/UserTouch.h"

namespace {

using testtelegram::Fields;

struct Named {
    const char* text;
    int value;
};

// The name tables in the order the combos list them.
constexpr int kMessageTypes[] = {
    MSG_ON,
    MSG_OFF,
    MSG_SWITCH_ON,
    MSG_SWITCH_OFF,
    MSG_UP_PRESSED,
    MSG_UP_RELEASED,
    MSG_DOWN_PRESSED,
    MSG_DOWN_RELEASED,
    MSG_PWM,
    MSG_FORCED,
    MSG_SINGLE_ON,
    MSG_TOGGLE,
    MSG_VALUE,
    MSG_ZU_KALT,
    MSG_ZU_WARM,
    MSG_STATUS,
    MSG_STATUS_REQ_APPL,
    MSG_STATUS_APPL,
    MSG_GET_EEPROM,
    MSG_SET_EEPROM,
    MSG_ALLIVE,
    MSG_STAY_ONLINE,
    MSG_GET_OFFLINE,
    MSG_TIME,
    MSG_DATE,
    MSG_PAKET,
    MSG_ACK,
    MSG_KILL,
    MSG_FACTORY,
    MSG_GET_CRC,
};

constexpr int kDataTypes[] = {
    NO_DATA,
    PROZENT,
    DATA_TYPE_UCHAR,
    SSHORT_1KOMMA,
    USHORT_NO_KOMMA,
    RC_DATEN,
    MEMORY_REQ,
    MEMORY,
    MEMORY32_REQ,
    MEMORY32,
    ALLIVE_FILTER,
    ANSI_FLOAT,
    DATA_TYPE_TIME,
    DATA_TYPE_DATE,
    DATA_TYPE_PAKET,
    DATA_TYPE_UNSIGNED_LONG,
    DATA_TYPE_ULONG_1KOMMA,
    DATA_TYPE_ULONG_2KOMMA,
    DATA_TYPE_ULONG_3KOMMA,
    USHORT_1KOMMA,
    USHORT_2KOMMA,
    USHORT_3KOMMA,
    DIMPLEX_DATEN,
    ARRAY,
    DATA_TYPE_SLONG_NO_KOMMA,
    DATA_TYPE_SLONG_1KOMMA,
    DATA_TYPE_SLONG_2KOMMA,
    DATA_TYPE_SLONG_3KOMMA,
    DATA_TYPE_SSHORT_NO_KOMMA,
    DATA_TYPE_SSHORT_2KOMMA,
    DATA_TYPE_SSHORT_3KOMMA,
};

constexpr Named kClasses[] = {
    {"direkt (ohne Routing)", kClassDirect},
    {"Acknowledge", kClassAcknowledge},
    {"geroutet", kClassRouted},
};

constexpr Named kOrigins[] = {
    {"User Event", kOriginUserEvent},
    {"zyklische Nachricht", kOriginCyclic},
    {"Engineering Tool", kOriginEngineeringTool},
};

constexpr Named kBatteryStates[] = {
    {"BATTERIE_LEER", BATTERIE_LEER},     {"BATTERIE_SCHWACH", BATTERIE_SCHWACH},
    {"BATTERIE_MITTEL", BATTERIE_MITTEL}, {"BATTERIE_FASTVOLL", BATTERIE_FASTVOLL},
    {"BATTERIE_VOLL", BATTERIE_VOLL},     {"Netzversorgt", kBatteryMainsPowered},
};

constexpr int kStrMonday = 48500;  // the weekday names, Monday to Sunday

// The number fields with their members and ranges, read by the data exchange (with the platform's
// messages) and by the quiet check that runs while the user types. The 16- or 32-bit number takes
// the range of the chosen data type (NumberRange).
struct NumberRow {
    int id;
    int Fields::*member;
    long long minimum;
    long long maximum;
};

using D = CTelegramTestDlg;
const NumberRow kNumberRows[] = {
    {D::kTelNumber, &Fields::telNumber, 0, 15},
    // A template keeps a telegram of at most its 39 bytes: a longer one is never built.
    {D::kLength, &Fields::length, 0, testtelegram::kTelegramBytes},
    {D::kTriggerOffset, &Fields::triggerOffset, 0, 15},
    {D::kPercent, &Fields::percent, 0, 100},
    {D::kValue2, &Fields::value2, SHRT_MIN, SHRT_MAX},
    {D::kByteValue, &Fields::byteValue, 0, 255},
    {D::kAddress16, &Fields::address16, 0, 65535},
    {D::kCount, &Fields::count, 0, 255},  // the data type narrows it (RowRange)
    {D::kHour, &Fields::hour, 0, 23},
    {D::kMinute, &Fields::minute, 0, 59},
    {D::kSecond, &Fields::second, 0, 59},
    {D::kDay, &Fields::day, 1, 31},
    {D::kMonth, &Fields::month, 1, 12},
    {D::kYear, &Fields::year, 1900, 3000},
};

// A row's range for the chosen data type: a count typed beyond what the type carries is refused,
// never set back unseen.
testtelegram::ValueRange RowRange(const NumberRow& row, int dataType) {
    if (row.id == D::kCount) return testtelegram::CountRange(dataType);
    return {row.minimum, row.maximum};
}

// The payload's controls and the data types that carry them (PayloadFields); the others are
// locked, since the template keeps nothing typed into them.
struct PayloadRow {
    int id;
    unsigned field;
};
const PayloadRow kPayloadRows[] = {
    {D::kPercent, testtelegram::kPercentField},     {D::kValue, testtelegram::kValueField},
    {D::kValue2, testtelegram::kValue2Field},       {D::kReal, testtelegram::kRealField},
    {D::kByteValue, testtelegram::kByteValueField}, {D::kAddress16, testtelegram::kAddress16Field},
    {D::kAddress32, testtelegram::kAddress32Field}, {D::kCount, testtelegram::kCountField},
    {D::kHour, testtelegram::kTimeFields},          {D::kMinute, testtelegram::kTimeFields},
    {D::kSecond, testtelegram::kTimeFields},        {D::kSummerTime, testtelegram::kTimeFields},
    {D::kDay, testtelegram::kDateFields},           {D::kMonth, testtelegram::kDateFields},
    {D::kYear, testtelegram::kDateFields},          {D::kWeekday, testtelegram::kDateFields},
};

// The check boxes and the combos chosen by item data, with their members.
struct MemberRow {
    int id;
    int Fields::*member;
};
const MemberRow kCheckRows[] = {
    {D::kActive, &Fields::active},
    {D::kFromTrigger, &Fields::fromTriggerNumber},
    {D::kSentOnly, &Fields::triggerOnSentOnly},
    {D::kRequest, &Fields::request},
    {D::kConfirm, &Fields::confirm},
    {D::kResend, &Fields::resend},
    {D::kEndToEnd, &Fields::endToEnd},
    {D::kSummerTime, &Fields::summerTime},
};

// An unselected combo counts as 0.
const MemberRow kComboRows[] = {
    {D::kMsgType, &Fields::msgType},
    {D::kClass, &Fields::msgClass},
    {D::kOrigin, &Fields::origin},
    {D::kBattery, &Fields::battery},
    {D::kSourceChannel, &Fields::sourceChannel},
    {D::kTargetChannel, &Fields::targetChannel},
    {D::kDataType, &Fields::dataType},
    {D::kWeekday, &Fields::weekday},
};

// Everything "Aktiv" switches besides the payload's controls.
constexpr int kActiveControls[] = {
    D::kDelay,         D::kDelayText,     D::kMsgType,       D::kLength,  D::kClass,
    D::kTelNumber,     D::kTriggerOffset, D::kFromTrigger,   D::kRequest, D::kConfirm,
    D::kResend,        D::kEndToEnd,      D::kOrigin,        D::kBattery, D::kSource,
    D::kSourceChannel, D::kTarget,        D::kTargetChannel, D::kSender,  D::kReceiver,
    D::kDataType,
};

constexpr int kRoutedFirstByte = 16;
constexpr int kRoutedEndByte = 24;
constexpr int kBytesPerRow = 10;
constexpr int kChannelValues = 256;

bool IsNumberInRange(const QString& text, long long minimum, long long maximum) {
    bool ok = false;
    const long long value = text.trimmed().toLongLong(&ok);
    return ok && value >= minimum && value <= maximum;
}

}  // namespace

CTelegramTestDlg::CTelegramTestDlg(QWidget* parent)
    : DeviceDialog(kResource, {.offersOkAndLoad = true}, parent) {
    auto* top = new QHBoxLayout;
    top->addWidget(Label("Message:"));
    auto* chooser = Numbered(new QComboBox(this), kTemplate);
    connect(chooser, &QComboBox::activated, this, [this] { OnTemplateChosen(); });
    top->addWidget(chooser);
    top->addSpacing(16);
    auto* active = Numbered(new QCheckBox("Aktiv", this), kActive);
    OnUserChange(active, [this] { OnFieldChanged(kActive); });
    top->addWidget(active);
    top->addStretch(1);
    Body()->addLayout(top);

    auto* columns = new QHBoxLayout;
    columns->addWidget(BuildTelegramGroup(), 1);
    columns->addWidget(BuildDataGroup());
    Body()->addLayout(columns);
    Body()->addWidget(BuildBytesGroup());
}

QLabel* CTelegramTestDlg::Label(const char* text, int id) {
    auto* label = new QLabel(QString::fromUtf8(text), this);
    if (id != 0) SetControlId(label, id);
    return label;
}

QLineEdit* CTelegramTestDlg::NumberEdit(int id, int chars) {
    auto* edit = Numbered(new QLineEdit(this), id);
    edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QLatin1Char('0')) * (chars + 2) +
                          12);
    TakeWhenLeft(edit, id);
    return edit;
}

// A typed number takes effect when its field is left (or with OK), not at each keystroke: the
// "4" on the way to "42" is never built into the telegram.
void CTelegramTestDlg::TakeWhenLeft(QLineEdit* edit, int id) {
    OnUserChange(edit, [this, id] {
        if (loading_) return;
        unbuiltEdit_ = true;
        typedField_ = id;
    });
    connect(edit, &QLineEdit::editingFinished, this, [this, id] {
        // Not while a change is taken or told (its focus moves), nor as the window closes.
        if (unbuiltEdit_ && !changing_ && !telling_ && isVisible()) OnFieldChanged(id);
    });
}

QComboBox* CTelegramTestDlg::Combo(int id) {
    auto* combo = Numbered(new ListSizedCombo(this), id);
    OnUserChange(combo, [this, id] { OnFieldChanged(id); });
    return combo;
}

QWidget* CTelegramTestDlg::BuildTelegramGroup() {
    auto* group = new QGroupBox("Telegramm", this);
    auto* grid = new QGridLayout(group);
    auto check = [this](const char* text, int id) {
        auto* box = Numbered(new QCheckBox(QString::fromUtf8(text), this), id);
        OnUserChange(box, [this, id] { OnFieldChanged(id); });
        return box;
    };
    int row = 0;
    grid->addWidget(Label("Message-Type:"), row, 0);
    grid->addWidget(Combo(kMsgType), row++, 1, 1, 3);
    grid->addWidget(Label("Message-Länge:"), row, 0);
    grid->addWidget(NumberEdit(kLength, 2), row++, 1);
    grid->addWidget(Label("Telegramm-Type:"), row, 0);
    grid->addWidget(Combo(kClass), row++, 1, 1, 3);
    // The telegram number and the offset to the trigger's number share their place.
    grid->addWidget(Label("Telegramm-Nummer:", kTelNumberLabel), row, 0);
    grid->addWidget(NumberEdit(kTelNumber, 2), row, 1);
    grid->addWidget(Label("Offset zu Trigger-TelNr:", kTriggerOffsetLabel), row, 0);
    grid->addWidget(NumberEdit(kTriggerOffset, 2), row++, 1);
    grid->addWidget(check("aus Trigger-TelNr", kFromTrigger), row++, 0, 1, 4);
    grid->addWidget(check("soll nach der Triggernachricht nur auf gesendetet Nachrichten "
                          "getriggert werden",
                          kSentOnly),
                    row++, 0, 1, 4);
    auto* flags = new QHBoxLayout;
    for (auto [text, id] : {std::pair{"Request", kRequest},
                            {"Confirm", kConfirm},
                            {"Resend", kResend},
                            {"Applikations-EndToEnd", kEndToEnd}}) {
        flags->addWidget(check(text, id));
    }
    flags->addStretch(1);
    grid->addLayout(flags, row++, 0, 1, 4);
    grid->addWidget(Label("Telegramm-Klasse:"), row, 0);
    grid->addWidget(Combo(kOrigin), row++, 1, 1, 3);
    grid->addWidget(Label("Batterie-Status:"), row, 0);
    grid->addWidget(Combo(kBattery), row++, 1, 1, 3);
    for (auto [text, address, channel] : {std::tuple{"Quelle:", kSource, kSourceChannel},
                                          std::tuple{"Ziel:", kTarget, kTargetChannel}}) {
        grid->addWidget(Label(text), row, 0);
        grid->addWidget(Combo(address), row, 1);
        grid->addWidget(Label("Kanal:"), row, 2);
        grid->addWidget(Combo(channel), row++, 3);
    }
    grid->addWidget(Label("Sender:", kSenderLabel), row, 0);
    grid->addWidget(Combo(kSender), row++, 1);
    grid->addWidget(Label("Empfänger:", kReceiverLabel), row, 0);
    grid->addWidget(Combo(kReceiver), row++, 1);

    grid->addWidget(Label("Verzögerungszeit"), row, 0);
    auto* delay = Numbered(new QSlider(Qt::Horizontal, this), kDelay);
    delay->setRange(0, 65535);
    // Every position the slider takes is a change, however it got there; filling it is not.
    connect(delay, &QSlider::valueChanged, this, [this] {
        if (!loading_ && !Exchanging()) OnFieldChanged(kDelay);
    });
    grid->addWidget(delay, row, 1, 1, 2);
    auto* delayText = Label("", kDelayText);
    delayText->setMinimumWidth(delayText->fontMetrics().horizontalAdvance("999,960 ms (65535)"));
    grid->addWidget(delayText, row++, 3);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(row, 1);
    return group;
}

QWidget* CTelegramTestDlg::BuildDataGroup() {
    auto* group = new QGroupBox("Daten", this);
    auto* grid = new QGridLayout(group);
    int row = 0;
    grid->addWidget(Label("Daten-Type:"), row, 0);
    grid->addWidget(Combo(kDataType), row++, 1, 1, 3);
    auto pair = [&](const char* leftText, QWidget* left, const char* rightText, QWidget* right) {
        grid->addWidget(Label(leftText), row, 0);
        grid->addWidget(left, row, 1);
        if (right) {
            grid->addWidget(Label(rightText), row, 2);
            grid->addWidget(right, row, 3);
        }
        ++row;
    };
    pair("Prozent:", NumberEdit(kPercent, 3), "Adresse:", NumberEdit(kByteValue, 3));
    pair("Wert:", NumberEdit(kValue, 11), "Stellrad:", NumberEdit(kValue2, 6));
    auto* real = Numbered(new QLineEdit(this), kReal);
    TakeWhenLeft(real, kReal);
    pair("Float:", real, "", nullptr);
    pair("Adresse (16 Bit):", NumberEdit(kAddress16, 5), "Anzahl:", NumberEdit(kCount, 3));
    pair("Adresse (32 Bit):", NumberEdit(kAddress32, 10), "", nullptr);

    auto addLine = [&](const char* text, std::initializer_list<QWidget*> widgets) {
        auto* line = new QHBoxLayout;
        for (QWidget* w : widgets) line->addWidget(w);
        line->addStretch(1);
        grid->addWidget(Label(text), row, 0);
        grid->addLayout(line, row++, 1, 1, 3);
    };
    auto* bytes = new QHBoxLayout;
    for (int i = 0; i < testtelegram::kMaxDataBytes; ++i) {
        bytes->addWidget(NumberEdit(kDataByte0 + i, 3));
    }
    bytes->addStretch(1);
    grid->addWidget(Label("Datenbytes:"), row, 0);
    grid->addLayout(bytes, row++, 1, 1, 3);
    auto* summer = Numbered(new QCheckBox("Sommerzeit", this), kSummerTime);
    OnUserChange(summer, [this] { OnFieldChanged(kSummerTime); });
    addLine("Uhrzeit:", {NumberEdit(kHour, 2), Label(":"), NumberEdit(kMinute, 2), Label(":"),
                         NumberEdit(kSecond, 2), summer});
    addLine("Datum:", {NumberEdit(kDay, 2), Label("."), NumberEdit(kMonth, 2), Label("."),
                       NumberEdit(kYear, 4), Combo(kWeekday)});

    auto* preview = Numbered(new QLineEdit(this), kPreview);
    preview->setReadOnly(true);
    grid->addWidget(Label("Ergebnis"), row, 0);
    grid->addWidget(preview, row++, 1, 1, 3);
    grid->setRowStretch(row, 1);
    return group;
}

QWidget* CTelegramTestDlg::BuildBytesGroup() {
    auto* group = new QGroupBox("Telegramm-Bytes", this);
    auto* grid = new QGridLayout(group);
    grid->setHorizontalSpacing(4);
    for (int i = 0; i < testtelegram::kTelegramBytes; ++i) {
        const int row = i / kBytesPerRow;
        const int column = i % kBytesPerRow;
        if (column == 0) grid->addWidget(Label(FormatV("%2d:", i).c_str()), row, 0);
        auto* byte = Numbered(new QLineEdit(this), kByte0 + i);
        byte->setReadOnly(true);
        byte->setAlignment(Qt::AlignCenter);
        byte->setFixedWidth(byte->fontMetrics().horizontalAdvance("000") + 12);
        grid->addWidget(byte, row, column + 1);
    }
    grid->setColumnStretch(kBytesPerRow + 1, 1);
    return group;
}

// --- filling ------------------------------------------------------------------------------------

void CTelegramTestDlg::FillCombos() {
    auto* chooser = Control<QComboBox>(kTemplate);
    for (int i = 0; i < CTestgerat::kTemplateCount; ++i) {
        AddComboItem(chooser, QStringLiteral("Message %1").arg(i + 1), i);
    }
    for (int type : kMessageTypes) {
        AddComboItem(Control<QComboBox>(kMsgType), QStr(MessageTypeName(type)), type);
    }
    for (int type : kDataTypes) {
        AddComboItem(Control<QComboBox>(kDataType), QStr(DataTypeName(type)), type);
    }
    const std::pair<int, std::span<const Named>> tables[] = {
        {kClass, kClasses}, {kOrigin, kOrigins}, {kBattery, kBatteryStates}};
    for (const auto& [id, table] : tables) {
        for (const Named& entry : table) {
            AddComboItem(Control<QComboBox>(id), QString::fromUtf8(entry.text), entry.value);
        }
    }
    for (int day = 0; day < 7; ++day) {
        AddComboItem(Control<QComboBox>(kWeekday), QStr(LoadString(kStrMonday + day)), day);
    }
    // The project's devices are taken once, and listed by the four boxes together.
    auto devices = std::make_shared<SharedEntryList::Entries>();
    devices->reserve(doc->comps.size());
    for (const auto& other : doc->comps) {
        devices->emplace_back(QStr(other->GetName()), static_cast<int>(other->id));
    }
    FillAddresses(kSource, "0x00L", devices);
    FillAddresses(kTarget, "an alle", devices);
    FillAddresses(kSender, "0x00L", devices);
    FillAddresses(kReceiver, "0x00L", devices);
}

// Address 0 first, then every component of the project by its name.
void CTelegramTestDlg::FillAddresses(int id, const char* firstEntry,
                                     const std::shared_ptr<const SharedEntryList::Entries>& devices) {
    QComboBox* combo = Control<QComboBox>(id);
    auto* entries = new SharedEntryList({QString::fromUtf8(firstEntry), 0}, devices, combo);
    if (auto* sized = dynamic_cast<ListSizedCombo*>(combo)) {
        sized->SetEntries(entries);
    } else {
        combo->setModel(entries);
    }
}

// The channels of the component at the address, at least 100, and the first one chosen.
void CTelegramTestDlg::FillChannels(int channelCombo, std::uint32_t address) {
    auto* combo = Control<QComboBox>(channelCombo);
    combo->clear();
    const CComp* chosen = address != 0 ? doc->FindCompById(address) : nullptr;
    // A channel is one byte of the telegram.
    const int described = chosen ? std::clamp(chosen->targetSlots, 0, kChannelValues) : 0;
    const int count = std::max(kMinChannels, described);
    for (int channel = 0; channel < count; ++channel) {
        std::string text;
        if (channel < described) text = CZinkoDoc::DescribeChannel(chosen, channel);
        if (text.empty()) text = FormatV("Kanal%d", channel);
        AddComboItem(combo, QStr(text), channel);
    }
    combo->setCurrentIndex(0);
}

bool CTelegramTestDlg::OnInitDialog() {
    templates_ = comp->testgerat.templates;
    FillCombos();
    loading_ = true;
    DeviceDialog::OnInitDialog();
    loading_ = false;
    setWindowTitle(QStr(comp->GetName()));
    LoadTemplate(0);
    return true;
}

// --- data exchange ------------------------------------------------------------------------------

void CTelegramTestDlg::ExchangeAddress(DataExchange& dx, int id, std::uint32_t& address) {
    if (dx.Failed()) return;
    auto* combo = Control<QComboBox>(id);
    if (!dx.Saving()) {
        SelectComboByData(combo, static_cast<int>(address));
        MarkFilled(combo);
        return;
    }
    // An address the list does not hold stays as stored until the user chooses one.
    if (!UserTouched(combo)) return;
    const int index = combo->currentIndex();
    address = index < 0 ? 0 : static_cast<std::uint32_t>(combo->itemData(index).toInt());
}

void CTelegramTestDlg::DoDataExchange(DataExchange& dx) {
    for (const MemberRow& row : kCheckRows) dx.Check(row.id, form_.*row.member);
    for (const MemberRow& row : kComboRows) {
        int& value = form_.*row.member;
        dx.ComboData(row.id, value);
        if (dx.Saving() && value < 0) value = 0;
    }
    ExchangeAddress(dx, kSource, form_.source);
    ExchangeAddress(dx, kTarget, form_.target);
    ExchangeAddress(dx, kSender, form_.sender);
    ExchangeAddress(dx, kReceiver, form_.receiver);
    // A locked field is not read: it shows what the template holds.
    const auto read = [this, &dx](int id) { return !dx.Saving() || Control(id)->isEnabled(); };
    for (const NumberRow& row : kNumberRows) {
        if (!read(row.id)) continue;
        dx.Text(row.id, form_.*row.member);
        // An edit builds the telegram anew, which takes the count only within its data type's
        // range: a stored count past it is refused then, not cut.
        if (row.id == kCount && unbuiltEdit_) dx.CheckKeptValue();
        const testtelegram::ValueRange range = RowRange(row, form_.dataType);
        dx.MinMax(form_.*row.member, range.minimum, range.maximum);
    }
    if (read(kValue)) ExchangeNumber(dx);
    for (int i = 0; i < testtelegram::kMaxDataBytes; ++i) {
        if (!read(kDataByte0 + i)) continue;
        dx.Text(kDataByte0 + i, form_.dataBytes[i]);
        dx.MinMax(form_.dataBytes[i], 0, kByteMaximum);
    }
    if (read(kAddress32)) dx.Text(kAddress32, form_.address32);
    if (read(kReal)) dx.Text(kReal, form_.real);
    dx.Slider(kDelay, form_.delay);
}

// The 16- or 32-bit number, signed or not by the data type. A number shown for another data type
// is read as typed: the chosen type takes the number the field shows, or refuses it.
void CTelegramTestDlg::ExchangeNumber(DataExchange& dx) {
    const testtelegram::ValueRange range = testtelegram::NumberRange(form_.dataType);
    if (dx.Saving() && form_.dataType != numberType_) MarkTouched(Control(kValue));
    long long shown = testtelegram::NumberValue(form_.value, form_.dataType);
    dx.Text(kValue, shown);
    dx.MinMax(shown, range.minimum, range.maximum);
    if (dx.Saving() && !dx.Failed()) {
        form_.value = static_cast<std::int32_t>(static_cast<std::uint32_t>(shown));
        KeepNumberType();
    }
}

// The same checks as the exchange, without telling: while the user is still typing, a field that
// is not yet a number leaves the telegram as it was.
bool CTelegramTestDlg::EditsAreValid() const {
    const auto valid = [this](int id, const testtelegram::ValueRange& range) {
        return !Control(id)->isEnabled() ||
               IsNumberInRange(Control<QLineEdit>(id)->text(), range.minimum, range.maximum);
    };
    for (const NumberRow& row : kNumberRows) {
        if (!valid(row.id, RowRange(row, ChosenDataType()))) return false;
    }
    for (int i = 0; i < testtelegram::kMaxDataBytes; ++i) {
        if (!valid(kDataByte0 + i, {0, kByteMaximum})) return false;
    }
    float real = 0;
    return valid(kValue, testtelegram::NumberRange(ChosenDataType())) &&
           valid(kAddress32, {0, UINT32_MAX}) &&
           (!Control(kReal)->isEnabled() || ReadFloat(Control<QLineEdit>(kReal)->text(), real));
}

// A data type that carries the number reads it from now on.
void CTelegramTestDlg::KeepNumberType() {
    if ((testtelegram::PayloadFields(form_.dataType) & testtelegram::kValueField) != 0)
        numberType_ = form_.dataType;
}

int CTelegramTestDlg::ChosenDataType() const {
    const auto* combo = Control<QComboBox>(kDataType);
    return combo->currentIndex() < 0 ? 0 : combo->currentData().toInt();
}

// --- changes ------------------------------------------------------------------------------------

void CTelegramTestDlg::LoadTemplate(int index) {
    current_ = index;
    Control<QComboBox>(kTemplate)->setCurrentIndex(index);
    buffer_ = templates_[static_cast<std::size_t>(index)];
    unbuiltEdit_ = false;
    // A stored count past what the data type carries is shown as stored, never set back: the
    // count is checked once the template is to be built again.
    testtelegram::ReadTemplate(buffer_, form_);
    numberType_ = form_.dataType;
    loadedForm_ = form_;
    loadedNumberType_ = numberType_;
    FillChannels(kSourceChannel, form_.source);
    FillChannels(kTargetChannel, form_.target);
    loading_ = true;
    UpdateData(false);
    loading_ = false;
    loadedStates_ = FieldStates();
    Refresh();
}

void CTelegramTestDlg::OnTemplateChosen() {
    const int chosen = Control<QComboBox>(kTemplate)->currentIndex();
    if (chosen < 0 || chosen == current_) return;
    // The template left behind keeps what was typed into it, or the user stays on it.
    if (unbuiltEdit_ && (!UpdateData(true) || !CheckValues())) {
        Control<QComboBox>(kTemplate)->setCurrentIndex(current_);
        return;
    }
    templates_[static_cast<std::size_t>(current_)] = buffer_;
    LoadTemplate(chosen);
}

void CTelegramTestDlg::OnFieldChanged(int id) {
    if (loading_) return;
    // Every field brought back to what the template showed: it keeps its bytes as stored.
    if (FieldsAsLoaded()) {
        GiveBackLoadedTemplate();
        return;
    }
    unbuiltEdit_ = true;
    if (!EditsAreValid()) return;
    const Fields before = form_;
    const int numberTypeBefore = numberType_;
    changing_ = true;
    const bool read = TakeChange(id, before, numberTypeBefore);
    changing_ = false;
    if (read) Refresh();
}

// What every field shows, in one comparable list.
std::vector<QString> CTelegramTestDlg::FieldStates() const {
    std::vector<int> ids;
    for (const MemberRow& row : kCheckRows) ids.push_back(row.id);
    for (const MemberRow& row : kComboRows) ids.push_back(row.id);
    for (const NumberRow& row : kNumberRows) ids.push_back(row.id);
    for (int i = 0; i < testtelegram::kMaxDataBytes; ++i) ids.push_back(kDataByte0 + i);
    for (int id : {kSource, kTarget, kSender, kReceiver, kValue, kAddress32, kReal, kDelay}) {
        ids.push_back(id);
    }
    std::vector<QString> states;
    for (int id : ids) {
        const QWidget* w = Control(id);
        if (auto* edit = qobject_cast<const QLineEdit*>(w)) {
            states.push_back(edit->text());
        } else if (auto* combo = qobject_cast<const QComboBox*>(w)) {
            states.push_back(QString::number(combo->currentIndex()));
        } else if (auto* box = qobject_cast<const QCheckBox*>(w)) {
            states.push_back(QString::number(box->checkState()));
        } else if (auto* slider = qobject_cast<const QAbstractSlider*>(w)) {
            states.push_back(QString::number(slider->value()));
        }
    }
    return states;
}

// Whether every field shows what the current template filled it with.
bool CTelegramTestDlg::FieldsAsLoaded() const {
    return FieldStates() == loadedStates_;
}

void CTelegramTestDlg::GiveBackLoadedTemplate() {
    buffer_ = templates_[static_cast<std::size_t>(current_)];
    form_ = loadedForm_;
    numberType_ = loadedNumberType_;
    unbuiltEdit_ = false;
    Refresh();
}

// Whether the fields were read; a telegram they make too long is refused and the fields go
// back, all but a typed one.
bool CTelegramTestDlg::TakeChange(int id, const Fields& before, int numberTypeBefore) {
    if (!UpdateData(true)) return false;
    ApplyChangeRules(id, before);
    unbuiltEdit_ = false;
    auto* typed = qobject_cast<QLineEdit*>(Control(id));
    const QString typedText = typed ? typed->text() : QString();
    if (!Rebuild(Control(id))) {
        form_ = before;
        numberType_ = numberTypeBefore;
        FillChannels(kSourceChannel, form_.source);
        FillChannels(kTargetChannel, form_.target);
        loading_ = true;
        UpdateData(false);
        loading_ = false;
        if (typed) KeepRefusedText(typed, typedText);
    }
    return true;
}

// A typed number the telegram cannot take stays in its field, for the user to correct, and is
// refused again when the field is left or OK is pressed.
void CTelegramTestDlg::KeepRefusedText(QLineEdit* edit, const QString& text) {
    edit->setText(text);
    MarkTouched(edit);
    unbuiltEdit_ = true;
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
}

// What a change of one field does to others.
// A choice the live check held back (another field was no number yet) takes effect with the edit
// that lets it through: a rule follows its field's edit or a change of its member.
void CTelegramTestDlg::ApplyChangeRules(int id, const Fields& before) {
    using namespace testtelegram;
    const auto changed = [&]<class T>(T Fields::*member, int field) {
        return id == field || form_.*member != before.*member;
    };
    if (LimitNumber(form_, numberType_)) SetNumber(kValue, form_.value);
    KeepNumberType();
    if (changed(&Fields::msgType, kMsgType)) {
        form_.request = RequestFor(form_.msgType) ? 1 : 0;
        form_.confirm = ConfirmFor(form_.msgType) ? 1 : 0;
        SetChecked(kRequest, form_.request);
        SetChecked(kConfirm, form_.confirm);
    }
    if (changed(&Fields::source, kSource)) {
        FillChannels(kSourceChannel, form_.source);
        form_.sourceChannel = 0;
    }
    if (changed(&Fields::target, kTarget)) {
        FillChannels(kTargetChannel, form_.target);
        form_.targetChannel = 0;
    }
    // The same data type picked again is no change: a length typed for it stays.
    bool lengthFollows = form_.dataType != before.dataType;
    if (changed(&Fields::msgClass, kClass)) {
        if (form_.msgClass == kRoutedClass && before.msgClass != kRoutedClass) {
            form_.sender = form_.receiver = 0;
            Control<QComboBox>(kSender)->setCurrentIndex(0);
            Control<QComboBox>(kReceiver)->setCurrentIndex(0);
        }
        lengthFollows = true;
    }
    // The counted data bytes are part of the automatic length.
    if (changed(&Fields::count, kCount) && (form_.dataType == MEMORY || form_.dataType == MEMORY32))
        lengthFollows = true;
    if (lengthFollows) {
        form_.length = AutomaticLength(form_.dataType, form_.count, form_.msgClass);
        SetNumber(kLength, form_.length);
    }
}

// An edit the live check had to pass over (a field not yet a number at the time) is built now from
// the fields as OK has read them; an untouched template keeps its bytes as stored.
bool CTelegramTestDlg::CheckValues() {
    if (!unbuiltEdit_) return true;
    if (FieldsAsLoaded()) {
        GiveBackLoadedTemplate();
        return true;
    }
    // What is still pending at OK is a typed field's: the message names the one typed last.
    if (!Rebuild(typedField_ >= 0 ? Control(typedField_) : nullptr)) return false;
    unbuiltEdit_ = false;
    return true;
}

// The message names the field whose change made the telegram too long, where there is one.
bool CTelegramTestDlg::Rebuild(QWidget* changed) {
    if (testtelegram::BuildTemplate(form_, buffer_)) return true;
    const int needed = std::max(form_.length, testtelegram::BytesNeeded(form_));
    const QString text = QStr(Format(LoadString(kStrTooLong), needed));
    telling_ = true;
    UiOf(ServicesOfDialog())
        .MessageBox(kStrTooLong, StdStr(NamedFieldMessage(changed, text)), MB_OK | MB_ICONWARNING);
    telling_ = false;
    return false;
}

void CTelegramTestDlg::Refresh() {
    ShowBytes();
    ApplyEnableRules();
    Control<QLineEdit>(kPreview)->setText(QStr(testtelegram::PreviewText(form_)));
    Control<QLabel>(kDelayText)->setText(QStr(testtelegram::DelayText(form_.delay)));
}

// The telegram's bytes up to its length as the buffer holds it; the fields after it stay empty.
void CTelegramTestDlg::ShowBytes() {
    const int shown = std::min<int>(buffer_[2], testtelegram::kTelegramBytes);
    for (int i = 0; i < testtelegram::kTelegramBytes; ++i) {
        const QString text =
            i < shown ? QStr(FormatV("%.2x", buffer_[static_cast<std::size_t>(i)])) : QString();
        Control<QLineEdit>(kByte0 + i)->setText(text);
    }
}

void CTelegramTestDlg::ApplyEnableRules() {
    const bool active = form_.active != 0;
    for (int id : kActiveControls) EnableControl(this, id, active);
    const unsigned carried = testtelegram::PayloadFields(form_.dataType);
    for (const PayloadRow& row : kPayloadRows)
        EnableControl(this, row.id, active && (carried & row.field) != 0);
    const int dataBytes = testtelegram::DataBytesCarried(form_.dataType, form_.count);
    for (int i = 0; i < testtelegram::kMaxDataBytes; ++i)
        EnableControl(this, kDataByte0 + i, active && i < dataBytes);
    EnableControl(this, kSentOnly, active && current_ == 0);

    const bool fromTrigger = form_.fromTriggerNumber != 0;
    for (int id : {kTelNumber, kTelNumberLabel}) ShowControl(this, id, !fromTrigger);
    for (int id : {kTriggerOffset, kTriggerOffsetLabel}) ShowControl(this, id, fromTrigger);

    const bool routed = form_.msgClass == testtelegram::kRoutedClass;
    for (int id : {kSender, kSenderLabel, kReceiver, kReceiverLabel}) ShowControl(this, id, routed);
    for (int i = kRoutedFirstByte; i < kRoutedEndByte; ++i) EnableControl(this, kByte0 + i, routed);
}

void CTelegramTestDlg::SetNumber(int id, long long value) {
    Control<QLineEdit>(id)->setText(QString::number(value));
}

void CTelegramTestDlg::SetChecked(int id, int value) {
    Control<QCheckBox>(id)->setChecked(value != 0);
}

void CTelegramTestDlg::WriteBack() {
    templates_[static_cast<std::size_t>(current_)] = buffer_;
    comp->testgerat.templates = templates_;
}
