#pragma once
// "Aufzeichnen": the message monitor. It lists the document's message log, decoded, filtered
// and timed, and saves it to text files on demand or by the hour. While it runs modally, its
// ticks are what poll the gateway and step the test operation, since the idle turns pause; each
// tick appends only the entries that arrived since the last one, all at once.
//
// A monitor left open on a quiet radio sleeps: a tick comes when the serial port has data (or
// closes), every 30 ms only while a device is in test operation or the USB gateway (which gives
// no descriptor to wait on) is open, and every few seconds while the automatic save is on.

#include <memory>
#include <string>

#include "comm/MonitorRows.h"
#include "ui/Dialog.h"

class CZinkoDoc;
class QSocketNotifier;
class QTreeWidget;

class CMonitorDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 130;
    static constexpr int kList = 1000;
    static constexpr int kRadioText = 1001;  // then "Byte's", "Protokoll"
    static constexpr int kRadioBytes = 1002;
    static constexpr int kRadioProtocol = 1003;
    static constexpr int kEditFilter = 1004;
    static constexpr int kApplyFilter = 1005;  // "Übernehmen"
    static constexpr int kCheckTime = 1006;
    static constexpr int kCheckDate = 1007;
    static constexpr int kCheckColoured = 1008;
    static constexpr int kCheckHex = 1009;
    static constexpr int kCheckTimeDifference = 1010;
    static constexpr int kCheckTimeBetween = 1011;
    static constexpr int kCheckBeep = 1012;
    static constexpr int kCheckErrors = 1013;
    static constexpr int kComboAutoSave = 1014;
    static constexpr int kSave = 1015;
    static constexpr int kClear = 1016;
    static constexpr int kStop = 1017;
    static constexpr int kVersion = 1018;
    static constexpr int kCounter = 1019;
    static constexpr int kTickMs = 30;
    // The automatic save's periods hold for a minute at least: a look this often meets each.
    static constexpr int kAutoSaveLookMs = 10000;

    CMonitorDlg(CZinkoDoc& doc, QWidget* parent = nullptr);
    ~CMonitorDlg() override;
    // Its document's program.
    ProgramServices& Program() const override;

    std::string versionLine;    // "Gateway: V ..", set by the opener
    int format = kMonitorText;  // the display format, taken from and given back to the document

    // One timer tick (tests drive it directly).
    void Tick();

protected:
    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;
    void OnTimer(int id) override;
    void OnOK() override;
    bool OnCommand(int id) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void OnFormatChosen();
    void OnColumnOptionChanged();
    void OnProgramFlagChanged();
    void OnFilterEdited();
    void OnApplyFilter();
    void RefuseFilterText();
    void OnAutoSaveChosen();
    void OnStop();
    void OnClear();
    void OnSave();
    void AppendEntries(bool rebuild);
    void AppendRows(const std::vector<MonitorRow>& rows);
    void ApplyColumnWidths();
    void FitMessageColumn();
    void OnColumnResized(int column);
    int TextColumnWidth(int column, bool shown, int usual, const char* widestText) const;
    void FillAutoSaveCombo();
    void RunAutoSave();
    void ClearLogAndList();
    bool WriteListTo(const std::string& path);
    void RefreshControls();
    void ScheduleNextTick();
    void WatchPort(int fd);
    void StopTicks();

    CZinkoDoc& doc_;
    QTreeWidget* list_ = nullptr;
    MonitorFeed feed_;
    MonitorOptions options_;  // this run's copy; some flags go program-wide at once
    bool hex_ = false;        // the program-wide "hexadezimal"
    bool beep_ = false;       // the program-wide "Beep on error"
    std::string filterText_ = "alle";
    int filter_ = 0;
    int rowCount_ = 0;
    bool stopped_ = false;
    bool typing_ = false;
    int messageOpenWidth_ = 0;         // the message column's width from its heading
    bool messageSizedByUser_ = false;  // dragged by hand: no longer fitted to the list
    bool fittingMessage_ = false;      // our own fit of the message column runs
    bool ticking_ = false;  // a tick runs (a message box inside it must not start another)
    MonitorAutoSave autoSave_;
    std::unique_ptr<QSocketNotifier> portWatch_;  // the serial port's descriptor, while open
};
