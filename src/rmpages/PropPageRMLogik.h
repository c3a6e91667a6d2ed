#pragma once
// "Logikverknüpfungen": the Divo-Zovavez's logic links, one row each: "Freigeben" and a name,
// "Wenn" operand A, an operator and operand B, "Dann" a target and its action; for comparisons of
// analog values a hysteresis and a minimum time.
//
// "ODER" and "UND" combine switching states: their rows (and every row below version 37) are
// restricted, their operands are digital objects compared with a state. "GRÖßER ALS",
// "KLEINER ALS" and "GLEICH" compare the values of A and B, or A with a typed fixed value.
// Rows 4 and 5 exist from version 37; below it they are left as they are.

#include <array>

#include "rmpages/RmPage.h"
#include "roommanager/RMVar.h"

class QComboBox;
class QGridLayout;

class CPropPageRMLogik : public RmPage {
    Q_OBJECT
public:
    static constexpr int kResource = 269;
    static constexpr int kRows = 5;
    static constexpr int kShowPageBit = 8;
    // A row's controls: RowId(r, part).
    enum Part {
        kFrame,
        kRelease,
        kName,
        kIfLabel,
        kAKind,
        kAObject,
        kAValue,
        kOperator,
        kBKind,
        kBObject,
        kBValue,
        kValueEdit,
        kThenLabel,
        kTargetKind,
        kTargetObject,
        kAction,
        kHysteresisLabel,
        kHysteresis,
        kMinimumTimeLabel,
        kMinimumTime,
        kSeconds,
        kParts
    };
    static constexpr int RowId(int r, Part part) { return 1500 + 30 * r + part; }
    // The three references of a row.
    enum Operand { kA, kB, kTarget };

    explicit CPropPageRMLogik(const DevicePageRequest& request);

    // Its five rows of links make it the tallest page and one of the widest.
    bool LikelyLargest() const override { return true; }
    bool OnSetActive() override;
    void OnOK() override;

    // The row's selected operator is "ODER" or "UND" (the caller adds the version test).
    bool IsRestricted(int r) const;

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;

private:
    struct Row {
        QString name;
        int released = 0;
        // The fixed value as the device keeps it; the hysteresis in degrees or percent (stored in
        // tenths).
        float value = 0;
        double hysteresis = 0;
        int minimumTime = 0;
    };
    struct OperandParts {
        Part kind, object, value;
    };
    static OperandParts PartsOf(Operand operand);

    QComboBox* Combo(int r, Part part) const;
    int Rows() const;
    // The rows the user sees: all five from version 37, else three.
    int ShownRows() const;
    // Only switching objects: below version 37, or for "ODER" and "UND".
    bool Restricted(int r) const;
    // The object filler's flags of an operand, or of the target.
    int ObjectFlags(int r, Operand operand) const;
    // The value filler's flags: a state or a comparison for an operand, an action for the target.
    int ValueFlags(int r, Operand operand) const;
    int KindFlags(int r, Operand operand) const;
    CRMVar Selected(int r, Operand operand) const;
    void BuildRow(QGridLayout* grid, int r);
    void LoadRow(int r);
    void FillOperand(int r, Operand operand, const CRMVar& reference);
    // The user changed the operand's kind, object or value combo.
    bool OperandTouched(int r, Operand operand) const;
    void OnReleaseClicked(int r);
    void OnOperatorChanged(int r);
    void RefillOperand(int r, Operand operand);
    void NoteChoice(int r, Operand operand);
    void OnKindChanged(int r, Operand operand);
    void OnObjectChanged(int r, Operand operand);
    void NoteTimeSwitchChoice(Operand operand, int kind);
    void UpdateControls();
    void StoreRow(int r);
    void Changed(int r);

    std::array<Row, kRows> rows_{};
    // Per row and operand: the reference the user chose last, the stored one until then.
    std::array<std::array<CRMVar, 3>, kRows> chosen_{};
    // Per row: released when the window opened, or a first release's comparison is in.
    std::array<bool, kRows> firstReleaseDone_{};
    // Per row: the first release has shown its hint during this page's life.
    std::array<bool, kRows> releaseHintGiven_{};
    // Per row: what the operator showed before a first release put in its comparison (-1: none).
    std::array<int, kRows> operatorBeforeRelease_ = [] {
        std::array<int, kRows> none{};
        none.fill(-1);
        return none;
    }();
    bool timeSwitchNoticeGiven_ = false;
};
