/*
 * Edits a room manager's general settings and display choices, and shows version, time and option
 * details as plain text. Simple values travel between members and controls through DoDataExchange,
 * while the combos and the reset time are filled and read directly. After opening, UpdateEnabling
 * derives what is visible and enabled from the live controls, and it runs again when a governing
 * control changes or the page becomes active. On OK nothing is written until the exchange
 * succeeds. Values the page may show differently from how they are stored are written with regard
 * to whether the user touched their control.
 */
#include "rmpages/PropPageRMDiverses.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "model/Comp.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "platform/Ui.h"
#include "rmpages/RmPageNumbers.h"
#include "rmpages/RmPageTexts.h"
#include "roommanager/RoomManagerVersions.h"
#include "ui/Controls.h"
#include "ui/DataExchange.h"
#include "ui/UserTouch.h"

namespace {

// The one data point behind both time lines: FillTimeTexts asks it for its receivers and for its
// sender.
constexpr int kTimeDataPoint = 14;
// IsRoomManagerBlockUsed's option for the inputs of the additional displays.
constexpr int kAnyInput = 4;

// Source codes of the operating-mode switch-over.
enum Source { kExternalSensor = 0, kLeftButton = 1, kRightButton = 2 };

QCheckBox* Box(QWidget* parent, int textId, int id) {
    return Numbered(new QCheckBox(QStr(LoadString(textId)), parent), id);
}

// "  HW: 1.2.3 (4.5)", or "  HW: 1c.3 (4.5)" while the second number is a letter's.
std::string HardwareText(const std::array<std::int32_t, 5>& hw) {
    // The range check keeps the sum within the alphabet: 0 gives 'a' and 25 gives 'z', while 26 or
    // a negative value is printed as a number.
    if (hw[1] >= 0 && hw[1] < 26) {
        return Format(LoadString(rm_text::kHardwareLetter), hw[0], static_cast<char>('a' + hw[1]),
                      hw[2], hw[3], hw[4]);
    }
    return Format(LoadString(rm_text::kHardware), hw[0], hw[1], hw[2], hw[3], hw[4]);
}

}  // namespace

CPropPageRMDiverses::CPropPageRMDiverses(const DevicePageRequest& request)
    : RmPage(kResource, rm_text::kMiscellaneous, request) {}

std::string CPropPageRMDiverses::VersionDetails(const CComp& comp) {
    return LoadString(rm_text::kVersionDetails) + HardwareText(comp.roomManager.hardwareVersion) +
           LoadString(rm_text::kSoftware) + comp.GetVersionText(false);
}

// --- controls
// -------------------------------------------------------------------------------------

void CPropPageRMDiverses::CreateControls() {
    auto* layout = new QVBoxLayout(this);
    // Settings and displays share this grid: BuildSettings takes rows 0 to 6 and BuildDisplays
    // rows 7 to 10. A further settings row means moving the display rows down.
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    BuildSettings(grid);
    BuildDisplays(grid);
    BuildDetails(layout);
    layout->addStretch(1);
}

void CPropPageRMDiverses::BuildSettings(QGridLayout* grid) {
    grid->addWidget(Box(this, rm_text::kSummerWinterTime, kSummerWinterTime), 0, 0, 1, 4);
    grid->addWidget(Box(this, rm_text::kTakeTime, kTakeTime), 1, 0, 1, 2);
    grid->addWidget(Box(this, rm_text::kSendTime, kSendTime), 1, 2, 1, 2);

    auto* code = Numbered(new QLineEdit(this), kOperatorCode);
    // A code is never shown; what is no code is refused on OK, not filtered while it is typed.
    code->setEchoMode(QLineEdit::Password);
    grid->addWidget(MakeLabel(rm_text::kOperatorCode), 2, 0);
    grid->addWidget(code, 2, 1);
    grid->addWidget(Box(this, rm_text::kAskCode, kAskCode), 2, 2, 1, 2);

    grid->addWidget(MakeLabel(rm_text::kBacklightOff), 3, 0);
    grid->addWidget(Numbered(new QLineEdit(this), kBacklight), 3, 1);
    grid->addWidget(MakeLabel(rm_text::kSeconds), 3, 2);

    grid->addWidget(Box(this, rm_text::kTrendReset, kTrendReset), 4, 0, 1, 2);
    grid->addWidget(MakeLabel(rm_text::kDailyAt), 4, 2);
    resetTime_ = Numbered(new QTimeEdit(this), kResetTime);
    resetTime_->setDisplayFormat(QStringLiteral("HH:mm"));
    grid->addWidget(resetTime_, 4, 3);

    auto* sourceLabel = MakeLabel(rm_text::kSwitchOverBy);
    // The label has no control number, so UpdateEnabling finds it by this name to show or hide it
    // with its combo. The two names must stay the same.
    sourceLabel->setObjectName(QStringLiteral("switchOverLabel"));
    source_ = Numbered(new QComboBox(this), kSwitchOverSource);
    grid->addWidget(sourceLabel, 5, 0);
    grid->addWidget(source_, 5, 1, 1, 2);

    grid->addWidget(Box(this, rm_text::kFurtherFunctions, kFurtherFunctions), 6, 0, 1, 4);

    // These controls only mark the page as changed. The trend reset and the further functions are
    // left out because they have handlers of their own below.
    for (int id : {kSummerWinterTime, kTakeTime, kSendTime, kAskCode, kOperatorCode, kBacklight,
                   kSwitchOverSource, kResetTime}) {
        OnUserChange(Control(id), [this] { Changed(); });
    }
    OnUserChange(Control(kTrendReset), [this] {
        Changed();
        UpdateEnabling();
    });
    // Ticking brings up a hint, unticking does nothing, and neither calls Changed(). OnOK finds
    // out about a click by asking the box itself.
    OnUserChange(Control(kFurtherFunctions), [this] {
        if (Control<QCheckBox>(kFurtherFunctions)->isChecked()) {
            ShowMessage(UiOf(ServicesOfPage()), rm_text::kFurtherFunctionsHint,
                        MB_OK | MB_ICONINFORMATION);
        }
    });
}

