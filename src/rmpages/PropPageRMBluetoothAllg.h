#pragma once
// "Bluetooth/SMS": the general settings of the Divo-Zovavez's Bluetooth/SMS modem: what may be
// done by SMS, the SMS password and the Bluetooth passkey (both masked), the daily SMS limit, the
// phone book of five targets that the alarms and calls pages offer, and the phone by maker and
// model from the phone-maker file.
//
// A notice about the phone-maker file comes once per sheet, after the page is shown and laid out.
//
// Choosing a model fills a working copy of the phone data, stored with the rest on OK, so that
// "Abbrechen" leaves the phone data matching the stored maker and model.

#include <array>

#include <QString>

#include "rmpages/RmPage.h"
#include "roommanager/RMBluetoothHandyInfo.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QSlider;
class QVBoxLayout;

class CPropPageRMBluetoothAllg : public RmPage {
public:
    static constexpr int kResource = 1957;
    static constexpr int kSmsControl = 2488;
    static constexpr int kVisible = 2490;
    static constexpr int kPasskeyGenerated = 2491;
    static constexpr int kPasskey = 2006;
    static constexpr int kSmsPassword = 1984;
    static constexpr int kFlagsBySms = 2494;
    static constexpr int kShadingBySms = 2501;
    static constexpr int kAnswerOnError = 2493;
    static constexpr int kAutomatic = 2495;
    static constexpr int kManual = 2496;
    static constexpr int kSmsPerDay = 2492;
    static constexpr int kSmsPerDayText = 2537;
    static constexpr int kMaker = 2538;
    static constexpr int kModel = 2453;
    static constexpr int kPasswordHint = 2539;
    static constexpr int kFileVersion = 2019;
    static constexpr int kTargets = 5;
    static constexpr std::array<int, kTargets> kTargetNames = {2497, 2498, 2499, 1898, 1902};
    static constexpr std::array<int, kTargets> kTargetNumbers = {1880, 1885, 1905, 1909, 1912};
    static constexpr int kTargetNameChars = 15;
    static constexpr int kTargetNumberChars = 20;
    static constexpr int kPasswordChars = 16;
    static constexpr int kPasskeyChars = 19;  // the device's 20 bytes end with a zero
    static constexpr int kPasswordMinimum = 4;
    static constexpr int kUnlimitedSms = 100;

    explicit CPropPageRMBluetoothAllg(const DevicePageRequest& request);

    void OnOK() override;
    bool OnSetActive() override;

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;

private:
    void CreateOptions(QVBoxLayout* layout);
    void CreatePhone(QVBoxLayout* layout);
    void CreateTargets(QVBoxLayout* layout);
    void TouchSettings();
    void TouchPhone();
    void FillMakers();
    void FillModels();
    void UpdateEnabling();
    void ShowSmsLimit();
    void ShowPasswordHint();
    void OnPasswordEdited();
    void OnSliderMoved();
    void OnMakerChosen();
    void OnModelChosen();
    void ShowFileNotice();

    QComboBox* maker_ = nullptr;
    QComboBox* model_ = nullptr;
    QSlider* slider_ = nullptr;
    QLabel* hint_ = nullptr;
    std::array<QString, kTargets> names_;
    std::array<QString, kTargets> numbers_;
    QString password_;
    QString passkey_;
    QString smsLimitText_;
    QString fileVersion_;
    int smsControl_ = 0;
    int visible_ = 0;
    int passkeyGenerated_ = 0;
    int flagsBySms_ = 0;
    int shadingBySms_ = 0;
    int answerOnError_ = 0;
    int mode_ = 0;
    int smsPerDay_ = 0;
    std::int32_t storedMaker_ = 0;
    std::int32_t storedModel_ = 0;
    // The phone-maker file's notice owed to the user (0: none); shown once the page is up.
    int fileNotice_ = 0;
    CRMBluetoothHandyInfo phone_;
};
