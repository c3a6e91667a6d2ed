#pragma once
// "Optionen" (program settings and the project's routing options), "Musterkoffer erstellen" and
// "Projekteinstellungen" (how a read-in runs, and the password questions).

#include <cstdint>
#include <string>

#include "app/AppSettings.h"
#include "ui/Dialog.h"

// The port setting as the port list shows it: 0 for "HID", n for "COM<n>" (1..25), -1 for
// anything else (a device path, or a number outside the list).
int PortItemOf(const std::string& com);
std::string PortTextOf(int item);

class Ui;

class COptionsDlg : public Dialog {
    Q_OBJECT
public:
    bool OnCommand(int id) override;
    static constexpr int kResource = 132;
    static constexpr int kComboPort = 1000;
    static constexpr int kRadioConMode = 1001;  // .. 1003
    static constexpr int kCheckRssi = 1004;
    static constexpr int kCheckBackup = 1005;
    static constexpr int kRadioLan = 1006;  // .. 1007
    static constexpr int kCheckManualRouting = 1008;
    static constexpr int kCheckSampleCase = 1009;
    static constexpr int kEditSampleCase = 1010;
    static constexpr int kButtonCreate = 1011;
    static constexpr int kCheckAutoPath = 1012;
    static constexpr int kCheckRemotePath = 1013;
    static constexpr int kCheckGoodOnly = 1014;
    static constexpr int kPortCount = 25;
    // Item data of the entry that keeps a port given as a device path.
    static constexpr int kPathItem = 1000;

    explicit COptionsDlg(QWidget* parent = nullptr);

    // In: the settings in force; out after OK: the edited settings.
    ProgramSettings settings;
    // The project's routing options.
    int autoPathSearch = 0;
    int remotePathSearch = 0;
    int goodConnectionsOnly = 1;
    // Set to the number chosen in "Musterkoffer erstellen"; -1 when it was not used.
    int sampleCaseCreate = -1;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;

private:
    void UpdateControlStates();
    void FillPortList();
    void ExchangeSampleCase(DataExchange& dx);

    int portItem_ = 0;
    int conMode_ = 0;
    int lanRouting_ = 0;
    bool sampleCaseOn_ = false;
    QString sampleCaseText_;
    int sampleCaseNumber_ = 0;
};

class CSampleCaseDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 175;
    static constexpr int kEditNumber = 1000;
    static constexpr int kMaxNumber = 199;

    explicit CSampleCaseDlg(QWidget* parent = nullptr);

    int number = 0;

protected:
    void DoDataExchange(DataExchange& dx) override;
};

class CProjectSettingsDlg : public Dialog {
    Q_OBJECT
public:
    bool OnCommand(int id) override;
    static constexpr int kResource = 174;
    static constexpr int kInfoText = 1000;
    static constexpr int kEditPassword = 1001;
    static constexpr int kCheckNewPassword = 1002;
    static constexpr int kButtonForgotten = 1003;
    static constexpr int kGroupReadIn = 1004;
    static constexpr int kComboReadIn = 1005;
    static constexpr int kCheckQualityNow = 1006;
    static constexpr int kCheckQualityCyclic = 1007;
    static constexpr int kCheckNoAppData = 1008;
    static constexpr int kCheckBatteryFirst = 1009;
    static constexpr int kCheckOnlyMatching = 1010;
    static constexpr int kCheckAlsoWithout = 1011;
    static constexpr int kTextAlsoWithout = 1012;
    static constexpr int kCheckRename = 1013;
    static constexpr int kMaxPasswordChars = 16;

    // `ui` shows the window's messages.
    explicit CProjectSettingsDlg(Ui& ui, QWidget* parent = nullptr);

    // What the caller shows.
    bool showNewPasswordBox = false;
    bool showForgotten = false;
    bool okIsReadIn = false;
    bool showReadInGroup = false;
    bool showNoAppData = false;
    bool showBatteryFirst = false;
    bool showInfoAndPassword = true;
    bool passwordSelective = false;
    bool showRenameAfter = false;
    std::string infoText;

    // Read-in settings, in and out: phase 0 automatic, 1 mains-powered, 2 battery-powered;
    // reception kind 0 at once and cyclically, 1 at once only, 2 not, 3 reception only.
    int readInPhase = 0;
    int receptionKind = 0;
    bool noApplicationData = false;

    // Fields after OK.
    std::string password;
    bool useAsNewPassword = false;
    bool onlyMatching = false;
    bool alsoWithoutPassword = false;
    bool renameAfterReadIn = false;
    bool passwordForgotten = false;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;

private:
    void ApplyVisibility();
    void UpdatePasswordControls();
    void TakeReadInSettings();

    Ui& ui_;
    bool batteryFirst_ = false;
};
