#pragma once
// The device loader: every transfer of device memory of a read-in or a load goes through it.

#include <cstdint>

class CComp;
class CZinkoDoc;

class CDeviceLoader {
public:
    explicit CDeviceLoader(CZinkoDoc& doc) : doc_(doc) {}

    // --- block plan ---
    bool LoadPendingBlocks(CComp& comp, bool quiet);
    bool ReadUnreadBlocks(CComp& comp, bool quiet);
    bool ReadDeviceBlock(CComp& comp, int bit);
    bool AcknowledgedType19Exchange(CComp& comp, int tries);

    // --- one device per idle turn ---
    // One step of a read-in or load: the number of devices served (0 or 1).
    int LoadNextDevice(bool firstTurn, bool mainsOnly, bool mainsLoadFirst, int value, int mode);
    bool LoadNextMainsDevice(bool firstTurn, bool loadFirst, bool quiet, int value, bool showHints);
    // Reads and loads one component; true when something was read or loaded.
    bool LoadComponent(CComp& comp, bool quiet, bool loadFirst);
    // 2 nothing pending, 0 failure, 1 success.
    int LoadComponentBlocks(CComp& comp, bool quiet);
    // 2 everything read, 0 failure, 1 success.
    int ReadComponent(CComp& comp, bool quiet);
    void SendType19ToMainsDevices(bool markAnyway);

private:
    bool LoadNextBatteryDevice(int value, int mode);
    bool ServeBatteryDevice(CComp& comp, int value);
    bool RefreshEthernetInterface(CComp& comp, bool quiet, bool& loadOnly);
    void NoteFailure(CComp& comp, bool quiet);

    CZinkoDoc& doc_;
};
