/*
 * Runs the window in which a device's linked sensor channels are listed and each input slot of a
 * channel gets a function and times. FillRows copies the component's entries, all editing works on
 * these copies, and WriteBack puts them into the component. Showing a row selects its first slot,
 * which fills the function list and applies the stored function through the derived dialog. Before
 * another slot or row shows, Commit takes over the slider values and can refuse, which keeps the
 * user where he was. With several rows selected, a commit marked as pending also copies the shown
 * row to the others.
 */
#include "dialogs/SensorSlotDialog.h"

#include <algorithm>
#include <iterator>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include "dialogs/ActuatorDialogTexts.h"
#include "dialogs/SlotPictures.h"
#include "model/Comp.h"
#include "model/DocServiceTextIds.h"
#include "model/LoadBlocks.h"
#include "model/RoutingRecords.h"
#include "platform/StringTable.h"
#include "ui/Controls.h"
#include "ui/DeviceIcons.h"
#include "ui/TimeScale.h"
#include "ui/TimeSlider.h"
#include "ui/UiStrings.h"
#include "ui/UserTouch.h"

namespace {

using sensorslots::kSlots;

constexpr int kTimeSlider = 1019;
constexpr int kTimeText = 1021;
constexpr int kTimeCaption = 1092;
// The operation time slider covers 1 to 5; a stored 0 shows as 1.
constexpr int kMinOperationTime = 1;
constexpr int kMaxOperationTime = 5;
constexpr int kListIconSize = 32;

// Base "slot" and index 2 give the object name "slot2".
QString IndexedName(const char* base, int index) {
    return QString::fromLatin1(base) + QString::number(index);
}

// A caption check box names a slider; it is not something the user ticks.
QCheckBox* CaptionBox(QWidget* parent, const QString& name) {
    auto* box = new QCheckBox(parent);
    box->setObjectName(name);
    box->setChecked(true);
    box->setFocusPolicy(Qt::NoFocus);
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    return box;
}

QSlider* MakeSlider(QWidget* parent) {
    auto* slider = new QSlider(Qt::Horizontal, parent);
    slider->setMinimumWidth(160);
    return slider;
}

// Address and channel together identify an entry; one sensor can be linked through several
// channels.
bool SameChannel(const CSensorEntry& e, std::uint32_t address, std::uint32_t channel) {
    return e.Adress == address && e.ChannelSensor == channel;
}

}  // namespace

SensorSlotDialog::SensorSlotDialog(int resource, QWidget* parent)
    : DeviceDialog(resource, {}, parent) {
    auto* top = new QHBoxLayout;
    listSide_ = new QWidget(this);
    slotSide_ = new QWidget(this);
    auto* listColumn = new QVBoxLayout(listSide_);
    auto* slotColumn = new QVBoxLayout(slotSide_);
    listColumn->setContentsMargins(0, 0, 0, 0);
    slotColumn->setContentsMargins(0, 0, 0, 0);
    BuildList(listColumn);
    BuildSlots(slotColumn);
    BuildSliders(slotColumn);
    // Stays empty here and keeps a place under the sliders.
    slotArea_ = new QVBoxLayout;
    slotColumn->addLayout(slotArea_);
    slotColumn->addStretch(1);
    top->addWidget(listSide_, 1);
    top->addWidget(slotSide_, 1);
    Body()->addLayout(top, 1);

    // The device's own settings sit in one container, so that selection mode can hide them in one
    // step.
    ownBox_ = new QWidget(this);
    ownBox_->setObjectName(QStringLiteral("ownSettings"));
    ownArea_ = new QVBoxLayout(ownBox_);
    ownArea_->setContentsMargins(0, 0, 0, 0);
    Body()->addWidget(ownBox_);
}

// Defined here, where the entry type is complete, as the owning pointers in working_ need it for
// deletion.
SensorSlotDialog::~SensorSlotDialog() = default;

QString SensorSlotDialog::SharedText(int index) {
    // The shared captions are parts of a single string-table text, picked by index.
    return QStr(sensorslots::TextPart(act_text::kShared, index));
}