void CPropPageRMDiverses::BuildDisplays(QGridLayout* grid) {
    grid->addWidget(Box(this, rm_text::kShowOutsidePage, kShowOutside), 7, 0, 1, 2);
    grid->addWidget(Box(this, rm_text::kShowTimePage, kShowTime), 7, 2, 1, 2);
    grid->addWidget(Box(this, rm_text::kShowBatteryPage, kShowBattery), 8, 0, 1, 2);
    for (int id : {kShowTime, kShowBattery}) OnUserChange(Control(id), [this] { Changed(); });
    // This box also governs the two additional displays, so their combos must be enabled or
    // disabled at once.
    OnUserChange(Control(kShowOutside), [this] {
        Changed();
        UpdateEnabling();
    });

    const struct {
        Display& display;
        int label, kind, object, row;
    } rows[] = {{display1_, rm_text::kAdditionalDisplay1, kDisplay1Kind, kDisplay1Object, 9},
                {display2_, rm_text::kAdditionalDisplay2, kDisplay2Kind, kDisplay2Object, 10}};
    for (const auto& row : rows) {
        auto* label = MakeLabel(row.label);
        // Rows 9 and 10 give displayLabel1 and displayLabel2, the names UpdateEnabling looks for.
        label->setObjectName(QStringLiteral("displayLabel%1").arg(row.row - 8));
        row.display.kind = Numbered(new QComboBox(this), row.kind);
        row.display.object = Numbered(new QComboBox(this), row.object);
        grid->addWidget(label, row.row, 0);
        grid->addWidget(row.display.kind, row.row, 1, 1, 2);
        grid->addWidget(row.display.object, row.row, 3);
        // Points to the page's member, not to the local table. The handler runs long after the
        // table is gone, so it must not capture `row` by reference.
        Display* display = &row.display;
        // Another kind makes the listed objects wrong, so they are listed again at once.
        OnUserChange(display->kind, [this, display] {
            Changed();
            RefillDisplayObjects(*display);
        });
        OnUserChange(display->object, [this] { Changed(); });
    }
}

// The labels start without text. They are numbered like input controls so that the exchange can
// fill them from the members OnInitDialog has set.
void CPropPageRMDiverses::BuildDetails(QBoxLayout* layout) {
    auto* time = new QGroupBox(Text(rm_text::kTimeDetails), this);
    auto* timeRows = new QVBoxLayout(time);
    for (int id : {kTimeSentTo, kTimeTakenFrom}) {
        auto* text = Numbered(new QLabel(time), id);
        text->setWordWrap(true);
        timeRows->addWidget(text);
    }
    auto* option = new QGroupBox(Text(rm_text::kOptionDetails), this);
    auto* optionRow = new QVBoxLayout(option);
    optionRow->addWidget(Numbered(new QLabel(option), kOptionLine));
    layout->addWidget(time);
    layout->addWidget(option);
    layout->addWidget(Numbered(new QLabel(this), kVersionDetails));
    auto* status = Numbered(new QLabel(this), kVersionStatus);
    status->setWordWrap(true);
    layout->addWidget(status);
}

