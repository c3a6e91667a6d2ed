#include "tools/RfSettingsDlg.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "comm/Gateway.h"
#include "comm/ServiceStringIds.h"
#include "model/Comp.h"
#include "model/LoadBlocks.h"
#include "model/ZinkoDoc.h"
#include "platform/ProgramServices.h"
#include "platform/Ui.h"
#include "tools/FieldLimits.h"
#include "ui/DataExchange.h"
#include "ui/UserTouch.h"

namespace {

constexpr int kRows = 15;
constexpr int kFirmwareParameters = 8;
constexpr int kThresholds = 4;
constexpr std::int32_t kNewGatewayVersion = 128;
constexpr std::int32_t kUsualThreshold = 3000;  // mV, shown while a device holds none
constexpr long long kLargestSerial = 0xFFFFFFFF;

QString Hex2(int value) {
    return QString::asprintf("0x%.2x", value & 0xFF);
}

QLineEdit* Field(QWidget* parent, int id, int width = 60) {
    auto* edit = Numbered(new QLineEdit(parent), id);
    edit->setFixedWidth(width);
    return edit;
}

// A hexadecimal number as typed: its digits with or without "0x" and nothing else, blanks around;
// too many digits count as no number.
std::optional<long long> ParseHex(const QString& text) {
    QString digits = text.trimmed();
    if (digits.startsWith("0x", Qt::CaseInsensitive)) digits = digits.mid(2);
    constexpr int kMostDigits = 15;
    if (digits.isEmpty() || digits.size() > kMostDigits || digits.front() == '-') {
        return std::nullopt;
    }
    const QByteArray bytes = digits.toLatin1();
    long long value = 0;
    const char* end = bytes.constData() + bytes.size();
    const auto [stop, error] = std::from_chars(bytes.constData(), end, value, 16);
    if (error != std::errc() || stop != end) return std::nullopt;
    return value;
}

std::string HexText(long long value) {
    return StdStr(QString::asprintf("0x%llx", value));
}

// A hexadecimal field within [minimum, maximum]; otherwise the user is told which field and what
// it takes, the field gets the focus, and nothing is returned.
std::optional<long long> ReadHexField(Ui& ui, QLineEdit* edit, const QString& label,
                                      long long minimum, long long maximum) {
    const std::optional<long long> value = ParseHex(edit->text());
    if (value && *value >= minimum && *value <= maximum) return value;
    ShowMessage(ui, service_text::kBadField, MB_OK | MB_ICONWARNING, StdStr(label).c_str(),
                HexText(minimum).c_str(), HexText(maximum).c_str());
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
    return std::nullopt;
}

// A decimal field is read as every window reads typed numbers; a refusal names the field. It is
// read as it stands each time, also when the user left it as it opened: the calculator works on
// the frequencies shown, and nothing here keeps a stored value in their place.
std::optional<long long> ReadDecimalField(Ui& ui, QLineEdit* edit, long long minimum,
                                          long long maximum) {
    MarkTouched(edit);
    DataExchange dx(ui, edit->window(), true);
    long long value = 0;
    dx.Text(edit, value);
    dx.MinMax(value, minimum, maximum);
    if (dx.Failed()) return std::nullopt;
    return value;
}

// A value between the steps of a field that counts in steps: the user learns the steps.
void RefuseOffStep(Ui& ui, QLineEdit* edit, const QString& label,
                   const rfsettings::MillivoltRange& range) {
    ShowMessage(ui, service_text::kBadFieldStep, MB_OK | MB_ICONWARNING, StdStr(label).c_str(),
                std::to_string(range.lowest).c_str(), std::to_string(range.highest).c_str(),
                std::to_string(range.step).c_str());
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
}

// A threshold the device's byte cannot stand for exactly: the user learns the steps of a curve
// that counts in even steps, or else the kept values next to it.
void RefuseThreshold(Ui& ui, QLineEdit* edit, const QString& label,
                     const rfsettings::MillivoltRange& range,
                     const rfsettings::MillivoltRange& nearest) {
    if (range.step > 1) {
        RefuseOffStep(ui, edit, label, range);
        return;
    }
    RefuseInexact(ui, edit, QString::number(nearest.lowest), QString::number(nearest.highest));
}

// Another number than the device's own waits for the next load; its own number withdraws a new
// one still waiting (`shown`), so that the load leaves the device's number as it is. The window's
// opener marks the block, or takes its mark back.
void TakeDeviceSerial(CComp& comp, std::uint32_t shown, std::uint32_t serial) {
    if (serial != comp.id) {
        comp.sampleSerial = static_cast<std::int32_t>(serial);
        return;
    }
    if (shown == comp.id) return;
    if (comp.pendingMask & loadblocks::kSampleCase) {
        // A sample case waiting for its load writes the number too: it writes the own one now.
        comp.sampleSerial = static_cast<std::int32_t>(serial);
        return;
    }
    comp.sampleSerial = 0;
}

int SerialBase(ProgramState& state) {
    return AddressNamesInHex(state) ? 16 : 10;
}

QString SerialText(ProgramState& state, std::uint32_t serial) {
    return SerialBase(state) == 16 ? QString::asprintf("%x", serial) : QString::number(serial);
}

// Whether the serial field, read without a word in the base it is shown in, holds `serial`: the
// same number typed again in another form ("A1B2C3", "0xa1b2c3", leading zeros) is no change.
bool ReadsAsSerial(ProgramState& state, const QString& text, std::uint32_t serial) {
    if (text == SerialText(state, serial)) return true;
    long long value = -1;
    if (SerialBase(state) == 16) {
        value = ParseHex(text).value_or(-1);
    } else if (!ReadInteger(text, value)) {
        return false;
    }
    return value == static_cast<long long>(serial);
}

}  // namespace

