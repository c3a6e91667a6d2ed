#pragma once
// The energy meter interface's (type 62) key entry, opened by "Initialisieren", and its
// communication parameters, opened as its OEM parameters. "OK + Laden" is the one accept of both.

#include <array>
#include <string>

#include <QString>

#include "dialogs/DeviceDialog.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;

class CMepInitDlg : public DeviceDialog {
    Q_OBJECT
public:
    static constexpr int kResource = 2110;
    static constexpr int kKeyDigits = 32;
    static constexpr const char* kKeySetting = "MEP-Schluessel";

    explicit CMepInitDlg(QWidget* parent = nullptr);
    ~CMepInitDlg() override;

    // The registry's runner: hands the key and its kind to the opener's entry, never elsewhere.
    static DialogEnd Open(DeviceDialogRequest& request);
    // The key the field starts with: a program setting, by default the meters' delivery key.
    std::string DefaultKey() const;
    // Exactly 32 hexadecimal digits; lower-case letters are turned to upper case in place.
    static bool NormaliseKey(std::string& key);

    bool OnCommand(int id) override;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;
    bool CheckValues() override;
    void WriteBack() override;

private:
    void TakeKey(MepKeyEntry& entry);
    void Wipe();

    QRadioButton* mbkRadio_ = nullptr;
    QRadioButton* makRadio_ = nullptr;
    QLineEdit* keyEdit_ = nullptr;
    QString key_;
    bool mak_ = false;
};

class CMepCommParamsDlg : public DeviceDialog {
    Q_OBJECT
public:
    static constexpr int kResource = 2114;
    static constexpr int kMaxRepetitions = 10;
    static constexpr int kMaxWait = 60;

    explicit CMepCommParamsDlg(QWidget* parent = nullptr);

    bool OnCommand(int id) override;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;
    void WriteBack() override;

private:
    QLineEdit* repetitionsEdit_ = nullptr;
    QLineEdit* waitEdit_ = nullptr;
    std::array<QCheckBox*, 4> confirmBoxes_{};
    int repetitions_ = 3;
    int wait_ = 5;
    std::array<int, 4> confirm_{};
};
