#include "tools/ServiceDataDlg.h"

#include <span>

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "images/ParameterImage.h"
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
    values_ = stored_ = servicedata::CalibrationOf(*comp);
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

// A typed value must come back from the device as typed: it is refused, naming its field, when it
// leaves what the device's block keeps for it (a signed byte, a word); the energy sensor's
// bytes are taken unsigned, as they are shown. A value left as it was goes back unchecked, even
// one the block cannot hold (the 4000 the words hold before the device's values are read).
void CServiceDataDlg::ExchangeCalibration(DataExchange& dx, int id, CalibrationField field,
                                          std::int32_t& value, std::int32_t stored) {
    if (!dx.Saving()) {
        dx.Text(id, value);
        return;
    }
    if (!servicedata::CarriesCalibration(*comp, field)) return;
    dx.Text(id, value);
    // A number past the member's 32 bits is refused naming the field's range, below.
    if (!dx.TypedPastStorage() && (dx.Failed() || value == stored)) return;
    if (servicedata::IsUnsignedCalibrationByte(*comp, field)) {
        dx.MinMax(value, 0, kByteMaximum);
    } else if (const auto range =
                   MeasurementFieldRange(*comp, servicedata::CalibrationFieldOf(*comp, field))) {
        dx.MinMax(value, range->lowest, range->highest);
    }
}

void CServiceDataDlg::DoDataExchange(DataExchange& dx) {
    for (const CalibrationEntry& e : kCalibrationEntries) {
        ExchangeCalibration(dx, e.id, e.field, values_.*e.member, stored_.*e.member);
    }
    for (std::size_t i = 0; i < values_.cal.size(); ++i) {
        ExchangeCalibration(dx, kCal7 + static_cast<int>(i), kCalFields[i], values_.cal[i],
                            stored_.cal[i]);
    }
}

void CServiceDataDlg::WriteBack() {
    servicedata::TakeCalibration(*comp, values_);
}