CRfSettingsDlg::CRfSettingsDlg(const ProgramServices& services, CComp& comp, QWidget* parent)
    : CRfSettingsDlg(services, &comp, nullptr, parent) {}

CRfSettingsDlg::CRfSettingsDlg(const ProgramServices& services, GatewayRfSettings& gateway,
                               QWidget* parent)
    : CRfSettingsDlg(services, nullptr, &gateway, parent) {}

CRfSettingsDlg::CRfSettingsDlg(const ProgramServices& services, CComp* comp,
                               GatewayRfSettings* gateway, QWidget* parent)
    : Dialog(kResource, parent), services_(services), comp_(comp), gateway_(gateway) {
    setWindowTitle("RF-Settings");
    BuildControls();
}

void CRfSettingsDlg::BuildControls() {
    const bool fresh = NewGeneration();
    auto* registers = new QGroupBox("Register", this);
    auto* grid = new QGridLayout(registers);
    for (int i = 0; i < 2 * kRows; ++i) {
        const int column = i < kRows ? 0 : 2;
        grid->addWidget(new QLabel(rfsettings::RegisterName(fresh, i), registers), i % kRows,
                        column);
        grid->addWidget(Field(registers, kFirstRegister + i), i % kRows, column + 1);
    }
    if (fresh) grid->addWidget(new QLabel("(*) im TX-Mode 0x31", registers), kRows, 2, 1, 2);
    for (int i = 0; i < 8; ++i) {
        grid->addWidget(new QLabel(QString("Bios-Param %1").arg(i), registers), kRows + 1 + i % 4,
                        i < 4 ? 0 : 2);
        grid->addWidget(Field(registers, kFirstFirmware + i), kRows + 1 + i % 4, i < 4 ? 1 : 3);
    }
    grid->addWidget(new QLabel("Delayklasse:", registers), kRows + 5, 0);
    grid->addWidget(Field(registers, kDelayClass), kRows + 5, 1);

    auto* device = new QGroupBox("Gerät", this);
    auto* deviceGrid = new QGridLayout(device);
    const struct {
        int id;
        const char* label;
    } deviceFields[] = {{kTrim, "Trim:"},
                        {kHwVersion, "HW-Version:"},
                        {kSwVersion, "SW-Version:"},
                        {kSerial, "Seriennummer:"}};
    int row = 0;
    for (const auto& f : deviceFields) {
        deviceGrid->addWidget(new QLabel(f.label, device), row, 0);
        deviceGrid->addWidget(Field(device, f.id, 100), row++, 1);
    }
    Control<QLineEdit>(kHwVersion)->setReadOnly(true);
    Control<QLineEdit>(kSwVersion)->setReadOnly(true);

    auto* battery = new QGroupBox("Batterie", this);
    auto* batteryGrid = new QGridLayout(battery);
    for (int i = 0; i < 4; ++i) {
        batteryGrid->addWidget(new QLabel(QString("Batterieschwelle%1").arg(i + 1), battery), i, 0);
        batteryGrid->addWidget(Field(battery, kFirstThreshold + i, 80), i, 1);
    }
    battery->setEnabled(HasThresholds());

    auto* gatewayBox = new QGroupBox("Gateway", this);
    auto* gatewayGrid = new QGridLayout(gatewayBox);
    gatewayGrid->addWidget(new QLabel("GW  Fertigung:", gatewayBox), 0, 0);
    auto* name = Field(gatewayBox, kGatewayName, 160);
    LimitText(name, static_cast<int>(CGateway::kNameSize));
    gatewayGrid->addWidget(name, 0, 1);
    gatewayGrid->addWidget(
        CommandButton(new QPushButton("GW F. laden", gatewayBox), kLoadGatewayName), 0, 2);
    gatewayGrid->addWidget(CommandButton(new QPushButton("Dauersend EIN", gatewayBox), kSendingOn),
                           1, 1);
    gatewayGrid->addWidget(CommandButton(new QPushButton("Dauersend AUS", gatewayBox), kSendingOff),
                           1, 2);
    gatewayBox->setEnabled(gateway_ != nullptr);

    auto* calculator = new QGroupBox("Frequenz [kHz]", this);
    auto* calcGrid = new QGridLayout(calculator);
    const struct {
        int id;
        const char* label;
    } calcFields[] = {{kTransmit, "Sendefrequenz"},
                      {kReceive, "Empfangsfrequenz"},
                      {kMeasured, "Gemessene Frequenz"},
                      {kDeviation, "Frequenzhub"},
                      {kTolerance, "Toleranz (nur Tx-Calc):"}};
    row = 0;
    for (const auto& f : calcFields) {
        calcGrid->addWidget(new QLabel(f.label, calculator), row, 0);
        calcGrid->addWidget(Field(calculator, f.id, 100), row++, 1);
    }
    calcGrid->addWidget(CommandButton(new QPushButton("Calculate", calculator), kCalculate), row,
                        1);

    auto* side = new QVBoxLayout;
    side->addWidget(device);
    side->addWidget(battery);
    side->addWidget(gatewayBox);
    side->addWidget(calculator);
    side->addStretch(1);

    auto* load = CommandButton(new QPushButton("Laden", this), IDOK);
    load->setDefault(comp_ != nullptr);
    auto* later = CommandButton(new QPushButton("Später laden", this), kLoadLater);
    // The gateway has nothing to keep for a later load: its writes happen when the dialog closes.
    later->setEnabled(comp_ != nullptr);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(load);
    buttons->addWidget(later);
    buttons->addWidget(CommandButton(new QPushButton("Ser.Nr. laden", this), kLoadSerial));
    buttons->addWidget(CommandButton(new QPushButton("Abbrechen", this), IDCANCEL));

    auto* columns = new QHBoxLayout;
    columns->addWidget(registers);
    columns->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(buttons);
}

