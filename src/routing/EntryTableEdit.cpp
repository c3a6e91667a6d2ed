/*
 * Turns a component's routing, sensor or target entries into rows of cells that can be read,
 * changed, added and deleted before they are written back. Each table has one column layout, built
 * on first use and shared by every editor of that table; a column carries the functions that read
 * and write its field, so a single editor template serves all three entry types. An editor fills
 * its rows when it is made, and SetCell checks position and range before it touches a row. The
 * document and the component must outlive the editor.
 */
#include "routing/EntryTableEdit.h"

#include <functional>
#include <limits>
#include <utility>

#include "images/TableBlocks.h"
#include "model/Comp.h"
#include "model/ZinkoDoc.h"
#include "platform/Format.h"

namespace {

// Every value travels as a 64-bit integer, whatever the field's own type, so the editor needs no
// knowledge of the field. An index column leaves get and set empty; calling either would throw, so
// the kind has to be tested first.
template <class Entry>
struct Column {
    std::string heading;
    EntryCellKind kind;
    std::function<std::int64_t(const Entry&)> get;
    std::function<void(Entry&, std::int64_t)> set;
    std::int64_t minimum = 0;
    std::int64_t maximum = 0;
    int partner = -1;  // an address's channel column, a channel's address column
    // What the device's block keeps of the field, where that is narrower than the field itself.
    std::function<EntryRange(const CComp&)> held = {};
};

// capacity takes the component because the row limit differs by device while the layout is shared.
template <class Entry>
struct TableLayout {
    std::vector<Column<Entry>> columns;
    OwningVector<Entry> CComp::*table;
    std::function<int(const CComp&)> capacity;
    std::function<std::unique_ptr<Entry>()> newEntry;
};

template <class Entry>
Column<Entry> IndexColumn() {
    return {"Index", EntryCellKind::Index, {}, {}};
}

// The limits come from the field's own type, so a one-byte unsigned field takes 0 to 255. The
// setter casts without a check and relies on the caller having tested the value against the range.
template <class Entry, class T>
Column<Entry> FieldColumn(std::string heading, EntryCellKind kind, T Entry::*field,
                          int partner = -1) {
    return {std::move(heading),
            kind,
            [field](const Entry& e) { return static_cast<std::int64_t>(e.*field); },
            [field](Entry& e, std::int64_t v) { e.*field = static_cast<T>(v); },
            std::numeric_limits<T>::min(),
            std::numeric_limits<T>::max(),
            partner};
}

template <class Entry>
Column<Entry> FlagColumn(std::string heading, std::uint32_t bit) {
    return {std::move(heading),
            EntryCellKind::Flag,
            [bit](const Entry& e) { return std::int64_t{(e.Flags & bit) != 0}; },
            [bit](Entry& e, std::int64_t v) { e.Flags = v ? e.Flags | bit : e.Flags & ~bit; },
            0,
            1};
}

using HeldRange = std::function<EntryRange(const CComp&)>;

HeldRange HeldUpTo(std::int64_t highest) {
    return [highest](const CComp&) { return EntryRange{0, highest}; };
}

// What the device's sensor table keeps of a slot's field; an empty range where it keeps nothing.
HeldRange KeptIn(SensorSlotField field, int slot) {
    // The component is asked at every call, not when the column is built, because one shared
    // layout serves devices with different tables. SetCell refuses every value when lowest is
    // above highest.
    return [field, slot](const CComp& c) {
        const SlotFieldRange kept = SensorFieldKept(c, field, slot);
        return EntryRange{kept.lowest, kept.highest};
    };
}

template <class Entry>
Column<Entry> Held(Column<Entry> column, HeldRange held) {
    column.held = std::move(held);
    return column;
}

constexpr std::int64_t kByteMaximum = 0xFF;

// One of the four function slots of a sensor entry.
Column<CSensorEntry> SlotColumn(int slot, const char* name,
                                std::int32_t (CSensorEntry::*values)[CSensorEntry::kSlots],
                                HeldRange held) {
    // The heading counts from 1, the array from 0: slot 0 with the name BZ is headed "1.BZ" and
    // reads element 0.
    const auto k = static_cast<std::size_t>(slot);
    return {FormatV("%d.%s", slot + 1, name),
            EntryCellKind::Number,
            [values, k](const CSensorEntry& e) { return std::int64_t{(e.*values)[k]}; },
            [values, k](CSensorEntry& e, std::int64_t v) {
                (e.*values)[k] = static_cast<std::int32_t>(v);
            },
            std::numeric_limits<std::int32_t>::min(),
            std::numeric_limits<std::int32_t>::max(),
            -1,
            std::move(held)};
}

const TableLayout<CRoutingEntry>& RoutingLayout() {
    using E = CRoutingEntry;
    using K = EntryCellKind;
    // The last argument of a field column is the position of its partner in this very list:
    // AdressFirst at 1 and ChannelFirst at 2 point to each other, as do AdressLast at 4 and
    // ChannelLast at 5. Inserting a column before them means renumbering. AdressNext has no
    // channel beside it and so no partner.
    static const TableLayout<E> layout{
        {IndexColumn<E>(), FieldColumn("AdressFirst", K::Address, &E::AdressFirst, 2),
         FieldColumn("ChannelFirst", K::Channel, &E::ChannelFirst, 1),
         FieldColumn("AdressNext", K::Address, &E::AdressNext),
         FieldColumn("AdressLast", K::Address, &E::AdressLast, 5),
         FieldColumn("ChannelLast", K::Channel, &E::ChannelLast, 4),
         FlagColumn<E>("Answer", E::kFlagAnswer), FlagColumn<E>("Broadcast", E::kFlagBroadcast),
         FlagColumn<E>("Search", E::kFlagSearch), FlagColumn<E>("LAN-Routing", E::kFlagLanRouting)},
        &CComp::routingEntries,
        [](const CComp& c) { return c.GetMaxRoutingEntries(false); },
        [] { return std::make_unique<E>(); }};
    return layout;
}

std::vector<Column<CSensorEntry>> SensorColumns() {
    using E = CSensorEntry;
    using K = EntryCellKind;
    std::vector<Column<E>> columns{
        IndexColumn<E>(), FieldColumn("Adress", K::Address, &E::Adress, 2),
        FieldColumn("ChannelSensor", K::Channel, &E::ChannelSensor, 1),
        // The receiver's own channel or data point: no address beside it names a device.
        Held(FieldColumn("ChannelAktor", K::Number, &E::ChannelAktor), HeldUpTo(kByteMaximum)),
        FlagColumn<E>("Resender", E::kFlagResender), FlagColumn<E>("Answer IND", E::kFlagAnswerInd),
        FlagColumn<E>("Homemanager", E::kFlagHomemanager),
        FlagColumn<E>("Netzversorgt", E::kFlagMainsPowered),
        FlagColumn<E>("Group Master", E::kFlagGroupMaster),
        FlagColumn<E>("Bad Conn", E::kFlagBadConn), FlagColumn<E>("Calculated", E::kFlagCalculated),
        FlagColumn<E>("In Group", E::kFlagInGroup),
        FlagColumn<E>("v. Bugfix needed", E::kFlagBugfixNeeded),
        FlagColumn<E>("v. Bugfix done", E::kFlagBugfixDone)};
    using F = SensorSlotField;
    // The 14 columns above are followed by five for each slot, so a slot starts at 14 + 5 * slot:
    // "2.BZ" is column 20. Appending at the end keeps the partner positions 1 and 2 valid.
    for (int slot = 0; slot < E::kSlots; ++slot) {
        columns.push_back(SlotColumn(slot, "Funktion", &E::Funktion, KeptIn(F::Function, slot)));
        columns.push_back(SlotColumn(slot, "BZ", &E::BZ, KeptIn(F::StartTime, slot)));
        columns.push_back(SlotColumn(slot, "EZ", &E::EZ, KeptIn(F::EndTime, slot)));
        columns.push_back(SlotColumn(slot, "D-Preset", &E::DPreset, KeptIn(F::DimPreset, slot)));
        columns.push_back(SlotColumn(slot, "D-Speed", &E::DSpeed, KeptIn(F::DimSpeed, slot)));
    }
    columns.push_back(
        Held(FieldColumn("D-andimmen", K::Number, &E::DAndimmen), KeptIn(F::FurtherDimming, 0)));
    return columns;
}

const TableLayout<CSensorEntry>& SensorLayout() {
    static const TableLayout<CSensorEntry> layout{
        SensorColumns(), &CComp::sensorEntries, [](const CComp& c) { return c.GetSensorCount(); },
        // The default entry carries the slot defaults (dimming speed and preset).
        [] { return std::make_unique<CSensorEntry>(); }};
    return layout;
}

// "Empty" reads the whole flag byte: a slot is empty from 128 on.
Column<CTargetEntry> EmptyColumn() {
    using E = CTargetEntry;
    return {"Empty",
            EntryCellKind::Flag,
            [](const E& e) { return std::int64_t{(e.Flags & 0xFF) >= E::kFlagEmpty}; },
            [](E& e, std::int64_t v) {
                // Setting and clearing change one bit only, and the reading agrees: with
                // kFlagEmpty at 128, a flag byte of 129 reads as Y, and clearing leaves 1, which
                // reads as N.
                e.Flags = v ? e.Flags | E::kFlagEmpty : e.Flags & ~E::kFlagEmpty;
            },
            0,
            1};
}

const TableLayout<CTargetEntry>& TargetLayout() {
    using E = CTargetEntry;
    using K = EntryCellKind;
    static const TableLayout<E> layout{
        {IndexColumn<E>(), FieldColumn("AdressNext", K::Address, &E::AdressNext),
         FieldColumn("AdressTarget", K::Address, &E::AdressTarget, 3),
         FieldColumn("ChannelTarget", K::Channel, &E::ChannelTarget, 2),
         FlagColumn<E>("Broadcast", E::kFlagBroadcast), EmptyColumn(),
         FlagColumn<E>("ApplStatus", E::kFlagApplStatus),
         FlagColumn<E>("LAN-Routing", E::kFlagLanRouting),
         FlagColumn<E>("keine Wegsuche", E::kFlagNoPathSearch)},
        &CComp::targetEntries,
        [](const CComp& c) { return c.targetSlots; },
        [] { return std::make_unique<E>(); }};  // a new slot counts as changed
    return layout;
}

// Channels beyond this have no description (they come only from damaged tables).
constexpr std::int64_t kLargestDescribedChannel = 0xFFFF;

template <class Entry>
class TableEdit final : public EntryTableEdit {
public:
    TableEdit(const CZinkoDoc& doc, CComp& comp, const TableLayout<Entry>& layout)
        : doc_(doc), comp_(comp), layout_(layout) {
        // The copies are taken once. Entries that reach the component's table by another path
        // later are not seen here, and Apply would replace them.
        for (const auto& entry : comp.*layout.table) rows_.push_back(Copy(*entry));
    }

