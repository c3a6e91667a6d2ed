#pragma once
// The week time programme dialog: seven days of up to three time ranges each, the Komfort/Standby
// choice of each range column, copying one day's ranges onto another ("Zeitbereiche kopieren",
// 260) and taking over another programme ("Zeitprogramm kopieren", 261).
//
// The dialog works on a copy of the programme it is given. "COPY" and the take-over change only
// that copy; "OK" checks every field (ranges over midnight included, hidden ones too) and only
// then writes the copy into the caller's programme. "Abbruch" leaves it as it was. Callers that
// keep a working copy of their own hand that in and store it in their own OK.
//
//   WeekProgramOptions options;
//   options.infoText = "Definieren sie hier ...";
//   other.programme.name = other.GetName();
//   options.AddSource(other.programme);
//   if (EditWeekProgram(work.programme, options, this)) ...

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "roommanager/Zeitprogramm.h"
#include "ui/Dialog.h"

class QGridLayout;
class QLayout;

// What the opener sets besides the programme.
struct WeekProgramOptions {
    std::string infoText;                       // shown above the table
    std::vector<const CZeitprogramm*> sources;  // offered by the take-over, by their names
    bool showSetPoints = false;                 // the Komfort/Standby pairs and "Sollwerte:"
    bool showCopyFromOther = false;             // the take-over button (set with sources)
    bool oneRangePerDay = false;                // hides the second and third range of every day
    // The minutes the device keeps: a minute between two of its steps is refused at "OK" with the
    // steps beside it (kSwitchTimeMinuteStep where the programme goes out as switching-time bytes).
    int minuteStep = 1;

    // Offers `source` for the take-over under its name (give it the name first) and shows the
    // take-over button. The programme must outlive the dialog.
    void AddSource(const CZeitprogramm& source) {
        sources.push_back(&source);
        showCopyFromOther = true;
    }
};

// Runs the week programme dialog on `programme`; true when it was accepted, and only then has
// `programme` been changed.
bool EditWeekProgram(CZeitprogramm& programme, const WeekProgramOptions& options,
                     QWidget* parent = nullptr);

// The choice of 260 and 261: a drop-down list under a caption, "OK" keeps its selection.
class CopyChoiceDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResourceDays = 260;       // "Zeitbereiche kopieren"
    static constexpr int kResourceProgramme = 261;  // "Zeitprogramm kopieren"
    static constexpr int kList = 1000;

    // "Zeiten wie am:" with the seven weekdays.
    static std::unique_ptr<CopyChoiceDlg> ForDays(QWidget* parent = nullptr);
    // "Zeiten wie bei:" with the given names in their order.
    static std::unique_ptr<CopyChoiceDlg> ForProgrammes(const std::vector<std::string>& names,
                                                        QWidget* parent = nullptr);

    int selection = 0;  // the chosen entry after "OK"; -1 when the list was empty

protected:
    void DoDataExchange(DataExchange& dx) override;

private:
    CopyChoiceDlg(int resource, int title, int caption, const std::vector<std::string>& items,
                  QWidget* parent);
};

class WeekProgramDlg : public Dialog {
    Q_OBJECT
public:
    // Numbers of the controls: the time fields are 1000 + 100 day + 10 range + field, so
    // 1212 is Wednesday's third range's end hour.
    enum Field { kStartHour, kStartMinute, kEndHour, kEndMinute, kFields };
    static constexpr int TimeField(int day, int range, Field field) {
        return 1000 + 100 * day + 10 * range + field;
    }
    static constexpr int kCopyDay = 1900;        // + day: "COPY"
    static constexpr int kSetPoint = 1950;       // + 2 column: "Komfort", + 1: "Standby"
    static constexpr int kSetPointLabel = 1949;  // "Sollwerte:"
    static constexpr int kInfoText = 1990;
    static constexpr int kTakeOver = 1991;  // "&Alle Daten von anderem Zeitprogramm ..."
    static constexpr int kHelp = 57670;     // "&Info"

    WeekProgramDlg(CZeitprogramm& programme, const WeekProgramOptions& options,
                   QWidget* parent = nullptr);

    bool OnCommand(int id) override;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;
    void OnOK() override;

private:
    static constexpr int kSlots = CZeitprogramm::kRanges * kFields;

    void AddDayRow(QGridLayout* table, int day);
    void AddSetPointRow(QGridLayout* table, int row);
    QWidget* BuildRangeBox(int rangeIndex);
    QLayout* BuildButtonRow();
    void ShowOptionalControls();

    // Fields and radios <-> the working copy.
    void LoadFields();
    void LoadSetPoints();
    // Stores the fields into the working copy's ranges: the index of the first range that runs
    // over midnight, -1 when none does.
    int StoreFields();
    // False, after telling the user, when a minute lies between the device's steps.
    bool MinutesInSteps();
    void RefuseOverMidnight(int index);
    void StoreSetPoints();

    void CopyDay(int day);
    void TakeOverOther();
    void ShowHelp();

    CZeitprogramm& programme_;
    const WeekProgramOptions options_;
    CZeitprogramm work_;
    QString infoText_;
    std::array<int, kSlots> times_{};                    // range-major, four fields per range
    std::array<int, CZeitprogramm::kLevels> standby_{};  // radio index: 0 Komfort, 1 Standby
};