// Two separate marks: SetModified tells the base page, while changed_ decides in OnOK whether an
// undo snapshot is requested.
void CPropPageRMDiverses::Changed() {
    SetModified(true);
    changed_ = true;
}

// --- data ----------------------------------------------------------------------------------------

void CPropPageRMDiverses::DoDataExchange(DataExchange& dx) {
    // The combos and the reset time are missing here on purpose of no member holding them:
    // OnInitDialog fills them and OnOK reads them directly.
    dx.Check(kSummerWinterTime, summerWinterTime_);
    dx.Check(kTakeTime, takeTime_);
    dx.Check(kSendTime, sendTime_);
    dx.Text(kOperatorCode, operatorCode_);
    // Follows the exchange of the text it is given. OnOK converts this text to a number without a
    // further check.
    dx.DecimalCode(operatorCode_, kOperatorCodeDigits);
    dx.Check(kAskCode, askCode_);
    dx.Text(kBacklight, backlight_);
    dx.MinMax(backlight_, 0, kBacklightMax);
    dx.Check(kTrendReset, trendReset_);
    dx.Check(kFurtherFunctions, furtherFunctions_);
    dx.Check(kShowOutside, showOutside_);
    dx.Check(kShowTime, showTime_);
    dx.Check(kShowBattery, showBattery_);
    dx.Text(kVersionDetails, versionDetails_);
    dx.Text(kTimeSentTo, timeSentTo_);
    dx.Text(kTimeTakenFrom, timeTakenFrom_);
    dx.Text(kOptionLine, optionLine_);
    dx.Text(kVersionStatus, versionStatus_);
}

bool CPropPageRMDiverses::OnInitDialog() {
    const CRoomManager& rm = Rm();
    summerWinterTime_ = rm.summerWinterTime;
    takeTime_ = rm.takeTime;
    sendTime_ = rm.sendTime;
    // Padded to the four digits of a code, so a stored 42 appears as 0042.
    operatorCode_ = QStr(FormatV("%04d", rm.operatorCode));
    askCode_ = rm.askCode;
    backlight_ = rm.backlightSeconds;
    trendReset_ = rm.trendReset;
    // Clamping keeps the time valid for QTime: a stored hour of 24 is shown as 23. The stored
    // number itself is not altered here.
    resetTime_->setTime(
        QTime(std::clamp(rm.trendResetHour, 0, 23), std::clamp(rm.trendResetMinute, 0, 59)));
    MarkFilled(resetTime_);
    // The conditional covers the whole "or": the box is ticked when the functions are in use or
    // when the stored value is nonzero.
    furtherFunctions_ = rm.UsesFurtherFunctions() || rm.furtherFunctions != 0 ? 1 : 0;
    // Bit 0 is the outside page, bit 1 the time page and bit 2 the battery page. A mask of 5 thus
    // ticks outside and battery.
    showOutside_ = rm.displayPageMask & 1;
    showTime_ = (rm.displayPageMask >> 1) & 1;
    showBattery_ = (rm.displayPageMask >> 2) & 1;
    FillDisplayKinds(display1_, rm_text::kMinOutside, rm.additionalDisplay1);
    FillDisplayKinds(display2_, rm_text::kMaxOutside, rm.additionalDisplay2);
    versionDetails_ = QStr(VersionDetails(*m_pComp));
    FillTimeTexts();
    optionLine_ = ModemOption() ? Text(rm_text::kModemActive) : QString();
    versionStatus_ =
        versionCheckText_.isEmpty() ? Text(rm_text::kVersionStatusPlaceholder) : versionCheckText_;
    FillSwitchOverSources();
    // Runs after all five combos are filled and selected. OnOK later asks of these same combos
    // whether the user touched them.
    for (QWidget* combo :
         {source_, display1_.kind, display1_.object, display2_.kind, display2_.object}) {
        MarkFilled(combo);
    }
    UpdateData(false);
    // Must follow UpdateData(false), because it reads the check boxes and not the members. Run
    // earlier, it would judge by boxes that are not yet filled.
    UpdateEnabling();
    return true;
}

void CPropPageRMDiverses::FillTimeTexts() {
    // Both lines start empty and stay so when the data point has no target or no sender.
    timeSentTo_.clear();
    timeTakenFrom_.clear();
    if (m_pComp->HasTarget(kTimeDataPoint)) {
        timeSentTo_ = Text(rm_text::kTimeSentTo) + QStr(ReceiversText(kTimeDataPoint));
    }
    const std::string sender = SenderText(kTimeDataPoint);
    if (!sender.empty()) timeTakenFrom_ = Text(rm_text::kTimeTakenFrom) + QStr(sender);
}

