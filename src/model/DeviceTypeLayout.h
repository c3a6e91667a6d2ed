#pragma once
// Where a device keeps its blocks and tables in its memory, by type code and software version.
// Addresses and sizes are in bytes of device memory; the image builder and the loader use them.
//
// Each function is wrapped by the CComp member of the same name, which passes DeviceKind filled
// from the component.

namespace devicetypes {

// The values of a component that decide its memory layout.
struct DeviceKind {
    int type = 0;
    int swMajor = 0;   // 0 when unknown
    int swMinor = -1;  // -1 when unknown
    int targetSlots = 0;
    int roomManagerMajor = 0;  // 26, 67: the major software version kept by the configuration
};

int GetParameterBlockLength(const DeviceKind& kind);
int GetParameterBlockAddress(const DeviceKind& kind);

int GetTargetEntrySize();
int GetTargetCount(const DeviceKind& kind);
int GetTargetTableSize(const DeviceKind& kind);
int GetTargetTableAddress(const DeviceKind& kind);

int GetSensorEntrySize(const DeviceKind& kind);
int GetSensorCount(const DeviceKind& kind);
int GetSensorTableSize(const DeviceKind& kind);
int GetSensorTableAddress(const DeviceKind& kind);

int GetBlockAt280Length(const DeviceKind& kind);

// The extra parameter block; length 0 means the device has none (its address is then 0 too).
int GetExtraBlockLength(const DeviceKind& kind);
int GetExtraBlockAddress(const DeviceKind& kind);

// The routing table holds 15 entries in its short form (what the radio side may use); only the
// Ethernet interface from version 0.100 on has a larger full form.
int GetMaxRoutingEntries(const DeviceKind& kind, bool shortForm);

// Free routing entries beyond reserve. Mode 1 also keeps the entries without flag 8 within the
// short form; other modes count all entries against the full form. The result is negative when
// the table is over-full. CComp::GetFreeRoutingEntries (mode, reserve) passes the counts of its
// routing table.
int GetFreeRoutingEntries(const DeviceKind& kind, int mode, int reserve, int entries,
                          int entriesWithoutFlag8);

int GetRoutingTableAddress(const DeviceKind& kind);

}  // namespace devicetypes
