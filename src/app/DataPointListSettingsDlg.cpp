#include "app/DataPointListSettingsDlg.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/TextLabels.h"
#include "comm/ServiceStringIds.h"
#include "model/ProgressEciText.h"
#include "platform/Format.h"
#include "platform/Ui.h"

CDataPointListSettingsDlg::CDataPointListSettingsDlg(Ui& ui, QWidget* parent)
    : Dialog(kResource, parent), ui_(ui) {
    using namespace eci_text;
    setWindowTitle(Text(kDpSettingsCaption));
    auto* saveFile = Numbered(new QRadioButton(Text(kDpSaveAsFile), this), kRadioSaveAsFile);
    auto* byRadio = Numbered(new QRadioButton(Text(kDpLoadByRadio), this), kRadioSaveAsFile + 1);
    MakeRadioGroup(this, {saveFile, byRadio});

    auto* radioBox = Numbered(new QGroupBox(Text(kDpRadioGroup), this), kRadioGroupBox);
    auto* manual = Numbered(new QCheckBox(Text(kDpManualAddress), radioBox), kCheckManualAddress);
    auto* addressRow = new QHBoxLayout;
    addressRow->addWidget(Numbered(new QLabel(Text(kDpHexPrefix), radioBox), kHexPrefix));
    auto* addressEdit = Numbered(new QLineEdit(radioBox), kEditAddress);
    addressEdit->setMaximumWidth(110);
    addressRow->addWidget(addressEdit);
    addressRow->addStretch(1);
    auto* radioForm = new QFormLayout(radioBox);
    radioForm->addRow(manual);
    radioForm->addRow(addressRow);
    radioForm->addRow(Text(kDpMaxSize), Numbered(new QLineEdit(radioBox), kEditMaxSize));

    auto* extended = Numbered(new QCheckBox(Text(kDpExtendedHeader), this), kCheckExtendedHeader);
    auto* nameRow = new QFormLayout;
    nameRow->addRow(Text(kDpName), Numbered(new QLineEdit(this), kEditName));
    auto* estimateText = Numbered(new QLabel(this), kEstimate);
    estimateText->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(saveFile);
    layout->addWidget(byRadio);
    layout->addWidget(radioBox);
    layout->addWidget(extended);
    layout->addLayout(nameRow);
    layout->addWidget(estimateText);
    layout->addLayout(MakeOkCancelRow());

    for (QAbstractButton* button :
         {static_cast<QAbstractButton*>(saveFile), static_cast<QAbstractButton*>(byRadio)}) {
        connect(button, &QAbstractButton::clicked, this, [this] {
            ShowRadioSettings(RadioIndex(FindRadioGroup(this, kRadioSaveAsFile)) == kLoadByRadio);
        });
    }
    for (QCheckBox* box : {manual, extended}) {
        connect(box, &QAbstractButton::clicked, this, [this] { EnableEdits(); });
    }
}

bool CDataPointListSettingsDlg::OnInitDialog() {
    transfer = kLoadByRadio;
    manualAddress = addressEditable != 0;
    extendedHeader = listKind != 0;
    addressText = FormatV("%08x", address);
    Dialog::OnInitDialog();
    EnableControl(this, kCheckManualAddress, addressEditable != 0);
    EnableControl(this, kCheckExtendedHeader, listKind == 1);
    ShowRadioSettings(true);
    return true;
}

void CDataPointListSettingsDlg::DoDataExchange(DataExchange& dx) {
    // No length limit: "0x" and leading zeros make a typed address longer than its eight digits,
    // and a limit would drop the last keys typed; OK reads the whole text or refuses it.
    dx.Text(kEditAddress, addressText);
    dx.Check(kCheckManualAddress, manualAddress);
    dx.Check(kCheckExtendedHeader, extendedHeader);
    dx.Radio(kRadioSaveAsFile, transfer);
    // The largest size counts with the manual address only, as its field is open only then: a
    // size left in the closed field is neither asked about nor taken.
    if (!dx.Saving() || manualAddress) {
        dx.Text(kEditMaxSize, maxSize);
        dx.MinMax(maxSize, 0, 65535);
    }
    dx.Text(kEditName, name);
    dx.MaxChars(name, 11);
    dx.Text(kEstimate, estimate);
}

// The file choice needs none of the radio settings, and no typed address.
void CDataPointListSettingsDlg::ShowRadioSettings(bool show) {
    for (int id :
         {kCheckManualAddress, kHexPrefix, kEditAddress, kEditMaxSize, kRadioGroupBox, kEstimate}) {
        ShowControl(this, id, show);
    }
    if (!show) Control<QCheckBox>(kCheckManualAddress)->setChecked(false);
    if (show) EnableControl(this, kCheckManualAddress, addressEditable != 0);
    EnableEdits();
}

void CDataPointListSettingsDlg::EnableEdits() {
    const bool manual = Control<QCheckBox>(kCheckManualAddress)->isChecked();
    EnableControl(this, kEditAddress, manual);
    EnableControl(this, kEditMaxSize, manual);
    EnableControl(this, kEditName, Control<QCheckBox>(kCheckExtendedHeader)->isChecked());
}

namespace {

// The address as typed: up to eight hexadecimal digits ("0x" before them allowed), blanks around;
// anything else reads as no address.
std::optional<std::uint32_t> ReadListAddress(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return std::nullopt;
    std::string digits = text.substr(first, text.find_last_not_of(' ') + 1 - first);
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
        digits.erase(0, 2);
    std::uint32_t value = 0;
    const char* end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, value, 16);
    if (digits.empty() || error != std::errc() || stop != end) return std::nullopt;
    return value;
}

}  // namespace

void CDataPointListSettingsDlg::OnOK() {
    if (!UpdateData(true)) return;
    // The typed address counts only with "manuelle Adresse" (a list saved as a file clears it):
    // otherwise the list goes to its type's own address, and what stands in the field is not asked.
    if (!manualAddress) {
        EndDialog(IDOK);
        return;
    }
    const std::optional<std::uint32_t> typed = ReadListAddress(addressText);
    if (!typed) {
        // Refused rather than the old address kept in silence: the list would go elsewhere.
        ShowMessage(ui_, service_text::kBadField, MB_OK | MB_ICONWARNING,
                    StdStr(Control<QCheckBox>(kCheckManualAddress)->text()), "0x0", "0xffffffff");
        auto* edit = Control<QLineEdit>(kEditAddress);
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
        return;
    }
    address = *typed;
    EndDialog(IDOK);
}
