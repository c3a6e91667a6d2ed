#include "app/ZinkoApp.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QMenu>
#include <QSettings>
#include <QStatusBar>
#include <QTimer>
#include <QTranslator>
#include <QUrl>

#include <utility>

#include "app/AboutDlg.h"
#include "app/AppState.h"
#include "app/CommandIds.h"
#include "app/CommandStates.h"
#include "app/DocCommands.h"
#include "app/FirmwareDownloadDlg.h"
#include "app/GatewayDialogs.h"
#include "app/MainFrame.h"
#include "app/PlanListCtrl.h"
#include "app/PlanModes.h"
#include "app/ProgramDeviceDialogs.h"
#include "app/ShellStrings.h"
#include "app/TextDialogs.h"
#include "app/TransferProgressDlg.h"
#include "app/ZinkoView.h"
#include "comm/CommServices.h"
#include "comm/Gateway.h"
#include "comm/GatewayLink.h"
#include "comm/GatewayRfSettings.h"
#include "comm/GatewaySearchWaits.h"
#include "comm/GatewayStringIds.h"
#include "comm/GatewayTransport.h"
#include "comm/LinkSettings.h"
#include "comm/MonitorCommand.h"
#include "comm/ReceivePoll.h"
#include "comm/TransferSteps.h"
#include "images/UnkeptMembers.h"
#include "model/Comp.h"
#include "model/GatewayPort.h"
#include "model/LongOperations.h"
#include "model/ModelServices.h"
#include "model/ZinkoDoc.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "platform/Ui.h"
#include "routing/RoutingServices.h"
#include "tools/ToolDialogs.h"
#include "ui/Controls.h"
#include "ui/Dialog.h"
#include "ui/DialogHelp.h"
#include "ui/FieldLetters.h"
#include "ui/FileDialogs.h"
#include "ui/QtUi.h"
#include "ui/UiState.h"

namespace {

// Devices in test operation are timed by the turns, and the USB gateway gives us no descriptor
// to wait on: there the loop rests only this long.
constexpr int kGatewayPollRestMs = 10;

// The rest after an idle turn that asked for more while the gateway is open. A running (or
// requested) read-in or load goes on at once: its steps wait on the radio themselves. With
// nothing timed to do, the loop sleeps on the serial port until the gateway sends something or
// the user acts: a pulled gateway hangs the line up, which wakes the loop as data does.
IdleDriver::Wait GatewayIdleWait(ProgramState& state, bool testOperation) {
    const CZinkoDoc* doc = LiveDocument(state);
    // A read-in or load that lost its gateway still runs its end (the user's "Abbrechen", the
    // closing notices): its turns come at the short rest, without a port to wait on.
    if (!GatewayIsOpen(state)) return {-1, kGatewayPollRestMs};
    if (GatewayHasUnreadInput(state)) return {};
    if (doc && HasTransferStepWork(*doc)) return {};
    const int fd = GatewayInputDescriptor(state);
    const bool timed = fd < 0 || testOperation;
    return {fd, timed ? kGatewayPollRestMs : IdleDriver::kUntilReadable};
}

constexpr const char* kRecentSection = "Recent File List";

// The longest the start's gateway search waits for the main window's first paint.
constexpr int kGatewaySearchLatestMs = 1000;

// A read-in or load that runs, or whose window is still up for its end.
bool TransferUnderWay(const CZinkoDoc& doc) {
    return IsTransferRunning(doc.State()) || doc.progress != nullptr;
}

}  // namespace

CZinkoApp* TheApp(ProgramState& state) {
    return AppStateOf(state).app;
}

CZinkoApp::CZinkoApp(Ui* ui, const ProgramServices* caller) : ui_(ui) {
    // The program itself gets its state from the application, for the application's lifetime;
    // under a caller's set (a test's) the application shares the caller's state.
    if (caller) {
        services_ = *caller;
    } else {
        ownState_ = std::make_unique<ProgramState>();
        services_.state = ownState_.get();
    }
    AppStateOf(services_.State()).app = this;
    if (!ui_) {
        ownUi_ = std::make_unique<QtUi>(services_.State());
        InstallDownloadProgressWindow(*ownUi_);
        ui_ = ownUi_.get();
    }
    // What the program does not give itself stays as the caller's set has it (tests' fakes).
    services_.ui = ui_;
    services_.settings = &settings_;
    services_.pictureDecoder = &pictureDecoder_;
    ModelServicesOf(services_).undoHistory = &history_;
    idleSteps.poll = [](CZinkoDoc& doc) { PollGateway(doc, 0); };
    idleSteps.readIn = [](CZinkoDoc& doc) { ReadInStep(doc); };
    idleSteps.load = [](CZinkoDoc& doc) { LoadDevicesStep(doc); };
    idleSteps.testOperation = [](CZinkoDoc& doc) { doc.TestOperationStep(); };
    helpViewer_ = [](const QString& file, int, quintptr) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(file));
    };
    RegisterCommands();
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(this);
}

