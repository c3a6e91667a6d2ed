#include "dialogs/WeekProgramDlg.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "dialogs/DialogParts.h"
#include "platform/Ui.h"
#include "ui/DataExchange.h"
#include "ui/DialogHelp.h"
#include "ui/UiStrings.h"
#include "ui/UserTouch.h"

namespace {

constexpr int kStrMonday = 48500;  // .. 48506 Sunday
constexpr int kStrTitle = 48510;
constexpr int kStrCopy = 48511;
constexpr int kStrComfort = 48512;
constexpr int kStrStandby = 48513;
constexpr int kStrSetPoints = 48514;
constexpr int kStrTakeOver = 48515;
constexpr int kStrAbort = 48516;
constexpr int kStrInfo = 48517;
constexpr int kStrCopyDaysTitle = 48520;
constexpr int kStrCopyDaysCaption = 48521;
constexpr int kStrCopyProgrammeTitle = 48522;
constexpr int kStrCopyProgrammeCaption = 48523;
constexpr int kStrOverMidnight = 62439;

// The set-point choices as stored in the programme.
constexpr std::int32_t kComfort = 10;
constexpr std::int32_t kStandby = 20;

// The week dialog has no resource number of its own; its help topic sits beside its two
// copy choices.
constexpr int kWeekHelpTopic = 259;

// The four fields of a range, in the order of the controls, each with its member and its highest
// value (an hour may be 24, the end of the day).
struct TimeFieldRow {
    std::int32_t CBereich::*member;
    int maximum;
};
constexpr std::array<TimeFieldRow, WeekProgramDlg::kFields> kTimeFields{{
    {&CBereich::startHour, 24},
    {&CBereich::startMinute, 59},
    {&CBereich::endHour, 24},
    {&CBereich::endMinute, 59},
}};

bool RunsOverMidnight(const CBereich& range) {
    return range.startHour * 60 + range.startMinute > range.endHour * 60 + range.endMinute;
}

// Runs a copy choice: the chosen entry, or -1 when it was cancelled or had none. The choice is
// gone once this returns, before the fields are reloaded (its list carries Monday's first
// field's number).
int RunChoice(std::unique_ptr<CopyChoiceDlg> choice, int entries) {
    if (choice->DoModal() != IDOK) return -1;
    const int chosen = choice->selection;
    return chosen >= 0 && chosen < entries ? chosen : -1;
}

}  // namespace

// --- CopyChoiceDlg ------------------------------------------------------------------------------

CopyChoiceDlg::CopyChoiceDlg(int resource, int title, int caption,
                             const std::vector<std::string>& items, QWidget* parent)
    : Dialog(resource, parent) {
    setWindowTitle(Text(title));
    auto* list = Numbered(new QComboBox(this), kList);
    list->setMinimumWidth(140);
    for (const std::string& item : items) list->addItem(QStr(item));
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(Text(caption), this));
    row->addWidget(list, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(MakeOkCancelRow());
}

std::unique_ptr<CopyChoiceDlg> CopyChoiceDlg::ForDays(QWidget* parent) {
    std::vector<std::string> days;
    for (int day = 0; day < CZeitprogramm::kDays; ++day)
        days.push_back(LoadString(kStrMonday + day));
    return std::unique_ptr<CopyChoiceDlg>(
        new CopyChoiceDlg(kResourceDays, kStrCopyDaysTitle, kStrCopyDaysCaption, days, parent));
}

std::unique_ptr<CopyChoiceDlg> CopyChoiceDlg::ForProgrammes(const std::vector<std::string>& names,
                                                            QWidget* parent) {
    return std::unique_ptr<CopyChoiceDlg>(new CopyChoiceDlg(
        kResourceProgramme, kStrCopyProgrammeTitle, kStrCopyProgrammeCaption, names, parent));
}

void CopyChoiceDlg::DoDataExchange(DataExchange& dx) {
    dx.ComboIndex(kList, selection);
}

// --- WeekProgramDlg -----------------------------------------------------------------------------

