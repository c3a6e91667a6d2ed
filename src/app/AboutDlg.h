#pragma once
// "Info über VYR": the program's icon and picture, its version and two links to the maker.

#include "ui/Dialog.h"

class Ui;

class CAboutDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 100;
    static constexpr int kVersionText = 1000;
    static constexpr int kLink1 = 46101;  // the links' numbers name their address strings
    static constexpr int kLink2 = 46102;

    // `ui` beeps when a link does not open.
    explicit CAboutDlg(Ui& ui, QWidget* parent = nullptr);

protected:
    void DoDataExchange(DataExchange& dx) override;

private:
    std::string version_;
};
