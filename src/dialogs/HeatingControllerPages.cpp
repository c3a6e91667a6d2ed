/*
 * Lays out read-only pages that tell which partners a controller is linked with. Each page holds
 * references to the device and the project, and CreateControls asks for the descriptions once,
 * while it builds the page, so both objects must still exist then. The input pages share one base
 * class and differ only in resource, first channel and caption. RowsWithHeader puts the heading
 * into row 0 of the grid, which is why the device rows start at 1.
 */
#include "dialogs/HeatingControllerPages.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "dialogs/DialogParts.h"
#include "dialogs/RemoteDialogTexts.h"
#include "model/ChannelPartners.h"
#include "model/Comp.h"
#include "model/DeviceTypes.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "ui/Controls.h"

namespace {

// A read-only row: caption, and the text in a field named `name`.
void AddRow(QGridLayout* grid, int row, const QString& caption, const QString& name,
            const std::string& text, QWidget* page) {
    auto* field = new QLineEdit(QStr(text), page);
    field->setObjectName(name);
    field->setReadOnly(true);
    field->setMinimumWidth(320);
    // Setting the text leaves the cursor at its end; moving it back shows the beginning of a
    // description too long for the field.
    field->setCursorPosition(0);
    grid->addWidget(new QLabel(caption, page), row, 0);
    grid->addWidget(field, row, 1);
}

QGridLayout* RowsWithHeader(QWidget* page) {
    auto* grid = new QGridLayout(page);
    grid->addWidget(new QLabel(Text(remote_text::kAssignedDevice), page), 0, 1);
    // The text column takes the spare width, and the captions keep their natural size.
    grid->setColumnStretch(1, 1);
    return grid;
}

}  // namespace

// --- inputs --------------------------------------------------------------------------------------

MchInputsPage::MchInputsPage(int resource, int firstChannel, const QString& caption, CComp& comp,
                             CZinkoDoc& doc)
    : PropertyPage(resource, caption.isEmpty()
                                 ? QStr(Format(LoadString(remote_text::kInputsPage), firstChannel,
                                               firstChannel + kRows - 1))
                                 : caption),
      firstChannel_(firstChannel),
      comp_(comp),
      doc_(doc) {}

void MchInputsPage::CreateControls() {
    QGridLayout* grid = RowsWithHeader(this);
    for (int row = 0; row < kRows; ++row) {
        // Caption and object name use the channel number, but the lookup wants the data point, one
        // higher: the first row of the second page is channel 7, named "channel7", and asks for
        // data point 8.
        const int channel = firstChannel_ + row;
        AddRow(grid, row + 1, QStr(Format(LoadString(remote_text::kChannel), channel)),
               QStringLiteral("channel%1").arg(channel),
               DescribeControllerInputSenders(doc_, comp_, channel + 1), this);
    }
    // An empty row below the six takes the spare height, so the rows stay together at the top.
    grid->setRowStretch(kRows + 1, 1);
}

CMCHPropPageInput1_6::CMCHPropPageInput1_6(CComp& comp, CZinkoDoc& doc, const QString& caption)
    : MchInputsPage(kResource, 1, caption, comp, doc) {}

// Starting at 7, the six rows cover channels 7 to 12.
CMCHPropPageInput7_12::CMCHPropPageInput7_12(CComp& comp, CZinkoDoc& doc, const QString& caption)
    : MchInputsPage(kResource, 7, caption, comp, doc) {}

// --- general -------------------------------------------------------------------------------------

CMCHPropPageGeneral::CMCHPropPageGeneral(CComp& comp, CZinkoDoc& doc, const QString& caption)
    : PropertyPage(kResource, caption.isEmpty() ? Text(remote_text::kGeneralPage) : caption),
      comp_(comp),
      doc_(doc) {}

void CMCHPropPageGeneral::CreateControls() {
    QGridLayout* grid = RowsWithHeader(this);
    // Data points 0 and 1 are outputs, so their receivers are listed; 14 and 15 are inputs, so
    // their senders are. Mixing up the two functions would ask for partners in the wrong
    // direction.
    AddRow(grid, 1, Text(remote_text::kSumDemand), QStringLiteral("sumDemand"),
           DescribeReceiversWithChannel(doc_, comp_, kSumDemand), this);
    AddRow(grid, 2, Text(remote_text::kErrorStatusOutputs), QStringLiteral("errorStatus"),
           DescribeReceiversWithChannel(doc_, comp_, kErrorStatus), this);
    AddRow(grid, 3, Text(remote_text::kDewPointSensor), QStringLiteral("dewPointSensor"),
           DescribeSendersWithChannel(doc_, comp_, kDewPointSensor), this);
    AddRow(grid, 4, Text(remote_text::kHeatingCoolingSwitch), QStringLiteral("heatingCooling"),
           DescribeSendersWithChannel(doc_, comp_, kHeatingCoolingSwitch), this);

    auto* sw = new QLabel(QStr(comp_.GetVersionText(false)), this);
    sw->setObjectName(QStringLiteral("swVersion"));
    auto* hw = new QLabel(QStr(devicetypes::FormatMajorMinor(comp_.hwWord1, comp_.hwWord2)), this);
    hw->setObjectName(QStringLiteral("hwVersion"));
    grid->addWidget(new QLabel(Text(remote_text::kSwVersion), this), 6, 0);
    grid->addWidget(sw, 6, 1);
    grid->addWidget(new QLabel(Text(remote_text::kHwVersion), this), 7, 0);
    grid->addWidget(hw, 7, 1);
    // Row 5 holds no widget and serves as a gap between the partners and the versions in rows 6
    // and 7.
    grid->setRowMinimumHeight(5, 12);
    grid->setRowStretch(8, 1);
}
