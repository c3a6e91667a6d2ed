#pragma once
// "Sicherheit": the Divo-Zovavez's ten security inputs (data points 170..179) and the window
// contacts of three rooms that act as further security inputs: per row the texts of the two
// states, which state raises the alarm, delayed arming, the expected cyclic reception and the
// zone; and the arming delay on leaving and entering.
//
// Rows of unconnected inputs are hidden and left as they are. A room is watched by one
// window-contact row at most. The box "Zeige diese Seite auf dem Divo-Zovavez" lives in the
// general security record here, not in the page-visibility word.

#include <array>

#include <QString>

#include "rmpages/RmPage.h"

class QComboBox;
class QGridLayout;

class CPropPageRMSicherheit : public RmPage {
    Q_OBJECT
public:
    // Zones 1..3; a zone outside them leaves the combo without a selection (the stored one is kept).
    static void FillZoneCombo(QComboBox* combo, int zone);
    static constexpr int kResource = 1918;
    static constexpr int kInputs = 10;
    static constexpr int kWindowRows = 3;
    struct InputIds {
        int name, onText, offText, alarmState, delayed, minutes, zone, sensor;
    };
    static constexpr std::array<InputIds, kInputs> kInputRows = {{
        {1825, 2359, 1849, 2330, 2328, 2324, 2327, 2371},
        {1839, 1857, 1872, 2174, 2183, 1915, 2170, 2372},
        {1850, 2361, 1982, 2176, 2192, 2325, 2172, 2373},
        {1862, 2005, 2015, 2314, 2197, 1922, 2258, 2374},
        {1875, 2023, 2031, 2316, 2211, 2326, 2266, 2375},
        {1887, 2039, 2046, 2318, 2215, 1927, 2280, 2376},
        {1897, 2052, 2058, 2319, 2233, 1931, 2285, 1950},
        {1904, 2064, 2068, 2320, 2241, 1935, 2296, 1956},
        {1911, 2073, 2078, 2321, 2249, 1939, 2298, 2116},
        {1924, 2083, 2088, 2322, 2270, 1944, 2300, 2120},
    }};
    struct WindowIds {
        int room, closedText, openText, alarmState, delayed, minutes, zone;
    };
    static constexpr std::array<WindowIds, kWindowRows> kWindowRowIds = {{
        {2308, 2092, 2095, 2323, 2275, 1953, 2302},
        {2310, 2098, 2103, 2332, 2290, 1960, 2304},
        {2312, 2108, 2112, 2334, 2294, 1967, 2306},
    }};
    static constexpr int kArmingDelay = 1947;
    // Bit 0 of the general security record's flags word.
    static constexpr std::int32_t kShowPageFlag = 1;
    static constexpr int kMaxMinutes = 240;
    // The alarm-state combos' third entry: no state raises the alarm.
    static constexpr int kNoAlarm = 2;

    explicit CPropPageRMSicherheit(const DevicePageRequest& request);

    void OnOK() override;

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;

private:
    struct Texts {
        QString on, off;  // a window contact: closed, open
        int delayed = 0;
        int minutes = 0;
    };

    QComboBox* Combo(int id) const;
    void BuildInputRow(QGridLayout* grid, int row, int i);
    void BuildWindowRow(QGridLayout* grid, int row, int w);
    void LoadInputs();
    void LoadWindowContacts();
    // "Zone 1", "Zone 2", "Zone 1+2"; nothing selected for another value.
    // The second text (0), the first text (1), "-------------" (2).
    void FillAlarmStateCombo(QComboBox* combo, const QString& first, const QString& second,
                             int state);
    // "Keine" and the rooms with a window contact in use that no other row watches.
    void FillRoomCombo(QComboBox* combo, int room, int row);
    // The room each window-contact row watches now.
    int ChosenRoom(int w) const;
    void OnInputTextEdited(int i);
    void OnWindowTextEdited(int w);
    void OnRoomChosen(int w);
    void InputChanged(int i);
    void WindowChanged(int w);
    void UpdateControls();

    std::array<QString, kInputs> names_;
    std::array<QString, kInputs> sensors_;
    std::array<Texts, kInputs> inputs_{};
    std::array<Texts, kWindowRows> windows_{};
    // The rooms the window-contact rows watched when the page was filled.
    std::array<int, kWindowRows> storedRooms_{};
    std::array<bool, kInputs> connected_{};
    int armingDelay_ = 0;
    int showPage_ = 0;
};