    int ColumnCount() const override { return static_cast<int>(layout_.columns.size()); }
    const std::string& Heading(int column) const override { return At(column).heading; }
    EntryCellKind Kind(int column) const override { return At(column).kind; }
    int RowCount() const override { return static_cast<int>(rows_.size()); }

    std::string CellText(int row, int column) const override {
        const Column<Entry>& c = At(column);
        // Answered before get is called, because an index column has none.
        if (c.kind == EntryCellKind::Index) return FormatV("%d", row);
        const std::int64_t value = c.get(Row(row));
        switch (c.kind) {
            case EntryCellKind::Address:
                return doc_.GetAddressName(static_cast<std::uint32_t>(value));
            case EntryCellKind::Channel: {
                const CComp* device = DeviceBeside(row, column);
                // A channel can be described only for a known device; with none, or with a number
                // beyond the limit, the cell is blank. Testing the limit first also keeps large
                // values away from the cast to int.
                if (!device || value > kLargestDescribedChannel) return {};
                return CZinkoDoc::DescribeChannel(device, static_cast<int>(value));
            }
            case EntryCellKind::Flag:
                return value ? "Y" : "N";
            default:
                return FormatV("%lld", static_cast<long long>(value));
        }
    }

    std::int64_t CellValue(int row, int column) const override {
        const Column<Entry>& c = At(column);
        return c.kind == EntryCellKind::Index ? row : c.get(Row(row));
    }

