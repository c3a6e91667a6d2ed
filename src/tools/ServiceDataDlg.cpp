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
bool CServiceDataDlg::OnInitDialog() {
    values_ = servicedata::CalibrationOf(*comp);
    DeviceDialog::OnInitDialog();
    Control<QLineEdit>(kSampleCase)
        ->setText(QString::fromStdString(servicedata::SampleCaseText(*comp)));
    return true;
}

void CServiceDataDlg::DoDataExchange(DataExchange& dx) {
    dx.Text(kOffsetA, values_.offsetA);
    dx.Text(kSlopeA, values_.slopeA);
    dx.Text(kOffsetB, values_.offsetB);
    dx.Text(kSlopeB, values_.slopeB);
    dx.Text(kUserOffsetA, values_.userOffsetA);
    dx.Text(kUserOffsetB, values_.userOffsetB);
    for (int i = 0; i < 4; ++i) dx.Text(kCal7 + i, values_.cal[static_cast<std::size_t>(i)]);
    dx.Text(kPulseA, values_.pulseA);
    dx.Text(kPulseB, values_.pulseB);
}

// The energy sensor keeps Cal 7 to Cal 9 in single bytes.
bool CServiceDataDlg::CheckValues() {
    if (comp->type != devicetypes::kEnergySensor) return true;
    DataExchange dx(this, true);
    for (int i = 0; i < 3 && !dx.Failed(); ++i) {
        std::int32_t value = 0;
        dx.Text(kCal7 + i, value);
        dx.MinMax(value, 0, kByteMaximum);
    }
    return !dx.Failed();
}

void CServiceDataDlg::WriteBack() {
    servicedata::TakeCalibration(*comp, values_);
}