// The gateway's generation shows in its version; its newer transceiver runs on a 24 MHz crystal.
bool CRfSettingsDlg::NewGeneration() const {
    return comp_ ? comp_->IsNewRadioGeneration() : gateway_->versionMajor >= kNewGatewayVersion;
}

bool CRfSettingsDlg::HasThresholds() const {
    return comp_ && rfsettings::KeepsBatteryThresholds(*comp_);
}

std::uint32_t CRfSettingsDlg::SubjectSerial() const {
    if (!comp_) return gateway_->serial;
    return comp_->sampleSerial != 0 ? static_cast<std::uint32_t>(comp_->sampleSerial) : comp_->id;
}

bool CRfSettingsDlg::OnInitDialog() {
    if (comp_) {
        rf_ = rfsettings::SettingsOf(*comp_);
    } else {
        rf_ = {};
        std::copy(gateway_->config.begin(), gateway_->config.end(), rf_.registers.begin());
    }
    serial_ = SubjectSerial();
    Dialog::OnInitDialog();
    for (int i = 0; i < 2 * kRows; ++i) {
        Control<QLineEdit>(kFirstRegister + i)->setText(Hex2(rf_.registers[std::size_t(i)]));
    }
    for (int i = 0; i < kFirmwareParameters; ++i) {
        Control<QLineEdit>(kFirstFirmware + i)
            ->setText(Hex2(rf_.firmwareParameters[std::size_t(i)]));
    }
    Control<QLineEdit>(kSerial)->setText(SerialText(services_.State(), serial_));
    ShowThresholds();
    const rfsettings::FrequencyInput defaults;
    const std::pair<int, std::int64_t> frequencies[] = {{kTransmit, defaults.transmit},
                                                        {kReceive, defaults.receive},
                                                        {kMeasured, defaults.measured},
                                                        {kDeviation, defaults.deviation},
                                                        {kTolerance, defaults.tolerance}};
    for (const auto& [id, value] : frequencies) {
        Control<QLineEdit>(id)->setText(QString::number(value));
    }
    // Shown only: the delay class has its own commands, the trim no place in the device's blocks.
    Control<QLineEdit>(kDelayClass)->setReadOnly(true);
    Control<QLineEdit>(kTrim)->setReadOnly(true);
    if (comp_) {
        ShowComponent();
    } else {
        ShowGateway();
    }
    RememberOpened();
    return true;
}

