/*
 * Turns a project into the texts of its overview: one row per device, one per connection, and the
 * tab-separated export built from both. The rows are computed afresh from the document on each
 * call and hold copies, so they do not follow later changes. Exporting takes two calls, one that
 * composes the UTF-8 text and one that converts and writes it. Reordering is the one operation
 * here that changes the document.
 */
#include "model/InstallationOverview.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>

#include "model/Comp.h"
#include "model/Level.h"
#include "model/Topology.h"
#include "model/ZinkoDoc.h"
#include "platform/Format.h"
#include "platform/TextCodec.h"

namespace {

// The order in which a sensor entry's slot functions are listed.
constexpr int kFunctionSlotOrder[] = {0, 1, 3, 2};

// A line break inside a remark would split its device over two lines of the export. CR and LF are
// replaced one by one, so a CR LF pair becomes two blanks.
std::string OnOneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    std::replace(text.begin(), text.end(), '\r', ' ');
    return text;
}

std::string EntryFunctionsText(const CComp& owner, const CSensorEntry& entry) {
    std::string text;
    for (int slot : kFunctionSlotOrder) {
        const std::string part = CZinkoDoc::DescribeFunction(owner, entry, slot);
        // The separator is added only between two non-empty parts, so an unused slot leaves no
        // blank line. Its two tabs place the next function under the function column of the
        // export.
        if (!text.empty() && !part.empty()) text += "\n\t\t";
        text += part;
    }
    return text;
}

// Numbers missing from the text stay 0, because sscanf stops at the first one it cannot read:
// "2.5" gives 2, 5, 0 and an empty text gives 0, 0, 0.
AreaPath ParseAreaIndex(const std::string& text) {
    AreaPath path{};
    std::sscanf(text.c_str(), "%d.%d.%d", &path[0], &path[1], &path[2]);
    return path;
}

}  // namespace

std::string AreaIndexText(const CComp& comp) {
    std::string text = FormatV("%d", comp.area1);
    // The first number is written even when it is 0, so a component with the numbers 0, 0, 0 shows
    // "0" and not an empty text.
    for (std::int32_t number : {comp.area2, comp.area3}) {
        if (number == 0) break;
        text += FormatV(".%d", number);
    }
    return text;
}

std::string AreaNameText(const CZinkoDoc& doc, const CComp& comp) {
    const CLevel* node = doc.rootLevel ? doc.rootLevel->FindCompLevel(&comp) : nullptr;
    // Depth 0 is the root, which stands for no area.
    if (!node || node->depth < 1) return {};
    // The node's caption without its number path: the name of its area.
    const CAreaMap* map = doc.AreaMapOfDepth(node->depth);
    // A key of 0 marks a node without a named area, such as the nodes EnsureAreaPath creates.
    const CArea* area =
        map && node->areaKey > 0 ? map->Lookup(static_cast<CAreaMap::Key>(node->areaKey)) : nullptr;
    return area ? area->name : std::string();
}

OverviewDeviceRow DescribeDeviceRow(const CZinkoDoc& doc, std::size_t index) {
    // at() throws std::out_of_range for an index beyond the array.
    const CComp& comp = *doc.comps.at(index);
    OverviewDeviceRow row;
    row.number = static_cast<int>(index) + 1;
    row.name = comp.GetName();
    row.type = comp.GetTypeName();
    row.settings = DescribeSettings(comp);
    row.serial = comp.id;
    row.version = comp.GetVersionText(false);
    row.areaIndex = AreaIndexText(comp);
    row.areaName = AreaNameText(doc, comp);
    row.remark = OnOneLine(comp.GetRemark());
    return row;
}