QString SensorSlotDialog::SwitchingFunctionText(int code) {
    switch (code) {
        case kStandard:
            return QStr(LoadString(docsvc_text::kSwitchStandard));
        case kOnDelayed:
            return QStr(LoadString(docsvc_text::kOnDelay));
        case kOffDelayed:
            return QStr(LoadString(docsvc_text::kOffDelay));
        case kOnWithWarning:
            return QStr(LoadString(docsvc_text::kOnWithWarning));
        case kPush:
            return QStr(LoadString(docsvc_text::kPushFunction));
        case kImpulse:
            return QStr(LoadString(docsvc_text::kImpulse));
        case kBlink:
            return QStr(LoadString(docsvc_text::kBlink));
        // An unknown code reads like no function here; a caller that wants to tell them apart has
        // to test the code first, as CSchaltaktorDlg::SlotCaption does.
        default:
            return QStr(LoadString(kStrNoFunction));
    }
}

QString SensorSlotDialog::Standard(const std::string& text) {
    return QStr(text + LoadString(act_text::kStandardSuffix));
}

void SensorSlotDialog::BuildList(QVBoxLayout* column) {
    noSensorNote_ = new QLabel(QStr(LoadString(act_text::kNoSensorLinked)), listSide_);
    noSensorNote_->setObjectName(QStringLiteral("noSensorNote"));
    noSensorNote_->setWordWrap(true);
    noSensorNote_->hide();
    column->addWidget(noSensorNote_);
    list_ = new QListWidget(listSide_);
    list_->setObjectName(QStringLiteral("sensorList"));
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setIconSize(QSize(kListIconSize, kListIconSize));
    list_->setMinimumSize(230, 200);
    list_->setSpacing(1);
    // This signal also comes when code changes the selection, which is why such changes are
    // wrapped in quiet_.
    connect(list_, &QListWidget::itemSelectionChanged, this, [this] { OnListSelection(); });
    column->addWidget(list_, 1);

    auto* buttons = new QHBoxLayout;
    selectAll_ = new QPushButton(SharedText(act_text::kSelectAll), listSide_);
    selectAll_->setObjectName(QStringLiteral("selectAll"));
    // In a dialog, Qt makes push buttons auto-default, so Enter could trigger this one instead of
    // accepting the window.
    selectAll_->setAutoDefault(false);
    assignAll_ = new QPushButton(SharedText(act_text::kAssignAll), listSide_);
    assignAll_->setObjectName(QStringLiteral("assignAll"));
    assignAll_->setAutoDefault(false);
    assignAll_->hide();
    connect(selectAll_, &QPushButton::clicked, this, [this] { list_->selectAll(); });
    connect(assignAll_, &QPushButton::clicked, this, [this] { OnAssignAll(); });
    buttons->addWidget(selectAll_);
    buttons->addWidget(assignAll_);
    buttons->addStretch(1);
    column->addLayout(buttons);
}

void SensorSlotDialog::BuildSlots(QVBoxLayout* column) {
    auto* grid = new QGridLayout;
    slotGroup_ = new QButtonGroup(this);
    slotGroup_->setExclusive(true);
    for (int slot = 0; slot < kSlots; ++slot) {
        auto* picture = new QToolButton(slotSide_);
        picture->setObjectName(IndexedName("slotPicture", slot));
        picture->setIconSize(QSize(kSlotPictureSize, kSlotPictureSize));
        picture->setAutoRaise(true);
        auto* button = new QRadioButton(slotSide_);
        button->setObjectName(IndexedName("slot", slot));
        button->setMinimumWidth(130);
        slotGroup_->addButton(button, slot);
        // Upper side in the first row, lower side in the second; short presses on the left.
        const int row = slot / 2;
        // Each slot takes two grid columns, the picture and then the button: slot 3 lands in row 1
        // with its picture in column 2 and its button in column 3.
        const int column2 = (slot % 2) * 2;
        grid->addWidget(picture, row, column2);
        grid->addWidget(button, row, column2 + 1);
        // The clicked signal does not fire on setChecked, so SetSlotButton can move the mark
        // without starting another commit.
        connect(button, &QRadioButton::clicked, this, [this, slot] { OnSlotButton(slot); });
        connect(picture, &QToolButton::clicked, this, [this, slot] { OnSlotButton(slot); });
        slotButtons_[static_cast<std::size_t>(slot)] = button;
        pictures_[static_cast<std::size_t>(slot)] = picture;
    }
    column->addLayout(grid);

    auto* functionRow = new QHBoxLayout;
    functionLabel_ = new QLabel(SharedText(act_text::kFunction), slotSide_);
    functionLabel_->setObjectName(QStringLiteral("functionLabel"));
    functions_ = new QComboBox(slotSide_);
    functions_->setObjectName(QStringLiteral("functions"));
    functions_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The activated signal comes from the user's choice only. The function flag is set after
    // ApplyFunction, because that call restarts slotEdits through StartSlotEdits and would wipe
    // it. If the stored time lay outside the slider's range, the text now changes to the slider's
    // value, since that is what will be stored.
    connect(functions_, &QComboBox::activated, this, [this](int index) {
        ApplyFunction(functions_->itemData(index).toInt());
        slotEdits.function = true;
        if (slotEdits.runTimeOutOfRange) ShowTimeSliderValue(time_);
    });
    functionRow->addWidget(functionLabel_);
    functionRow->addWidget(functions_, 1);
    column->addLayout(functionRow);
}

