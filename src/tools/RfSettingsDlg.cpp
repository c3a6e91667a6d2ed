#include "tools/RfSettingsDlg.h"

#include <algorithm>

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "comm/FirmwareDownload.h"
#include "comm/Gateway.h"
#include "comm/ServiceStringIds.h"
#include "model/Comp.h"
#include "model/ZinkoDoc.h"
#include "platform/Ui.h"

namespace {

constexpr std::uint32_t kBlockSerial = 0x400;     // block 10
constexpr std::uint32_t kBlockTestRegs = 0x8000;  // block 15
constexpr int kRows = 15;
constexpr std::int32_t kNewGatewayVersion = 128;

QString Hex2(int value) {
    return QString::asprintf("0x%.2x", value & 0xFF);
}

// The value of a register field: "0x" is optional, the last two hexadecimal digits count.
std::uint8_t ParseHexByte(const QString& text) {
    QString digits = text.trimmed();
    if (digits.startsWith("0x", Qt::CaseInsensitive)) digits = digits.mid(2);
    if (digits.isEmpty()) return 0;
    if (digits.size() == 1) digits.prepend('0');
    const QByteArray last = digits.right(2).toLatin1();
    return HexPairToByte(last[0], last[1]);
}

QLineEdit* Field(QWidget* parent, int id, int width = 60) {
    auto* edit = Numbered(new QLineEdit(parent), id);
    edit->setFixedWidth(width);
    return edit;
}

// The serial number field: hexadecimal while the monitor shows addresses so.
bool ReadSerial(const QString& text, std::uint32_t& serial) {
    bool ok = false;
    const qulonglong value = text.trimmed().toULongLong(&ok, AddressNamesInHex() ? 16 : 10);
    if (!ok || value > 0xFFFFFFFFull) return false;
    serial = static_cast<std::uint32_t>(value);
    return true;
}

}  // namespace

CRfSettingsDlg::CRfSettingsDlg(CComp& comp, QWidget* parent)
    : CRfSettingsDlg(&comp, nullptr, parent) {}

CRfSettingsDlg::CRfSettingsDlg(GatewayRfSettings& gateway, QWidget* parent)
    : CRfSettingsDlg(nullptr, &gateway, parent) {}

CRfSettingsDlg::CRfSettingsDlg(CComp* comp, GatewayRfSettings* gateway, QWidget* parent)
    : Dialog(kResource, parent), comp_(comp), gateway_(gateway) {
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
    load->setDefault(true);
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
    return comp_ && rfsettings::HasBatteryThresholds(comp_->type, comp_->swMajor);
}

std::uint32_t CRfSettingsDlg::SubjectSerial() const {
    if (!comp_) return gateway_->serial;
    return comp_->sampleSerial != 0 ? static_cast<std::uint32_t>(comp_->sampleSerial) : comp_->id;
}

bool CRfSettingsDlg::OnInitDialog() {
    if (comp_) {
        rf_ = comp_->rf;
    } else {
        rf_ = {};
        std::copy(gateway_->config.begin(), gateway_->config.end(), rf_.registers.begin());
    }
    serial_ = SubjectSerial();
    // Thresholds never set show the usual 3000 mV.
    for (std::size_t i = 0; i < thresholdsMv_.size(); ++i) {
        const std::int32_t raw = rf_.batteryThresholds[i];
        thresholdsMv_[i] = HasThresholds() && raw != 0
                               ? rfsettings::RawToMillivolts(comp_->type, comp_->swMajor, raw)
                               : 3000;
    }
    Dialog::OnInitDialog();
    for (int i = 0; i < 2 * kRows; ++i) {
        Control<QLineEdit>(kFirstRegister + i)->setText(Hex2(rf_.registers[std::size_t(i)]));
    }
    for (int i = 0; i < 8; ++i) {
        Control<QLineEdit>(kFirstFirmware + i)
            ->setText(Hex2(rf_.firmwareParameters[std::size_t(i)]));
    }
    Control<QLineEdit>(kTrim)->setText(Hex2(rf_.trim));
    Control<QLineEdit>(kSerial)->setText(AddressNamesInHex() ? QString::asprintf("%x", serial_)
                                                             : QString::number(serial_));
    if (comp_) {
        ShowComponent();
    } else {
        ShowGateway();
    }
    return true;
}

void CRfSettingsDlg::ShowComponent() {
    Control<QLineEdit>(kDelayClass)->setText(Hex2(comp_->GetDelayClass()));
    Control<QLineEdit>(kHwVersion)->setText(QString::asprintf("0x%x", comp_->hwWord1));
    Control<QLineEdit>(kSwVersion)->setText(QString::asprintf("0x%x", comp_->swMajor));
}

// The gateway's block holds only the registers: the device's own fields stay empty and shut.
void CRfSettingsDlg::ShowGateway() {
    for (int i = 0; i < 8; ++i) Control<QLineEdit>(kFirstFirmware + i)->setEnabled(false);
    Control<QLineEdit>(kDelayClass)->setEnabled(false);
    Control<QLineEdit>(kTrim)->setEnabled(false);
    Control<QLineEdit>(kSwVersion)
        ->setText(QString::asprintf("%02d / %02d", gateway_->versionMajor, gateway_->versionMinor));
    Control<QLineEdit>(kGatewayName)->setText(QStr(gateway_->name));
}