CZinkoApp::~CZinkoApp() {
    if (!exited_) ExitInstance();
    idle_.Stop();
    if (doc_) doc_->CloseProgressDialog();
    docCommands_.reset();
    if (frame_) frame_->View()->SetDocument(nullptr);  // the view must not outlive its document
    doc_.reset();
    frame_.reset();
    if (ownUi_) ownUi_->SetParentWindow(nullptr);
    if (AppStateOf(services_.State()).app == this) AppStateOf(services_.State()).app = nullptr;
}

// --- start-up -----------------------------------------------------------------------------------

bool CZinkoApp::InitInstance(const QStringList& arguments) {
    // The file types are registered by the installation (desktop entry and MIME types).
    ReadSettings();
    if (Program(services_.State()).firstStart)
        ShowMessage(UiOf(services_), shell_text::kWelcome, MB_OK);
    LoadRecentFiles();
    RegisterProgramDeviceDialogs(services_.State());
    // The rename box and the other fields of the main window take only letters the file keeps.
    GuardFieldLetters();
    CreateDocumentTemplate();
    if (!ProcessCommandLine(arguments)) return false;
    helpPath_ = HelpPathFor(QFileInfo(QCoreApplication::applicationFilePath()).absolutePath() +
                            "/" + QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() +
                            ".HLP");
    // The window is up by now: its status bar hides its prompt under the search's message only
    // while it is shown itself.
    if (showMainWindow) {
        if (gatewaySearchPending_) {
            AwaitFirstPaintForGatewaySearch();
        } else {
            // The first start leaves the gateway closed: the status bar says so from the start.
            ShowNoGatewayAfterSearch();
        }
    }
    RefreshWindowTitle();
    InstallIdleDriver();
    return true;
}

// Opening the gateway may take seconds (a port with nothing attached is tried three times, with
// pauses): the window comes first, and says in its status bar what the program is doing.
void CZinkoApp::AwaitFirstPaintForGatewaySearch() {
    // The message is painted at once in the window that is up (it may have been painted before,
    // under the notices of a project opened from the command line): that paint starts the search.
    searchAwaitsPaint_ = true;
    frame_->statusBar()->showMessage(GatewaySearchMessage());
    // A window that gets no paint (a screen without output) does not hold the search up.
    QTimer::singleShot(kGatewaySearchLatestMs, this, [this] { QueueGatewaySearch(); });
}

void CZinkoApp::QueueGatewaySearch() {
    if (!gatewaySearchPending_ || gatewaySearchQueued_) return;
    gatewaySearchQueued_ = true;
    // After the paint that is under way has reached the screen.
    QTimer::singleShot(0, this, [this] { SearchGatewayAfterStart(); });
}

// The search's waits handle the user's clicks meanwhile: a command that needs the gateway, or that
// would replace the project under it, is held and carried out once it ended (HoldCommandForSearch),
// and closing the window ends it without its message; the program then ends as usual.
void CZinkoApp::SearchGatewayAfterStart() {
    if (!gatewaySearchPending_) return;
    gatewaySearchPending_ = false;
    // A "Verbinden" of the user's that came first has done the search.
    if (!GatewayIsOpen(services_.State())) {
        const PumpedGatewaySearch search(services_.State(), [this] { return mainWindowClosed_; });
        frame_->UpdateCommandStates();
        doc_->OnConnectGateway();
    }
    if (mainWindowClosed_) {
        // The port the search may have opened goes with the window.
        GatewayClosePort(services_.State());
        afterSearch_ = nullptr;
        emit gatewaySearchEnded();
        return;
    }
    frame_->statusBar()->clearMessage();
    ShowNoGatewayAfterSearch();
    frame_->UpdateCommandStates();
    idle_.Kick();
    emit gatewaySearchEnded();
    if (afterSearch_) QTimer::singleShot(0, this, [this] { RunHeldInput(); });
}

