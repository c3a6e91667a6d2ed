#pragma once
// "Energie-Archivdaten debuggen": prepares one energy-archive transfer of a Divo-Zovavez. The
// dialog itself does not talk to the device: it fills the device's transient archive members
// and sets a request flag, and the next load or read-in carries out the transfer.

#include <cstdint>

#include "ui/Dialog.h"

class CComp;
class QDateEdit;
class QTimeEdit;
class Ui;

class CEnergyArchiveDebugDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 1992;
    static constexpr int kArchiveType = 1000;    // .. 1003: "Stunden" .. "Jahre"
    static constexpr int kArchiveChoice = 1010;  // 1011: "Ertragsarchiv"
    static constexpr int kChannel = 1020;
    static constexpr int kDate = 1021;
    static constexpr int kTime = 1022;
    static constexpr int kReceiveData = 1030;
    static constexpr int kSendData = 1031;

    // `ui` shows the window's messages.
    CEnergyArchiveDebugDlg(Ui& ui, CComp& comp, QWidget* parent = nullptr);

    bool OnCommand(int id) override;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;

private:
    void OnReceiveData();
    void OnSendData();
    void WriteSelection();
    bool FullVersion() const;

    Ui& ui_;
    CComp& comp_;
    int archiveType_ = 0;
    int archiveChoice_ = 0;
    int channelIndex_ = 0;
};