void SensorSlotDialog::BuildSliders(QVBoxLayout* column) {
    auto* grid = new QGridLayout;
    operationCaption_ = CaptionBox(slotSide_, QStringLiteral("operationCaption"));
    operationCaption_->setText(SharedText(act_text::kOperationTime));
    operation_ = MakeSlider(slotSide_);
    operation_->setObjectName(QStringLiteral("operationTime"));
    operationText_ = new QLabel(slotSide_);
    operationText_->setObjectName(QStringLiteral("operationTimeText"));
    operationText_->setMinimumWidth(110);

    timeCaption_ = Numbered(CaptionBox(slotSide_, {}), kTimeCaption);
    time_ = Numbered(MakeSlider(slotSide_), kTimeSlider);
    timeText_ = Numbered(new QLabel(slotSide_), kTimeText);
    // Qt sends actionTriggered for the user's slider moves but not for setValue, so filling the
    // slider does not count as an edit.
    connect(time_, &QSlider::actionTriggered, this, [this] { slotEdits.runTime = true; });
    connect(operation_, &QSlider::actionTriggered, this,
            [this] { slotEdits.operationTime = true; });
    timeText_->setMinimumWidth(110);

    grid->addWidget(operationCaption_, 0, 0, 1, 2);
    grid->addWidget(operation_, 1, 0);
    grid->addWidget(operationText_, 1, 1);
    grid->addWidget(timeCaption_, 2, 0, 1, 2);
    grid->addWidget(time_, 3, 0);
    grid->addWidget(timeText_, 3, 1);
    column->addLayout(grid);
}

// Called from the constructor of a derived dialog that has these settings. LoadPowerReturn,
// PowerReturn and BlinkOnWeakBattery use the controls without a check and need this call first.
void SensorSlotDialog::BuildPowerReturnControls() {
    auto* row = new QHBoxLayout;
    powerReturnLabel_ = new QLabel(SharedText(act_text::kPowerReturn), ownBox_);
    powerReturnLabel_->setObjectName(QStringLiteral("powerReturnLabel"));
    powerReturn_ = new QComboBox(ownBox_);
    powerReturn_->setObjectName(QStringLiteral("powerReturn"));
    // The stored codes are 0 for off, 1 for on and 2 for the old value, kept as item data and so
    // independent of the order in the list.
    AddComboItem(powerReturn_, SharedText(act_text::kOff), 0);
    AddComboItem(powerReturn_, SharedText(act_text::kOn), 1);
    AddComboItem(powerReturn_, SharedText(act_text::kOldValue), 2);
    batteryBlink_ = new QCheckBox(SharedText(act_text::kBlinkOnWeakBattery), ownBox_);
    batteryBlink_->setObjectName(QStringLiteral("blinkOnWeakBattery"));
    row->addWidget(powerReturnLabel_);
    row->addWidget(powerReturn_);
    row->addSpacing(20);
    row->addWidget(batteryBlink_);
    row->addStretch(1);
    ownArea_->addLayout(row);
}