QString CZinkoApp::GatewaySearchMessage() const {
    return QStr(Format(LoadString(gateway_text::kSearching), GatewayPortName(services_)));
}

// The window is up during the search and takes the user's input; what would need the port or
// replace the project under the search is carried out once it ended.
bool CZinkoApp::HoldCommandForSearch(int id) {
    if (!IsGatewaySearchRunning(services_.State()) || !SearchHoldsBack(id)) return false;
    QString name = frame_->Action(id) ? frame_->Action(id)->text() : QString();
    name = name.left(name.indexOf('\t')).remove('&');
    HoldForSearch([this, id] { router_.Execute(id); }, shell_text::kCommandAfterSearch, name);
    return true;
}

void CZinkoApp::HoldForSearch(std::function<void()> work, int textId, const QString& what) {
    afterSearch_ = std::move(work);
    frame_->statusBar()->showMessage(
        QStr(Format(LoadString(textId), StdStr(GatewaySearchMessage()), StdStr(what))));
}

void CZinkoApp::RunHeldInput() {
    if (const auto work = std::exchange(afterSearch_, nullptr)) work();
}

void CZinkoApp::OpenDroppedFile(const QString& path) {
    if (IsGatewaySearchRunning(services_.State())) {
        HoldForSearch([this, path] { OpenDroppedFile(path); }, shell_text::kFileAfterSearch,
                      QFileInfo(path).fileName());
        return;
    }
    // Not during a transfer, whose devices would go from under it, nor while a pick waits.
    if (TransferUnderWay(*doc_) || !router_.Query(cmd::kFileOpen).Enabled().value_or(true)) return;
    OpenDocumentFile(path);
}

// As a gateway that went away: the loss line names the port until a gateway is connected.
void CZinkoApp::ShowNoGatewayAfterSearch() {
    if (GatewayIsOpen(services_.State())) return;
    const std::string port = GatewayPortName(services_);
    frame_->ShowGatewayLoss(QStr(port),
                            QStr(Format(LoadString(gateway_text::kNoConnection), port)));
}

void CZinkoApp::ReadSettings() {
    const auto file = OpenSettingsFile();
    ReadProgramSettings(*file, Program(services_.State()));
    PublishProgramSettings(SettingsOf(services_), Program(services_.State()));
}

void CZinkoApp::CreateDocumentTemplate() {
    frame_ = std::make_unique<CMainFrame>(services_, router_);
    SetMainWindow(UiStateOf(services_.State()), frame_.get());
    BelongsToProgram(*frame_, services_);
    frame_->View()->refreshTitle = [this] { RefreshWindowTitle(); };
    if (ownUi_) {
        ownUi_->SetParentWindow(frame_.get());
        ownUi_->onRedraw = [this] { frame_->View()->UpdateAllViews(); };
        ownUi_->onSelect = [this](std::uint32_t id) { frame_->View()->Plan()->SelectComp(id); };
    }
    projectDialogs_ = std::make_unique<QtProjectDialogs>(UiOf(services_), frame_.get());
    informationWindow_ = std::make_unique<QtInformationWindow>(UiOf(services_), frame_.get());
    transferWindows_ = std::make_unique<QtTransferWindows>(services_, *frame_);
    FillWindowServices();
    // A project made with its gateway port connects at once. A shown program opens the gateway
    // once its window is on screen: its project gets the port right after it is made.
    GatewayPortFactory portFactory;
    if (showMainWindow) std::swap(portFactory, ModelServicesOf(services_).gatewayPortFactory);
    doc_ = std::make_unique<CZinkoDoc>(false, services_);
    if (showMainWindow) {
        ModelServicesOf(services_).gatewayPortFactory = std::move(portFactory);
        doc_->gateway = MakeGatewayPort(*doc_);
        // The first start does not open the gateway.
        gatewaySearchPending_ = doc_->gateway && !Program(services_.State()).firstStart;
    }
    frame_->View()->SetDocument(doc_.get());
    docCommands_ = std::make_unique<CDocCommands>(*doc_, *frame_);
    docCommands_->onSaved = [this](const std::filesystem::path& path) {
        AddToRecentFiles(QFileInfo(QStr(path.string())).absoluteFilePath());
    };
    router_.SetTarget(CommandRouter::View, frame_->View());
    router_.SetTarget(CommandRouter::Document, docCommands_.get());
    router_.SetTarget(CommandRouter::Frame, frame_.get());
    router_.SetTarget(CommandRouter::App, this);
    // Every command of the menus, the toolbar and the shortcuts acts only where the situation
    // table lets it.
    router_.SetGate(
        [this](int id) { return SituationAllows(id, CurrentCommandContext(services_, nullptr)); });
    frame_->canClose = [this] { return MayCloseMainWindow(); };
    frame_->onClosed = [this] { OnMainWindowClosed(); };
    router_.SetHold([this](int id) { return HoldCommandForSearch(id); });
    frame_->openDroppedFiles = [this](const QStringList& files) { OpenDroppedFile(files.first()); };
    if (QMenu* file = frame_->Popup("&Datei")) {
        connect(file, &QMenu::aboutToShow, this, [this] { UpdateRecentFileActions(); });
    }
    UpdateRecentFileActions();
}

