#pragma once
// The application object: start-up in its fixed order, the idle steps of the live project, the
// undo and redo history, the program settings, the recent files, help and the about box.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <QObject>
#include <QStringList>

#include "app/AppSettings.h"
#include "app/QtPictureDecoder.h"
#include "model/UndoHistory.h"
#include "platform/ProgramServices.h"
#include "ui/Commands.h"
#include "ui/IdleDriver.h"

class CDocCommands;
class CMainFrame;
class CZinkoDoc;
class QtInformationWindow;
class QtProjectDialogs;
class QtTransferWindows;
class QtUi;
class Ui;

class CZinkoApp : public QObject, public CommandTarget {
    Q_OBJECT
public:
    static constexpr int kRecentFileCount = 4;

    // With a Ui of the caller's (tests) the program shows its messages there. `caller` is the
    // set the caller runs under (a test's): the program keeps its fakes and shares its state.
    // Without one the program runs on silent services over a state of its own.
    explicit CZinkoApp(Ui* ui = nullptr, const ProgramServices* caller = nullptr);
    ~CZinkoApp() override;

    // Start-up; `arguments` are the command line without the program's name. A project named
    // there that cannot be opened is told, and the program starts with an empty project. False
    // only when not even the empty project could be set up.
    bool InitInstance(const QStringList& arguments);
    // One idle turn; true asks for further turns.
    bool OnIdle(long count);
    // Writes the settings back and lets the history go; the exit code.
    int ExitInstance();

    CZinkoDoc* Document() const { return doc_.get(); }
    CMainFrame* Frame() const { return frame_.get(); }
    CommandRouter& Router() { return router_; }
    CUndoHistory& History() { return history_; }
    // What the program runs under, in force from construction to destruction.
    ProgramServices& Services() { return services_; }
    IdleDriver& Idle() { return idle_; }

    // The steps of an idle turn on the live project, in this order.
    struct IdleSteps {
        std::function<void(CZinkoDoc&)> poll;
        std::function<void(CZinkoDoc&)> readIn;
        std::function<void(CZinkoDoc&)> load;
        std::function<void(CZinkoDoc&)> testOperation;
    };
    IdleSteps idleSteps;

    // --- projects ---
    bool NewDocument();
    bool OpenDocumentFile(const QString& path);
    const QStringList& RecentFiles() const { return recentFiles_; }
    void AddToRecentFiles(const QString& path);
    // Takes a file that failed to open off the recent files and saves the list.
    void ForgetRecentFile(QString path);
    void RefreshWindowTitle();

    // The toolkit's own texts (file dialogs, edit menus) in German, as the program's are; false
    // when the translation is not installed (the toolkit then keeps its English texts).
    static bool InstallToolkitTranslation();

    // --- help ---
    // The help file's name from the class library's help path: only an extension ".hlp" (in
    // any case) changes, to ".chm"; the rest keeps its case.
    static QString HelpPathFor(const QString& helpPath);
    // The viewer's command for a help request: context help 1 -> 15, index 3 -> 2,
    // finder 11 -> 0, others -> 1.
    static int HelpViewerCommand(int helpCommand);
    QString HelpPath() const { return helpPath_; }
    void SetHelpPath(const QString& path) { helpPath_ = path; }
    using HelpViewer = std::function<bool(const QString& file, int command, quintptr data)>;
    void SetHelpViewer(HelpViewer viewer) { helpViewer_ = std::move(viewer); }
    void WinHelp(quintptr data, int command);
    // The help topic of a dialog, numbered after its resource.
    void DialogHelp(int resource);
    // Answers the dialogs' help requests (ui/DialogHelp.h), which are sent to the Qt application.
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Whether start-up shows the main window (tests may keep it hidden). A shown program looks
    // for its gateway once the window is on screen; a hidden one as its project is made.
    bool showMainWindow = true;
    // The start's gateway search is still to come (the window is up, its status bar says so).
    bool GatewaySearchPending() const { return gatewaySearchPending_; }

signals:
    // The start's gateway search has ended, connected or told why not.
    void gatewaySearchEnded();

private:
    // What the command states depend on that an idle turn may change.
    struct IdleSituation {
        bool gatewayOpen = false;
        bool readIn = false;
        bool load = false;
        bool transferUnderWay = false;
        bool operator==(const IdleSituation&) const = default;
    };
    IdleSituation CurrentIdleSituation() const;

