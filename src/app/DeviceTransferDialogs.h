#pragma once
// The project's device dialogs: the list of all devices (228), the replacement of one device by a
// freshly read-in one (229) and the transfer of virtual devices onto real ones (2137).

#include <cstdint>
#include <string>
#include <vector>

#include "ui/Dialog.h"

class CComp;
class CZinkoDoc;
class QTreeWidget;
struct ProgramState;

// How two rows of a device list compare in a column: the serial number and version columns by the
// number their text starts with, the others byte by byte. <0, 0 or >0.
int CompareDeviceListTexts(const std::string& a, const std::string& b, bool numeric);

class CDeviceListDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 228;
    static constexpr int kList = 1002;
    enum Column { kName = 0, kType = 1, kSerial = 2, kVersion = 3 };

    CDeviceListDlg(const CZinkoDoc& doc, QWidget* parent = nullptr);
    // Its document's program.
    ProgramServices& Program() const override;

    // A click on the column's heading.
    void SortByColumn(int column);
    // The shown texts of one column, top to bottom.
    std::vector<std::string> ColumnTexts(int column) const;
    // The sort state shared by every opening of the dialog.
    static int LastSortColumn(ProgramState& state);
    static bool SortAscending(ProgramState& state);
    static void ResetSortState(ProgramState& state);

protected:
    bool OnInitDialog() override;

private:
    void Fill();
    QTreeWidget* List() const;

    const CZinkoDoc& doc_;
};

class CReplaceDeviceDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 229;
    static constexpr int kComboOld = 1735;
    static constexpr int kComboNew = 1738;
    static constexpr int kProcedure = 1739;
    static constexpr int kButtonInfo = 1740;

    CReplaceDeviceDlg(CZinkoDoc& doc, QWidget* parent = nullptr);
    // Its document's program.
    ProgramServices& Program() const override;

    bool OnCommand(int id) override;

    // After OK.
    std::uint32_t oldId = 0;
    std::uint32_t newId = 0;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void ChooseOld();
    void UpdateOk();
    CComp* Selected(int comboId) const;

    CZinkoDoc& doc_;
};

class CTransferVirtualDevicesDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 2137;
    static constexpr int kPicture = 2906;
    static constexpr int kListVirtual = 2912;
    static constexpr int kListReal = 2914;
    static constexpr int kListResult = 2917;
    static constexpr int kButtonAdd = 2919;
    static constexpr int kButtonRemove = 2922;
    static constexpr int kCheckReception = 2932;

    CTransferVirtualDevicesDlg(CZinkoDoc& doc, QWidget* parent = nullptr);
    // Its document's program.
    ProgramServices& Program() const override;

    bool OnCommand(int id) override;
    // A click on a heading of the virtual or the real list.
    void SortList(int listId, int column);
    QTreeWidget* List(int listId) const;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void ChooseVirtual();
    void FillReal();
    void AddPair();
    void RemovePair();
    void UpdateButtons();
    void InsertVirtualRow(int index);
    bool IsUsedInResult(int realIndex) const;
    int SelectedIndex(int listId) const;
    CComp* CompAt(int index) const;

    CZinkoDoc& doc_;
    int current_ = -1;  // the virtual device chosen
    int sortColumn_ = -1;
    bool ascending_ = true;
};
