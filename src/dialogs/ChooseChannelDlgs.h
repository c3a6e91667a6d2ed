#pragma once
// The channel questions of the connect operation: which rocker of a 4-fold push button, which
// preselect key and rocker of a remote control, which key of a 12-key remote control. Each is
// titled with the device's name; "Abbrechen" makes no connection.

#include "ui/Dialog.h"

class CComp;

class CChooseRockerDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 2048;
    static constexpr int kRadioRocker = 1000;  // .. 1003, "1" .. "4"

    explicit CChooseRockerDlg(const CComp& comp, QWidget* parent = nullptr);

    int rocker = 0;  // 0..3

protected:
    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;

private:
    const CComp& comp_;
};

class CChooseRockerChannelDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 155;
    static constexpr int kRadioKey = 1000;     // .. 1005, "Vorwahltaste 1" .. "6"
    static constexpr int kRadioRocker = 1010;  // .. 1011, "Wippe links", "Wippe rechts"

    explicit CChooseRockerChannelDlg(const CComp& comp, QWidget* parent = nullptr);

    int key = 0;     // 0..5
    int rocker = 0;  // 0 left, 1 right
    int Channel() const { return key * 2 + rocker; }

protected:
    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;

private:
    const CComp& comp_;
};

class CChoosePreselectKeyDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 276;
    static constexpr int kRadioKey = 1000;  // .. 1011, "1" .. "6" level 1, "7" .. "12" level 2

    explicit CChoosePreselectKeyDlg(const CComp& comp, QWidget* parent = nullptr);

    int channel = 0;  // 0..11

protected:
    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;

private:
    const CComp& comp_;
};