// The fields a button loads, as the window showed them: registers, firmware parameters, serial
// number, thresholds and the gateway's name; what the window does not let the user type is left.
void CRfSettingsDlg::RememberOpened() {
    const bool fresh = NewGeneration();
    std::vector<std::pair<int, QString>> fields;
    for (int i = 0; i < 2 * kRows; ++i) {
        fields.emplace_back(kFirstRegister + i, rfsettings::RegisterName(fresh, i));
    }
    for (int i = 0; i < kFirmwareParameters; ++i) {
        fields.emplace_back(kFirstFirmware + i, QString("Bios-Param %1").arg(i));
    }
    fields.emplace_back(kSerial, "Seriennummer:");
    for (int i = 0; i < kThresholds; ++i) {
        fields.emplace_back(kFirstThreshold + i, QString("Batterieschwelle%1").arg(i + 1));
    }
    fields.emplace_back(kGatewayName, "GW  Fertigung:");
    opened_.clear();
    for (const auto& [id, label] : fields) {
        const auto* edit = Control<QLineEdit>(id);
        if (edit->isEnabledTo(this) && !edit->isReadOnly())
            opened_.push_back({id, label, edit->text()});
    }
}

// Each threshold shows what its byte means to the device, as the next load writes it; a device
// without thresholds shows the usual 3000 mV in its shut fields.
void CRfSettingsDlg::ShowThresholds() {
    for (int i = 0; i < kThresholds; ++i) {
        const std::int32_t raw = rf_.batteryThresholds[std::size_t(i)];
        const std::int32_t mv = HasThresholds()
                                    ? rfsettings::RawToMillivolts(comp_->type, comp_->swMajor, raw)
                                    : kUsualThreshold;
        thresholdTexts_[std::size_t(i)] = QString::number(mv);
        Control<QLineEdit>(kFirstThreshold + i)->setText(thresholdTexts_[std::size_t(i)]);
    }
}

void CRfSettingsDlg::ShowComponent() {
    Control<QLineEdit>(kDelayClass)->setText(Hex2(comp_->GetDelayClass()));
    Control<QLineEdit>(kHwVersion)->setText(QString::asprintf("0x%x", comp_->hwWord1));
    Control<QLineEdit>(kSwVersion)->setText(QString::asprintf("0x%x", comp_->swMajor));
}

// The gateway's block holds only the registers: the device's own fields stay empty and shut.
void CRfSettingsDlg::ShowGateway() {
    for (int i = 0; i < kFirmwareParameters; ++i) {
        Control<QLineEdit>(kFirstFirmware + i)->setEnabled(false);
    }
    Control<QLineEdit>(kDelayClass)->setEnabled(false);
    Control<QLineEdit>(kTrim)->setEnabled(false);
    Control<QLineEdit>(kSwVersion)
        ->setText(QString::asprintf("%02d / %02d", gateway_->versionMajor, gateway_->versionMinor));
    Control<QLineEdit>(kGatewayName)->setText(QStr(gateway_->name));
}

