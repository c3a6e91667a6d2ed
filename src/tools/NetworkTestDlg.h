#pragma once
// "Netzwerktest": an Ethernet interface pings the other interfaces of the project's list on the
// tool's behalf and reports how well it reaches each of them.

#include <cstdint>

#include "comm/NetworkPing.h"
#include "ui/Dialog.h"

class CComp;
class CZinkoDoc;
class QTreeWidget;
class QTreeWidgetItem;

class CNetworkTestDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 2131;
    static constexpr int kList = 1000;
    static constexpr int kStart = 1001;
    static constexpr int kStop = 1002;  // "A&bbrechen"
    // The list's columns.
    static constexpr int kCheckColumn = 0;
    static constexpr int kNameColumn = 1;
    static constexpr int kStatusColumn = 2;

    CNetworkTestDlg(CZinkoDoc& doc, CComp& eci, QWidget* parent = nullptr);
    // Its document's program.
    ProgramServices& Program() const override;

    bool OnCommand(int id) override;
    bool IsRunning() const { return running_; }

protected:
    bool OnInitDialog() override;
    // "Schli&eßen" (and the close box) are refused while the test runs.
    void OnCancel() override;

private:
    QTreeWidget* List() const;
    void FillList();
    void StartTest();
    // The row of the interface list's entry `device`, or null.
    QTreeWidgetItem* RowOf(int device) const;
    void ShowStatus(int device, networkping::PingStatus status);
    void EnableButtons();

    CZinkoDoc& doc_;
    CComp& eci_;
    bool running_ = false;
};

// Opens the network test of the Ethernet interface `eci`, modally.
void RunNetworkTestDialog(CZinkoDoc& doc, CComp& eci, QWidget* parent);
