#pragma once
// "Empfangsqualität" of one device: its neighbour table with the reception values it measured,
// which the user overwrites row by row or all at once with a level or a typed value. Values are
// written into the component at once, while the dialog is open; the caller mirrors them into the
// other direction afterwards when asked to.

#include <vector>

#include "routing/LinkQuality.h"
#include "ui/Dialog.h"

class CComp;
class CZinkoDoc;
class QLayout;
class QTreeWidget;

class CLinkQualityDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 150;
    static constexpr int kList = 1002;
    static constexpr int kEditValue = 1637;
    static constexpr int kCheckReverse = 1758;
    static constexpr int kGroupSelected = 1760;
    static constexpr int kSelectedGood = 1143;
    static constexpr int kSelectedMedium = 1147;
    static constexpr int kSelectedBad = 1153;
    static constexpr int kSelectedUnreachable = 1131;
    static constexpr int kSelectedManual = 1174;
    static constexpr int kGroupAll = 2283;
    static constexpr int kAllGood = 1161;
    static constexpr int kAllMedium = 1165;
    static constexpr int kAllBad = 1170;
    static constexpr int kAllUnreachable = 1156;

    explicit CLinkQualityDlg(QWidget* parent = nullptr);

    // Set by the caller before the dialog runs.
    CZinkoDoc* doc = nullptr;
    CComp* comp = nullptr;
    // While the plan is in selection mode: its selection; only neighbours in it are listed.
    const std::vector<CComp*>* selection = nullptr;

    // The typed value ("manuell"), and "Alle Werte auch für die Gegenrichtung eintragen" (read by
    // the caller after OK; Abbrechen clears it).
    int typedValue = 100;
    bool reverseDirection = true;

    bool OnCommand(int id) override;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;
    void OnCancel() override;

private:
    QLayout* MakeLevelGroups();
    void FillList();
    std::vector<int> SelectedEntries() const;
    // Writes the value into the selected rows' entries or into all, then lists them again.
    void WriteValue(std::int32_t value, bool all);

    QTreeWidget* list_ = nullptr;
    std::vector<int> rowEntries_;  // the neighbour entry each row shows
};