    std::vector<EntryChoice> Choices(int row, int column) const override {
        std::vector<EntryChoice> choices;
        switch (Kind(column)) {
            case EntryCellKind::Address:
                for (const auto& device : doc_.comps)
                    choices.push_back({device->GetName(), device->id});
                break;
            case EntryCellKind::Channel:
                if (const CComp* device = DeviceBeside(row, column)) {
                    // Channels run from 0 to targetSlots - 1, the same bound that KeepChannelValid
                    // uses.
                    for (int k = 0; k < device->targetSlots; ++k) {
                        choices.push_back({CZinkoDoc::DescribeChannel(device, k), k});
                    }
                } else {
                    choices.push_back({"", 0});
                }
                break;
            case EntryCellKind::Flag:
                choices = {{"N", 0}, {"Y", 1}};
                break;
            default:
                break;
        }
        // Runs last, since it compares the cell's value with the finished list. A channel cell
        // holding 7 on a device with two channels is offered 7, 0, 1.
        KeepCellValueOffered(row, column, choices);
        return choices;
    }

    EntryRange Range(int column) const override {
        const Column<Entry>& c = At(column);
        // The device's own range, where a column has one, replaces the type's limits, so the same
        // column can accept different values on another component.
        return c.held ? c.held(comp_) : EntryRange{c.minimum, c.maximum};
    }

