#pragma once
// The test device's settings (type 58): the telegram composer. The five templates are edited in
// a working copy; each change of a field rebuilds the shown template from the fields and shows
// its bytes, so the user sees the telegram with its CRC as the device will send it. Switching the
// template keeps the shown one in the working copy; "OK" and "OK + Laden" store all five.
//
// Only the payload fields of the chosen data type are open (the template keeps nothing else), and
// a locked field is not read. A template opens with the length it holds; once every field shows
// again what the template opened with, it keeps its bytes as stored (its length and CRC too), and
// an address its list does not hold stays as stored until the user chooses one.
//
// A change that would make the telegram reach the template's send rules (byte 39 on) is refused
// with a message and the fields go back to the last telegram that fitted.

#include <array>
#include <memory>
#include <vector>

#include <QString>

#include "dialogs/DeviceDialog.h"
#include "model/TestTelegram.h"
#include "model/Testgerat.h"
#include "ui/ListSizedCombo.h"

class QComboBox;
class QLabel;
class QLineEdit;

class CTelegramTestDlg : public DeviceDialog {
    Q_OBJECT
public:
    static constexpr int kResource = 2075;
    static constexpr int kStrTooLong = 48850;
    static constexpr int kMinChannels = 100;

    // The controls' numbers.
    enum Id {
        kTemplate = 1000,
        kActive,
        kMsgType,
        kLength,
        kClass,
        kTelNumber,
        kTriggerOffset,
        kFromTrigger,
        kSentOnly,
        kRequest,
        kConfirm,
        kResend,
        kEndToEnd,
        kOrigin,
        kBattery,
        kSource,
        kSourceChannel,
        kTarget,
        kTargetChannel,
        kSender,
        kReceiver,
        kDelay,
        kDelayText,
        kDataType,
        kPercent,
        kValue,
        kValue2,
        kReal,
        kByteValue,
        kAddress16,
        kAddress32,
        kCount,
        kHour,
        kMinute,
        kSecond,
        kSummerTime,
        kDay,
        kMonth,
        kYear,
        kWeekday,
        kPreview,
        kDataByte0 = 1100,  // .. 1107
        kByte0 = 1200,      // .. 1238, one read-only field per telegram byte
        kTelNumberLabel = 1300,
        kTriggerOffsetLabel,
        kSenderLabel,
        kReceiverLabel,
    };

    explicit CTelegramTestDlg(QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;
    bool CheckValues() override;
    void WriteBack() override;

private:
    QWidget* BuildTelegramGroup();
    QWidget* BuildDataGroup();
    QWidget* BuildBytesGroup();
    QLineEdit* NumberEdit(int id, int chars);
    void TakeWhenLeft(QLineEdit* edit, int id);
    QComboBox* Combo(int id);
    QLabel* Label(const char* text, int id = 0);

    void FillCombos();
    void FillAddresses(int id, const char* firstEntry,
                       const std::shared_ptr<const SharedEntryList::Entries>& devices);
    void FillChannels(int channelCombo, std::uint32_t address);
    void ExchangeAddress(DataExchange& dx, int id, std::uint32_t& address);
    void ExchangeNumber(DataExchange& dx);
    void KeepNumberType();
    int ChosenDataType() const;

    void LoadTemplate(int index);
    void OnTemplateChosen();
    void OnFieldChanged(int id);
    std::vector<QString> FieldStates() const;
    bool FieldsAsLoaded() const;
    void GiveBackLoadedTemplate();
    bool TakeChange(int id, const testtelegram::Fields& before, int numberTypeBefore);
    void ApplyChangeRules(int id, const testtelegram::Fields& before);
    bool EditsAreValid() const;
    bool Rebuild(QWidget* changed);
    void KeepRefusedText(QLineEdit* edit, const QString& text);
    void Refresh();
    void ShowBytes();
    void ApplyEnableRules();

    void SetNumber(int id, long long value);
    void SetChecked(int id, int value);

    std::array<CTestgerat::Template, CTestgerat::kTemplateCount> templates_{};
    CTestgerat::Template buffer_{};
    testtelegram::Fields form_;
    // The fields as the current template filled them, with the data type reading the number.
    testtelegram::Fields loadedForm_;
    int loadedNumberType_ = 0;
    std::vector<QString> loadedStates_;
    int current_ = 0;
    bool loading_ = false;
    // A field was changed after the telegram was last built from the fields.
    bool unbuiltEdit_ = false;
    bool changing_ = false;  // a change is being taken (and perhaps told)
    bool telling_ = false;   // a message about the telegram is up
    int typedField_ = -1;    // the number field typed into last
    // The data type that last carried the number, which reads its bits.
    int numberType_ = 0;
};