// The values go in before the controls are marked as filled, so that loading them does not pass
// for a change by the user.
void SensorSlotDialog::LoadPowerReturn(int behaviour, int blink) {
    SelectComboShowingCode(powerReturn_, behaviour);
    batteryBlink_->setChecked(blink != 0);
    MarkFilled(powerReturn_);
    MarkFilled(batteryBlink_);
}

int SensorSlotDialog::PowerReturn(int stored) const {
    // Hands back the stored code unless the user touched the box, so a code without an entry in
    // the list survives accepting the window.
    return TouchedValue(powerReturn_, stored, SelectedComboData(powerReturn_));
}

int SensorSlotDialog::BlinkOnWeakBattery(int stored) const {
    return TouchedValue(batteryBlink_, stored, batteryBlink_->isChecked() ? 1 : 0);
}

// ---- initialisation ----------------------------------------------------------------------------

bool SensorSlotDialog::OnInitDialog() {
    DeviceDialog::OnInitDialog();
    FillRows();
    if (rows_.empty()) {
        DisableEditing();
    } else {
        // The first row is selected with the handler silenced, so the state it would have set is
        // set by hand here: the current row, the count and the row's own selection mark.
        quiet_ = true;
        list_->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
        quiet_ = false;
        current_ = 0;
        selectedCount_ = 1;
        rows_[0].thirdValue = 1;
        ShowRow();
    }
    ApplySelectionModeLayout();
    // Comes last, when the first row's captions are in place, as the first button is borrowed for
    // measuring and then gets its text back.
    ReserveSlotCaptionRoom();
    return true;
}

// The slot buttons take the room of the largest caption a function can give them, so that no
// caption is cut and the window keeps one size whichever functions the rows hold.
void SensorSlotDialog::ReserveSlotCaptionRoom() {
    constexpr int kHighestCode = 99;
    QRadioButton* probe = slotButtons_[0];
    const QString shown = probe->text();
    QSize largest = probe->minimumSize();
    for (int code = 0; code <= kHighestCode; ++code) {
        CSensorEntry entry;
        // All slots get the same code, because a caption can depend on another slot: the switching
        // actuator names a standard function on slot 2 only when slot 0 holds it too.
        std::fill(std::begin(entry.Funktion), std::end(entry.Funktion), code);
        for (int slot = 0; slot < kSlots; ++slot) {
            probe->setText(SlotCaption(entry, slot));
            largest = largest.expandedTo(probe->sizeHint());
        }
    }
    probe->setText(shown);
    for (QRadioButton* button : slotButtons_) button->setMinimumSize(largest);
}

void SensorSlotDialog::FillRows() {
    for (const auto& entry : comp->sensorEntries) {
        // When the window was opened for one sensor channel of a group, only that pair is listed.
        if (groupSensor &&
            !SameChannel(*entry, groupSensor->id, static_cast<std::uint32_t>(groupChannel)))
            continue;
        const auto row = std::find_if(rows_.begin(), rows_.end(), [&](const CChannel& r) {
            return SameChannel(*entry, static_cast<std::uint32_t>(r.sensorSerial),
                               static_cast<std::uint32_t>(r.sensorChannel));
        });
        if (row != rows_.end()) {
            // A second entry of a listed pair: the row shows the last copy.
            working_.push_back(std::make_unique<CSensorEntry>(*entry));
            // rowEntries_ runs parallel to rows_, so the position found in one is valid in the
            // other.
            rowEntries_[static_cast<std::size_t>(row - rows_.begin())] = working_.back().get();
            continue;
        }
        // Without a plan no sensor can be found, so no row is added and the window opens with
        // editing disabled.
        const CComp* sensor = plan ? plan->FindItemByCompId(entry->Adress) : nullptr;
        if (!sensor) continue;  // not on the plan: left as it is
        working_.push_back(std::make_unique<CSensorEntry>(*entry));
        AddRow(*sensor, working_.back().get());
    }
}