bool CRfSettingsDlg::OnCommand(int id) {
    switch (id) {
        case kCalculate:
            Calculate();
            return true;
        case kLoadLater:
            if (comp_ && TakeValues()) {
                later = true;
                EndDialog(IDOK);
            }
            return true;
        case kLoadSerial:
            if (LoadSerial()) EndDialog(IDOK);
            return true;
        case kLoadGatewayName:
        case kSendingOn:
        case kSendingOff:
            MarkGatewayAction(id);
            return true;
        default:
            return Dialog::OnCommand(id);
    }
}

// ---- reading the fields ----

std::optional<long long> CRfSettingsDlg::ReadField(int id, const QString& label, int base,
                                                   long long minimum, long long maximum) {
    auto* edit = Control<QLineEdit>(id);
    if (base == 16) return ReadHexField(UiOf(services_), edit, label, minimum, maximum);
    return ReadDecimalField(UiOf(services_), edit, minimum, maximum);
}

bool CRfSettingsDlg::ReadRegisters(RfTransceiverSettings& rf) {
    const bool fresh = NewGeneration();
    for (int i = 0; i < 2 * kRows; ++i) {
        const auto value =
            ReadField(kFirstRegister + i, rfsettings::RegisterName(fresh, i), 16, 0, kByteMaximum);
        if (!value) return false;
        rf.registers[std::size_t(i)] = static_cast<std::uint8_t>(*value);
    }
    return true;
}

bool CRfSettingsDlg::ReadFirmware(RfTransceiverSettings& rf) {
    for (int i = 0; i < kFirmwareParameters; ++i) {
        const auto value =
            ReadField(kFirstFirmware + i, QString("Bios-Param %1").arg(i), 16, 0, kByteMaximum);
        if (!value) return false;
        rf.firmwareParameters[std::size_t(i)] = static_cast<std::uint8_t>(*value);
    }
    return true;
}

// A threshold left as shown keeps the device's byte as it is; a typed one must give a byte.
bool CRfSettingsDlg::ReadThresholds(RfTransceiverSettings& rf) {
    const rfsettings::MillivoltRange range =
        rfsettings::ThresholdRange(comp_->type, comp_->swMajor);
    for (int i = 0; i < kThresholds; ++i) {
        const int id = kFirstThreshold + i;
        if (Control<QLineEdit>(id)->text() == thresholdTexts_[std::size_t(i)]) continue;
        const QString label = QString("Batterieschwelle%1").arg(i + 1);
        const auto mv = ReadField(id, label, 10, range.lowest, range.highest);
        if (!mv) return false;
        const auto millivolts = static_cast<std::int32_t>(*mv);
        if (!rfsettings::ThresholdFits(comp_->type, comp_->swMajor, millivolts)) {
            RefuseThreshold(UiOf(services_), Control<QLineEdit>(id), label, range,
                            rfsettings::NearestThresholds(comp_->type, comp_->swMajor, millivolts));
            return false;
        }
        rf.batteryThresholds[std::size_t(i)] = static_cast<std::uint8_t>(
            rfsettings::MillivoltsToRaw(comp_->type, comp_->swMajor, millivolts));
    }
    return true;
}

bool CRfSettingsDlg::ReadFrequencies(rfsettings::FrequencyInput& in) {
    const struct {
        int id;
        const char* label;
        long long maximum;
        std::int64_t rfsettings::FrequencyInput::*member;
    } fields[] = {
        {kTransmit, "Sendefrequenz", rfsettings::kMaxFrequencyKHz,
         &rfsettings::FrequencyInput::transmit},
        {kReceive, "Empfangsfrequenz", rfsettings::kMaxFrequencyKHz,
         &rfsettings::FrequencyInput::receive},
        {kMeasured, "Gemessene Frequenz", rfsettings::kMaxFrequencyKHz,
         &rfsettings::FrequencyInput::measured},
        {kDeviation, "Frequenzhub", rfsettings::kMaxDeviationKHz,
         &rfsettings::FrequencyInput::deviation},
        {kTolerance, "Toleranz (nur Tx-Calc):", rfsettings::kMaxToleranceKHz,
         &rfsettings::FrequencyInput::tolerance},
    };
    for (const auto& f : fields) {
        const auto value = ReadField(f.id, f.label, 10, 0, f.maximum);
        if (!value) return false;
        in.*f.member = *value;
    }
    return true;
}

std::optional<std::uint32_t> CRfSettingsDlg::ReadSerial() {
    const auto value =
        ReadField(kSerial, "Seriennummer:", SerialBase(services_.State()), 1, kLargestSerial);
    if (!value) return std::nullopt;
    return static_cast<std::uint32_t>(*value);
}

