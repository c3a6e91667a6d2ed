#pragma once
// "Betriebsart umschalten": the operating mode and heating/cooling mode that all rooms of the
// Divo-Zovavez take when its switch-over source (a sensor on data point 11 or one of its own
// sensor buttons) goes to off or on, and which rooms the Home-Manager sets (data points 90+).

#include <vector>

#include <QString>

#include "rmpages/RmPage.h"

class QComboBox;

class CPropPageRMBetart : public RmPage {
    Q_OBJECT
public:
    static constexpr int kResource = 256;
    static constexpr int kOffMode = 1965;
    static constexpr int kOffModes = 1969;
    static constexpr int kOnMode = 2000;
    static constexpr int kOnModes = 2011;
    static constexpr int kHomeManagerText = 2072;
    static constexpr int kSourceText = 1962;
    static constexpr int kSmsControl = 2540;

    explicit CPropPageRMBetart(const DevicePageRequest& request);

    void OnOK() override;

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;

private:
    QComboBox* AddCombo(int id);
    bool HasSwitchOver() const;
    QString SourceText() const;
    QString HomeManagerText() const;
    bool HomeManagerInUse() const;

    QComboBox* offMode_ = nullptr;
    QComboBox* offModes_ = nullptr;
    QComboBox* onMode_ = nullptr;
    QComboBox* onModes_ = nullptr;
    // What belongs to the switch-over and shows only with it.
    std::vector<QWidget*> switchOverControls_;
    std::vector<QWidget*> homeManagerControls_;

    QString sourceText_;
    QString homeManagerText_;
    int smsControl_ = 0;
};