void SensorSlotDialog::AddRow(const CComp& sensor, CSensorEntry* entry) {
    // rows_, rowEntries_ and the list grow together here and share one index; adding to one alone
    // would pair a row with the wrong entry. The list item attaches itself to list_, which then
    // owns it.
    rows_.emplace_back(static_cast<std::int32_t>(entry->Adress), sensor.type,
                       sensorslots::InputKindOf(sensor),
                       static_cast<std::int32_t>(entry->ChannelSensor), 0);
    rowEntries_.push_back(entry);
    auto* item = new QListWidgetItem(QStr(sensorslots::RowCaption(sensor, rows_.back())), list_);
    if (icons) item->setIcon(QIcon(icons(DeviceIconIndex(sensor), kListIconSize, false)));
}

// Without a linked sensor there is nothing to set: the window says so, and the list and the slot
// side, captions included, show greyed.
void SensorSlotDialog::DisableEditing() {
    noSensorNote_->show();
    list_->setEnabled(false);
    selectAll_->setEnabled(false);
    slotSide_->setEnabled(false);
    for (QRadioButton* b : slotButtons_) b->setEnabled(false);
    for (QToolButton* p : pictures_) p->setEnabled(false);
    functions_->setEnabled(false);
    ShowOperationTime(false);
    ShowTime(false);
    // With no slot chosen, Commit has nothing to store and succeeds, so the window can still be
    // accepted for the device's own settings.
    slot_ = kNoSlot;
    editable_ = false;
    ClearSlotControls();
}

// Selection mode edits one half of the window: the slots of the group's sensor channel, or without
// such a channel the device's own settings. WriteBack copies to the group along the same split.
void SensorSlotDialog::ApplySelectionModeLayout() {
    if (!InSelectionMode()) return;
    if (groupSensor) {
        ownBox_->hide();
        return;
    }
    listSide_->hide();
    slotSide_->hide();
}

// ---- rows and slots ----------------------------------------------------------------------------

CSensorEntry* SensorSlotDialog::CurrentEntry() const {
    // Null when no row is current. The entry belongs to working_, whose separately allocated
    // copies stay put while the vector grows.
    if (current_ < 0 || current_ >= static_cast<int>(rowEntries_.size())) return nullptr;
    return rowEntries_[static_cast<std::size_t>(current_)];
}

const CChannel* SensorSlotDialog::CurrentChannel() const {
    if (current_ < 0 || current_ >= static_cast<int>(rows_.size())) return nullptr;
    // Points into rows_, so it must not be kept across adding a row.
    return &rows_[static_cast<std::size_t>(current_)];
}

void SensorSlotDialog::OnListSelection() {
    if (quiet_) return;
    std::vector<int> selected;
    for (int row = 0; row < list_->count(); ++row) {
        const bool on = list_->item(row)->isSelected();
        // thirdValue marks the selected rows; Commit reads it to find the rows that take a copy.
        rows_[static_cast<std::size_t>(row)].thirdValue = on ? 1 : 0;
        if (on) selected.push_back(row);
    }
    if (selected.empty()) {
        // A click that leaves nothing selected selects the current row again.
        quiet_ = true;
        if (current_ >= 0) list_->item(current_)->setSelected(true);
        quiet_ = false;
        if (current_ >= 0) rows_[static_cast<std::size_t>(current_)].thirdValue = 1;
        return;
    }
    const int count = static_cast<int>(selected.size());
    int next = current_;
    // Decides which row the slot side shows. A single selected row wins, and with several the
    // current row stays if it is still among them. Otherwise the clicked row is taken, or the last
    // selected one if the click deselected it: with row 2 current, taking it out of 2, 4 and 5
    // shows row 5.
    if (count == 1) {
        next = selected.front();
    } else if (std::find(selected.begin(), selected.end(), current_) == selected.end()) {
        const int clicked = list_->currentRow();
        const bool clickedSelected =
            std::find(selected.begin(), selected.end(), clicked) != selected.end();
        next = clickedSelected ? clicked : selected.back();
    }
    multi_ = count > 1;
    assignAll_->setVisible(multi_);
    assignAll_->setEnabled(multi_);
    // Nothing to store or show anew; the selection marks above are already up to date even if one
    // other row was exchanged for another.
    if (next == current_ && count == selectedCount_) return;
    // The shown slot belongs to the row shown so far: store it there before a row shows again.
    if (!Commit()) {
        // The commit was refused, so the selection goes back to the current row alone, in the list
        // as well as in the marks, and the slot side keeps showing what must be corrected.
        quiet_ = true;
        list_->setCurrentRow(current_, QItemSelectionModel::ClearAndSelect);
        quiet_ = false;
        for (std::size_t row = 0; row < rows_.size(); ++row)
            rows_[row].thirdValue = static_cast<int>(row) == current_ ? 1 : 0;
        multi_ = false;
        assignAll_->hide();
        selectedCount_ = 1;
        return;
    }
    // Only now may the row change, as Commit stores into the entry that current_ points to.
    current_ = next;
    selectedCount_ = count;
    ShowRow();
}

