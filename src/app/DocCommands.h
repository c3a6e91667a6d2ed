#pragma once
// The document's side of the main menu: the plan's edit modes, the view filters, the decorations,
// the options, saving, the gateway and password commands, and the states of all of them.

#include <filesystem>
#include <functional>
#include <memory>

#include "app/CommandStates.h"
#include "model/DocServices.h"
#include "model/TransferDialogs.h"
#include "ui/Commands.h"

class CMainFrame;
class CZinkoDoc;
class CZinkoView;
class QtDeviceTransferUi;
class Ui;
struct ProgramServices;
struct ProgramState;

// What the program running under `services` knows of itself and the project for the command
// states.
CommandContext CurrentCommandContext(const ProgramServices& services, const CZinkoDoc* doc);

// A refresh of many command states at once (the menus, the toolbar, the panes): while one lives,
// CurrentCommandContext walks the project's components once instead of once per command. Nothing
// a state handler does changes the components; the program's own flags (modes, transfers, the
// gateway, the history) are still read at every call.
class CommandStateRefresh {
public:
    explicit CommandStateRefresh(ProgramState& state);
    ~CommandStateRefresh();
    CommandStateRefresh(const CommandStateRefresh&) = delete;
    CommandStateRefresh& operator=(const CommandStateRefresh&) = delete;

private:
    ProgramState& state_;
};

class CDocCommands : public CommandTarget, public TransferDialogs {
public:
    CDocCommands(CZinkoDoc& doc, CMainFrame& frame);
    ~CDocCommands() override;

    // --- TransferDialogs ---
    bool AskReadInSettings(ReadInRequest& request) override;
    bool RenameDevice(CComp& comp, CZinkoDoc& doc) override;
    void ShowUncheckedConnections() override;

    // --- edit modes ---
    void ToggleConnectionMode();
    void SetSelectionMode(bool on);
    void SetGroupFrameMode(bool on);
    void SetManualRoutingMode(bool on);
    void SetZoom50(bool on);
    void DeleteGroupFrame(int index);
    // --- view filters ---
    void SetViewFilter(int filter);
    void ToggleRouterDisplay();
    // --- decorations ---
    void InsertPicture();
    void InsertNote();
    // --- options ---
    void RunOptions();
    // Gives the components serial numbers of sample case n and asks for them to be loaded.
    void CreateSampleCase(int n);
    // --- files ---
    bool SaveAs();
    // Told the path of every project saved under a name (the recent files take it).
    std::function<void(const std::filesystem::path&)> onSaved;

private:
    void RegisterModeCommands();
    void RegisterViewCommands();
    void RegisterProjectCommands();
    void RegisterTransferCommands();
    // DeviceTransferCommands.cpp: replacement, transfer, import and the device list.
    void RegisterDeviceTransferCommands();
    void RegisterDiagnosisCommands();
    void RunRadioTestValues();
    void RegisterStates();
    void RefreshIcons(bool keepRouters);
    void UpdateAllViews();
    void ClearDrawingModes();

    CZinkoDoc& doc_;
    CMainFrame& frame_;
    std::unique_ptr<QtDeviceTransferUi> transferUi_;
};

// The project's dialogs as the document's opening, saving and password commands ask them.
class QtProjectDialogs final : public ProjectDialogs {
public:
    // `ui` shows the dialogs' messages.
    QtProjectDialogs(Ui& ui, CMainFrame* frame) : ui_(ui), frame_(frame) {}
    bool AskFoundDevicePassword(FoundDevicePasswordRequest& request) override;
    bool AskProjectPassword(const std::string& prompt, std::string& password) override;
    bool AskSavePath(std::filesystem::path& path) override;
    void ForgetComp(const CComp& comp) override;

private:
    Ui& ui_;
    CMainFrame* frame_;
};
