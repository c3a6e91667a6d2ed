#pragma once
// "Raum 1" .. "Raum 6": one room of the Divo-Zovavez: its name, the set points for heating and
// cooling, the switch-on optimisation with the room's inertia, the offset of the measured
// temperature, where the room temperature comes from, display and local-key options and the
// room's week programme. It shows which devices are connected to the room's data points and only
// the groups that those connections call for.
//
// Set points are edited in °C and stored in tenths, truncated toward zero. Heating must stay at
// least 0.5 °C below cooling while both are connected; the page cannot be left (nor the sheet
// applied) otherwise. The programme is a working copy stored in OnOK.

#include <array>
#include <string>
#include <vector>

#include "rmpages/RmPage.h"
#include "roommanager/Zeitprogramm.h"

class CRMRaum;
class QComboBox;
class QGridLayout;
class QLineEdit;

class CPropPageRMRaum : public RmPage {
    Q_OBJECT
public:
    static constexpr int kResource = 106;
    // Controls; a label is its control's number + kLabel, a unit + kUnit.
    static constexpr int kLabel = 100;
    static constexpr int kUnit = 200;
    static constexpr int kName = 1001;
    static constexpr int kOptimise = 1002;
    static constexpr int kHeatingActuator = 1003;
    static constexpr int kExternalActual = 1004;
    static constexpr int kExternalSetPoint = 1005;
    static constexpr int kLocalKeys = 1006;
    static constexpr int kHeatingValve = 1007;
    static constexpr int kInertia = 1008;
    // Comfort, Standby, Night, frost protection heating; then the same four for cooling.
    static constexpr std::array<int, 8> kSetPointEdits = {1010, 1011, 1012, 1013,
                                                          1014, 1015, 1016, 1017};
    static constexpr int kOffset = 1018;
    static constexpr int kTimeProgramme = 1019;
    static constexpr int kRoomTemperatureText = 1020;
    static constexpr int kRoomTemperatureCombo = 1021;
    static constexpr int kOutsideText = 1022;
    static constexpr int kHeatingDemandText = 1023;
    static constexpr int kCoolingDemandText = 1024;
    static constexpr int kValvesText = 1025;
    static constexpr int kHeatingSumText = 1026;
    static constexpr int kCoolingSumText = 1027;
    static constexpr int kWindowContactsText = 1028;
    static constexpr int kHumidityText = 1029;
    static constexpr int kSetPointGroup = 1030;
    static constexpr int kInertiaGroup = 1031;
    static constexpr int kHeatingCaption = 1032;
    static constexpr int kCoolingCaption = 1033;

    // The "Raumtemperatur:" entry of the room's own (internal) sensor.
    static constexpr int kInternalSensor = -1;

    explicit CPropPageRMRaum(const DevicePageRequest& request);

    bool OnCommand(int id) override;
    bool OnKillActive() override;
    void OnOK() override;
    // Every room builds the same controls; only their filling tells the rooms apart.
    bool BuildsLike(const PropertyPage& other) const override;

    const CZeitprogramm& Programme() const { return programme_; }

    void LoadRoom(int index);
    void StoreRoom(int index);
    void UpdateControls(int index);
    // Heating at least 0.5 °C below cooling while both are connected; else the message and the
    // focus on the offending heating edit.
    bool CheckSetPoints();
    std::string DescribeSource(int dataPoint) const;
    std::string ListReceivers(int dataPoint) const;
    static void FillInertiaCombo(QComboBox* combo, int value);
    void FillTemperatureSourceCombo();
    void OnTimeProgram();

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;

private:
    static constexpr int kSetPoints = static_cast<int>(kSetPointEdits.size());

    CRMRaum& Room() const;
    int Point(int first, int perRoom = 1) const { return first + perRoom * Index(); }
    bool StrictlyInUse(int dataPoint) const;
    bool UsesInternalSensor() const;
    void BuildSetPoints(QGridLayout* grid);
    void BuildConnections(QGridLayout* grid);
    void BuildOptions(QGridLayout* grid);
    QLineEdit* AddTextRow(QGridLayout* grid, int row, int labelId, int id);
    void ShowRow(int id, bool show);
    void SetText(int id, const std::string& text);
    void FillConnectionTexts();
    void Changed();

    QComboBox* inertia_ = nullptr;
    QComboBox* source_ = nullptr;
    QString name_;
    std::array<double, kSetPoints> setPoints_{};
    double offset_ = 0;
    int optimise_ = 0;
    int heatingActuator_ = 0;
    int externalActual_ = 0;
    int externalSetPoint_ = 0;
    int showPage_ = 0;
    int localKeys_ = 0;
    int heatingValve_ = 0;
    bool windowContact_ = false;
    CZeitprogramm programme_;
    // The other rooms' programmes offered for the take-over, named after their rooms.
    std::vector<CZeitprogramm> sources_;
};