WeekProgramDlg::WeekProgramDlg(CZeitprogramm& programme, const WeekProgramOptions& options,
                               QWidget* parent)
    : Dialog(0, parent), programme_(programme), options_(options) {
    setObjectName("WeekProgramDlg");
    setWindowTitle(Text(kStrTitle));

    auto* info = Numbered(new QLabel(this), kInfoText);
    info->setTextFormat(Qt::PlainText);  // it carries the device's name as the user typed it
    info->setWordWrap(true);
    info->setMinimumHeight(48);

    auto* table = new QGridLayout;
    for (int day = 0; day < CZeitprogramm::kDays; ++day) AddDayRow(table, day);
    AddSetPointRow(table, CZeitprogramm::kDays);
    // Hidden ranges leave no gap before the "COPY" buttons.
    table->setColumnStretch(2 + CZeitprogramm::kRangesPerDay, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(info);
    layout->addLayout(table);
    layout->addLayout(BuildButtonRow());
}

// The day's name, its three ranges and its "COPY" button.
void WeekProgramDlg::AddDayRow(QGridLayout* table, int day) {
    table->addWidget(new QLabel(Text(kStrMonday + day), this), day, 0);
    for (int range = 0; range < CZeitprogramm::kRangesPerDay; ++range)
        table->addWidget(BuildRangeBox(day * CZeitprogramm::kRangesPerDay + range), day, 1 + range);
    table->addWidget(CommandButton(new QPushButton(Text(kStrCopy), this), kCopyDay + day), day,
                     1 + CZeitprogramm::kRangesPerDay);
}

// "Sollwerte:" and a Komfort/Standby pair under each range column.
void WeekProgramDlg::AddSetPointRow(QGridLayout* table, int row) {
    table->addWidget(Numbered(new QLabel(Text(kStrSetPoints), this), kSetPointLabel), row, 0);
    for (int column = 0; column < CZeitprogramm::kLevels; ++column) {
        auto* comfort = Numbered(new QRadioButton(Text(kStrComfort), this), kSetPoint + 2 * column);
        auto* standby =
            Numbered(new QRadioButton(Text(kStrStandby), this), kSetPoint + 2 * column + 1);
        MakeRadioGroup(this, {comfort, standby});
        auto* pair = new QHBoxLayout;
        pair->addWidget(comfort);
        pair->addWidget(standby);
        pair->addStretch(1);
        table->addLayout(pair, row, 1 + column);
    }
}

QLayout* WeekProgramDlg::BuildButtonRow() {
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(CommandButton(new QPushButton(Text(kStrTakeOver), this), kTakeOver));
    buttons->addStretch(1);
    auto* ok = CommandButton(new QPushButton(Text(kStrButtonOk), this), IDOK);
    ok->setDefault(true);
    buttons->addWidget(ok);
    buttons->addWidget(CommandButton(new QPushButton(Text(kStrAbort), this), IDCANCEL));
    buttons->addWidget(CommandButton(new QPushButton(Text(kStrInfo), this), kHelp));
    return buttons;
}

// One range's four fields with their separators, in a box of their own so that a hidden range
// hides as one.
QWidget* WeekProgramDlg::BuildRangeBox(int rangeIndex) {
    const int day = rangeIndex / CZeitprogramm::kRangesPerDay;
    const int range = rangeIndex % CZeitprogramm::kRangesPerDay;
    auto* box = new QWidget(this);
    box->setObjectName(QString("range.%1.%2").arg(day).arg(range));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 8, 0);
    row->setSpacing(2);
    for (int field = 0; field < kFields; ++field) {
        if (field == kStartMinute || field == kEndMinute) row->addWidget(new QLabel(":", box));
        if (field == kEndHour) row->addWidget(new QLabel("-", box));
        auto* edit = Numbered(new QLineEdit(box), TimeField(day, range, Field(field)));
        edit->setFixedWidth(32);
        edit->setAlignment(Qt::AlignRight);
        row->addWidget(edit);
    }
    return box;
}

bool WeekProgramDlg::OnInitDialog() {
    work_.CopyFrom(programme_);
    infoText_ = QStr(options_.infoText);
    LoadFields();
    LoadSetPoints();
    ShowOptionalControls();
    return Dialog::OnInitDialog();
}

void WeekProgramDlg::ShowOptionalControls() {
    ShowControl(this, kSetPointLabel, options_.showSetPoints);
    for (int id = kSetPoint; id < kSetPoint + 2 * CZeitprogramm::kLevels; ++id)
        ShowControl(this, id, options_.showSetPoints);
    ShowControl(this, kTakeOver, options_.showCopyFromOther && !options_.sources.empty());
    for (int day = 0; day < CZeitprogramm::kDays; ++day) {
        for (int range = 1; range < CZeitprogramm::kRangesPerDay; ++range) {
            if (auto* box = findChild<QWidget*>(QString("range.%1.%2").arg(day).arg(range)))
                box->setVisible(!options_.oneRangePerDay);
        }
    }
}

void WeekProgramDlg::DoDataExchange(DataExchange& dx) {
    dx.Text(kInfoText, infoText_);
    for (int index = 0; index < CZeitprogramm::kRanges; ++index) {
        const int day = index / CZeitprogramm::kRangesPerDay;
        const int range = index % CZeitprogramm::kRangesPerDay;
        for (int field = 0; field < kFields; ++field) {
            int& value = times_[static_cast<std::size_t>(index * kFields + field)];
            dx.Text(TimeField(day, range, Field(field)), value);
            dx.MinMax(value, 0, kTimeFields[static_cast<std::size_t>(field)].maximum);
        }
    }
    for (int column = 0; column < CZeitprogramm::kLevels; ++column)
        dx.Radio(kSetPoint + 2 * column, standby_[static_cast<std::size_t>(column)]);
}

void WeekProgramDlg::LoadFields() {
    for (int index = 0; index < CZeitprogramm::kRanges; ++index) {
        const CBereich& range = work_.ranges[static_cast<std::size_t>(index)];
        for (int field = 0; field < kFields; ++field)
            times_[static_cast<std::size_t>(index * kFields + field)] =
                range.*kTimeFields[static_cast<std::size_t>(field)].member;
    }
}