// The services that the main window and its dialogs give, filled once the main window is up.
void CZinkoApp::FillWindowServices() {
    InstallUnkeptMembers(services_);
    InstallGatewayLink(services_);
    InstallGatewayDialogs(services_, frame_.get());
    InstallFirmwareDialogs(services_, frame_.get());
    InstallToolDialogs(services_, frame_.get());
    ModelServicesOf(services_).projectDialogs = projectDialogs_.get();
    RoutingServicesOf(services_).informationWindow = informationWindow_.get();
    ModelServicesOf(services_).transferWindows = transferWindows_.get();
    CommServicesOf(services_).planSelectionModeQuery = [this] { return Modes(services_.State()).selection; };
}

// The main window is on screen with an empty project before a file of the command line is
// opened: what the opening says stands in front of the window, not on an empty screen.
bool CZinkoApp::ProcessCommandLine(const QStringList& arguments) {
    if (!NewDocument()) return false;
    if (showMainWindow) frame_->show();
    for (const QString& argument : arguments) {
        if (argument.startsWith('-')) continue;
        // A file that cannot be opened was told with its message; the program goes on with an
        // empty project, as when the file is opened from the running program.
        return OpenDocumentFile(argument) || NewDocument();
    }
    return true;
}

void CZinkoApp::InstallIdleDriver() {
    idle_.SetHandler([this](long count) { return OnIdle(count); });
    idle_.AddUiUpdater([this] {
        // After a mere mouse move nothing changed that the states or the title are made of: the
        // project is not walked again.
        if (refreshedAtActivity_ == idle_.Activity()) return;
        refreshedAtActivity_ = idle_.Activity();
        frame_->UpdateCommandStates();
        RefreshWindowTitle();
    });
    idle_.SetWaitPolicy([this] {
        const CZinkoDoc* doc = LiveDocument(services_.State());
        return GatewayIdleWait(services_.State(), doc && CompsInTestOperation(*doc));
    });
    idle_.Start();
}

// --- idle ---------------------------------------------------------------------------------------

bool CZinkoApp::OnIdle(long count) {
    if (idle_.BaseIdle(count)) return true;
    const IdleSituation before = CurrentIdleSituation();
    if (CZinkoDoc* doc = LiveDocument(services_.State())) RunIdleSteps(*doc);
    CloseOnceTransferEnded();
    ShowGatewayStateInStatusBar();
    ShowTestOperationInStatusBar();
    // A transfer that started or ended in the turn, or a gateway that went away: the menus and
    // the toolbar follow at once instead of at the next input.
    if (CurrentIdleSituation() != before) frame_->UpdateCommandStates();
    const CZinkoDoc* doc = LiveDocument(services_.State());
    return GatewayIsOpen(services_.State()) || (doc && TransferUnderWay(*doc));
}

// The idle steps; a turn that handled a gateway frame or a transfer's step may have changed the
// project, and says so to the idle driver.
void CZinkoApp::RunIdleSteps(CZinkoDoc& doc) {
    const std::uint32_t frames = doc.framesHandled;
    bool mayChange = HasTransferStepWork(doc) || TransferUnderWay(doc);
    for (const auto* step : {&idleSteps.poll, &idleSteps.readIn, &idleSteps.load}) {
        if (*step) (*step)(doc);
    }
    // The test operation's step looks for a device under test: not while none can be and the
    // step has nothing to end.
    if (idleSteps.testOperation && (CompsInTestOperation(doc) || doc.lastTestTelegramMs != 0)) {
        idleSteps.testOperation(doc);
        mayChange = true;
    }
    mayChange = mayChange || doc.framesHandled != frames || HasTransferStepWork(doc) ||
                TransferUnderWay(doc);
    if (mayChange) idle_.NoteActivity();
}