void CPropPageRMDiverses::FillDisplayKinds(const Display& display, int outsideTextId,
                                           const CRMVar& stored) {
    QComboBox* kind = display.kind;
    kind->clear();
    AddItem(kind, rm_text::kNone, CRMVar::kNone);
    // Both displays use the same code for their outside value. Only the caption differs, minimum
    // for the first and maximum for the second.
    AddItem(kind, outsideTextId, CRMVar::kFixedValue);
    if (m_pComp->IsRoomManagerBlockUsed(CRMVar::kInput, kAnyInput)) {
        AddItem(kind, rm_text::kInputs, CRMVar::kInput);
    }
    if (m_pComp->IsRoomManagerBlockUsed(CRMVar::kRoomTemperature, 0)) {
        AddItem(kind, rm_text::kRoomTemperature, CRMVar::kRoomTemperature);
    }
    if (m_pComp->IsRoomManagerBlockUsed(CRMVar::kRoomHumidity, 0)) {
        AddItem(kind, rm_text::kRoomHumidity, CRMVar::kRoomHumidity);
    }
    // A stored kind that is not offered is shown as the first item, "none". This changes the
    // display only, as StoreDisplay writes nothing until the user touches a combo.
    if (!SelectComboByData(kind, stored.kind)) kind->setCurrentIndex(0);
    // Comes after the kind is selected, since the object list is built from that selection.
    FillDisplayObjects(display, stored.index);
}

void CPropPageRMDiverses::FillDisplayObjects(const Display& display, int index) {
    QComboBox* object = display.object;
    object->clear();
    const CRoomManager& rm = Rm();
    // Each item carries its place i as data, not its row in the combo. If only places 0 and 3 are
    // offered, rows 0 and 1 carry 0 and 3. An element is listed when it exists, its data point
    // firstPoint + i is in use and the filter accepts it.
    auto addElements = [&](const auto& items, int firstPoint, int count, auto&& offered) {
        for (int i = 0; i < count; ++i) {
            const auto* item = RMElement(items, i);
            if (item && InUse(firstPoint + i) && offered(*item)) {
                AddComboItem(object, QStr(item->name), i);
            }
        }
    };
    auto always = [](const auto&) { return true; };
    switch (SelectedComboData(display.kind)) {
        case CRMVar::kOutput:
            addElements(rm.outputs, rm_page::kFirstOutput, CRoomManager::kOutputs,
                        [](const CRMAusgang& o) { return o.analog != 0; });
            break;
        case CRMVar::kInput:
            addElements(rm.inputs, rm_page::kFirstInput, CRoomManager::kInputs,
                        [](const CRMEingang& e) { return e.analog != 0; });
            break;
        case CRMVar::kRoomTemperature:
            addElements(rm.rooms, rm_page::kFirstRoomTemperature, CRoomManager::kRooms, always);
            break;
        case CRMVar::kRoomHumidity:
            addElements(rm.rooms, rm_page::kFirstHumidity, CRoomManager::kRooms, always);
            break;
        // Kinds without objects, such as "none", leave the list empty, and UpdateEnabling then
        // disables the object combo.
        default:
            break;
    }
    // An index that is not listed falls back to the first object, while an empty list is left
    // without a selection.
    if (object->count() > 0 && !SelectComboByData(object, index)) object->setCurrentIndex(0);
}

// A display's kind and object go together: both are stored once the user changed either.
void CPropPageRMDiverses::StoreDisplay(const Display& display, CRMVar& stored) {
    // Leaving early keeps a stored kind or object that the combos could not list and replaced with
    // their first item.
    if (!AnyTouched({display.kind, display.object})) return;
    StoreSelection(display.kind, stored.kind);
    StoreSelection(display.object, stored.index);
}

void CPropPageRMDiverses::RefillDisplayObjects(const Display& display) {
    // The selected place is read before the list is cleared, so it survives the refill where
    // possible: going from the temperature of room 2 to humidity keeps room 2 if it is offered
    // there.
    FillDisplayObjects(display, SelectedComboData(display.object));
    UpdateEnabling();
}

bool CPropPageRMDiverses::SensorButtonsOffered() const {
    // A single room with localKeys set withdraws both buttons. Empty room places are skipped, and
    // with no rooms at all the buttons are offered.
    return std::none_of(Rm().rooms.begin(), Rm().rooms.end(),
                        [](const auto& room) { return room && room->localKeys != 0; });
}

