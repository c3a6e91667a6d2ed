/*
 * Edits one room of the device, the one given by Index(), and describes what is connected to it.
 * OnInitDialog copies the room into members, fills the texts and combos and shows the rows that
 * the data points in use call for. Handlers mark the room as changed and run UpdateControls again
 * where a choice affects what is visible. OnKillActive checks the input, and OnOK writes the
 * members back, which can also change a setting of thermostats, that is, of other devices. The
 * week programme is edited in the working copy programme_ and reaches the room in OnOK.
 */
#include "rmpages/PropPageRMRaum.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/WeekProgramDlg.h"
#include "model/ChannelPartners.h"
#include "model/Comp.h"
#include "model/DeviceActionTextIds.h"
#include "model/ZinkoDoc.h"
#include "platform/StringTable.h"
#include "platform/Ui.h"
#include "rmpages/RmPageNumbers.h"
#include "rmpages/RmPageTexts.h"
#include "rmpages/RmRoomTexts.h"
#include "roommanager/RoomManagerVersions.h"
#include "ui/Controls.h"
#include "ui/DataExchange.h"
#include "ui/UserTouch.h"

namespace {

namespace rt = rm_room_text;

// Data points: the two sums exist once, the demands once per room and the valves five times per
// room. Room 2 has heating demand 62, cooling demand 72 and valves 230 to 234.
constexpr int kHeatingSumDemand = 16;
constexpr int kCoolingSumDemand = 17;
constexpr int kFirstHeatingDemand = 60;
constexpr int kFirstCoolingDemand = 70;
constexpr int kFirstValve = 220;
constexpr int kValvesPerRoom = 5;

// Limits in degrees, as the user types them; the room keeps tenths, so they correspond to -490 and
// 990.
constexpr double kSetPointMin = -49.0;
constexpr double kSetPointMax = 99.0;
constexpr double kOffsetLimit = 10.0;
// Heating must stay this far below cooling.
constexpr double kMinimumGap = 0.5;
// Operating-mode switch-over by the left or right sensor button takes the local keys.
constexpr std::int32_t kLeftSensorButton = 1;
// LoadRoom clears the local-keys box for these two sources and UpdateControls disables it for
// them, so both tests have to name the same values.
constexpr std::int32_t kRightSensorButton = 2;

}  // namespace

CPropPageRMRaum::CPropPageRMRaum(const DevicePageRequest& request)
    : RmPage(kResource, device_text::kRoomCaption, request) {}

// Index() must be the number of an existing room, as the element is dereferenced without a test.
// The result refers to the stored room itself: a write through it takes effect at once and does
// not wait for OnOK.
CRMRaum& CPropPageRMRaum::Room() const {
    return *RMElement(Rm().rooms, Index());
}

// The room's temperature point is judged by this one test wherever it matters: FillConnectionTexts
// offers the choice of a source by it, UpdateControls shows the offset and StoreRoom changes
// thermostats. With differing tests, a choice could be stored that was not on offer.
bool CPropPageRMRaum::StrictlyInUse(int dataPoint) const {
    return m_pComp->IsDataPointInUse(dataPoint, CComp::kUseSensorEntries | CComp::kUseTargetSlots,
                                     true);
}

// An empty source combo counts as the internal sensor: below the version with the choice the
// room's own sensor is the only one.
bool CPropPageRMRaum::UsesInternalSensor() const {
    return SelectedComboData(source_) == kInternalSensor;
}

// The room number plays no part: CreateControls makes the same controls for each room, and its
// handlers ask for Index() when they run. This stays true as long as differences between rooms are
// left to the loading and showing methods. A page of another type fails the cast and gives false.
bool CPropPageRMRaum::BuildsLike(const PropertyPage& other) const {
    const auto* room = dynamic_cast<const CPropPageRMRaum*>(&other);
    return room && room->m_pComp == m_pComp;
}

void CPropPageRMRaum::Changed() {
    Touch(&Room().changed);
}

// --- controls ------------------------------------------------------------------------------------

