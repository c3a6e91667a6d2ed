#pragma once
// "Datenpunkt": the data points of one component that are in use, with their direction and
// partner, and a field for the number to use. The connect operation asks for a number with it;
// the settings of the Zevi Vavadur, the communication interface, the Redir Irorodavev and the
// Ethernet CI show it read-only.
//
// The caller sets the options before DoModal; after OK `dataPoint` holds the number.

#include <array>
#include <string>
#include <vector>

#include "ui/Dialog.h"

class CComp;
class CZinkoDoc;

// One row of the list: data point, "=>" (it sends there), "<=" (it receives), "<=>" (both), and
// the partner.
struct DataPointRow {
    std::string dataPoint;
    std::string direction;
    std::string partner;
};

// The rows of the component's data points; marks every data point in use (0..254) in `used`.
std::vector<DataPointRow> DataPointRows(const CComp& comp, const CZinkoDoc& doc,
                                        std::array<bool, 255>& used);

class CChooseDatapointDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 227;
    static constexpr int kList = 1000;
    static constexpr int kEditDataPoint = 1001;

    CChooseDatapointDlg(const CComp& comp, const CZinkoDoc& doc, QWidget* parent = nullptr);

    int dataPoint = 1;
    bool readOnly = false;
    bool reserveZero = true;
    bool checkSensorTable = false;
    bool checkUsedFlags = false;

    const std::array<bool, 255>& Used() const { return used_; }

protected:
    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;
    void OnOK() override;

private:
    bool IsTaken(int number) const;

    const CComp& comp_;
    const CZinkoDoc& doc_;
    std::array<bool, 255> used_{};
};