void WeekProgramDlg::LoadSetPoints() {
    for (int column = 0; column < CZeitprogramm::kLevels; ++column) {
        const auto c = static_cast<std::size_t>(column);
        standby_[c] = work_.levels[c] == kStandby ? 1 : 0;
    }
}

int WeekProgramDlg::StoreFields() {
    int overMidnight = -1;
    for (int index = 0; index < CZeitprogramm::kRanges; ++index) {
        CBereich& range = work_.ranges[static_cast<std::size_t>(index)];
        for (int field = 0; field < kFields; ++field)
            range.*kTimeFields[static_cast<std::size_t>(field)].member =
                times_[static_cast<std::size_t>(index * kFields + field)];
        if (overMidnight < 0 && RunsOverMidnight(range)) overMidnight = index;
    }
    work_.firstValue = 1;
    return overMidnight;
}

// The range's fields, for a message about the range: the one typed into is named.
void WeekProgramDlg::RefuseOverMidnight(int index) {
    const int day = index / CZeitprogramm::kRangesPerDay;
    const int range = index % CZeitprogramm::kRangesPerDay;
    const auto field = [&](Field f) { return Control(TimeField(day, range, f)); };
    RefuseFields(UiOf(Program()),
                 {field(kStartHour), field(kStartMinute), field(kEndHour), field(kEndMinute)},
                 kStrOverMidnight, MB_OK | MB_ICONWARNING);
}

void WeekProgramDlg::StoreSetPoints() {
    for (int column = 0; column < CZeitprogramm::kLevels; ++column) {
        const auto c = static_cast<std::size_t>(column);
        work_.levels[c] = standby_[c] == 1 ? kStandby : kComfort;
    }
}

// The field's neighbours in steps, both within its range ("50 oder 60" would offer a minute that
// does not exist). Only a typed minute is checked: a stored one between the steps goes back as it
// was, and the user who never typed it is not stopped by it.
bool WeekProgramDlg::MinutesInSteps() {
    const int step = options_.minuteStep;
    if (step <= 1) return true;
    for (int index = 0; index < CZeitprogramm::kRanges; ++index) {
        const int day = index / CZeitprogramm::kRangesPerDay;
        const int range = index % CZeitprogramm::kRangesPerDay;
        for (const Field field : {kStartMinute, kEndMinute}) {
            const int value = times_[static_cast<std::size_t>(index * kFields + field)];
            QWidget* control = Control(TimeField(day, range, field));
            if (value % step == 0 || !UserTouched(control)) continue;
            int below = value - value % step;
            int above = below + step;
            if (above > kTimeFields[static_cast<std::size_t>(field)].maximum) {
                above = below;
                below -= step;
            }
            RefuseInexact(UiOf(Program()), control, QString::number(below), QString::number(above));
            return false;
        }
    }
    return true;
}

void WeekProgramDlg::OnOK() {
    if (!UpdateData(true) || !MinutesInSteps()) return;
    const int overMidnight = StoreFields();
    StoreSetPoints();
    if (overMidnight >= 0) {
        RefuseOverMidnight(overMidnight);
        return;
    }
    programme_.CopyFrom(work_);
    EndDialog(IDOK);
}

bool WeekProgramDlg::OnCommand(int id) {
    if (id >= kCopyDay && id < kCopyDay + CZeitprogramm::kDays) {
        CopyDay(id - kCopyDay);
        return true;
    }
    switch (id) {
        case kTakeOver:
            TakeOverOther();
            return true;
        case kHelp:
            ShowHelp();
            return true;
        default:
            return Dialog::OnCommand(id);
    }
}

// The chosen day's three ranges, hidden ones included, replace those of `day`; the radios keep
// what the user chose.
void WeekProgramDlg::CopyDay(int day) {
    if (!UpdateData(true)) return;
    StoreFields();  // a range over midnight is refused by "OK", not here
    const int from = RunChoice(CopyChoiceDlg::ForDays(this), CZeitprogramm::kDays);
    if (from < 0) return;
    for (int range = 0; range < CZeitprogramm::kRangesPerDay; ++range)
        work_.Range(day, range).CopyFrom(work_.Range(from, range));
    LoadFields();
    UpdateData(false);
}

// Everything of the chosen programme, its name too, replaces what the dialog shows.
void WeekProgramDlg::TakeOverOther() {
    std::vector<std::string> names;
    for (const CZeitprogramm* source : options_.sources) names.push_back(source->name);
    const int chosen =
        RunChoice(CopyChoiceDlg::ForProgrammes(names, this), static_cast<int>(names.size()));
    if (chosen < 0) return;
    work_.CopyFrom(*options_.sources[static_cast<std::size_t>(chosen)]);
    LoadFields();
    LoadSetPoints();
    UpdateData(false);
}

void WeekProgramDlg::ShowHelp() {
    ShowDialogHelp(kWeekHelpTopic);
}

bool EditWeekProgram(CZeitprogramm& programme, const WeekProgramOptions& options, QWidget* parent) {
    WeekProgramDlg dialog(programme, options, parent);
    return dialog.DoModal() == IDOK;
}