void CPropPageRMRaum::CreateControls() {
    auto* layout = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    top->addWidget(MakeLabel(rm_text::kName), 0, 0);
    top->addWidget(Numbered(new QLineEdit(this), kName), 0, 1);
    top->setColumnStretch(2, 1);
    layout->addLayout(top);

    auto* setPoints = Numbered(new QGroupBox(Text(rt::kSetPoints), this), kSetPointGroup);
    // The grid is created on the group box, because BuildSetPoints takes the parent of its
    // controls from the grid; a grid without a widget would give null there. The two grids further
    // down have no widget yet, so their builders put the controls on the page itself.
    BuildSetPoints(new QGridLayout(setPoints));
    layout->addWidget(setPoints);

    auto* inertia = Numbered(new QGroupBox(Text(rt::kInertia), this), kInertiaGroup);
    auto* inertiaRow = new QHBoxLayout(inertia);
    inertiaRow->addWidget(Numbered(new QCheckBox(Text(rt::kOptimise), inertia), kOptimise));
    inertia_ = Numbered(new QComboBox(inertia), kInertia);
    inertiaRow->addWidget(inertia_, 1);
    layout->addWidget(inertia);

    auto* connections = new QGridLayout;
    BuildConnections(connections);
    layout->addLayout(connections);

    auto* options = new QGridLayout;
    BuildOptions(options);
    layout->addLayout(options);
    layout->addStretch(1);

    // The handlers are attached after the builders have run, since Control looks up existing
    // numbers and source_ is set in BuildConnections.
    OnUserChange(Control(kName), [this] { Changed(); });
    for (int id : kSetPointEdits) OnUserChange(Control(id), [this] { Changed(); });
    for (int id : {kOffset, kHeatingActuator, kExternalActual, kExternalSetPoint, kLocalKeys,
                   kHeatingValve, kInertia}) {
        OnUserChange(Control(id), [this] { Changed(); });
    }
    OnUserChange(Control(kShowPage), [this] { Changed(); });
    OnUserChange(Control(kOptimise), [this] {
        Changed();
        // UpdateControls shows the inertia combo by optimise_ and not by the box, so the member is
        // brought up to date first. Reading this one box avoids a full UpdateData(true), which
        // would also check a set point the user has only half typed.
        optimise_ = Control<QCheckBox>(kOptimise)->isChecked() ? 1 : 0;
        UpdateControls(Index());
    });
    // The offset row depends on the chosen source, so a new choice has to update what is visible.
    OnUserChange(source_, [this] {
        Changed();
        UpdateControls(Index());
    });
}

void CPropPageRMRaum::BuildSetPoints(QGridLayout* grid) {
    QWidget* box = grid->parentWidget();
    auto caption = [&](int textId, int id, int column) {
        grid->addWidget(Numbered(new QLabel(Text(textId), box), id), 0, column, 1, 3);
    };
    caption(rt::kHeating, kHeatingCaption, 0);
    caption(rt::kCooling, kCoolingCaption, 3);
    const int labels[] = {rt::kComfort, rt::kStandby, rt::kNight, rt::kFrostProtection,
                          rt::kComfort, rt::kStandby, rt::kNight, rt::kHeatProtection};
    // Indexes 0 to 3 are heating on the left, 4 to 7 cooling on the right, and i and i + 4 share a
    // grid row: index 5 lands in row 2, column 3, beside index 1. CheckSetPoints compares the same
    // pairs.
    for (int i = 0; i < kSetPoints; ++i) {
        const int id = kSetPointEdits[static_cast<std::size_t>(i)];
        const int row = 1 + i % 4;
        const int column = i < 4 ? 0 : 3;
        // Label and unit are numbered from the edit's id, which lets ShowRow hide all three by
        // that id.
        grid->addWidget(Numbered(new QLabel(Text(labels[i]), box), id + kLabel), row, column);
        auto* edit = Numbered(new QLineEdit(box), id);
        edit->setMaximumWidth(90);
        grid->addWidget(edit, row, column + 1);
        grid->addWidget(Numbered(new QLabel(Text(rt::kDegrees), box), id + kUnit), row, column + 2);
    }
    // Heating alone keeps its columns narrow instead of stretching over the cooling's place.
    grid->setColumnStretch(6, 1);
}

QLineEdit* CPropPageRMRaum::AddTextRow(QGridLayout* grid, int row, int labelId, int id) {
    grid->addWidget(Numbered(MakeLabel(labelId), id + kLabel), row, 0);
    auto* edit = Numbered(new QLineEdit(this), id);
    edit->setReadOnly(true);
    grid->addWidget(edit, row, 1, 1, 2);
    return edit;
}

