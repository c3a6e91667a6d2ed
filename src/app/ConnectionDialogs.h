#pragma once
// The two dialogs of the plan's connections: "Verbindung auswählen", which lets the user pick one
// of several lines under the mouse, and the "Verbindungs-Assistent", which picks for one sensor
// channel any number of actuators of the project at once.

#include <memory>
#include <vector>

#include "ui/Dialog.h"

class CComp;
class CConnection;
class CLevel;
class CZinkoDoc;
class QTreeWidgetItem;

class CSelectConnectionDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 235;
    static constexpr int kComboConnections = 1573;
    static constexpr int kPrompt = 2115;

    explicit CSelectConnectionDlg(QWidget* parent = nullptr);

    // Filled by the caller; the references stay the caller's. OK and Abbrechen empty the list.
    std::vector<CConnection*> connections;
    // 0: the references are connections; 1: other lines (route segments), shown without
    // channels.
    int linesFlag = 0;
    // After OK: the index of the chosen reference.
    int selected = 0;

    // The combo box's text for a reference.
    static std::string EntryText(const CConnection& connection, bool lines);

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
};

class CConnectionAssistantDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 2125;
    static constexpr int kSensorText = 2837;
    static constexpr int kComboKind = 2840;
    static constexpr int kTreeActuators = 2843;
    static constexpr int kCheckAreaIndices = 3008;
    static constexpr int kCheckConfigure = 3011;
    static constexpr int kTreeAreas = 3012;

    explicit CConnectionAssistantDlg(QWidget* parent = nullptr);
    ~CConnectionAssistantDlg() override;

    // Set by the caller before the dialog runs.
    CZinkoDoc* doc = nullptr;
    CComp* sensor = nullptr;
    int sensorChannel = -1;
    // After OK: the chosen actuators in the order of the tree, and "Geräte gleich
    // mitkonfigurieren".
    std::vector<CComp*> result;
    bool configureDevices = false;

    // What the sensor channel allows (set when the dialog opens).
    bool AnalogOnly() const { return analogOnly_; }
    bool IsShadingGroup() const { return shadingGroup_; }
    bool IsTimeSwitchOrOutput() const { return timeSwitchOrOutput_; }

protected:
    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;
    void OnOK() override;

private:
    void ClassifySensor();
    void FillKinds();
    void FillAreaTree();
    void RecaptionAreas();
    void FillActuators();
    std::vector<CComp*> Candidates() const;
    // Check box clicks: the item's new state spreads down, the headings and "Alle" follow.
    void ItemClicked(QTreeWidgetItem* item);
    void FollowChecks();

    bool analogOnly_ = false;
    bool shadingGroup_ = false;
    bool timeSwitchOrOutput_ = false;
    std::unique_ptr<CLevel> areaTree_;  // the dialog's own copy of the project's area tree
    bool spreading_ = false;
};
