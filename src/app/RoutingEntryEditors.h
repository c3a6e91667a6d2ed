#pragma once
// "Einträge editieren": a device's routing, sensor or target entries as a grid for service work.
// The three editors share one dialog; each works on copies of the entries, which "Übernehmen"
// writes back. Closing with unsaved changes asks "Änderungen verwerfen?"; any answer but "Ja"
// keeps them. Whoever opens an editor, what it writes reaches the device through the editor's
// own commit: each "Übernehmen" marks the table where a load would write other bytes, and only
// there.
//
// A click on a cell of the row already selected opens the cell's editor over it: a combo box
// for addresses, channels and flags, a line edit for numbers. Choosing (or Enter in the edit)
// writes the value into the row's copy.
//
// The routing editor, which the device menu opens ("Edit Routing-Tabelle..."), leads on to the
// device's sensor and target entries: its buttons open their editors over it.

#include <memory>
#include <optional>

#include <QString>

#include "ui/Dialog.h"

class CComp;
class CZinkoDoc;
class EntryTableEdit;
class QComboBox;
class QHBoxLayout;
class QLayout;
class QLineEdit;
class QTableWidget;
class WindowCommit;

class CEntryEditorDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 322;
    static constexpr int kList = 2695;
    static constexpr int kCombo = 2703;
    static constexpr int kEdit = 1748;
    static constexpr int kButtonDelete = 2699;
    static constexpr int kButtonNew = 2701;
    static constexpr int kButtonApply = 2697;
    static constexpr int kButtonClose = 2;
    // The routing editor's ways to the other two tables of the device.
    static constexpr int kButtonSensorEntries = 2705;
    static constexpr int kButtonTargetEntries = 2706;

    ~CEntryEditorDlg() override;

    // Set by the caller before the dialog runs.
    CZinkoDoc* doc = nullptr;
    CComp* comp = nullptr;

    // Whether "Übernehmen" wrote the table into the component while the dialog ran.
    bool Applied() const { return applied_; }
    // Whether what was applied changed the component's record (an undo step takes it back).
    bool ChangedRecord() const { return changedRecord_; }
    // The cell whose editor is open; -1 when none.
    int EditRow() const { return editRow_; }
    int EditColumn() const { return editColumn_; }

    bool OnCommand(int id) override;

protected:
    explicit CEntryEditorDlg(QWidget* parent);

    virtual const char* Caption() const = 0;
    virtual std::unique_ptr<EntryTableEdit> MakeEdit() const = 0;
    // Whether the editor offers the device's sensor and target entries too.
    virtual bool LeadsToOtherTables() const { return false; }

    bool OnInitDialog() override;
    // Enter ends the cell edit; it does not close the editor.
    void OnOK() override;
    void OnCancel() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTableWidget* MakeList();
    void MakeCellEditors();
    QLayout* MakeButtonRow();
    void AddOtherTableButtons();
    void EditOtherTable(int id);
    void FillRow(int row);
    void RenumberRows();
    void StartCellEdit(int row, int column);
    void PlaceOver(QWidget* editor, int row, int column);
    void HideCellEditors();
    void LeaveEditedRow();
    void TakeComboChoice(int index);
    // Whether the typed text was taken (or there was none); text that is no number, or a number
    // the cell cannot hold, is refused.
    bool TakeTypedNumber();
    bool ReadTypedNumber(int column, long long& value);
    void CellChanged();
    void NewEntry();
    void DeleteEntry();
    // Whether the changes were written back; a refused number in the open cell stops it.
    bool ApplyChanges();
    // Marks what the applied tables change of a load and starts over from them.
    void CommitApplied();
    void ReturnToRefusedCell();
    bool CellTyped() const;

    std::unique_ptr<EntryTableEdit> edit_;
    std::unique_ptr<WindowCommit> commit_;
    QTableWidget* list_ = nullptr;
    QComboBox* combo_ = nullptr;
    QLineEdit* numberEdit_ = nullptr;
    QHBoxLayout* buttonRow_ = nullptr;
    int editRow_ = -1;
    int editColumn_ = -1;
    bool pressedOnSelectedRow_ = false;
    bool applied_ = false;
    bool changedRecord_ = false;
    bool refusingNumber_ = false;  // the refusal's message is shown
    // The text last refused, told once: Enter reaches the edit and then the dialog, and a click
    // elsewhere ends the edit before the click's own command.
    std::optional<QString> refusedText_;
};

class CRoutingEntryEditor final : public CEntryEditorDlg {
    Q_OBJECT
public:
    explicit CRoutingEntryEditor(QWidget* parent = nullptr) : CEntryEditorDlg(parent) {}

protected:
    const char* Caption() const override { return "Routing-Einträge editieren"; }
    std::unique_ptr<EntryTableEdit> MakeEdit() const override;
    bool LeadsToOtherTables() const override { return true; }
};

class CSensorEntryEditor final : public CEntryEditorDlg {
    Q_OBJECT
public:
    explicit CSensorEntryEditor(QWidget* parent = nullptr) : CEntryEditorDlg(parent) {}

protected:
    const char* Caption() const override { return "Sensor-Einträge editieren"; }
    std::unique_ptr<EntryTableEdit> MakeEdit() const override;
};

class CTargetEntryEditor final : public CEntryEditorDlg {
    Q_OBJECT
public:
    explicit CTargetEntryEditor(QWidget* parent = nullptr) : CEntryEditorDlg(parent) {}

protected:
    const char* Caption() const override { return "Target-Einträge editieren"; }
    std::unique_ptr<EntryTableEdit> MakeEdit() const override;
};