void CPropPageRMRaum::BuildConnections(QGridLayout* grid) {
    AddTextRow(grid, 0, rt::kRoomTemperature, kRoomTemperatureText);
    // The combo lies in the same grid cell as the text edit just added; FillConnectionTexts shows
    // one of them and hides the other.
    source_ = Numbered(new QComboBox(this), kRoomTemperatureCombo);
    grid->addWidget(source_, 0, 1, 1, 2);
    grid->addWidget(Numbered(MakeLabel(rt::kOffset), kOffset + kLabel), 1, 0);
    auto* offset = new QHBoxLayout;
    offset->addWidget(Numbered(new QLineEdit(this), kOffset));
    offset->addWidget(Numbered(MakeLabel(rt::kDegrees), kOffset + kUnit));
    offset->addStretch(1);
    grid->addLayout(offset, 1, 1, 1, 2);
    const struct {
        int label, id;
    } rows[] = {
        {rt::kOutsideTemperature, kOutsideText},    {rt::kHeatingDemand, kHeatingDemandText},
        {rt::kCoolingDemand, kCoolingDemandText},   {rt::kHeatingValves, kValvesText},
        {rt::kHeatingSum, kHeatingSumText},         {rt::kCoolingSum, kCoolingSumText},
        {rt::kWindowContacts, kWindowContactsText}, {rt::kHumiditySensor, kHumidityText}};
    // Rows 0 and 1 are taken by the temperature source and the offset. A new entry gets its grid
    // row by itself, but its visibility has to be added to UpdateControls.
    int row = 2;
    for (const auto& r : rows) AddTextRow(grid, row++, r.label, r.id);
    grid->setColumnStretch(1, 1);
}

void CPropPageRMRaum::BuildOptions(QGridLayout* grid) {
    auto box = [this](int textId, int id) {
        return Numbered(new QCheckBox(Text(textId), this), id);
    };
    grid->addWidget(box(rt::kHeatingActuator, kHeatingActuator), 0, 0);
    grid->addWidget(box(rt::kHeatingValve, kHeatingValve), 0, 1);
    grid->addWidget(box(rt::kExternalActual, kExternalActual), 1, 0);
    grid->addWidget(box(rt::kExternalSetPoint, kExternalSetPoint), 1, 1);
    grid->addWidget(Numbered(new QCheckBox(Text(rm_text::kShowPage), this), kShowPage), 2, 0, 1, 2);
    grid->addWidget(box(rt::kLocalKeys, kLocalKeys), 3, 0, 1, 2);
    grid->addWidget(MakeTimeProgrammeButton(this, kTimeProgramme), 4, 0);
}

void CPropPageRMRaum::DoDataExchange(DataExchange& dx) {
    dx.Text(kName, name_);
    dx.MaxChars(name_, rm_page::kNameChars);
    for (int i = 0; i < kSetPoints; ++i) {
        double& value = setPoints_[static_cast<std::size_t>(i)];
        dx.Text(kSetPointEdits[static_cast<std::size_t>(i)], value);
        dx.MinMaxDouble(value, kSetPointMin, kSetPointMax);
        // Whole tenths are asked for because the room stores tenths: 21.5 becomes 215, while 21.55
        // has no exact counterpart.
        dx.InSteps(value, rm_page::kTenthsPerUnit);
    }
    dx.Text(kOffset, offset_);
    dx.MinMaxDouble(offset_, -kOffsetLimit, kOffsetLimit);
    dx.InSteps(offset_, rm_page::kTenthsPerUnit);
    dx.Check(kOptimise, optimise_);
    dx.Check(kHeatingActuator, heatingActuator_);
    dx.Check(kExternalActual, externalActual_);
    dx.Check(kExternalSetPoint, externalSetPoint_);
    dx.Check(kShowPage, showPage_);
    dx.Check(kLocalKeys, localKeys_);
    dx.Check(kHeatingValve, heatingValve_);
}

// --- initialisation ------------------------------------------------------------------------------

bool CPropPageRMRaum::OnInitDialog() {
    // The order matters: LoadRoom sets heatingValve_ and optimise_, FillConnectionTexts fills
    // source_ and sets windowContact_, and UpdateControls reads all four. UpdateData(false) then
    // moves the loaded members into the edits and boxes.
    LoadRoom(Index());
    programme_.CopyFrom(Room().programme);
    FillConnectionTexts();
    UpdateControls(Index());
    UpdateData(false);
    return true;
}

