#pragma once
// The main window: the menu built from the menu table (swapped for a one-item menu while a
// read-in or a load runs), the toolbar in two sizes, the status bar of five panes with its idle
// prompt, the hidden area-tree bar at the left and the plan view in the middle.

#include <functional>
#include <map>
#include <vector>

#include <QMainWindow>

#include "ui/Commands.h"

class AreaDialogBar;
class CZinkoView;
class QAction;
class QDockWidget;
class QLabel;
class QMenu;
class QToolBar;
class QTreeWidget;
struct MenuItem;
struct ProgramServices;

class CMainFrame : public QMainWindow, public CommandTarget {
    Q_OBJECT
public:
    static constexpr int kAreaBarId = 339;

    CMainFrame(ProgramServices& services, CommandRouter& router, QWidget* parent = nullptr);
    ~CMainFrame() override;

    // The size the window opens at where the screen leaves it this room (its frame not counted).
    static QSize OpeningSize(const QSize& room);

    CZinkoView* View() const { return view_; }
    // The set the program runs under.
    ProgramServices& Services() const { return services_; }
    // Typing under way, in a note or a device's name on the plan, is taken as it stands: before
    // the history moves, the project is saved or asked about.
    // False when a name typed on the plan was refused: its edit stays open with the typed text,
    // for the user to shorten.
    bool EndEditsUnderWay();
    CommandRouter& Router() const { return router_; }

    // The full menu (true) or the one-item blank menu (false).
    void ShowFullMenu(bool full);
    bool IsFullMenuShown() const { return fullMenuShown_; }
    // The menu bar's popups as they are now (the blank menu has none).
    std::vector<QMenu*> ShownMenus() const;
    QMenu* Popup(const QString& title) const;

    // The status bar's prompt when no command prompt is shown.
    void SetIdlePrompt(int stringId);
    QString IdlePrompt() const;
    QString PasswordPaneText() const;
    // The status bar's line about a gateway lost on `port` while nothing ran, and the whole text
    // as its tool tip; an empty port hides it. It stands beside the command prompts, which never
    // cover it, and stays whole beside the other panes at any window width: where the port's full
    // name leaves no room, the line names its last part, shortened in its middle if need be.
    void ShowGatewayLoss(const QString& port, const QString& whole = {});
    QString GatewayLossLine() const;
    QLabel* GatewayLossPane() const { return gatewayLossPane_; }
    // The status bar's line naming the device in test operation; empty hides it.
    void ShowTestOperation(const QString& line);
    QLabel* TestOperationPane() const { return testOperationPane_; }

    // The action of a command of the menu or the toolbar; null for none.
    QAction* Action(int id) const;
    QToolBar* ToolBar() const { return toolbar_; }
    void LoadToolbarImages();

    // --- area-tree bar ---
    bool AreaBarVisible() const;
    void ShowAreaBar(bool show);
    AreaDialogBar* AreaBar() const { return areaDialogBar_; }
    QTreeWidget* AreaTree() const;
    QRect AreaTreeScreenRect() const;
    // The bar rebuilds its tree from the project.
    void RefreshAreaTree();

    // Refreshes the states of the toolbar's buttons and the status bar's panes.
    void UpdateCommandStates();

    // Called before the window closes; false keeps it open (the project was not saved).
    std::function<bool()> canClose;
    // Called once the window accepted its closing.
    std::function<void()> onClosed;
    // Called with the files dropped onto the window.
    std::function<void(const QStringList&)> openDroppedFiles;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void FitPasswordPane();
    void FitGatewayLossLine();
    // The idle prompt's whole width: its pane's least width while no port needs the room.
    int IdlePromptWidth() const;
    int GatewayLossRoom() const;
    void FitFrameIntoScreen();
    // The opening size once more, from the screen the window is on now, when the window was made
    // on a screen without room (the placeholder of an X server with no active output).
    void SizeAgainForScreen();
    void BuildMenus();
    QMenu* BuildPopup(const MenuItem& popup);
    QAction* CommandAction(const MenuItem& item);
    void BuildToolbar();
    void BuildStatusBar();
    void BuildAreaBar();
    void RegisterFrameCommands();
    void RemoveHiddenEntries(QMenu* menu);
    void ShowStatusPrompt(QAction* action);

    ProgramServices& services_;
    CommandRouter& router_;
    CZinkoView* view_;
    std::vector<QMenu*> fullMenu_;
    QAction* blankItem_ = nullptr;
    bool fullMenuShown_ = true;
    std::map<int, QAction*> actions_;
    QToolBar* toolbar_ = nullptr;
    QLabel* messagePane_ = nullptr;
    QLabel* passwordPane_ = nullptr;
    QLabel* gatewayLossPane_ = nullptr;
    QLabel* testOperationPane_ = nullptr;
    QString gatewayLossPort_;
    QString idlePrompt_;
    QDockWidget* areaBar_ = nullptr;
    AreaDialogBar* areaDialogBar_ = nullptr;
    // The opening size allowed for a frame not yet known; the window manager's own frame
    // decides once it framed the window, unless the window was given another size meanwhile.
    bool fitToFramePending_ = true;
    QSize openingSize_;
    bool sizedWithoutRoom_ = false;
};