bool CZinkoApp::CompsInTestOperation(const CZinkoDoc& doc) {
    if (testOperationScan_.doc != &doc || testOperationScan_.activity != idle_.Activity())
        testOperationScan_ = {&doc, idle_.Activity(), doc.HasCompsInTestOperation()};
    return testOperationScan_.any;
}

// A gateway lost while nothing ran is told once, in the status bar, until it is connected again.
// A transfer or test operation that loses it tells the user itself, with what to do next.
void CZinkoApp::ShowGatewayStateInStatusBar() {
    ProgramState& state = services_.State();
    if (GatewayIsOpen(state)) {
        frame_->ShowGatewayLoss({});
        return;
    }
    const CZinkoDoc* doc = LiveDocument(state);
    if (doc && (TransferUnderWay(*doc) || doc->HasCompsInTestOperation())) return;
    if (!IsGatewayLost(state) || !TakeGatewayLossToTell(state)) return;
    const std::string& port = LostGatewayPort(state);
    frame_->ShowGatewayLoss(QStr(port),
                            QStr(Format(LoadString(gateway_text::kConnectionLostIdle), port)));
}

// A device switched again and again by the program is named in the status bar while it is.
void CZinkoApp::ShowTestOperationInStatusBar() {
    const CZinkoDoc* doc = LiveDocument(services_.State());
    const CComp* tested =
        doc && CompsInTestOperation(*doc) ? doc->FirstCompUnderTest() : nullptr;
    frame_->ShowTestOperation(
        tested ? QStr(Format(LoadString(shell_text::kTestOperationPane), tested->GetName()))
               : QString());
}

CZinkoApp::IdleSituation CZinkoApp::CurrentIdleSituation() const {
    ProgramState& state = services_.State();
    const CZinkoDoc* doc = LiveDocument(state);
    return {GatewayIsOpen(state), IsReadInActive(state), IsLoadActive(state),
            doc && TransferUnderWay(*doc)};
}

// --- exit ---------------------------------------------------------------------------------------

// Saving or dropping the project while a read-in or load goes on would save half of it, or leave
// the transfer talking to the gateway with no window to show it: the transfer is stopped first,
// and the window closes (with the project question) once its end has run.
bool CZinkoApp::MayCloseMainWindow() {
    if (TransferUnderWay(*doc_)) {
        if (closeAfterTransfer_) return false;  // the stop is under way
        if (ShowMessage(UiOf(services_), shell_text::kStopTransferToClose,
                        MB_YESNO | MB_ICONQUESTION) != IDYES)
            return false;
        closeAfterTransfer_ = true;
        SetAbortRequested(services_.State(), true);
        idle_.Kick();
        return false;
    }
    if (const CComp* tested = doc_->FirstCompUnderTest()) {
        if (ShowMessage(UiOf(services_), shell_text::kCloseEndsTestOperation,
                        MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, tested->GetName()) != IDYES)
            return false;
    }
    return SaveModifiedProject();
}

bool CZinkoApp::SaveModifiedProject() {
    // A refused name stops the close, "Neu" or "Öffnen": the user may type a shorter one.
    if (!EndEditsUnderWay()) return false;
    return doc_->SaveModified();
}

void CZinkoApp::CloseOnceTransferEnded() {
    // A close that came during a transfer's wait was dropped there: it is asked about now.
    const bool dropped = TakeCloseDroppedInWait(UiStateOf(services_.State()), frame_.get());
    const bool stopped = closeAfterTransfer_ && !TransferUnderWay(*doc_);
    if (!dropped && !stopped) return;
    if (stopped) closeAfterTransfer_ = false;
    QMetaObject::invokeMethod(frame_.get(), [this] { frame_->close(); }, Qt::QueuedConnection);
}