// ---- the commands ----

void CRfSettingsDlg::Calculate() {
    rfsettings::FrequencyInput in;
    if (!ReadFrequencies(in)) return;
    if (!rfsettings::HasValidFrequencies(in)) {
        ShowMessage(UiOf(services_), service_text::kWrongFrequencies, MB_OK | MB_ICONWARNING);
        return;
    }
    RfTransceiverSettings shown = rf_;
    if (!ReadRegisters(shown)) return;
    if (NewGeneration()) {
        // A correction that leaves the frequency word's 24 bits detunes the radio.
        if (!rfsettings::CalculateNewGeneration(in, comp_ != nullptr, shown.registers)) {
            ShowMessage(UiOf(services_), service_text::kWrongFrequencies, MB_OK | MB_ICONWARNING);
            return;
        }
    } else if (!rfsettings::CalculateOlderFamily(in, shown.registers)) {
        // No reference divider fits these frequencies: the registers stay, and the user is told.
        ShowMessage(UiOf(services_), service_text::kWrongFrequencies, MB_OK | MB_ICONWARNING);
        return;
    }
    for (int i = 0; i < 2 * kRows; ++i) {
        Control<QLineEdit>(kFirstRegister + i)->setText(Hex2(shown.registers[std::size_t(i)]));
    }
}

bool CRfSettingsDlg::LoadSerial() {
    const std::optional<std::uint32_t> serial = ReadSerial();
    if (!serial) return false;
    if (!ConfirmOthersDropped(kLoadSerial, {kSerial})) return false;
    if (gateway_) {
        gateway_->serial = *serial;
        gateway_->writeSerial = true;
    } else {
        TakeDeviceSerial(*comp_, serial_, *serial);
    }
    return true;
}

void CRfSettingsDlg::MarkGatewayAction(int id) {
    if (!gateway_) return;
    const std::vector<int> own = id == kLoadGatewayName ? std::vector<int>{kGatewayName}
                                                        : std::vector<int>{};
    if (!ConfirmOthersDropped(id, own)) return;
    if (id == kLoadGatewayName) {
        gateway_->name = StdStr(Control<QLineEdit>(kGatewayName)->text());
        gateway_->writeName = true;
    } else {
        (id == kSendingOn ? gateway_->switchOn : gateway_->switchOff) = true;
    }
    EndDialog(IDOK);
}

// A number typed again in another form ("0x5", "0x05") is no change.
bool CRfSettingsDlg::ReadsAsOpened(int id) const {
    const auto it = std::find_if(opened_.begin(), opened_.end(),
                                 [id](const Opened& f) { return f.id == id; });
    if (it == opened_.end()) return true;
    const QString text = Control<QLineEdit>(id)->text();
    if (text == it->text) return true;
    if (id == kSerial) return ReadsAsSerial(services_.State(), text, serial_);
    if (id == kGatewayName) return false;
    if (id >= kFirstThreshold && id < kFirstThreshold + kThresholds) {
        long long typed = 0;
        long long shown = 0;
        return ReadInteger(text, typed) && ReadInteger(it->text, shown) && typed == shown;
    }
    const std::optional<long long> typed = ParseHex(text);
    return typed && typed == ParseHex(it->text);
}

QString CRfSettingsDlg::FirstChangedField(const std::vector<int>& own) const {
    for (const Opened& f : opened_) {
        if (std::find(own.begin(), own.end(), f.id) != own.end()) continue;
        if (!ReadsAsOpened(f.id)) return f.label;
    }
    return {};
}

// Each button loads only its own fields: the user learns before the window closes that the
// others' changes will be lost, and may stay to load them.
bool CRfSettingsDlg::ConfirmOthersDropped(int button, const std::vector<int>& own) {
    const QString changed = FirstChangedField(own);
    if (changed.isEmpty()) return true;
    const QString buttonText = Control<QAbstractButton>(button)->text();
    if (ShowMessage(UiOf(services_), service_text::kChangesNotLoaded, MB_YESNO | MB_ICONQUESTION,
                    StdStr(changed).c_str(), StdStr(buttonText).c_str()) == IDYES)
        return true;
    for (const Opened& f : opened_) {
        if (f.label != changed) continue;
        auto* edit = Control<QLineEdit>(f.id);
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
    }
    return false;
}

