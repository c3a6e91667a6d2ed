/*
 * Shows and edits the time switches and the ventilation of the room manager on two property pages
 * that follow the same pattern. OnInitDialog copies names and week programmes from the model into
 * page members, and UpdateData(false) passes the exchanged ones on to the controls through
 * DoDataExchange. Edits stay in those working copies; meanwhile only the changed flag of the model
 * element is handed to Touch. OnOK reads the controls back and writes the working copies to the
 * model, then requests the undo snapshot.
 */
#include "rmpages/PropPageRMSchaltuhr.h"

#include <vector>

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/WeekProgramDlg.h"
#include "model/Comp.h"
#include "platform/StringTable.h"
#include "rmpages/RmPageNumbers.h"
#include "rmpages/RmPageTexts.h"
#include "rmpages/RmRoomTexts.h"
#include "roommanager/RoomManagerVersions.h"
#include "ui/Controls.h"
#include "ui/DataExchange.h"

namespace {

namespace rt = rm_room_text;

// Time switch t sits on data point 40 + t, so the third one (t = 2) is point 42.
constexpr int kFirstTimeSwitch = 40;
constexpr int kVentilationPoint = 30;

QLineEdit* ReadOnly(QLineEdit* edit) {
    edit->setReadOnly(true);
    return edit;
}

}  // namespace

// --- time switches -------------------------------------------------------------------------------

CPropPageRMSchaltuhr::CPropPageRMSchaltuhr(const DevicePageRequest& request)
    : RmPage(kResource, rt::kTimeSwitches, request) {}

// The direct connection is tested first. Only when point 40 + t is not in use is the configuration
// searched for channel t, with the page's own InUse deciding which points count.
bool CPropPageRMSchaltuhr::Used(int t) const {
    const auto inUse = [this](int point) { return InUse(point); };
    return InUse(kFirstTimeSwitch + t) || Rm().IsDeviceChannelUsed(CRMVar::kTimeSwitch, t, inUse);
}

void CPropPageRMSchaltuhr::CreateControls() {
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(MakeLabel(rm_text::kName), 0, 0);
    grid->addWidget(MakeLabel(rt::kTimeSwitchReceivers), 0, 2);
    grid->addWidget(Numbered(MakeLabel(rt::kCyclicSending), kCyclicHeader), 0, 3);
    // Grid row 0 holds the headings, hence r + 1. Control numbers come from RowId: the cyclic box
    // of row 2 is 1300 + 20 + 3 = 1323.
    for (int r = 0; r < kRows; ++r) {
        grid->addWidget(Numbered(new QLineEdit(this), RowId(r, kName)), r + 1, 0);
        grid->addWidget(MakeTimeProgrammeButton(this, RowId(r, kTimeProgramme)), r + 1, 1);
        grid->addWidget(ReadOnly(Numbered(new QLineEdit(this), RowId(r, kReceivers))), r + 1, 2);
        grid->addWidget(Numbered(new QCheckBox(this), RowId(r, kCyclic)), r + 1, 3,
                        Qt::AlignHCenter);
        // Only these two parts report edits here. The receivers are read-only, and the programme
        // reports its change in OnTimeProgram.
        for (Part part : {kName, kCyclic}) {
            OnUserChange(Control(RowId(r, part)), [this, r] {
                // The element is looked up at the time of the edit rather than captured, so no
                // pointer into the model outlives the call.
                CRMSchaltuhr* timeSwitch = RMElement(Rm().timeSwitches, r);
                Touch(timeSwitch ? &timeSwitch->changed : nullptr);
            });
        }
    }
    grid->setColumnStretch(2, 1);
    layout->addLayout(grid);
    layout->addWidget(MakeShowPageBox(kShowPageBit));
    layout->addStretch(1);
}

// Serves both directions: UpdateData(false) fills the controls from the members and
// UpdateData(true) reads them back. Programmes and receivers are not exchanged here.
void CPropPageRMSchaltuhr::DoDataExchange(DataExchange& dx) {
    for (int r = 0; r < kRows; ++r) {
        dx.Text(RowId(r, kName), names_[static_cast<size_t>(r)]);
        dx.MaxChars(names_[static_cast<size_t>(r)], rm_page::kNameChars);
        dx.Check(RowId(r, kCyclic), cyclic_[static_cast<size_t>(r)]);
    }
    ExchangeShowPage(dx);
}

bool CPropPageRMSchaltuhr::OnInitDialog() {
    for (int r = 0; r < kRows; ++r) {
        const CRMSchaltuhr* timeSwitch = RMElement(Rm().timeSwitches, r);
        // A row without a model element keeps its empty name, cleared box and default programme.
        if (!timeSwitch) continue;
        names_[static_cast<size_t>(r)] = QStr(timeSwitch->name);
        cyclic_[static_cast<size_t>(r)] = timeSwitch->cyclicSending;
        programmes_[static_cast<size_t>(r)].CopyFrom(timeSwitch->programme);
        // The receivers text bypasses DoDataExchange because it is display only and has no member
        // behind it.
        Control<QLineEdit>(RowId(r, kReceivers))
            ->setText(QStr(ReceiversText(kFirstTimeSwitch + r)));
    }
    LoadShowPageBit();
    UpdateControls();
    UpdateData(false);
    return true;
}

void CPropPageRMSchaltuhr::UpdateControls() {
    // Cyclic sending depends on the device version: below kCyclicSending the heading and the boxes
    // are hidden, even for time switches in use.
    const bool cyclic = VersionFrom(rm_version::kCyclicSending);
    Control(kCyclicHeader)->setVisible(cyclic);
    for (int r = 0; r < kRows; ++r) {
        const bool used = Used(r);
        for (Part part : {kName, kTimeProgramme, kReceivers}) {
            Control(RowId(r, part))->setVisible(used);
        }
        Control(RowId(r, kCyclic))->setVisible(used && cyclic);
    }
}