std::vector<OverviewConnectionRow> DescribeConnections(const CZinkoDoc& doc) {
    std::vector<OverviewConnectionRow> rows;
    for (const auto& owner : doc.comps) {
        if (!owner->HasSensorTable()) continue;
        // The entries lie with the receiving component, so the owner stands on the right of the
        // arrow.
        for (const auto& entry : owner->sensorEntries) {
            const CComp* sensor = doc.FindCompById(entry->Adress);
            if (!sensor) continue;
            const std::string sensorPart =
                sensor->GetName() +
                CZinkoDoc::DescribeChannel(sensor, static_cast<int>(entry->ChannelSensor));
            const std::string ownerPart =
                owner->GetName() +
                CZinkoDoc::DescribeChannel(owner.get(), static_cast<int>(entry->ChannelAktor));
            rows.push_back({sensorPart + " => " + ownerPart, EntryFunctionsText(*owner, *entry)});
        }
    }
    return rows;
}

// Comparing numbers puts "1.9" before "1.10", which a comparison of the characters would reverse.
int CompareAreaIndexTexts(const std::string& a, const std::string& b) {
    const AreaPath x = ParseAreaIndex(a);
    const AreaPath y = ParseAreaIndex(b);
    for (int level = 0; level < 3; ++level) {
        if (x[level] != y[level]) return x[level] < y[level] ? -1 : 1;
    }
    return 0;
}

OverviewStamp CurrentOverviewStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // std::tm counts months from 0 and years from 1900.
    return {local.tm_mday, local.tm_mon + 1, local.tm_year + 1900, local.tm_hour, local.tm_min};
}

std::string OverviewExportText(const CZinkoDoc& doc, const OverviewStamp& stamp, bool passwordSet) {
    std::string text =
        FormatV("Anlagenkonfiguration:%s\n\nerzeugt am: %02d.%02d.%04d um %02d:%02d\n\n",
                doc.title.c_str(), stamp.day, stamp.month, stamp.year, stamp.hour, stamp.minute);
    // The password itself stays out of every file the program writes besides the project.
    if (passwordSet) text += "Passwort: gesetzt\n\n";
    text += "Liste aller Geräte:\n\n";
    text +=
        "Nr.\tGerätename\tGerätetype\tBasiskonfiguration\tSeriennummer\tSW-Version\t"
        "Bereichsindex\tBereichsname\tAnmerkung\n";
    for (std::size_t i = 0; i < doc.comps.size(); ++i) {
        const OverviewDeviceRow r = DescribeDeviceRow(doc, i);
        // The nine values must keep the order of the column headings above.
        text += FormatV("%d\t%s\t%s\t%s\t%u\t%s\t%s\t%s\t%s\t\n", r.number, r.name.c_str(),
                        r.type.c_str(), r.settings.c_str(), r.serial, r.version.c_str(),
                        r.areaIndex.c_str(), r.areaName.c_str(), r.remark.c_str());
    }
    text += FormatV("\tGesamt: %d Geräte\n\n", static_cast<int>(doc.comps.size()));
    text += "Liste aller Funktionen und Einstellungen:\n\n";
    text += "\tVerbindung\tFunktion+Einstellung\n";
    for (const OverviewConnectionRow& row : DescribeConnections(doc))
        text += FormatV("\t%s\t%s\t\n", row.connection.c_str(), row.function.c_str());
    return text;
}

bool WriteOverviewExport(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << ToSingleByte(text);
    // Closing flushes the buffer, so a write error such as a full disk may show only now; the
    // state is therefore tested afterwards.
    out.close();
    return !out.fail();
}

bool ReorderComps(CZinkoDoc& doc, std::span<const int> order) {
    const std::size_t count = doc.comps.size();
    if (order.size() != count) return false;
    std::vector<bool> used(count, false);
    for (int index : order) {
        // With the length already equal, in-range indexes without a repeat prove that each
        // component is used once. The check ends before anything is moved, which keeps the
        // document intact on failure.
        if (index < 0 || static_cast<std::size_t>(index) >= count || used[index]) return false;
        used[static_cast<std::size_t>(index)] = true;
    }
    std::vector<std::unique_ptr<CComp>> reordered;
    reordered.reserve(count);
    // For components A, B, C the order 2, 0, 1 gives C, A, B. Until the assignment below, the old
    // array holds null pointers.
    for (int index : order)
        reordered.push_back(std::move(doc.comps[static_cast<std::size_t>(index)]));
    doc.comps = std::move(reordered);
    return true;
}