void SensorSlotDialog::ShowRow() {
    const CChannel* row = CurrentChannel();
    if (!row) return;
    editable_ = !sensorslots::IsPlaceholderType(row->sensorType);
    // Forgets the previous row's slot 0. Otherwise, coming from a row with the standard function
    // to one with blink on slot 0, CSchaltaktorDlg would take this for a change by the user and
    // clear slot 2 of the new row.
    slotZeroMemory = false;
    OnRowShown();
    const auto visible = sensorslots::VisibleSlots(*row);
    const auto hints = sensorslots::SlotHints(*row);
    for (int slot = 0; slot < kSlots; ++slot) {
        const auto s = static_cast<std::size_t>(slot);
        slotButtons_[s]->setVisible(visible[s]);
        pictures_[s]->setVisible(visible[s]);
        pictures_[s]->setIcon(QIcon(SlotPicturePixmap(hints[s].picture)));
        pictures_[s]->setToolTip(QStr(hints[s].tooltip));
        slotButtons_[s]->setToolTip(QStr(hints[s].tooltip));
    }
    slot_ = kNoSlot;
    // Every row opens on slot 0, whichever slot was shown before.
    SelectSlot(0);
}

void SensorSlotDialog::OnSlotButton(int slot) {
    if (!CurrentEntry()) return;
    // Marks the commit as one that also reaches the other selected rows; a mere change of the list
    // selection does not set this.
    pending_ = true;
    if (!Commit()) {
        // The click has already moved the radio mark, so a refused commit sets it back to the slot
        // still shown.
        SetSlotButton(slot_);
        return;
    }
    SelectSlot(slot);
}

void SensorSlotDialog::SelectSlot(int slot) {
    // Set first, because filling the function list and applying the function both ask for the
    // current slot.
    slot_ = slot;
    SetSlotButton(slot);
    functions_->clear();
    FillFunctions();
    ApplyFunction(CurrentEntry()->Funktion[slot]);
}

void SensorSlotDialog::SetSlotButton(int slot) {
    // Called with kNoSlot, it leaves the buttons as they are.
    if (slot < 0 || slot >= kSlots) return;
    slotButtons_[static_cast<std::size_t>(slot)]->setChecked(true);
}

bool SensorSlotDialog::Commit() {
    CSensorEntry* entry = CurrentEntry();
    // No shown entry or slot counts as success, so callers need no check of their own.
    if (!entry || slot_ == kNoSlot) {
        pending_ = false;
        return true;
    }
    if (!CommitSlot(*entry, slot_)) return false;
    // Copies the whole entry's functions and times, not just the shown slot, and only after
    // CommitSlot has put the slider values in.
    if (multi_ && pending_) {
        for (std::size_t row = 0; row < rows_.size(); ++row) {
            if (rows_[row].thirdValue && rowEntries_[row] != entry)
                CopyToSelectedRow(*entry, *rowEntries_[row]);
        }
    }
    pending_ = false;
    return true;
}

void SensorSlotDialog::OnAssignAll() {
    pending_ = true;
    if (!Commit()) return;
    list_->setEnabled(true);
    assignAll_->hide();
}

void SensorSlotDialog::CopyToSelectedRow(const CSensorEntry& from, CSensorEntry& to) const {
    // Functions, operation times and switching times are copied; address and channel stay, so each
    // row remains linked to its own sensor.
    std::copy(std::begin(from.Funktion), std::end(from.Funktion), std::begin(to.Funktion));
    std::copy(std::begin(from.BZ), std::end(from.BZ), std::begin(to.BZ));
    std::copy(std::begin(from.EZ), std::end(from.EZ), std::begin(to.EZ));
}

