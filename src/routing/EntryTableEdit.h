#pragma once
// Editing a component's routing, sensor or target table by hand, as a grid of cells. The edit
// works on copies of the entries; only Apply writes them back into the component (emptying its
// table first). Apply marks nothing for loading: the window that runs the edit commits it, and
// the commit marks what a load would write differently. Each table's columns are written once,
// as a list of headings with the field each reads and writes.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CComp;
class CZinkoDoc;

// What a column shows and how its cells are edited.
enum class EntryCellKind {
    Index,    // the row number; not editable
    Address,  // a device id, shown by name, chosen among the project's devices
    Channel,  // a channel of the device named by the address column beside it
    Flag,     // one flag bit, "Y" or "N"
    Number,   // a number typed in
};

// The values a cell's field can hold.
struct EntryRange {
    std::int64_t lowest;
    std::int64_t highest;
};

struct EntryChoice {
    std::string text;
    std::int64_t value;
};

class EntryTableEdit {
public:
    virtual ~EntryTableEdit() = default;

    virtual int ColumnCount() const = 0;
    virtual const std::string& Heading(int column) const = 0;
    virtual EntryCellKind Kind(int column) const = 0;

    virtual int RowCount() const = 0;
    virtual std::string CellText(int row, int column) const = 0;
    // The value the cell holds (a flag: 0 or 1).
    virtual std::int64_t CellValue(int row, int column) const = 0;
    // What an address, channel or flag cell may be set to; nothing for the other kinds. The value
    // the cell holds is always among them, first when the project's devices do not name it.
    virtual std::vector<EntryChoice> Choices(int row, int column) const = 0;
    // What a cell of the column can be set to.
    virtual EntryRange Range(int column) const = 0;
    // Whether a cell of the column opens for editing: not the row number, nor a number the
    // device's table has no place for (its range is empty).
    bool Editable(int column) const {
        const EntryCellKind kind = Kind(column);
        if (kind != EntryCellKind::Number) return kind != EntryCellKind::Index;
        const EntryRange range = Range(column);
        return range.lowest <= range.highest;
    }
    // Writes the value into the row's copy. A new address moves the channel beside it to 0
    // when that channel does not exist on the new device. False (nothing changed) for a cell that
    // cannot be edited or a value the field cannot hold.
    virtual bool SetCell(int row, int column, std::int64_t value) = 0;

    // Appends a row with a new entry unless the device's table is full; whether one was added.
    virtual bool AppendRow() = 0;
    virtual bool DeleteRow(int row) = 0;
    // Replaces the component's table with copies of the rows, in row order.
    virtual void Apply() = 0;

    // Whether the rows differ from what was last applied (or read).
    bool Changed() const { return changed_; }

protected:
    bool changed_ = false;
};

std::unique_ptr<EntryTableEdit> MakeRoutingEntryEdit(const CZinkoDoc& doc, CComp& comp);
std::unique_ptr<EntryTableEdit> MakeSensorEntryEdit(const CZinkoDoc& doc, CComp& comp);
std::unique_ptr<EntryTableEdit> MakeTargetEntryEdit(const CZinkoDoc& doc, CComp& comp);
