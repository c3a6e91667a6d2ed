#pragma once
// "Beschattung": the Divo-Zovavez's shading groups, one row each: the name, the week programme,
// cyclic sending, the receivers, and the release condition that controls the shading further
// within the programme's time ranges: an object with the state it must have, or an analog value
// with a threshold, a direction, a hysteresis and a minimum time.
//
// Programmes are working copies stored in OnOK.

#include <array>

#include "rmpages/RmPage.h"
#include "roommanager/RMVar.h"
#include "roommanager/Zeitprogramm.h"

class QComboBox;
class QGridLayout;

class CPropPageRMJalo : public RmPage {
    Q_OBJECT
public:
    static constexpr int kResource = 250;
    static constexpr int kRows = 6;
    static constexpr int kShowPageBit = 5;
    // A row's controls: RowId(g, part).
    enum Part {
        kGroupBox,
        kName,
        kTimeProgramme,
        kReceivers,
        kCyclic,
        kReleaseLabel,
        kKind,
        kObject,
        kValueCombo,
        kValueEdit,
        kValueUnit,
        kDirection,
        kHysteresisLabel,
        kHysteresis,
        kHysteresisUnit,
        kMinimumTimeLabel,
        kMinimumTime,
        kSeconds,
        kParts
    };
    static constexpr int RowId(int g, Part part) { return 1100 + 20 * g + part; }
    static constexpr int kInfoThree = 1240;
    static constexpr int kInfoSix = 1241;
    static constexpr int kReleaseHint = 1242;

    explicit CPropPageRMJalo(const DevicePageRequest& request);

    bool OnCommand(int id) override;
    bool OnSetActive() override;
    void OnOK() override;

    const CZeitprogramm& Programme(int g) const { return programmes_[static_cast<size_t>(g)]; }

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;

private:
    struct Row {
        QString name;
        int cyclic = 0;
        float value = 0;  // the release threshold, as the device keeps it
        double hysteresis = 0;
        int minimumTime = 0;
    };

    QComboBox* Combo(int g, Part part) const;
    int Groups() const;
    // Flag 8 of the object filler below the version with analog releases.
    int ObjectFlags() const;
    CRMVar SelectedReference(int g) const;
    void BuildRow(QGridLayout* grid, int g);
    void LoadRow(int g);
    void FillStoredObject(int g);
    bool ShowsStoredObject(int g) const;
    void FillValueAndDirection(int g, bool asStored);
    // The release's kind, object, value and direction combos.
    std::array<QWidget*, 4> ReleaseCombos(int g) const;
    void StoreRelease(int g);
    void OnKindChanged(int g);
    void OnObjectChanged(int g);
    void UpdateUnitTexts();
    void UpdateControls();
    void OnTimeProgram(int g);
    void Changed(int g);

    std::array<Row, kRows> rows_{};
    std::array<CZeitprogramm, kRows> programmes_;
};
