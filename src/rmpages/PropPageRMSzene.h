#pragma once
// "Szenen": the Divo-Zovavez's five scenes. A scene has a name, a box that releases it, one start
// condition ("Freigabe:", an object and the value that starts the scene, or "Start nur aus
// Menü") and up to six actions, each an object and the value it is given, listed as
// "target -> value".
//
// The actions are edited on a working copy per scene that OnOK stores with the rest. Devices
// before version 37 have two scenes on their display; the other three stay hidden and are kept
// as they were loaded.

#include <array>

#include "rmpages/RmPage.h"
#include "roommanager/RMVar.h"

class CRMSzene;
class QComboBox;
class QGroupBox;
class QListWidget;

class CPropPageRMSzene : public RmPage {
    Q_OBJECT
public:
    static constexpr int kResource = 271;
    static constexpr int kScenes = 5;
    static constexpr int kActions = 6;
    static constexpr int kShowPageBit = 7;

    // A scene's controls: SceneId(s, part) with s from 0.
    enum Part {
        kEnable,
        kName,
        kStartKind,
        kStartObject,
        kStartValue,
        kActionKind,
        kActionObject,
        kActionValue,
        kActionList,
        kAddAction,
        kRemoveAction,
        kFrame,
        kStartLabel,
        kActionLabel,
        kParts
    };
    static constexpr int SceneId(int s, Part part) {
        return kIds[static_cast<std::size_t>(part)][static_cast<std::size_t>(s)];
    }

    explicit CPropPageRMSzene(const DevicePageRequest& request);

    bool OnCommand(int id) override;
    void OnOK() override;

    // The working copy of a scene's actions.
    const std::array<CRMVar, kActions>& Actions(int s) const {
        return scenes_[static_cast<std::size_t>(s)].actions;
    }

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;

private:
    struct Scene {
        QString name;
        int enabled = 0;
        std::array<CRMVar, kActions> actions{};
        int count = 0;
    };

    // The frames and labels of scenes 1 and 2 have no number (0).
    static constexpr std::array<std::array<int, kScenes>, kParts> kIds = {{
        {2175, 2177, 2292, 2181, 2184},
        {1825, 1839, 1850, 1862, 1875},
        {2206, 2216, 2218, 2220, 2234},
        {2209, 2221, 2223, 2225, 2242},
        {2213, 2226, 2228, 2232, 2250},
        {2179, 2194, 2329, 2199, 2204},
        {2185, 2235, 2331, 2239, 2259},
        {2188, 2243, 2333, 2247, 2261},
        {2200, 2251, 2253, 2257, 2265},
        {1688, 1696, 1698, 1700, 1702},
        {1692, 1703, 1705, 1707, 1709},
        {0, 0, 2846, 2850, 2854},
        {0, 0, 2879, 2870, 2858},
        {0, 0, 2874, 2866, 2862},
    }};

    QComboBox* Combo(int s, Part part) const;
    QListWidget* List(int s) const;
    // Scenes 3 to 5 exist on the device from version 37 on.
    int ShownScenes() const;
    CRMSzene* Model(int s) const;
    QGroupBox* BuildScene(int s);
    void AdjustCombosToContents();
    void LoadScene(int s);
    void FillActionList(int s);
    void FillStartValues(int s);
    void UpdateControls();
    void NoteTimeSwitchChoice(int kind);

    void Changed(int s);
    void OnStartKindChanged(int s);
    void OnStartObjectChanged(int s);
    void OnActionKindChanged(int s);
    void OnActionObjectChanged(int s);
    void OnEnableClicked(int s);
    void OnAddAction(int s);
    void OnRemoveAction(int s);
    void StoreScene(int s);
    void MarkTimeSwitchUsed(const CRMVar& start);

    std::array<Scene, kScenes> scenes_{};
    bool timeSwitchNoticePending_ = true;
};