void CPropPageRMRaum::FillConnectionTexts() {
    SetText(kOutsideText, DescribeSource(rm_page::kOutsideTemperature));
    const int roomTemperature = Point(rm_page::kFirstRoomTemperature);
    const bool choice =
        !StrictlyInUse(roomTemperature) && VersionFrom(rm_version::kRadiatorThermostats);
    Control(kRoomTemperatureText)->setVisible(!choice);
    source_->setVisible(choice);
    if (choice) {
        FillTemperatureSourceCombo();
    } else {
        SetText(kRoomTemperatureText, DescribeSource(roomTemperature));
    }
    // Comes after the filling, so that UserTouched(source_) in StoreRoom is about a choice by the
    // user and not about the entry preselected here.
    MarkFilled(source_);
    SetText(kHumidityText, DescribeSource(Point(rm_page::kFirstHumidity)));
    SetText(kHeatingSumText, ListReceivers(kHeatingSumDemand));
    SetText(kCoolingSumText, ListReceivers(kCoolingSumDemand));
    // Reset first, then set by the first contact point in use; UpdateControls shows the contacts
    // row by this flag.
    windowContact_ = false;
    std::string contacts;
    for (int i = 0; i < CRMRaum::kWindowContacts; ++i) {
        const int point = Point(rm_page::kFirstWindowContact, CRMRaum::kWindowContacts) + i;
        if (!InUse(point)) continue;
        windowContact_ = true;
        contacts += DescribeSource(point) + ", ";
    }
    SetText(kWindowContactsText, contacts);
}

void CPropPageRMRaum::LoadRoom(int index) {
    const CRMRaum& room = *RMElement(Rm().rooms, index);
    name_ = QStr(room.name);
    // Four heating values, then four cooling values, in the order of kSetPointEdits. StoreRoom
    // lists the same fields in the same order; changing one list alone would write a set point
    // into the wrong field. Dividing by 10.0 keeps the tenth: 215 gives 21.5, where an integer
    // division would give 21.
    const std::int32_t stored[] = {room.heatingComfort,  room.heatingStandby, room.heatingNight,
                                   room.frostProtection, room.coolingComfort, room.coolingStandby,
                                   room.coolingNight,    room.heatProtection};
    for (int i = 0; i < kSetPoints; ++i) setPoints_[static_cast<std::size_t>(i)] = stored[i] / 10.0;
    offset_ = room.actualTemperatureOffset / 10.0;
    optimise_ = room.optimiseSwitchOn;
    heatingActuator_ = room.heatingActuator;
    externalActual_ = room.externalActualValue;
    externalSetPoint_ = room.externalSetPoint;
    heatingValve_ = room.heatingValve;
    showPage_ = room.showPage;
    const std::int32_t source = Rm().switchOverSource;
    localKeys_ = source == kLeftSensorButton || source == kRightSensorButton ? 0 : room.localKeys;
    FillInertiaCombo(inertia_, room.inertia);
    // Fills what UpdateControls can show in the current mode: the two demand texts without valve
    // mode, the valves text with it. The rows of the other mode are hidden.
    if (heatingValve_ == 0) {
        SetText(kHeatingDemandText, ListReceivers(kFirstHeatingDemand + index));
        SetText(kCoolingDemandText, ListReceivers(kFirstCoolingDemand + index));
        return;
    }
    std::string valves;
    for (int i = 0; i < kValvesPerRoom; ++i) {
        const std::string part = ListReceivers(kFirstValve + kValvesPerRoom * index + i);
        // Skipping empty parts before the comma is added keeps the list tidy: "A", "" and "C"
        // become "A, C".
        if (part.empty()) continue;
        valves = valves.empty() ? part : valves + ", " + part;
    }
    SetText(kValvesText, valves);
}

// The texts for medium and slow are taken from the two ids after kInertiaFast, so the three
// strings must stay consecutive in the string table and in this order.
void CPropPageRMRaum::FillInertiaCombo(QComboBox* combo, int value) {
    combo->clear();
    AddItem(combo, rt::kInertiaFast, CRMRaum::kInertiaFast);
    AddItem(combo, rt::kInertiaFast + 1, CRMRaum::kInertiaMedium);
    AddItem(combo, rt::kInertiaFast + 2, CRMRaum::kInertiaSlow);
    SelectComboShowingCode(combo, value);
}

