#pragma once
// The sheet of the multi-channel heating and cooling controllers (types 66 and 71): which
// devices feed their channel inputs, which receive their outputs, and their versions. The pages
// only show; they write nothing back.

#include <QString>

#include "ui/PropertySheet.h"

class CComp;
class CZinkoDoc;

// Six channel inputs, "Kanal n:" for n = first .. first + 5; channel n is data point n + 1.
class MchInputsPage : public PropertyPage {
    Q_OBJECT
public:
    static constexpr int kRows = 6;

protected:
    MchInputsPage(int resource, int firstChannel, const QString& caption, CComp& comp,
                  CZinkoDoc& doc);
    void CreateControls() override;

private:
    int firstChannel_;
    CComp& comp_;
    CZinkoDoc& doc_;
};

class CMCHPropPageInput1_6 : public MchInputsPage {
    Q_OBJECT
public:
    static constexpr int kResource = 2141;
    CMCHPropPageInput1_6(CComp& comp, CZinkoDoc& doc, const QString& caption = {});
};

// Only the 12-channel controller (type 71) has it.
class CMCHPropPageInput7_12 : public MchInputsPage {
    Q_OBJECT
public:
    static constexpr int kResource = 2143;
    CMCHPropPageInput7_12(CComp& comp, CZinkoDoc& doc, const QString& caption = {});
};

// The receivers of the sum demand and status outputs, the senders of the dew-point and
// change-over inputs, and the versions.
class CMCHPropPageGeneral : public PropertyPage {
    Q_OBJECT
public:
    static constexpr int kResource = 2145;
    // Data points of the controller.
    static constexpr int kSumDemand = 0;
    static constexpr int kErrorStatus = 1;
    static constexpr int kDewPointSensor = 14;
    static constexpr int kHeatingCoolingSwitch = 15;

    CMCHPropPageGeneral(CComp& comp, CZinkoDoc& doc, const QString& caption = {});

protected:
    void CreateControls() override;

private:
    CComp& comp_;
    CZinkoDoc& doc_;
};