// Every field is read before anything is stored: a bad one is named and keeps the dialog open.
bool CRfSettingsDlg::TakeValues() {
    RfTransceiverSettings taken = rf_;
    rfsettings::FrequencyInput unused;
    if (!ReadRegisters(taken)) return false;
    if (comp_ && !ReadFirmware(taken)) return false;
    std::optional<std::uint32_t> serial = serial_;
    if (gateway_ &&
        !ReadsAsSerial(services_.State(), Control<QLineEdit>(kSerial)->text(), serial_)) {
        RefuseGatewaySerial();
        return false;
    }
    if (comp_ && Control<QLineEdit>(kSerial)->text() != SerialText(services_.State(), serial_)) {
        serial = ReadSerial();
        if (!serial) return false;
    }
    if (HasThresholds() && !ReadThresholds(taken)) return false;
    if (!ReadFrequencies(unused)) return false;
    // Registers left as the device holds them pass as they are, empty ones too.
    const bool registersChanged = taken.registers != rf_.registers;
    if (registersChanged && taken.registers[0] == 0 && taken.registers[1] == 0) {
        ShowMessage(UiOf(services_), service_text::kEmptyRfParameters, MB_OK | MB_ICONERROR);
        return false;
    }
    if (gateway_) {
        // The gateway's name goes out only with its own button.
        std::vector<int> own{kSerial};
        for (int i = 0; i < 2 * kRows; ++i) own.push_back(kFirstRegister + i);
        if (!ConfirmOthersDropped(IDOK, own)) return false;
        std::copy(taken.registers.begin(), taken.registers.end(), gateway_->config.begin());
        return true;
    }
    if (*serial != serial_) TakeDeviceSerial(*comp_, serial_, *serial);
    rfsettings::TakeSettings(*comp_, taken);
    return true;
}

// The gateway's configuration and its serial number are written by different commands, one per
// closing: a number typed for "Laden" would be lost without a word.
void CRfSettingsDlg::RefuseGatewaySerial() {
    ShowMessage(UiOf(services_), service_text::kGatewaySerialNotLoaded, MB_OK | MB_ICONWARNING,
                "Seriennummer:", StdStr(SerialText(services_.State(), serial_)).c_str());
    auto* edit = Control<QLineEdit>(kSerial);
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
}

void CRfSettingsDlg::OnOK() {
    if (TakeValues()) EndDialog(IDOK);
}

// ---- the older transceiver's test and calibration registers ----

CRfRegisterDlg::CRfRegisterDlg(QWidget* parent)
    : DeviceDialog(kResource, {.offersOkAndLoad = true}, parent) {
    auto* grid = new QGridLayout;
    for (int i = 0; i < kFields; ++i) {
        grid->addWidget(new QLabel(FieldLabel(i), this), i, 0);
        grid->addWidget(Field(this, kFirstField + i), i, 1);
    }
    Body()->addLayout(grid);
}

QString CRfRegisterDlg::FieldLabel(int i) {
    return i < 7 ? QString("CC1000_TEST %1:").arg(i) : QString("CC1000_CAL %1:").arg(i - 7);
}

bool CRfRegisterDlg::OnInitDialog() {
    record_ = rfsettings::TailRecordOf(*comp);
    DeviceDialog::OnInitDialog();
    setWindowTitle("CC1000 Test");
    for (int i = 0; i < kFields; ++i) {
        Control<QLineEdit>(kFirstField + i)->setText(Hex2(record_[std::size_t(i)]));
    }
    return true;
}

bool CRfRegisterDlg::CheckValues() {
    Ui& ui = UiOf(ServicesOfDialog());
    for (int i = 0; i < kFields; ++i) {
        const std::optional<long long> value =
            ReadHexField(ui, Control<QLineEdit>(kFirstField + i), FieldLabel(i), 0, kByteMaximum);
        if (!value) return false;
        record_[std::size_t(i)] = static_cast<std::uint8_t>(*value);
    }
    return true;
}

void CRfRegisterDlg::WriteBack() {
    rfsettings::TakeTailRecord(*comp, record_);
}

void CRfSettingsDlg::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !comp_) {
        event->accept();
        return;
    }
    Dialog::keyPressEvent(event);
}
