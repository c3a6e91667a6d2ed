/*
 * Fills the router's window from the component and brings its three timing values back. The
 * constructor creates the controls under their numbers; OnInitDialog copies the timing values into
 * the dialog's own members, lets the base class start the dialog, then writes the sensor list and
 * the output line from the router's tables. DoDataExchange ties the members to the edits and their
 * ranges, and WriteBack stores them in the component. The two free functions build the shown texts
 * from router and document alone, so they need no window.
 */
#include "dialogs/CelvanaRouterDlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include "dialogs/ThermostatCelvanaTexts.h"
#include "model/ChannelPartners.h"
#include "model/Comp.h"
#include "model/DeviceTypes.h"
#include "model/ZinkoDoc.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "ui/Controls.h"
#include "ui/DataExchange.h"

namespace {

// Shared by the delay factor and the WH factor. Both may be 0, while the time base starts at 1.
constexpr int kMaxFactor = 255;
constexpr int kMinTimeBase = 1;
constexpr int kMaxTimeBase = 30000;

// A Celvana sensor's first channel is named with its PRC number.
std::string InputLine(const CComp& sender, int channel) {
    // The second condition keeps a sensor's other channels on the general partner text below.
    if (sender.type == devicetypes::kCelvanaSensor && channel == 0) {
        return Format(LoadString(thermo_text::kCelvanaSensorLine), sender.GetName(),
                      sender.celvanaSensor.prcNumber, CZinkoDoc::DescribeChannel(&sender, 0));
    }
    return PartnerWithChannel(sender, channel);
}

}  // namespace

std::vector<std::string> CelvanaRouterInputLines(const CComp& router, const CZinkoDoc& doc) {
    std::vector<std::string> lines;
    for (const auto& entry : router.sensorEntries) {
        const CComp* sender = doc.FindCompById(entry->Adress);
        // An entry whose address finds no component adds no line, so list rows and table indexes
        // can differ: if the second of three entries is unresolved, the third stands in row 1.
        if (sender) lines.push_back(InputLine(*sender, static_cast<int>(entry->ChannelSensor)));
    }
    return lines;
}

std::string CelvanaRouterOutputText(const CComp& router, const CZinkoDoc& doc) {
    // Has to come before front(), which must not be called on an empty table. Entries after the
    // first are not looked at.
    if (router.targetEntries.empty()) return {};
    const CTargetEntry& first = *router.targetEntries.front();
    const CComp* target = doc.FindCompById(first.AdressTarget);
    return target ? PartnerWithChannel(*target, static_cast<int>(first.ChannelTarget))
                  : std::string();
}

CCelvanaRouterDlg::CCelvanaRouterDlg(QWidget* parent) : DeviceDialog(kResource, {}, parent) {
    auto* grid = new QGridLayout;
    int row = 0;
    grid->addWidget(new QLabel(QStr(LoadString(thermo_text::kAssignedInputs)), this), row++, 0, 1,
                    2);
    auto* inputs = Numbered(new QListWidget(this), kInputs);
    inputs->setMinimumSize(300, 120);
    inputs->setSelectionMode(QAbstractItemView::NoSelection);
    grid->addWidget(inputs, row++, 0, 1, 2);
    grid->addWidget(new QLabel(QStr(LoadString(thermo_text::kOutput)), this), row, 0);
    auto* output = Numbered(new QLineEdit(this), kOutput);
    output->setReadOnly(true);
    grid->addWidget(output, row++, 1);
    // Caption and edit share a grid row, so only the edit's line advances the counter.
    for (auto [caption, id] : {std::pair{thermo_text::kDelayFactor, int{kDelayFactor}},
                               std::pair{thermo_text::kTimeBase, int{kTimeBase}},
                               std::pair{thermo_text::kWhFactor, int{kWhFactor}}}) {
        grid->addWidget(new QLabel(QStr(LoadString(caption)), this), row, 0);
        auto* edit = Numbered(new QLineEdit(this), id);
        edit->setMaximumWidth(80);
        grid->addWidget(edit, row++, 1);
    }
    auto* leadOnly = Numbered(new QLabel(this), kLeadOnly);
    leadOnly->setWordWrap(true);
    leadOnly->hide();
    grid->addWidget(leadOnly, row++, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    Body()->addLayout(grid);
    Body()->addStretch(1);
}

bool CCelvanaRouterDlg::OnInitDialog() {
    const CCelvanaRouter& r = comp->celvanaRouter;
    // Copied ahead of the base class call, so that the members no longer hold their initial zeros
    // when it runs.
    delayFactor_ = r.delayFactor;
    timeBase_ = r.timeBase;
    whFactor_ = r.whFactor;
    DeviceDialog::OnInitDialog();
    auto* inputs = Control<QListWidget>(kInputs);
    for (const std::string& line : CelvanaRouterInputLines(*comp, *doc)) {
        inputs->addItem(QStr(line));
    }
    Control<QLineEdit>(kOutput)->setText(QStr(CelvanaRouterOutputText(*comp, *doc)));
    // A group window edits the lead's values only (a delay factor is its router's own): the
    // members keep theirs, and the window says so.
    if (InSelectionMode()) {
        auto* leadOnly = Control<QLabel>(kLeadOnly);
        leadOnly->setText(QStr(Format(LoadString(thermo_text::kLeadOnly), comp->GetName())));
        leadOnly->show();
    }
    return true;
}

void CCelvanaRouterDlg::DoDataExchange(DataExchange& dx) {
    dx.Text(kDelayFactor, delayFactor_);
    // Each range check stays directly behind the exchange of its own value.
    dx.MinMax(delayFactor_, 0, kMaxFactor);
    dx.Text(kTimeBase, timeBase_);
    dx.MinMax(timeBase_, kMinTimeBase, kMaxTimeBase);
    dx.Text(kWhFactor, whFactor_);
    dx.MinMax(whFactor_, 0, kMaxFactor);
}

// The WH factor is no member of the project file: the window's commit finds its change in the
// router's image.
void CCelvanaRouterDlg::WriteBack() {
    withoutLoad = 1;
    CCelvanaRouter& r = comp->celvanaRouter;
    // Only the lead's component is written. There is no ApplyToGroup here, which is what leaves
    // the group's members as they were.
    r.delayFactor = delayFactor_;
    r.timeBase = timeBase_;
    r.whFactor = whFactor_;
}