    void ReadSettings();
    void LoadRecentFiles();
    void SaveRecentFiles();
    void CreateDocumentTemplate();
    bool ProcessCommandLine(const QStringList& arguments);
    void InstallIdleDriver();
    void FillWindowServices();
    void RegisterCommands();
    bool EndEditsUnderWay();
    void UpdateRecentFileActions();
    void ResetViewForProject();
    void OnFileOpen();
    bool MayCloseMainWindow();
    bool SaveModifiedProject();
    void CloseOnceTransferEnded();
    void RunIdleSteps(CZinkoDoc& doc);
    // Whether a device of the project is in test operation; the project is walked again only
    // once the idle driver's activity count moved.
    bool CompsInTestOperation(const CZinkoDoc& doc);
    void ShowGatewayStateInStatusBar();
    void ShowTestOperationInStatusBar();
    void OnMainWindowClosed();
    // The start's gateway search, run once the main window has been painted.
    void AwaitFirstPaintForGatewaySearch();
    void QueueGatewaySearch();
    void SearchGatewayAfterStart();
    QString GatewaySearchMessage() const;
    // Input during the start's gateway search: a command it holds back, or a dropped file, waits
    // for its end (the latest one); the status bar says what follows.
    bool HoldCommandForSearch(int id);
    void HoldForSearch(std::function<void()> work, int textId, const QString& what);
    void RunHeldInput();
    // A dropped file is opened as "Öffnen" opens one, in the situations that allow "Öffnen".
    void OpenDroppedFile(const QString& path);
    // After the start's search found no gateway, the status bar says so until one is connected.
    void ShowNoGatewayAfterSearch();

    // The program's state and services go last: every window and the document may use them to
    // the end. The state is the application's own unless a caller (a test) gave its set.
    std::unique_ptr<ProgramState> ownState_;
    ProgramServices services_;
    std::unique_ptr<QtUi> ownUi_;
    Ui* ui_ = nullptr;
    FileBackedSettings settings_;
    QtPictureDecoder pictureDecoder_;
    CUndoHistory history_;
    CommandRouter router_;
    IdleDriver idle_;
    struct TestOperationScan {
        const CZinkoDoc* doc = nullptr;
        std::uint64_t activity = 0;
        bool any = false;
    };
    TestOperationScan testOperationScan_;
    // The idle driver's activity count at the idle work's last refresh of the command states.
    std::optional<std::uint64_t> refreshedAtActivity_;
    std::unique_ptr<CMainFrame> frame_;
    std::unique_ptr<CZinkoDoc> doc_;
    std::unique_ptr<CDocCommands> docCommands_;
    std::unique_ptr<QtProjectDialogs> projectDialogs_;
    std::unique_ptr<QtInformationWindow> informationWindow_;
    std::unique_ptr<QtTransferWindows> transferWindows_;
    QStringList recentFiles_;
    QString helpPath_;
    HelpViewer helpViewer_;
    bool exited_ = false;
    // The main window was closed during a read-in or load: it closes once that has stopped.
    bool closeAfterTransfer_ = false;
    bool gatewaySearchPending_ = false;
    bool gatewaySearchQueued_ = false;
    // The window's next paint starts the search: not one under the notices of the opening.
    bool searchAwaitsPaint_ = false;
    // The user closed the main window: a gateway search under way ends.
    bool mainWindowClosed_ = false;
    // What the user asked for during the start's gateway search, carried out after it.
    std::function<void()> afterSearch_;
};

// The program's application object, or null.
CZinkoApp* TheApp(ProgramState& state);