void CPropPageRMRaum::FillTemperatureSourceCombo() {
    source_->clear();
    // Entries carry the valve's place i as data, which differs from the list position when places
    // are empty: thermostats at places 1 and 3 stand at positions 0 and 1. remembered takes the
    // first thermostat that already sends its own temperature; a later one with the same flag does
    // not replace it.
    int remembered = -1;
    for (int i = 0; i < kValvesPerRoom; ++i) {
        std::uint32_t channel = 0;
        const std::uint32_t id =
            m_pComp->FindSensorOfDataPoint(Point(kFirstValve, kValvesPerRoom) + i, 0, channel);
        const CComp* valve = id != 0 ? m_pDoc->FindCompById(id) : nullptr;
        if (!valve) continue;
        AddComboItem(source_, QStr(valve->GetName()), i);
        if (valve->heizVentil.GetSendOwnTemperature() != 0 && remembered < 0) remembered = i;
    }
    // Room 0 is offered the internal sensor in addition to its thermostats; another room gets a
    // placeholder if it has no thermostat, so the list is not empty. Both entries carry
    // kInternalSensor. Inserting at the top shifts the others down, which is why remembered is
    // looked up by data below.
    if (Index() == 0) {
        source_->insertItem(0, Text(rt::kInternalSensor), kInternalSensor);
    } else if (source_->count() == 0) {
        source_->insertItem(0, Text(rt::kPleaseAssign), kInternalSensor);
    }
    // With no thermostat sending, the first entry is shown: the internal sensor in room 0,
    // elsewhere the first thermostat or the placeholder.
    if (remembered < 0) {
        source_->setCurrentIndex(0);
    } else {
        SelectComboByData(source_, remembered);
    }
}

// --- texts ---------------------------------------------------------------------------------------

std::string CPropPageRMRaum::DescribeSource(int dataPoint) const {
    // For the first room's temperature, a missing sender means the device's own sensor, so that is
    // named instead of asking for an assignment. Other data points without a sender get the
    // request to assign one.
    if (dataPoint == rm_page::kFirstRoomTemperature && !StrictlyInUse(dataPoint)) {
        return LoadString(rt::kInternalSensor);
    }
    const std::string sender = SenderText(dataPoint);
    return sender.empty() ? LoadString(rt::kPleaseAssign) : sender;
}

std::string CPropPageRMRaum::ListReceivers(int dataPoint) const {
    return ReceiversText(dataPoint);
}

void CPropPageRMRaum::SetText(int id, const std::string& text) {
    Control<QLineEdit>(id)->setText(QStr(text));
}

// --- showing and hiding --------------------------------------------------------------------------

void CPropPageRMRaum::ShowRow(int id, bool show) {
    // The null test is needed because not every row has all three parts: those from AddTextRow
    // have a label but no unit.
    for (int part : {id, id + kLabel, id + kUnit}) {
        if (QWidget* control = Control(part)) control->setVisible(show);
    }
}

