#pragma once
// "Datenpunktliste erstellen" of the device menu: the data-point list command with its questions
// asked in the program's dialogs (the file choice and "Einstellungen DP-Liste").

#include <filesystem>
#include <functional>
#include <string>

#include "comm/DatapointListCommand.h"

class CComp;
class CZinkoDoc;
class QWidget;
class Ui;

class QtDatapointListDialogs final : public DatapointListDialogs {
public:
    // `ui` shows the settings window's messages.
    QtDatapointListDialogs(Ui& ui, QWidget* parent);

    bool AskSaveFile(const std::string& defaultName, const std::string& extension,
                     const std::string& filter, std::filesystem::path& path) override;
    bool AskSettings(DatapointListSettings& settings) override;

    // The file to save under, offered with this name; empty when cancelled. A save dialog by
    // default, which gives a name typed without one the extension.
    std::function<std::filesystem::path(const std::string& offered, const std::string& filter,
                                        const std::string& extension)>
        chooseFile;

private:
    Ui& ui_;
    QWidget* parent_;
};

// The whole command for the component: what the device menu calls.
void CreateDatapointList(CZinkoDoc& doc, CComp& comp, QWidget* parent);
