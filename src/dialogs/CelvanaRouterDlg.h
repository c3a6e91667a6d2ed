#pragma once
// The Celvana router (type 69): which sensors it serves and where its output goes (shown only),
// and its three timing values. Its one accept button never loads: the router's parameters wait
// for the next "Änderungen laden".

#include <string>
#include <vector>

#include "dialogs/DeviceDialog.h"

// The lines of the router's list of assigned sensors, in the order of its sensor table; senders
// that are not in the project are left out.
std::vector<std::string> CelvanaRouterInputLines(const CComp& router, const CZinkoDoc& doc);
// "%s %s" of the component addressed by the router's first target entry; empty without one.
std::string CelvanaRouterOutputText(const CComp& router, const CZinkoDoc& doc);

class CCelvanaRouterDlg : public DeviceDialog {
    Q_OBJECT
public:
    static constexpr int kResource = 2123;

    enum ControlId {
        kInputs = 1001,
        kOutput,
        kDelayFactor,
        kTimeBase,
        kWhFactor,
        kLeadOnly,  // the group window's note that only the lead takes the values
    };

    explicit CCelvanaRouterDlg(QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;
    void WriteBack() override;

private:
    int delayFactor_ = 0;
    int timeBase_ = 0;
    int whFactor_ = 0;
};