// The program ends with its main window, whatever other window is still up. Its port is let go
// at once, so that a new start finds the gateway free, and no idle turn talks to it any more.
void CZinkoApp::OnMainWindowClosed() {
    gatewaySearchPending_ = false;
    mainWindowClosed_ = true;
    idle_.Stop();
    GatewayClosePort(services_.State());
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

int CZinkoApp::ExitInstance() {
    if (exited_) return 0;
    exited_ = true;
    const auto file = OpenSettingsFile();
    WriteProgramSettings(*file, Program(services_.State()));
    SaveRecentFiles();
    history_.Clear();
    return 0;
}

// --- projects -----------------------------------------------------------------------------------

void CZinkoApp::ResetViewForProject() {
    ResetPlanState(services_.State());
    frame_->View()->OnInitialUpdate();
    frame_->View()->UpdateAllViews();
    RefreshWindowTitle();
}

bool CZinkoApp::NewDocument() {
    if (!SaveModifiedProject()) return false;
    doc_->OnNewDocument();
    doc_->pathName.clear();
    doc_->SetTitle({});
    doc_->SetModifiedFlag(false);
    ResetViewForProject();
    return true;
}

bool CZinkoApp::OpenDocumentFile(const QString& path) {
    if (!QFileInfo::exists(path)) {
        ShowMessage(UiOf(services_), shell_text::kFileNotFound, MB_OK | MB_ICONERROR, StdStr(path));
        ForgetRecentFile(path);
        return false;
    }
    if (!SaveModifiedProject()) return false;
    if (!doc_->OnOpenDocument(StdStr(QFileInfo(path).absoluteFilePath()))) {
        ForgetRecentFile(path);
        return false;
    }
    AddToRecentFiles(QFileInfo(path).absoluteFilePath());
    ResetViewForProject();
    return true;
}

void CZinkoApp::OnFileOpen() {
    const QString file =
        OpenFileName(frame_.get(), "Öffnen", QString(), "Dateityp VYR (*.vyr)");
    if (!file.isEmpty()) OpenDocumentFile(file);
}

void CZinkoApp::RefreshWindowTitle() {
    if (!frame_ || !doc_) return;
    const QString name = doc_->title.empty() ? QStr(LoadString(45996)) : QStr(doc_->title);
    frame_->setWindowTitle(name + " - " + AppTitle());
}

// --- recent files -------------------------------------------------------------------------------

void CZinkoApp::LoadRecentFiles() {
    const auto file = OpenSettingsFile();
    file->beginGroup(kRecentSection);
    recentFiles_.clear();
    for (int i = 1; i <= kRecentFileCount; ++i) {
        const QString path = file->value(QString("File%1").arg(i)).toString();
        if (!path.isEmpty()) recentFiles_ << path;
    }
    file->endGroup();
}

void CZinkoApp::SaveRecentFiles() {
    const auto file = OpenSettingsFile();
    file->beginGroup(kRecentSection);
    file->remove("");
    for (int i = 0; i < recentFiles_.size(); ++i) file->setValue(QString("File%1").arg(i + 1), recentFiles_[i]);
    file->endGroup();
    file->sync();
}

void CZinkoApp::AddToRecentFiles(const QString& path) {
    recentFiles_.removeAll(path);
    recentFiles_.prepend(path);
    while (recentFiles_.size() > kRecentFileCount) recentFiles_.removeLast();
    UpdateRecentFileActions();
}

// A file that cannot be opened leaves the list at once, and the settings file with it, so that a
// crash or a second program instance does not bring it back.
void CZinkoApp::ForgetRecentFile(QString path) {
    // `path` is a copy: the caller's may be an entry of the list itself.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const qsizetype removed = recentFiles_.removeAll(path) + recentFiles_.removeAll(absolute);
    if (removed == 0) return;
    UpdateRecentFileActions();
    SaveRecentFiles();
}

void CZinkoApp::UpdateRecentFileActions() {
    if (!frame_) return;
    for (int i = 0; i < kRecentFileCount; ++i) {
        QAction* action = frame_->Action(cmd::kFileMru1 + i);
        if (!action) continue;
        const bool used = i < recentFiles_.size();
        action->setVisible(used);
        if (used) action->setText(QString("&%1 %2").arg(i + 1).arg(QFileInfo(recentFiles_[i]).fileName()));
    }
}

// --- toolkit texts ------------------------------------------------------------------------------

bool CZinkoApp::InstallToolkitTranslation() {
    // The toolkit's own texts, loaded once for the process and installed in the application
    // object; they hold nothing of a program state.
    static QTranslator translator;
    if (!translator.isEmpty()) return true;
    if (!translator.load(QLocale(QLocale::German, QLocale::Germany), "qtbase", "_",
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        return false;
    }
    return QCoreApplication::installTranslator(&translator);
}

// --- help ---------------------------------------------------------------------------------------

QString CZinkoApp::HelpPathFor(const QString& helpPath) {
    if (!helpPath.toLower().endsWith(".hlp")) return helpPath;
    return helpPath.left(helpPath.size() - 4) + ".chm";
}

int CZinkoApp::HelpViewerCommand(int helpCommand) {
    switch (helpCommand) {
        case 1: return 15;
        case 3: return 2;
        case 11: return 0;
        default: return 1;
    }
}

void CZinkoApp::DialogHelp(int resource) {
    // A dialog's topic follows the help file's resource numbering (base 0x20000, context help).
    constexpr quintptr kHelpResourceBase = 0x20000;
    constexpr int kHelpContext = 1;
    WinHelp(kHelpResourceBase + static_cast<quintptr>(resource), kHelpContext);
}

bool CZinkoApp::eventFilter(QObject* watched, QEvent* event) {
    if (searchAwaitsPaint_ && gatewaySearchPending_ && event->type() == QEvent::Paint && frame_) {
        const auto* widget = qobject_cast<const QWidget*>(watched);
        if (widget && widget->window() == frame_.get()) QueueGatewaySearch();
    }
    if (event->type() != DialogHelpRequest::Kind() || watched != QCoreApplication::instance())
        return QObject::eventFilter(watched, event);
    DialogHelp(static_cast<const DialogHelpRequest*>(event)->Resource());
    return true;
}

void CZinkoApp::WinHelp(quintptr data, int command) {
    if (QFileInfo::exists(helpPath_)) {
        if (helpViewer_) helpViewer_(helpPath_, HelpViewerCommand(command), data);
        return;
    }
    ShowText(UiOf(services_), LoadString(shell_text::kHelpFileNotFound) + "\n" + StdStr(helpPath_),
             MB_OK);
}

// --- commands -----------------------------------------------------------------------------------

bool CZinkoApp::EndEditsUnderWay() {
    return !frame_ || frame_->EndEditsUnderWay();
}

void CZinkoApp::RegisterCommands() {
    // A refused name stays in its edit: the step waits until the user shortened it.
    OnCommand(cmd::kEditUndo, [this] {
        if (EndEditsUnderWay()) UndoSteps(services_, 1);
    });
    OnCommand(cmd::kEditRedo, [this] {
        if (EndEditsUnderWay()) RedoSteps(services_, 1);
    });
    for (int id : {cmd::kEditUndo, cmd::kEditRedo}) {
        OnUpdate(id, [this, id](CmdUI& ui) {
            const auto state =
                EvaluateCommandState(id, CurrentCommandContext(services_, doc_.get()));
            ui.Enable(state && state->enabled);
        });
    }
    OnCommand(cmd::kAppAbout, [this] { CAboutDlg(UiOf(services_), frame_.get()).DoModal(); });
    OnCommand(cmd::kFileNew, [this] { NewDocument(); });
    OnCommand(cmd::kFileOpen, [this] { OnFileOpen(); });
    OnCommandRange(cmd::kFileMru1, cmd::kFileMru1 + kRecentFileCount - 1, [this](int id) {
        const int index = id - cmd::kFileMru1;
        if (index < recentFiles_.size()) OpenDocumentFile(QString(recentFiles_[index]));
    });
    // A recent file replaces the project as "Öffnen" does, and is refused when that is.
    OnUpdateRange(cmd::kFileMru1, cmd::kFileMru1 + kRecentFileCount - 1, [this](CmdUI& ui) {
        const auto state =
            EvaluateCommandState(cmd::kFileOpen, CurrentCommandContext(services_, doc_.get()));
        ui.Enable(state && state->enabled);
    });
    OnCommand(cmd::kAppExit, [this] { frame_->close(); });
    OnCommand(cmd::kHelpFinder, [this] { WinHelp(0, 11); });
    OnCommand(cmd::kHelp, [this] { WinHelp(0, 3); });
    OnCommand(cmd::kHelpIndex, [this] { WinHelp(0, 3); });
}