// ---- services of the derived dialogs
// -------------------------------------------------------------

void SensorSlotDialog::AddFunction(const QString& text, int code) {
    AddComboItem(functions_, text, code);
}

void SensorSlotDialog::SelectFunction(int code) {
    // Selecting by code sends no activated signal, so showing a stored function is not recorded as
    // an edit.
    SelectComboByData(functions_, code);
}

void SensorSlotDialog::EnableFunction(bool enable) {
    functions_->setEnabled(enable);
}

void SensorSlotDialog::ShowOperationTime(bool show) {
    operationCaption_->setVisible(show);
    operation_->setVisible(show);
    operationText_->setVisible(show);
}

void SensorSlotDialog::ShowTime(bool show) {
    ShowTimeSliderControls(this, show);
}

// Sets the time caption, shows or hides the time controls and returns the smallest time the
// function allows, which the caller hands to SetupSwitchingTime.
int SensorSlotDialog::ShowSwitchingTime(int code, int preWarningTime) {
    constexpr int kOnDelayed = 11, kOffDelayed = 12, kOnWithWarning = 13, kBlink = 16;
    constexpr int kWarningMargin = 5, kMinBlinkInterval = 2;
    int minimum = 0;
    bool timed = true;
    switch (code) {
        case kOnDelayed:
        case kOffDelayed:
            timeCaption_->setText(SharedText(act_text::kDelayTime));
            // One slider position above that of time 0, so a delay of zero cannot be set.
            minimum = SliderPosToTime(TimeScale::Fine, TimeToSliderPos(TimeScale::Fine, 0) + 1);
            break;
        case kOnWithWarning:
            timeCaption_->setText(SharedText(act_text::kDelayTime));
            // The delay has to outlast the warning: a pre-warning time of 10 gives a minimum of
            // 15.
            minimum = preWarningTime + kWarningMargin;
            break;
        case kBlink:
            timeCaption_->setText(SharedText(act_text::kIntervalTime));
            minimum = kMinBlinkInterval;
            break;
        default:
            // Functions without a time hide the slider, and the minimum stays 0.
            timed = false;
    }
    ShowTime(timed);
    return minimum;
}

void SensorSlotDialog::SetupSwitchingTime(int minimum, int time) {
    // The minimum goes in as a slider position, but the time to show goes in as a time.
    SetupTimeSliderUnclamped(time_, timeText_, TimeToSliderPos(TimeScale::Fine, minimum),
                             kSliderMaxTime, time);
}

void SensorSlotDialog::SetupOperationTime(int seconds) {
    SetupTimeSlider(operation_, operationText_, kMinOperationTime, kMaxOperationTime,
                    std::max(seconds, kMinOperationTime));
}

// Needs both sliders set up for the shown slot, since the out-of-range flags compare the stored
// times with their current ranges. It also drops the edit flags, so whoever records an edit must
// do so afterwards.
void SensorSlotDialog::StartSlotEdits(int time, TimeScale timeScale, int operationTime,
                                      TimeScale operationScale) {
    slotEdits = {};
    slotEdits.runTimeOutOfRange = !SliderReaches(time_, timeScale, time);
    slotEdits.operationTimeOutOfRange = !SliderReaches(operation_, operationScale, operationTime);
}

bool SensorSlotDialog::TakesTime() const {
    // The slider's time is stored if the user moved it, or if he chose a function while the stored
    // time was out of range. Otherwise the stored time stays, even one the slider cannot show.
    // isVisibleTo also works while the window itself is not yet shown.
    return time_->isVisibleTo(this) &&
           (slotEdits.runTime || (slotEdits.function && slotEdits.runTimeOutOfRange));
}

bool SensorSlotDialog::TakesOperationTime() const {
    return operation_->isVisibleTo(this) &&
           (slotEdits.operationTime || (slotEdits.function && slotEdits.operationTimeOutOfRange));
}

bool SensorSlotDialog::SliderReaches(const QSlider* slider, TimeScale scale, int time) {
    // Compares positions rather than times, with both ends of the range included.
    const int position = TimeToSliderPos(scale, time);
    return position >= slider->minimum() && position <= slider->maximum();
}

