#pragma once
// "Übersicht Energy": the three lines of the Divo-Zovavez's energy overview. Each line shows, or
// from version 37 adds up, up to five energy values of the inputs under a period and a name; a
// line holds either energy values or costs, never both, and a cost line has no graph page.
// Source items carry the input's index in the low byte and the value's kind in the high byte.

#include <array>
#include <cstdint>

#include <QString>

#include "rmpages/RmPage.h"

class QComboBox;

class CPropPageRMEnergieAllg : public RmPage {
    Q_OBJECT
public:
    static constexpr int kResource = 1954;
    static constexpr int kLines = 3;
    static constexpr int kSourcesPerLine = 5;
    // Controls.
    static constexpr int kInfo = 2740;      // below version 37
    static constexpr int kInfoSums = 2741;  // from version 37
    static constexpr int kNameLabel = 2742;
    static constexpr int kGraphLabel = 2743;
    static constexpr int kShowOverview = 2744;
    static constexpr std::array<int, kLines> kLineName = {2745, 2746, 2747};
    // Source s (0..4) of line n (0..2) is kFirstSource + 5 * n + s; source 0 is the line's
    // first combo, under "Energiedaten:".
    static constexpr int kFirstSource = 2750;
    static constexpr std::array<int, kLines> kPeriod = {2770, 2771, 2772};
    static constexpr std::array<int, kLines> kTrend = {2773, 2774, 2775};
    static constexpr std::array<int, kLines> kGraph = {2776, 2777, 2778};

    // Source items.
    static constexpr int kNoSource = 153;
    static constexpr int kOldEnergyKind = 0;
    static constexpr int kEnergyKind = 3;
    static constexpr int kCostKind = 48;

    explicit CPropPageRMEnergieAllg(const DevicePageRequest& request);

    static constexpr int SourceId(int line, int source) {
        return kFirstSource + kSourcesPerLine * line + source;
    }

    bool OnSetActive() override;
    void OnOK() override;

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;

private:
    QComboBox* Source(int line, int source) const;
    void AdjustSourcesToContents();
    // What the line's other sources hold: an energy value, a cost value.
    struct LineContent {
        bool energy = false;
        bool cost = false;
    };
    LineContent OtherSources(int line, int source) const;
    LineContent Content(int line) const;
    bool LineUsed(int line) const;
    // The user chose a source of the line.
    bool SourceTouched(int line) const;
    // The stored source as the combos' item data.
    int StoredSource(int line, int source) const;

    // `keepStored`: a code the list lacks is shown as its number and kept.
    void FillSource(int line, int source, int data, bool keepStored);
    void FillSources();
    void FillPeriod(int line, std::int32_t period);
    void Refresh();
    void ShowForVersion();
    void UpdateLineEnabling();

    std::array<std::array<QComboBox*, kSourcesPerLine>, kLines> sources_{};
    std::array<QComboBox*, kLines> periods_{};

    std::array<QString, kLines> names_;
    std::array<int, kLines> trend_{};
    std::array<int, kLines> graph_{};
    int showOverview_ = 0;
};
