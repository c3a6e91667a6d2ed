#pragma once
// "Übersicht Anlagenkonfiguration" (242): every device with its properties and every connection
// with its functions. The user sorts both lists, moves devices up and down to change the project's
// order (the order of reading in and loading) and exports both lists as a text file.

#include <string>
#include <vector>

#include "ui/Dialog.h"

class CZinkoDoc;
class QTreeWidget;
struct ProgramState;

class CConfigOverviewDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 242;
    static constexpr int kConnectionList = 1005;
    static constexpr int kDeviceList = 1747;
    // The buttons have no numbers of their own in the resource; these are ours.
    static constexpr int kButtonExport = 2421;
    static constexpr int kButtonUp = 2422;
    static constexpr int kButtonDown = 2423;
    static constexpr int kButtonApplyOrder = 2424;

    enum DeviceColumn {
        kNumber,
        kName,
        kType,
        kSettings,
        kSerial,
        kVersion,
        kAreaIndex,
        kAreaName,
        kRemark
    };

    CConfigOverviewDlg(CZinkoDoc& doc, QWidget* parent = nullptr);
    // Its document's program.
    ProgramServices& Program() const override;

    bool OnCommand(int id) override;

    // A click on a column heading of the device list (kDeviceList) or the connection list.
    void SortList(int listId, int column);
    // "Auf" / "Ab": the selected device one row higher or lower.
    void MoveSelected(int step);
    // "Reihenfolge übernehmen": the project takes the order of the device list.
    void ApplyOrder();
    // "Export...": asks for the file and writes it.
    void Export();

    // The shown texts of one column, top to bottom.
    std::vector<std::string> ColumnTexts(int listId, int column) const;
    QTreeWidget* List(int listId) const;

    // The sort state of both lists lives as long as the program.
    static void ResetSortState(ProgramState& state);

protected:
    bool OnInitDialog() override;

private:
    void FillDevices();
    void FillConnections();
    void UpdateMoveButtons();
    bool OrderChanged() const;

    CZinkoDoc& doc_;
};

// Opens the overview on the live document (the menu command).
void RunConfigOverview(CZinkoDoc& doc, QWidget* parent);
