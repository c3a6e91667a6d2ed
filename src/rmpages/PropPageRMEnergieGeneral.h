#pragma once
// "Energy allgemein": the Divo-Zovavez's energy main page. It shows the power of one energy
// input (or the sum of all inputs that send power) at three positions and switches an output or
// flag while the power lies in one of four ranges.
//
// The ranges are five signed boundaries in W (positive consumed, negative produced); the edits
// show absolute values with a sign combo beside each. The data source decides the outer bounds:
// a consumer source runs from 0 to the maximum, a producer source from the negative maximum to
// 0, the sum of all inputs across both. A new source puts the inner boundaries back in order for
// its bounds. A typed upper value is checked when its edit loses the focus (or the page is left)
// and the previous value comes back when it breaks the order.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include <QString>

#include "rmpages/RmPage.h"
#include "roommanager/EnergyValues.h"

class CRMEnergieAllg;
class QComboBox;
class QGridLayout;
class QLineEdit;

class CPropPageRMEnergieGeneral : public RmPage {
    Q_OBJECT
public:
    static constexpr int kResource = 2100;
    // Controls.
    static constexpr int kName = 2795;
    static constexpr int kShowMainPage = 2796;
    static constexpr int kSource = 2797;
    static constexpr int kRangesActive = 2799;
    static constexpr int kPosition1 = 2800;
    static constexpr int kPosition2 = 2801;
    static constexpr int kPeriod = 2802;
    static constexpr int kPosition3 = 2803;
    // Per range 1..4: the sign and value of its lower and its upper end, and its output. The
    // lower value of range 1 and the upper value of range 4 are the texts "0" or "max.".
    static constexpr std::array<int, 4> kLowerSign = {2810, 2811, 2812, 2813};
    static constexpr std::array<int, 4> kLower = {2814, 2815, 2816, 2817};
    static constexpr std::array<int, 4> kUpperSign = {2820, 2821, 2822, 2823};
    static constexpr std::array<int, 4> kUpper = {2824, 2825, 2826, 2827};
    static constexpr std::array<int, 4> kOutput = {2830, 2831, 2832, 2833};

    // Item data of the source that adds up every listed input.
    static constexpr int kSumOfAll = 1024;
    static constexpr int kMeterInterfaceSource = 256;

    explicit CPropPageRMEnergieGeneral(const DevicePageRequest& request);

    bool OnSetActive() override;
    bool OnKillActive() override;
    void OnOK() override;

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateRangeRow(QGridLayout* grid, int range);
    QLineEdit* UpperEdit(int n) const;

    // --- sources and positions ---
    // The stored source and third position as item data.
    int StoredSource() const;
    int StoredPosition3() const;
    // Every combo the page fills from the stored settings.
    std::vector<QWidget*> FilledCombos() const;
    // `keepStored`: a code the list lacks is shown as its number and kept; else the first entry
    // stands in.
    void FillSources(int data, bool keepStored);
    energy::RangeMode SourceMode() const;
    bool MeterInterfaceSource() const;
    void FillPosition1(std::int32_t code, bool keepStored);
    void FillPosition2(std::int32_t code, bool keepStored);
    void FillPeriod(std::int32_t period, bool keepStored);
    void FillPosition3(int data, bool keepStored);
    void FillOutputs(int range, int data);
    void OnSourceChanged();

    // --- ranges ---
    void FillSignCombos();
    void SetRanges(std::int32_t b1, std::int32_t b2, std::int32_t b3);
    void ShowRanges();
    std::int32_t EditedBoundary(int n) const;
    std::optional<std::int32_t> ShownUpper(int n) const;
    void RefuseUpper(int n, const energy::RangeCheck& check);
    // The check of a typed upper value of range n (1..3); false when it was refused.
    bool CheckUpper(int n);
    bool CheckTypedUppers();
    void OnUpperSignChanged(int n);
    void UpdateEnabling();
    static bool KeepsUnlistedCode(const QComboBox* combo);
    bool RangesTouched() const;
    void StoreRanges(CRMEnergieAllg& g) const;

    QComboBox* source_ = nullptr;
    QComboBox* position1_ = nullptr;
    QComboBox* position2_ = nullptr;
    QComboBox* period_ = nullptr;
    QComboBox* position3_ = nullptr;
    std::array<QComboBox*, 4> lowerSign_{};
    std::array<QComboBox*, 4> upperSign_{};
    std::array<QComboBox*, 4> outputs_{};

    QString name_;
    QString lowerEnd_;
    QString upperEnd_;
    int showMainPage_ = 0;
    int rangesActive_ = 0;
    std::array<int, 3> lower_{};  // ranges 2..4
    std::array<int, 3> upper_{};  // ranges 1..3

    energy::RangeMode mode_ = energy::RangeMode::Consumer;
    energy::Boundaries b_{};
    // Upper values typed since their last check.
    std::array<bool, 3> typed_{};
};
