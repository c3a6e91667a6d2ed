#pragma once
// "Testbetrieb": the test-operation settings of one component. OK stores them in the component
// and starts its test operation; the document's test step does the sending.

#include <cstdint>

#include "ui/Dialog.h"

class CComp;

class CTestOperationDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 138;
    static constexpr int kComboMessage1 = 1000;
    static constexpr int kEditValue1 = 1001;
    static constexpr int kComboMessage2 = 1002;
    static constexpr int kEditValue2 = 1003;
    static constexpr int kEditInterval = 1004;
    static constexpr int kRadioCyclic = 1005;  // then "Verlängert senden", "Dauersenden"
    static constexpr int kRadioExtended = 1006;
    static constexpr int kRadioContinuous = 1007;
    static constexpr int kEditRepetitions = 1008;
    static constexpr int kEditTimeout = 1009;

    // The message types of the two combos, by index; a type outside them shows as "keine".
    static constexpr int kMessageTypes[] = {80, 81, 90, 97, 98, 0};
    static int MessageIndex(int type);

    explicit CTestOperationDlg(CComp& comp, QWidget* parent = nullptr);

    int message1 = 0;  // combo indices
    int message2 = 5;
    std::int32_t value1 = 50;
    std::int32_t value2 = 100;
    std::uint32_t interval = 1000;
    int mode = 0;  // 0 "Zyklisch senden", 1 "Verlängert senden", 2 "Dauersenden"
    std::int32_t repetitions = 0;
    std::int32_t timeout = 200;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;
    void OnOK() override;

private:
    void ApplyEnableRules();

    CComp& comp_;
};