void CPropPageRMDiverses::FillSwitchOverSources() {
    source_->clear();
    AddItem(source_, rm_text::kExternalSensor, kExternalSensor);
    if (SensorButtonsOffered()) {
        AddItem(source_, rm_text::kLeftSensorButton, kLeftButton);
        AddItem(source_, rm_text::kRightSensorButton, kRightButton);
    }
    // The stored source may be a button that is not offered now. The result is not checked, and
    // OnOK leaves the stored source alone unless the user touched the combo.
    SelectComboByData(source_, Rm().switchOverSource);
}

void CPropPageRMDiverses::UpdateEnabling() {
    resetTime_->setEnabled(Control<QCheckBox>(kTrendReset)->isChecked());

    // The label and combo appear or vanish together, depending on the device's version.
    const bool sourceShown = VersionFrom(rm_version::kSwitchOverSource);
    ShowControl(this, kSwitchOverSource, sourceShown);
    findChild<QLabel*>(QStringLiteral("switchOverLabel"))->setVisible(sourceShown);
    // The choice is locked while the switch-over data point is in use.
    source_->setEnabled(!InUse(rm_page::kSwitchOverDataPoint));

    // Further functions in use cannot be withdrawn.
    auto* further = Control<QCheckBox>(kFurtherFunctions);
    further->setEnabled(!(further->isChecked() && Rm().UsesFurtherFunctions()));

    // One version test covers the three page boxes and both displays, so the whole block is shown
    // or hidden together with its labels.
    const bool displaysShown = VersionFrom(rm_version::kFullCapacity);
    for (int id : {kShowOutside, kShowTime, kShowBattery, kDisplay1Kind, kDisplay1Object,
                   kDisplay2Kind, kDisplay2Object}) {
        ShowControl(this, id, displaysShown);
    }
    for (const char* label : {"displayLabel1", "displayLabel2"}) {
        findChild<QLabel*>(QLatin1String(label))->setVisible(displaysShown);
    }
    const bool outsidePage = Control<QCheckBox>(kShowOutside)->isChecked();
    for (const Display* display : {&display1_, &display2_}) {
        display->kind->setEnabled(outsidePage);
        // The object needs both the outside page and something to choose from. That is why a
        // refill of the objects must be followed by this method.
        display->object->setEnabled(outsidePage && display->object->count() > 0);
    }
}

// Lists the objects anew at each return to the page, so that names and uses changed in the
// meantime are picked up. A selected object that is no longer offered gives way to the first in
// the list.
bool CPropPageRMDiverses::OnSetActive() {
    UpdateEnabling();
    RefillDisplayObjects(display1_);
    RefillDisplayObjects(display2_);
    return RmPage::OnSetActive();
}

void CPropPageRMDiverses::OnOK() {
    // When the exchange fails, no setting is written and the base class is not called.
    if (!UpdateData(true)) return;
    CRoomManager& rm = Rm();
    rm.summerWinterTime = summerWinterTime_;
    rm.takeTime = takeTime_;
    rm.sendTime = sendTime_;
    // The text has already passed the exchange. It is read as decimal, so the padded 0042 becomes
    // 42 again.
    rm.operatorCode = operatorCode_.toInt();
    rm.askCode = askCode_;
    rm.backlightSeconds = backlight_;
    rm.trendReset = trendReset_;
    // The stored hour is passed in too, because the control may show a clamped value in its place.
    // The minute is handled the same way.
    rm.trendResetHour = TouchedValue(resetTime_, rm.trendResetHour, resetTime_->time().hour());
    rm.trendResetMinute =
        TouchedValue(resetTime_, rm.trendResetMinute, resetTime_->time().minute());
    // The box shows further functions in use ticked whatever is stored: only a click stores it.
    if (UserTouched(Control(kFurtherFunctions))) rm.furtherFunctions = furtherFunctions_;
    // Without this test, a stored source missing from the list would be replaced by whatever the
    // combo shows.
    if (UserTouched(source_)) StoreSelection(source_, rm.switchOverSource);
    const std::int32_t bits = showOutside_ | (showTime_ << 1) | (showBattery_ << 2);
    // Replaces the lowest three bits and keeps the rest: with outside and battery ticked, bits is
    // 1 | 4 = 5, and a stored mask of 42 becomes 40 | 5 = 45.
    rm.displayPageMask = (rm.displayPageMask & ~std::int32_t{7}) | bits;
    StoreDisplay(display1_, rm.additionalDisplay1);
    StoreDisplay(display2_, rm.additionalDisplay2);
    // Stands after the last write, so the request comes with all settings in place. The base class
    // runs in either case.
    if (changed_) RequestUndoSnapshot();
    RmPage::OnOK();
}