void CPropPageRMRaum::UpdateControls(int index) {
    // Valve mode counts as heating even if the room's own demand point is unused. The sums count
    // for each room: with point 16 in use and 62 unused, room 2 still shows its heating set
    // points.
    const bool valveMode = heatingValve_ != 0;
    const bool heating =
        InUse(kFirstHeatingDemand + index) || valveMode || InUse(kHeatingSumDemand);
    const bool cooling = InUse(kFirstCoolingDemand + index) || InUse(kCoolingSumDemand);

    for (int id : {kHeatingActuator, kHeatingValve, kExternalActual, kExternalSetPoint}) {
        // These four boxes display the device's settings without letting the user change them
        // here, so each pass leaves them visible but disabled.
        Control(id)->setEnabled(false);
        Control(id)->setVisible(true);
    }
    ShowRow(kOutsideText, InUse(rm_page::kOutsideTemperature));
    ShowRow(kHeatingDemandText, InUse(kFirstHeatingDemand + index) && !valveMode);
    ShowRow(kValvesText, valveMode);
    Control(kOptimise)->setVisible(heating);
    // Takes both conditions: the group around the combo appears with heating, the combo itself
    // once optimisation is ticked as well.
    inertia_->setVisible(heating && optimise_ != 0);
    for (int i = 0; i < 4; ++i) ShowRow(kSetPointEdits[static_cast<std::size_t>(i)], heating);
    Control(kHeatingCaption)->setVisible(heating);
    Control(kInertiaGroup)->setVisible(heating);
    ShowRow(kCoolingDemandText, InUse(kFirstCoolingDemand + index) && !valveMode);
    for (int i = 4; i < kSetPoints; ++i)
        ShowRow(kSetPointEdits[static_cast<std::size_t>(i)], cooling);
    Control(kCoolingCaption)->setVisible(cooling);
    Control(kTimeProgramme)->setVisible(heating || cooling);
    Control(kSetPointGroup)->setVisible(heating || cooling);
    // The offset corrects the internal sensor, which is offered to room 0. The row disappears when
    // a sender feeds that room's temperature point or when a thermostat is picked in source_.
    ShowRow(kOffset,
            index == 0 && !StrictlyInUse(rm_page::kFirstRoomTemperature) && UsesInternalSensor());
    ShowRow(kWindowContactsText, windowContact_);
    ShowRow(kHeatingSumText, InUse(kHeatingSumDemand) && heating && heatingActuator_ == 0);
    ShowRow(kCoolingSumText, InUse(kCoolingSumDemand) && cooling);
    ShowRow(kHumidityText, InUse(rm_page::kFirstHumidity + index));
    const bool full = VersionFrom(rm_version::kFullCapacity);
    Control(kShowPage)->setVisible(full);
    Control(kLocalKeys)->setVisible(full);
    const std::int32_t source = Rm().switchOverSource;
    Control(kLocalKeys)->setEnabled(source != kLeftSensorButton && source != kRightSensorButton);
}

// --- leaving and storing -------------------------------------------------------------------------

bool CPropPageRMRaum::CheckSetPoints() {
    const int r = Index();
    const bool heating = InUse(kFirstHeatingDemand + r) || InUse(kHeatingSumDemand);
    const bool cooling = InUse(kFirstCoolingDemand + r) || InUse(kCoolingSumDemand);
    // Without both heating and cooling there is no pair to compare.
    if (!heating || !cooling) return true;
    // Only pairs the user typed in are checked: stored set points are kept as they are.
    for (int i = 0; i < 4; ++i) {
        // Compares like with like, for example comfort with comfort. Heating 21.0 and cooling 21.5
        // pass, because 21.0 + 0.5 is not above 21.5; heating 21.2 with the same cooling value is
        // refused.
        QWidget* heatingEdit = Control(kSetPointEdits[static_cast<std::size_t>(i)]);
        QWidget* coolingEdit = Control(kSetPointEdits[static_cast<std::size_t>(i + 4)]);
        if (!AnyTouched({heatingEdit, coolingEdit}) ||
            setPoints_[static_cast<std::size_t>(i)] + kMinimumGap <=
                setPoints_[static_cast<std::size_t>(i + 4)]) {
            continue;
        }
        // The first refused pair ends the check, so one message appears at a time. At least one
        // edit of the pair was touched here: if it is not the heating edit, it must be the cooling
        // edit, and that one gets the focus.
        ShowMessage(UiOf(ServicesOfPage()), rt::kHeatingBelowCooling, MB_OK | MB_ICONWARNING);
        (UserTouched(heatingEdit) ? heatingEdit : coolingEdit)->setFocus();
        return false;
    }
    return true;
}

bool CPropPageRMRaum::OnKillActive() {
    // The exchange has to come first, since CheckSetPoints reads setPoints_ and not the edits. If
    // it fails, the comparison is skipped, as the members may not hold what was typed.
    return UpdateData(true) && CheckSetPoints();
}