    bool SetCell(int row, int column, std::int64_t value) override {
        // Tested before anything else, because At and Row throw on a position outside the grid.
        if (row < 0 || row >= RowCount() || column < 0 || column >= ColumnCount()) return false;
        const Column<Entry>& c = At(column);
        const EntryRange range = Range(column);
        if (c.kind == EntryCellKind::Index || value < range.lowest || value > range.highest)
            return false;
        Entry& entry = Row(row);
        c.set(entry, value);
        // Has to follow the write, because KeepChannelValid looks up the device by the address now
        // in the row. Address columns without a partner have no channel to adjust.
        if (c.kind == EntryCellKind::Address && c.partner >= 0) KeepChannelValid(row, c.partner);
        changed_ = true;
        return true;
    }

    bool AppendRow() override {
        // The rows being edited are counted, not the component's table, so rows deleted but not
        // yet applied make room.
        if (RowCount() >= layout_.capacity(comp_)) return false;
        rows_.push_back(layout_.newEntry());
        changed_ = true;
        return true;
    }

    bool DeleteRow(int row) override {
        if (row < 0 || row >= RowCount()) return false;
        // Later rows move up by one, and with them their numbers in the index column, which are
        // positions and not stored.
        rows_.erase(rows_.begin() + row);
        changed_ = true;
        return true;
    }

    void Apply() override {
        auto& table = comp_.*layout_.table;
        table.clear();
        // Copies again rather than moving the rows out, so the editor keeps its rows and editing
        // can go on after an Apply.
        for (const auto& row : rows_) table.push_back(Copy(*row));
        changed_ = false;
    }

private:
    static std::unique_ptr<Entry> Copy(const Entry& entry) {
        auto copy = std::make_unique<Entry>();
        copy->CopyFrom(entry);
        return copy;
    }
    const Column<Entry>& At(int column) const {
        // A negative position becomes a huge one in the cast, so at() throws for it as well.
        return layout_.columns.at(static_cast<std::size_t>(column));
    }
    Entry& Row(int row) const { return *rows_.at(static_cast<std::size_t>(row)); }

    // The device named by the address column beside a channel column.
    const CComp* DeviceBeside(int row, int channelColumn) const {
        // Holds only for a channel column: there partner leads to the address, while in an address
        // column it leads to the channel.
        const int addressColumn = At(channelColumn).partner;
        if (addressColumn < 0) return nullptr;
        return doc_.FindCompById(static_cast<std::uint32_t>(At(addressColumn).get(Row(row))));
    }

    // An address or channel the list would not name ("alle", "Gateway", a device no longer in the
    // project, a channel the device lacks) is offered first, as the cell shows it: opening the
    // cell's list and leaving it keeps the value.
    void KeepCellValueOffered(int row, int column, std::vector<EntryChoice>& choices) const {
        if (choices.empty()) return;
        const std::int64_t value = CellValue(row, column);
        for (const EntryChoice& choice : choices) {
            if (choice.value == value) return;
        }
        choices.insert(choices.begin(), {CellText(row, column), value});
    }

    // After a new address: a channel the new device does not have becomes channel 0.
    void KeepChannelValid(int row, int channelColumn) {
        const CComp* device = DeviceBeside(row, channelColumn);
        const Column<Entry>& channel = At(channelColumn);
        // Without a device the count is 0, so a channel of 5 goes to 0. On a device with four
        // channels, 3 stays and 4 becomes 0.
        const std::int64_t count = device ? device->targetSlots : 0;
        if (channel.get(Row(row)) >= count) channel.set(Row(row), 0);
    }

    const CZinkoDoc& doc_;
    CComp& comp_;
    const TableLayout<Entry>& layout_;
    std::vector<std::unique_ptr<Entry>> rows_;
};

}  // namespace

std::unique_ptr<EntryTableEdit> MakeRoutingEntryEdit(const CZinkoDoc& doc, CComp& comp) {
    return std::make_unique<TableEdit<CRoutingEntry>>(doc, comp, RoutingLayout());
}

std::unique_ptr<EntryTableEdit> MakeSensorEntryEdit(const CZinkoDoc& doc, CComp& comp) {
    return std::make_unique<TableEdit<CSensorEntry>>(doc, comp, SensorLayout());
}

std::unique_ptr<EntryTableEdit> MakeTargetEntryEdit(const CZinkoDoc& doc, CComp& comp) {
    return std::make_unique<TableEdit<CTargetEntry>>(doc, comp, TargetLayout());
}