// Visibility is worked out again on each activation, so a time switch whose use has changed since
// the last visit appears or disappears.
bool CPropPageRMSchaltuhr::OnSetActive() {
    UpdateControls();
    return RmPage::OnSetActive();
}

void CPropPageRMSchaltuhr::OnOK() {
    // If the exchange fails, nothing has been written to the model yet and the base class is not
    // called.
    if (!UpdateData(true)) return;
    // Hidden rows are written back too, with the values they were loaded with.
    for (int r = 0; r < kRows; ++r) {
        CRMSchaltuhr* timeSwitch = RMElement(Rm().timeSwitches, r);
        if (!timeSwitch) continue;
        timeSwitch->SetName(StdStr(names_[static_cast<size_t>(r)]));
        timeSwitch->cyclicSending = cyclic_[static_cast<size_t>(r)];
        timeSwitch->programme.CopyFrom(programmes_[static_cast<size_t>(r)]);
    }
    StoreShowPageBit();
    RequestUndoSnapshot();
    RmPage::OnOK();
}

bool CPropPageRMSchaltuhr::OnCommand(int id) {
    for (int r = 0; r < kRows; ++r) {
        // The programme buttons of the three rows are 1301, 1311 and 1321.
        if (id == RowId(r, kTimeProgramme)) {
            OnTimeProgram(r);
            return true;
        }
    }
    return RmPage::OnCommand(id);
}

// The other time switches' programmes are offered as named copies.
void CPropPageRMSchaltuhr::OnTimeProgram(int r) {
    WeekProgramOptions options;
    options.infoText = LoadString(rt::kTimeSwitchProgrammeInfo);
    options.minuteStep = kSwitchTimeMinuteStep;
    std::vector<CZeitprogramm> sources;
    // Reserving room for kRows copies keeps emplace_back from reallocating, so references to
    // copies already passed to AddSource stay valid while the dialog runs.
    sources.reserve(kRows);
    for (int j = 0; j < kRows; ++j) {
        const CRMSchaltuhr* other = RMElement(Rm().timeSwitches, j);
        // This is narrower than Used: a time switch that only the configuration refers to has a
        // visible row but is not offered as a source.
        if (j == r || !other || !InUse(kFirstTimeSwitch + j)) continue;
        CZeitprogramm& copy = sources.emplace_back();
        copy.CopyFrom(other->programme);
        copy.name = other->name;
        options.AddSource(copy);
    }
    // The dialog works on the page's copy. When it reports a change only the flag is touched; the
    // programme reaches the model in OnOK.
    if (EditWeekProgram(programmes_[static_cast<size_t>(r)], options, this)) {
        Touch(&RMElement(Rm().timeSwitches, r)->changed);
    }
}

// --- ventilation ---------------------------------------------------------------------------------

CPropPageRMLuftung::CPropPageRMLuftung(const DevicePageRequest& request)
    : RmPage(kResource, rt::kVentilation, request) {}

void CPropPageRMLuftung::CreateControls() {
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(MakeLabel(rm_text::kName), 0, 0);
    grid->addWidget(Numbered(new QLineEdit(this), kName), 0, 1);
    grid->addWidget(MakeTimeProgrammeButton(this, kTimeProgramme), 0, 2);
    grid->addWidget(MakeLabel(rt::kVentilationReceivers), 1, 0);
    grid->addWidget(ReadOnly(Numbered(new QLineEdit(this), kReceivers)), 1, 1, 1, 2);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    layout->addWidget(MakeShowPageBox(kShowPageBit));
    layout->addStretch(1);
    OnUserChange(Control(kName), [this] {
        Touch(Rm().ventilations.empty() ? nullptr : &RMElement(Rm().ventilations, 0)->changed);
    });
}

void CPropPageRMLuftung::DoDataExchange(DataExchange& dx) {
    dx.Text(kName, name_);
    dx.MaxChars(name_, rm_page::kNameChars);
    ExchangeShowPage(dx);
}

bool CPropPageRMLuftung::OnInitDialog() {
    // The page deals with the first ventilation only. If there is none, the name and programme
    // stay at their defaults.
    if (const CRMLuftung* ventilation = RMElement(Rm().ventilations, 0)) {
        name_ = QStr(ventilation->name);
        programme_.CopyFrom(ventilation->programme);
    }
    LoadShowPageBit();
    Control<QLineEdit>(kReceivers)->setText(QStr(ReceiversText(kVentilationPoint)));
    UpdateData(false);
    return true;
}

void CPropPageRMLuftung::OnOK() {
    if (!UpdateData(true)) return;
    if (CRMLuftung* ventilation = RMElement(Rm().ventilations, 0)) {
        ventilation->SetName(StdStr(name_));
        ventilation->programme.CopyFrom(programme_);
    }
    StoreShowPageBit();
    RequestUndoSnapshot();
    RmPage::OnOK();
}

bool CPropPageRMLuftung::OnCommand(int id) {
    if (id != kTimeProgramme) return RmPage::OnCommand(id);
    WeekProgramOptions options;
    options.infoText = LoadString(rt::kVentilationProgrammeInfo);
    options.minuteStep = kSwitchTimeMinuteStep;
    CRMLuftung* ventilation = RMElement(Rm().ventilations, 0);
    // Without a ventilation element the dialog still opens on the working copy, but there is no
    // flag to touch and OnOK stores nothing from it.
    if (EditWeekProgram(programme_, options, this) && ventilation) Touch(&ventilation->changed);
    return true;
}
