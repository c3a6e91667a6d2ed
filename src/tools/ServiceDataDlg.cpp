#include "tools/ServiceDataDlg.h"

#include <span>

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "model/Comp.h"
#include "model/DeviceTypes.h"
#include "tools/FieldLimits.h"

namespace {

struct ServiceField {
    int id;
    const char* label;
};

constexpr ServiceField kReported[] = {
    {CServiceDataDlg::kOriginalSerial, "Original-Seriennummer:"},
    {CServiceDataDlg::kSampleCase, "Musterkoffer:"},
    {CServiceDataDlg::kProduction, "Fertigung:"},
    {CServiceDataDlg::kTestFlags, "Prüfflags:"},
    {CServiceDataDlg::kMaxTemperatureBase, "Maximaltemperatur Basisprint:"},
    {CServiceDataDlg::kMaxTemperatureProcessor, "Maximaltemperatur Prozessorprint:"},
    {CServiceDataDlg::kOverloadErrors, "Überlastfehler:"},
};

constexpr ServiceField kCalibration[] = {
    {CServiceDataDlg::kOffsetA, "Offset A:"},
    {CServiceDataDlg::kSlopeA, "Steigung A:"},
    {CServiceDataDlg::kOffsetB, "Offset B (PotiMinus3):"},
    {CServiceDataDlg::kSlopeB, "Steigung B (PotiPlus)3:"},
    {CServiceDataDlg::kUserOffsetA, "UserOffset A:"},
    {CServiceDataDlg::kUserOffsetB, "UserOffset B:"},
    {CServiceDataDlg::kCal7, "Cal 7 (Spg A, F-Offset, EMS-Ci)"},
    {CServiceDataDlg::kCal7 + 1, "Cal 8 (Str A, F-Steigung, EMS-Cv)"},
    {CServiceDataDlg::kCal7 + 2, "Cal 9 (Spg B, EMS-Intervall)"},
    {CServiceDataDlg::kCal7 + 3, "Cal 10 (Str B)"},
    {CServiceDataDlg::kPulseA, "Energie/Impuls A:"},
    {CServiceDataDlg::kPulseB, "Impuls B:"},
};

using servicedata::CalibrationField;
using servicedata::CalibrationValues;

// Each calibration field, the value it shows and what it is to the device's blocks.
struct CalibrationEntry {
    int id;
    CalibrationField field;
    std::int32_t CalibrationValues::*member;
};

constexpr CalibrationEntry kCalibrationEntries[] = {
    {CServiceDataDlg::kOffsetA, CalibrationField::OffsetA, &CalibrationValues::offsetA},
    {CServiceDataDlg::kSlopeA, CalibrationField::SlopeA, &CalibrationValues::slopeA},
    {CServiceDataDlg::kOffsetB, CalibrationField::OffsetB, &CalibrationValues::offsetB},
    {CServiceDataDlg::kSlopeB, CalibrationField::SlopeB, &CalibrationValues::slopeB},
    {CServiceDataDlg::kUserOffsetA, CalibrationField::UserOffsetA, &CalibrationValues::userOffsetA},
    {CServiceDataDlg::kUserOffsetB, CalibrationField::UserOffsetB, &CalibrationValues::userOffsetB},
    {CServiceDataDlg::kPulseA, CalibrationField::PulseA, &CalibrationValues::pulseA},
    {CServiceDataDlg::kPulseB, CalibrationField::PulseB, &CalibrationValues::pulseB},
};

constexpr CalibrationField kCalFields[] = {CalibrationField::Cal7, CalibrationField::Cal8,
                                           CalibrationField::Cal9, CalibrationField::Cal10};

QGroupBox* FieldGroup(QWidget* parent, const char* title, std::span<const ServiceField> fields,
                      bool readOnly) {
    auto* group = new QGroupBox(QString::fromUtf8(title), parent);
    auto* grid = new QGridLayout(group);
    int row = 0;
    for (const ServiceField& field : fields) {
        grid->addWidget(new QLabel(QString::fromUtf8(field.label), group), row, 0);
        auto* edit = Numbered(new QLineEdit(group), field.id);
        edit->setReadOnly(readOnly);
        edit->setMinimumWidth(readOnly ? 160 : 90);
        grid->addWidget(edit, row++, 1);
    }
    return group;
}

}  // namespace

CServiceDataDlg::CServiceDataDlg(QWidget* parent)
    : DeviceDialog(kResource, {.offersOkAndLoad = true}, parent) {
    Body()->addWidget(FieldGroup(this, "Gerät", kReported, true));
    Body()->addWidget(FieldGroup(this, "Kalibrierung", kCalibration, false));
}

// Of what the device reports about itself, the project keeps the sample case it sits in (read
// with its production block and kept with the component). Serial bytes, production word, test
// flags, temperatures and overload errors have no place in the project: their fields stay empty.
// A calibration value that no block of the device's type carries would reach no device: its field
// is shut, and empty like the reported ones the project has no place for (the room controller's
// second user offset shows the 0 its word always gets).
bool CServiceDataDlg::OnInitDialog() {
    values_ = servicedata::CalibrationOf(*comp);
    DeviceDialog::OnInitDialog();
    Control<QLineEdit>(kSampleCase)
        ->setText(QString::fromStdString(servicedata::SampleCaseText(*comp)));
    const auto shut = [this](int id, CalibrationField field) {
        if (servicedata::CarriesCalibration(*comp, field)) return;
        auto* edit = Control<QLineEdit>(id);
        edit->setReadOnly(true);
        const bool alwaysZero =
            field == CalibrationField::UserOffsetB && comp->type == devicetypes::kRoomController;
        if (!alwaysZero) edit->clear();
    };
    for (const CalibrationEntry& e : kCalibrationEntries) shut(e.id, e.field);
    for (int i = 0; i < 4; ++i) shut(kCal7 + i, kCalFields[i]);
    return true;
}

void CServiceDataDlg::DoDataExchange(DataExchange& dx) {
    for (const CalibrationEntry& e : kCalibrationEntries) {
        if (!dx.Saving() || servicedata::CarriesCalibration(*comp, e.field)) {
            dx.Text(e.id, values_.*e.member);
        }
    }
    for (int i = 0; i < 4; ++i) {
        if (!dx.Saving() || servicedata::CarriesCalibration(*comp, kCalFields[i])) {
            dx.Text(kCal7 + i, values_.cal[static_cast<std::size_t>(i)]);
        }
    }
}

// The energy sensor keeps Cal 7 to Cal 9 in single bytes.
bool CServiceDataDlg::CheckValues() {
    if (comp->type != devicetypes::kEnergySensor) return true;
    DataExchange dx(this, true);
    for (int i = 0; i < 3 && !dx.Failed(); ++i) {
        if (!servicedata::CarriesCalibration(*comp, kCalFields[i])) continue;
        std::int32_t value = 0;
        dx.Text(kCal7 + i, value);
        dx.MinMax(value, 0, kByteMaximum);
    }
    return !dx.Failed();
}

void CServiceDataDlg::WriteBack() {
    servicedata::TakeCalibration(*comp, values_);
}