void CRfSettingsDlg::DoDataExchange(DataExchange& dx) {
    dx.Text(kTransmit, frequencies_.transmit);
    dx.Text(kReceive, frequencies_.receive);
    dx.Text(kMeasured, frequencies_.measured);
    dx.Text(kDeviation, frequencies_.deviation);
    dx.MinMax(frequencies_.deviation, 0, 255);
    dx.Text(kTolerance, frequencies_.tolerance);
    for (std::size_t i = 0; i < thresholdsMv_.size(); ++i) {
        dx.Text(kFirstThreshold + static_cast<int>(i), thresholdsMv_[i]);
    }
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
            LoadSerial();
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

void CRfSettingsDlg::Calculate() {
    if (!UpdateData(true)) return;
    if (!rfsettings::HasValidFrequencies(frequencies_)) {
        ShowMessage(service_text::kWrongFrequencies, MB_OK | MB_ICONWARNING);
        return;
    }
    for (int i = 0; i < 2 * kRows; ++i) {
        rf_.registers[std::size_t(i)] =
            ParseHexByte(Control<QLineEdit>(kFirstRegister + i)->text());
    }
    if (NewGeneration()) {
        rfsettings::CalculateNewGeneration(frequencies_, comp_ != nullptr, rf_.registers);
    } else if (!rfsettings::CalculateOlderFamily(frequencies_, rf_.registers)) {
        return;
    }
    for (int i = 0; i < 2 * kRows; ++i) {
        Control<QLineEdit>(kFirstRegister + i)->setText(Hex2(rf_.registers[std::size_t(i)]));
    }
}

void CRfSettingsDlg::LoadSerial() {
    std::uint32_t serial = 0;
    if (!ReadSerial(Control<QLineEdit>(kSerial)->text(), serial)) return;
    if (gateway_) {
        gateway_->serial = serial;
        gateway_->writeSerial = true;
    } else if (serial != comp_->id) {
        comp_->sampleSerial = static_cast<std::int32_t>(serial);
        comp_->pendingMask |= kBlockSerial;
    }
    EndDialog(IDOK);
}

void CRfSettingsDlg::MarkGatewayAction(int id) {
    if (!gateway_) return;
    if (id == kLoadGatewayName) {
        gateway_->name = StdStr(Control<QLineEdit>(kGatewayName)->text());
        gateway_->writeName = true;
    } else {
        (id == kSendingOn ? gateway_->switchOn : gateway_->switchOff) = true;
    }
    EndDialog(IDOK);
}

bool CRfSettingsDlg::TakeValues() {
    if (!UpdateData(true)) return false;
    RfTransceiverSettings taken = rf_;
    for (int i = 0; i < 2 * kRows; ++i) {
        taken.registers[std::size_t(i)] =
            ParseHexByte(Control<QLineEdit>(kFirstRegister + i)->text());
    }
    if (taken.registers[0] == 0 && taken.registers[1] == 0) {
        ShowMessage(service_text::kEmptyRfParameters, MB_OK | MB_ICONERROR);
        return false;
    }
    if (gateway_) {
        std::copy(taken.registers.begin(), taken.registers.end(), gateway_->config.begin());
    } else {
        TakeComponentValues(taken);
    }
    return true;
}

void CRfSettingsDlg::TakeComponentValues(const RfTransceiverSettings& registers) {
    RfTransceiverSettings taken = registers;
    for (int i = 0; i < 8; ++i) {
        taken.firmwareParameters[std::size_t(i)] =
            ParseHexByte(Control<QLineEdit>(kFirstFirmware + i)->text());
    }
    std::uint32_t serial = 0;
    if (ReadSerial(Control<QLineEdit>(kSerial)->text(), serial) && serial != serial_ &&
        serial != comp_->id) {
        comp_->sampleSerial = static_cast<std::int32_t>(serial);
        comp_->pendingMask |= kBlockSerial;
    }
    if (HasThresholds()) {
        for (std::size_t i = 0; i < thresholdsMv_.size(); ++i) {
            taken.batteryThresholds[i] =
                rfsettings::MillivoltsToRaw(comp_->type, comp_->swMajor, thresholdsMv_[i]);
        }
    }
    comp_->rf = taken;
}

void CRfSettingsDlg::OnOK() {
    if (TakeValues()) EndDialog(IDOK);
}

// ---- CC1000 test and calibration registers ----

CRfRegisterDlg::CRfRegisterDlg(CComp& comp, QWidget* parent)
    : Dialog(kResource, parent), comp_(comp) {
    setWindowTitle("CC1000 Test");
    auto* grid = new QGridLayout;
    for (int i = 0; i < 9; ++i) {
        const QString label =
            i < 7 ? QString("CC1000_TEST %1:").arg(i) : QString("CC1000_CAL %1:").arg(i - 7);
        grid->addWidget(new QLabel(label, this), i, 0);
        grid->addWidget(Field(this, kFirstField + i), i, 1);
    }
    auto* load = CommandButton(new QPushButton("OK + Laden", this), IDOK);
    load->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(load);
    buttons->addWidget(CommandButton(new QPushButton("OK", this), kOkOnly));
    buttons->addWidget(CommandButton(new QPushButton("Abbrechen", this), IDCANCEL));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
}

bool CRfRegisterDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    for (int i = 0; i < 9; ++i) {
        Control<QLineEdit>(kFirstField + i)->setText(Hex2(comp_.rf.testRegisters[std::size_t(i)]));
    }
    return true;
}

bool CRfRegisterDlg::OnCommand(int id) {
    if (id != kOkOnly) return Dialog::OnCommand(id);
    withoutLoad = true;
    OnOK();
    return true;
}

void CRfRegisterDlg::OnOK() {
    for (int i = 0; i < 9; ++i) {
        comp_.rf.testRegisters[std::size_t(i)] =
            ParseHexByte(Control<QLineEdit>(kFirstField + i)->text());
    }
    comp_.pendingMask |= kBlockTestRegs;
    EndDialog(IDOK);
}