void CPropPageRMRaum::StoreRoom(int index) {
    CRMRaum& room = *RMElement(Rm().rooms, index);
    room.SetName(StdStr(name_));
    std::int32_t* fields[] = {&room.heatingComfort,  &room.heatingStandby, &room.heatingNight,
                              &room.frostProtection, &room.coolingComfort, &room.coolingStandby,
                              &room.coolingNight,    &room.heatProtection};
    for (int i = 0; i < kSetPoints; ++i)
        *fields[i] = rm_page::Tenths(setPoints_[static_cast<std::size_t>(i)]);
    // Choosing a thermostat as the source hides the offset of the room's own sensor and clears it.
    if (Control(kOffset)->isHidden() && UserTouched(source_)) offset_ = 0;
    room.actualTemperatureOffset = rm_page::Tenths(offset_);
    // Read at every click to show the inertia; a box brought back keeps what the device holds.
    room.optimiseSwitchOn = TouchedValue(Control(kOptimise), room.optimiseSwitchOn, optimise_);
    room.heatingActuator = heatingActuator_;
    room.heatingValve = heatingValve_;
    room.externalActualValue = externalActual_;
    room.externalSetPoint = externalSetPoint_;
    StoreSelection(inertia_, room.inertia);
    room.showPage = showPage_;
    // Shown cleared while the sensor buttons switch the mode; kept unless the user clicked it.
    room.localKeys = TouchedValue(Control(kLocalKeys), room.localKeys, localKeys_);

    // The thermostat chosen as the room's source sends its own temperature, the others stop.
    // Only where the choice was offered: below that version the thermostats keep their setting.
    // A choice the user left alone leaves the thermostats as they are.
    const bool offered = !source_->isHidden() && source_->currentIndex() >= 0;
    // Any one of these conditions leaves the thermostats alone. The offer is tested with isHidden
    // and not with isVisible, because Qt's isVisible is also false when just a parent widget is
    // hidden, as on a page that is not in front.
    if (heatingValve_ == 0 || StrictlyInUse(rm_page::kFirstRoomTemperature + index) || !offered ||
        !UserTouched(source_)) {
        return;
    }
    // This is the place stored as entry data, so it can be compared with i directly. With
    // thermostats at places 1 and 3 and the second one chosen, place 3 gets flag 1 and place 1
    // gets flag 0.
    const int chosen = SelectedComboData(source_);
    for (int i = 0; i < kValvesPerRoom; ++i) {
        std::uint32_t channel = 0;
        const std::uint32_t id =
            m_pComp->FindSensorOfDataPoint(kFirstValve + kValvesPerRoom * index + i, 0, channel);
        CComp* valve = id != 0 ? m_pDoc->FindCompById(id) : nullptr;
        // Passes over empty places, and over this device itself should it be the sensor found.
        if (!valve || valve == m_pComp) continue;
        const std::int32_t flag = i == chosen ? 1 : 0;
        if (valve->heizVentil.GetSendOwnTemperature() == flag) continue;
        valve->heizVentil.SetSendOwnTemperature(flag);
    }
}

void CPropPageRMRaum::OnOK() {
    // Leaves before the first write if a value is refused, so neither the room nor a thermostat is
    // changed by a failed exchange.
    if (!UpdateData(true)) return;
    StoreRoom(Index());
    Room().programme.CopyFrom(programme_);
    RequestUndoSnapshot();
    RmPage::OnOK();
}

// --- week programme ------------------------------------------------------------------------------

bool CPropPageRMRaum::OnCommand(int id) {
    // Handles its own button and hands other numbers to the base class, which would otherwise no
    // longer see them.
    if (id == kTimeProgramme) {
        OnTimeProgram();
        return true;
    }
    return RmPage::OnCommand(id);
}

// The other rooms' programmes are offered as copies, so that naming them changes nothing.
void CPropPageRMRaum::OnTimeProgram() {
    WeekProgramOptions options;
    options.infoText = LoadString(rt::kRoomProgrammeInfo);
    options.showSetPoints = true;
    options.minuteStep = kSwitchTimeMinuteStep;
    sources_.clear();
    // Reserving for all rooms keeps emplace_back from moving the copies already made, so
    // references to them stay valid while the loop adds more. The room itself is skipped, so the
    // reserved number is not exceeded.
    sources_.reserve(CRoomManager::kRooms);
    for (int j = 0; j < CRoomManager::kRooms; ++j) {
        const CRMRaum* other = RMElement(Rm().rooms, j);
        if (j == Index() || !other || !InUse(rm_page::kFirstRoomTemperature + j)) continue;
        CZeitprogramm& copy = sources_.emplace_back();
        copy.CopyFrom(other->programme);
        copy.name = other->name;
        options.AddSource(copy);
    }
    // The dialog works on programme_, so the stored room keeps its old programme until OnOK; the
    // room is marked as changed if the call returns true.
    if (EditWeekProgram(programme_, options, this)) Changed();
}