void SensorSlotDialog::RefreshCaptions() {
    const CSensorEntry* entry = CurrentEntry();
    // All captions are renewed, not just the current one, because a function on slot 0 can change
    // the caption of slot 2.
    for (int slot = 0; slot < kSlots; ++slot) {
        slotButtons_[static_cast<std::size_t>(slot)]->setText(entry ? SlotCaption(*entry, slot)
                                                                    : QString());
    }
}

std::vector<CComp*> SensorSlotDialog::MembersWithGroupEntry() const {
    std::vector<CComp*> members;
    // Without a group sensor there is no pair to look for, and the list stays empty.
    if (!groupSensor) return members;
    const auto channel = static_cast<std::uint32_t>(groupChannel);
    for (CComp* member : GroupMembers()) {
        const bool holds =
            std::any_of(member->sensorEntries.begin(), member->sensorEntries.end(),
                        [&](const auto& e) { return SameChannel(*e, groupSensor->id, channel); });
        if (holds) members.push_back(member);
    }
    return members;
}

// ---- accepting ---------------------------------------------------------------------------------

bool SensorSlotDialog::CheckValues() {
    // Accepting the window counts as a pending commit, so the other selected rows take the shown
    // settings too.
    pending_ = true;
    if (!Commit()) return false;
    return CheckOwnSettings();
}

void SensorSlotDialog::WriteBack() {
    withoutLoad = 1;
    WriteOwnSettings();
    for (const auto& entry : working_) {
        // Must come before the replacement: the clean-up compares the copy with the entry the
        // component still holds, and afterwards no difference would be left.
        PrepareChangedSlots(*entry);
        comp->ReplaceSensorEntry(*entry);
    }
    const CSensorEntry* current = CurrentEntry();
    // Clearing the list drops its selection, and without quiet_ the handler would answer by
    // selecting the current row again.
    quiet_ = true;
    list_->clear();
    quiet_ = false;
    if (!InSelectionMode()) return;
    if (groupSensor) {
        CopyToGroup(current);
    } else {
        CopyOwnToGroup();
    }
}

// The clean-up reaches only the slots whose function the user changed: a slot left alone goes
// back as the device holds it, even with a code the clean-up would change. A new entry is cleaned
// up whole.
void SensorSlotDialog::PrepareChangedSlots(CSensorEntry& entry) const {
    const CSensorEntry* stored = StoredEntry(entry);
    if (!stored) {
        PrepareForTable(entry);
        return;
    }
    // The clean-up runs on a copy, so that its effect on slots the user left alone can be
    // discarded.
    CSensorEntry prepared = entry;
    PrepareForTable(prepared);
    for (int slot = 0; slot < kSlots; ++slot) {
        // If the user put the standard function on slot 0, slot 2 carries it as well while the
        // component still holds none there. The slot differs, so it takes the cleaned value, which
        // is none again.
        if (entry.Funktion[slot] != stored->Funktion[slot]) {
            entry.Funktion[slot] = prepared.Funktion[slot];
        }
    }
}

const CSensorEntry* SensorSlotDialog::StoredEntry(const CSensorEntry& entry) const {
    // Returns the first entry with the same address and channel, still owned by the component, or
    // null for a new pair.
    for (const auto& stored : comp->sensorEntries) {
        if (stored->Adress == entry.Adress && stored->ChannelSensor == entry.ChannelSensor) {
            return stored.get();
        }
    }
    return nullptr;
}

void SensorSlotDialog::CopyToGroup(const CSensorEntry* current) {
    // No row was shown, so there is nothing to hand on.
    if (!current) return;
    const auto channel = static_cast<std::uint32_t>(groupChannel);
    for (CComp* member : MembersWithGroupEntry()) {
        for (const auto& e : member->sensorEntries) {
            // The pair is tested again because a member that holds it can have entries for other
            // sensors, which must stay untouched.
            if (SameChannel(*e, groupSensor->id, channel)) CopyToGroupMember(*current, *e);
        }
    }
}

void SensorSlotDialog::CopyOwnToGroup() {
    // Dialogs without settings of their own for a group leave the members unchanged.
    if (!HasOwnGroupSettings()) return;
    ApplyToGroup([this](CComp& member) { CopyOwnSettings(member); });
}
