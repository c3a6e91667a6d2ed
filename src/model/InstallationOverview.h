#pragma once
// The installation overview: every device with its properties and a summary of its settings, and
// every connection with its functions; the same rows fill the overview dialog and its text export.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

class CComp;
class CZinkoDoc;

// The summary of a component's settings shown in the column "Basiskonfiguration": a sentence or
// two by device type; empty for the types without settings of their own, "???" for unknown types.
std::string DescribeSettings(const CComp& comp);

// The first area number, followed by ".%d" for the second and third until the first that is 0.
std::string AreaIndexText(const CComp& comp);
// The name of the component's area; empty when it has none or its area carries no name.
std::string AreaNameText(const CZinkoDoc& doc, const CComp& comp);

// The nine texts of a device row, in column order; the remark on one line.
struct OverviewDeviceRow {
    int number = 0;  // position in the project, from 1
    std::string name;
    std::string type;
    std::string settings;
    std::uint32_t serial = 0;
    std::string version;
    std::string areaIndex;
    std::string areaName;
    std::string remark;
};
OverviewDeviceRow DescribeDeviceRow(const CZinkoDoc& doc, std::size_t index);

struct OverviewConnectionRow {
    std::string connection;  // "sensor => actuator"
    std::string function;    // the entry's slot functions, "\n\t\t" between them
};
// Every sensor entry whose sender is in the project, in project order and table order.
std::vector<OverviewConnectionRow> DescribeConnections(const CZinkoDoc& doc);

// Area indexes compare as three numbers "%d.%d.%d", level by level. <0, 0 or >0.
int CompareAreaIndexTexts(const std::string& a, const std::string& b);

// The local time the export names as its creation time.
struct OverviewStamp {
    int day = 0;
    int month = 0;
    int year = 0;
    int hour = 0;
    int minute = 0;
};
OverviewStamp CurrentOverviewStamp();

// The text of the export (UTF-8). A project password is never written, only that one is set.
std::string OverviewExportText(const CZinkoDoc& doc, const OverviewStamp& stamp, bool passwordSet);
// Writes the text in the single-byte code page of files, replacing the file; false when the file
// could not be created or written.
bool WriteOverviewExport(const std::filesystem::path& path, const std::string& text);

// Puts the components into the order of `order` (indexes into the current array, each once).
// False, changing nothing, when `order` is no such permutation.
bool ReorderComps(CZinkoDoc& doc, std::span<const int> order);
