#include "app/MainFrame.h"

#include <algorithm>

#include <QAbstractButton>
#include <QAction>
#include <QCloseEvent>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/AppSettings.h"
#include "app/AreaDialogBar.h"
#include "app/CommandIds.h"
#include "app/DocCommands.h"
#include "app/MenuLayout.h"
#include "app/NotizDlg.h"
#include "app/PlanListCtrl.h"
#include "app/PlanModes.h"
#include "app/ShellStrings.h"
#include "app/ToolbarArt.h"
#include "app/ZinkoView.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "platform/Ui.h"
#include "ui/Controls.h"
#include "ui/QtUi.h"
#include "ui/ScreenRoom.h"

namespace {

// "S&peichern\tStrg+S" -> the shortcut Ctrl+S.
QKeySequence ShortcutOf(const std::string& text) {
    const auto tab = text.find('\t');
    if (tab == std::string::npos) return {};
    QString keys = QStr(text.substr(tab + 1));
    keys.replace("Strg", "Ctrl");
    return QKeySequence::fromString(keys);
}

// The status text of a command's prompt: the part before the tool tip.
QString PromptOf(int id) {
    return QStr(LoadString(id)).section('\n', 0, 0);
}
QString ToolTipOf(int id, const QString& menuText) {
    const QString tip = QStr(LoadString(id)).section('\n', 1, 1);
    if (!tip.isEmpty()) return tip;
    QString plain = menuText.section('\t', 0, 0);
    return plain.remove('&');
}

QLabel* NoticePane(const char* name, QStatusBar* bar) {
    auto* pane = new QLabel(bar);
    pane->setObjectName(name);
    pane->setFrameShape(QFrame::Panel);
    pane->setFrameShadow(QFrame::Sunken);
    pane->hide();
    bar->addPermanentWidget(pane);
    return pane;
}

QLabel* IndicatorPane(const QString& text, QWidget* parent) {
    auto* pane = new QLabel(text, parent);
    pane->setFrameShape(QFrame::Panel);
    pane->setFrameShadow(QFrame::Sunken);
    pane->setAlignment(Qt::AlignCenter);
    pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance("NUM") + 12);
    pane->setEnabled(false);  // the lock states are not known here: the pane stays grey
    return pane;
}

}  // namespace

CMainFrame::CMainFrame(ProgramServices& services, CommandRouter& router, QWidget* parent)
    : QMainWindow(parent),
      services_(services),
      router_(router),
      view_(new CZinkoView(services, this)) {
    setObjectName("MainFrame");
    setWindowTitle(AppTitle());
    setCentralWidget(view_);
    setAcceptDrops(true);
    BuildMenus();
    BuildToolbar();
    LoadToolbarImages();
    BuildStatusBar();
    BuildAreaBar();
    RegisterFrameCommands();
    SetIdlePrompt(shell_text::kIdlePrompt);
    view_->Plan()->showGestureStatus = [this](const QString& text) {
        if (text.isEmpty()) {
            statusBar()->clearMessage();
        } else {
            statusBar()->showMessage(text);
        }
    };
    const QSize room = RoomOnScreen(*this);
    sizedWithoutRoom_ = room.width() <= 0 || room.height() <= 0;
    openingSize_ = OpeningSize(room);
    resize(openingSize_);
    // A program started while the screen had no output made its size from a placeholder screen of
    // no size; the screen that comes with the output gives the room.
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this,
            [this] { SizeAgainForScreen(); });
}

void CMainFrame::SizeAgainForScreen() {
    if (!sizedWithoutRoom_) return;
    const QSize room = RoomOnScreen(*this);
    if (room.width() <= 0 || room.height() <= 0) return;  // still no screen with room
    sizedWithoutRoom_ = false;
    openingSize_ = OpeningSize(room);
    resize(openingSize_);
    fitToFramePending_ = true;
}

// As large as the screen leaves room for, title bar and borders included, up to 1280 x 800:
// there the status bar's longest prompt shows whole beside its panes.
QSize CMainFrame::OpeningSize(const QSize& room) {
    return QSize(1280, 800).boundedTo(room);
}

// Sized again by the frame the window manager drew, and moved so that the frame lies inside the
// screen's available area: at a small screen it fills the screen, title bar and borders included.
void CMainFrame::FitFrameIntoScreen() {
    if (!screen()) return;
    resize(OpeningSize(RoomOnScreen(*this)));
    const QRect available = screen()->availableGeometry();
    const QSize outer = size() + FrameAround(*this);
    const QPoint at = frameGeometry().topLeft();
    const QPoint last(std::max(available.left(), available.right() + 1 - outer.width()),
                      std::max(available.top(), available.bottom() + 1 - outer.height()));
    move(std::clamp(at.x(), available.left(), last.x()),
         std::clamp(at.y(), available.top(), last.y()));
}

bool CMainFrame::EndEditsUnderWay() {
    const bool taken = view_->Plan()->TakeLabelEditOrKeepRefused();
    for (CNotizDlg* note : findChildren<CNotizDlg*>()) note->EndEdit();
    return taken;
}

CMainFrame::~CMainFrame() {
    // The bar is hidden while the window goes; that is no change the frame must follow.
    if (areaBar_) areaBar_->disconnect(this);
}

// --- menus --------------------------------------------------------------------------------------

QAction* CMainFrame::CommandAction(const MenuItem& item) {
    if (auto it = actions_.find(item.id); it != actions_.end()) return it->second;
    QAction* action = router_.MakeAction(item.id, QStr(item.text), this);
    const QKeySequence shortcut = ShortcutOf(item.text);
    if (!shortcut.isEmpty()) {
        action->setShortcut(shortcut);
        action->setShortcutContext(Qt::WindowShortcut);
    }
    action->setStatusTip(PromptOf(item.id));
    action->setToolTip(ToolTipOf(item.id, QStr(item.text)));
    // The window keeps every command, so that shortcuts work whatever menu is shown.
    addAction(action);
    actions_[item.id] = action;
    return action;
}

QMenu* CMainFrame::BuildPopup(const MenuItem& popup) {
    auto* menu = new QMenu(QStr(popup.text), this);
    for (const MenuItem& item : popup.children) {
        if (item.IsSeparator()) {
            menu->addSeparator();
        } else if (item.IsPopup()) {
            menu->addMenu(BuildPopup(item));
        } else {
            menu->addAction(CommandAction(item));
        }
    }
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { RemoveHiddenEntries(menu); });
    connect(menu, &QMenu::hovered, this, [this](QAction* action) { ShowStatusPrompt(action); });
    return menu;
}

void CMainFrame::BuildMenus() {
    for (const MenuItem& popup : MainMenuLayout()) fullMenu_.push_back(BuildPopup(popup));
    blankItem_ = new QAction(QString(), this);
    SetControlId(blankItem_, cmd::kBlankMenuItem);
    blankItem_->setEnabled(false);
    for (QMenu* menu : fullMenu_) {
        menuBar()->addMenu(menu);
        router_.WatchMenu(menu);
    }
}

// These entries are in the menu table but never show.
void CMainFrame::RemoveHiddenEntries(QMenu* menu) {
    for (int id : HiddenMenuCommands()) {
        if (QAction* action = Action(id)) menu->removeAction(action);
    }
}

void CMainFrame::ShowStatusPrompt(QAction* action) {
    const QString tip = action ? action->statusTip() : QString();
    if (tip.isEmpty()) {
        statusBar()->clearMessage();
    } else {
        statusBar()->showMessage(tip);
    }
}

void CMainFrame::ShowFullMenu(bool full) {
    QMenuBar* bar = menuBar();
    // The blank menu's bar keeps the full bar's height, so that the window's content stays put.
    if (!full && fullMenuShown_) bar->setMinimumHeight(bar->sizeHint().height());
    bar->clear();
    if (full) {
        for (QMenu* menu : fullMenu_) bar->addMenu(menu);
        bar->setMinimumHeight(0);
    } else {
        bar->addAction(blankItem_);
    }
    fullMenuShown_ = full;
    bar->update();
}

std::vector<QMenu*> CMainFrame::ShownMenus() const {
    std::vector<QMenu*> menus;
    for (QAction* action : menuBar()->actions()) {
        if (QMenu* menu = action->menu()) menus.push_back(menu);
    }
    return menus;
}

QMenu* CMainFrame::Popup(const QString& title) const {
    for (QMenu* menu : fullMenu_) {
        if (menu->title() == title) return menu;
    }
    return nullptr;
}

QAction* CMainFrame::Action(int id) const {
    auto it = actions_.find(id);
    return it == actions_.end() ? nullptr : it->second;
}

// --- toolbar ------------------------------------------------------------------------------------

void CMainFrame::BuildToolbar() {
    toolbar_ = addToolBar("Standard");
    SetControlId(toolbar_, 59392);
    toolbar_->setMovable(true);
    toolbar_->setFloatable(true);
    toolbar_->setAllowedAreas(Qt::AllToolBarAreas);
    for (int id : ToolbarButtons()) {
        if (id == 0) {
            toolbar_->addSeparator();
        } else if (QAction* action = Action(id)) {
            toolbar_->addAction(action);
        }
    }
}

void CMainFrame::LoadToolbarImages() {
    const int size =
        Program(services_.State()).toolbar != 0 ? kToolbarLargeSize : kToolbarNormalSize;
    for (int id : ToolbarButtons()) {
        if (QAction* action = id != 0 ? Action(id) : nullptr)
            action->setIcon(ToolbarIcon(id, size));
    }
    toolbar_->setIconSize(QSize(size, size));
}

// --- status bar ---------------------------------------------------------------------------------

void CMainFrame::BuildStatusBar() {
    QStatusBar* bar = statusBar();
    SetControlId(bar, 59393);
    messagePane_ = new QLabel(bar);
    // The idle prompt stands whole beside the notices; where the window is too narrow for a
    // longer prompt, its end gives way, never the panes beside it.
    messagePane_->setMinimumWidth(IdlePromptWidth());
    bar->addWidget(messagePane_, 1);
    // Notices that stay until their state ends: permanent panes, which no prompt covers.
    gatewayLossPane_ = NoticePane("gatewayLoss", bar);
    testOperationPane_ = NoticePane("testOperation", bar);
    bar->addPermanentWidget(IndicatorPane(QStr(LoadString(cmd::kIndicatorCaps)), bar));
    bar->addPermanentWidget(IndicatorPane(QStr(LoadString(cmd::kIndicatorNum)), bar));
    bar->addPermanentWidget(IndicatorPane(QStr(LoadString(cmd::kIndicatorScroll)), bar));
    passwordPane_ = Numbered(new QLabel(bar), cmd::kPanePassword);
    passwordPane_->setFrameShape(QFrame::Panel);
    passwordPane_->setFrameShadow(QFrame::Sunken);
    bar->addPermanentWidget(passwordPane_);
    FitPasswordPane();
}

// The pane is at least as wide as its blank pattern, and wide enough for the text it shows.
void CMainFrame::FitPasswordPane() {
    const QFontMetrics metrics = passwordPane_->fontMetrics();
    const int margins = 2 * passwordPane_->frameWidth() + 8;
    const int pattern = metrics.horizontalAdvance(QStr(LoadString(shell_text::kPasswordPaneWidth)));
    passwordPane_->setMinimumWidth(
        std::max(pattern, metrics.horizontalAdvance(passwordPane_->text())) + margins);
}

void CMainFrame::SetIdlePrompt(int stringId) {
    idlePrompt_ = QStr(LoadString(stringId));
    messagePane_->setText(idlePrompt_);
    statusBar()->clearMessage();
}

QString CMainFrame::IdlePrompt() const {
    return idlePrompt_;
}

void CMainFrame::ShowGatewayLoss(const QString& port, const QString& whole) {
    // Every idle turn with the gateway open says again that nothing is lost: there is nothing to
    // fit then, and measuring the prompt's text on each turn of a transfer cost most of its time.
    if (port.isEmpty() && gatewayLossPort_.isEmpty() && gatewayLossPane_->isHidden()) return;
    gatewayLossPort_ = port;
    gatewayLossPane_->setToolTip(whole);
    FitGatewayLossLine();
}

// The width the loss line's text may take: the status bar's, less the other panes beside it (the
// size grip among them), the spacing between them and its own frame.
int CMainFrame::GatewayLossRoom() const {
    const QStatusBar* bar = statusBar();
    constexpr int kSpacingPerPane = 8;
    int room = std::max(bar->width(), width()) - 2 * kSpacingPerPane;
    // The prompt's pane gives way down to its least width; a prompt shown hides it for a while.
    room -= messagePane_->minimumWidth() + kSpacingPerPane;
    for (const QWidget* pane : bar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (pane == gatewayLossPane_ || pane == messagePane_ || pane->isHidden() ||
            pane->isWindow())
            continue;
        room -=
            std::max(pane->sizeHint().width(), pane->minimumSizeHint().width()) + kSpacingPerPane;
    }
    return room - 2 * gatewayLossPane_->frameWidth() - 2 * gatewayLossPane_->margin();
}

int CMainFrame::IdlePromptWidth() const {
    return messagePane_->fontMetrics().horizontalAdvance(QStr(LoadString(shell_text::kIdlePrompt)));
}

// The loss line names the port by its path, or by the last part of it where the path has no room
// beside the idle prompt and the other panes; that last part tells the adapter
// (/dev/serial/by-id/usb-...) and takes room from the prompt's end rather than vanish.
void CMainFrame::FitGatewayLossLine() {
    const auto line = [](const QString& port) {
        return QStr(Format(LoadString(shell_text::kGatewayLostPane), StdStr(port)));
    };
    messagePane_->setMinimumWidth(IdlePromptWidth());
    if (gatewayLossPort_.isEmpty()) {
        gatewayLossPane_->clear();
        gatewayLossPane_->hide();
        return;
    }
    const QFontMetrics metrics = gatewayLossPane_->fontMetrics();
    int room = GatewayLossRoom();
    QString text = line(gatewayLossPort_);
    if (metrics.horizontalAdvance(text) > room) {
        const QString name = QFileInfo(gatewayLossPort_).fileName();
        const int rest = metrics.horizontalAdvance(line(QString()));
        // The name keeps at least a dozen letters' room (elided in the middle), taken from the
        // prompt's end where there is no other.
        const int least =
            std::min(metrics.horizontalAdvance(name), 12 * metrics.averageCharWidth());
        constexpr int kRounding = 2;  // the text's width in fractions of pixels
        const int lack = rest + least + kRounding - room;
        if (lack > 0) {
            messagePane_->setMinimumWidth(std::max(1, IdlePromptWidth() - lack));
            room = GatewayLossRoom();
        }
        text = line(name);
        if (metrics.horizontalAdvance(text) > room)
            text = line(metrics.elidedText(name, Qt::ElideMiddle, std::max(0, room - rest)));
    }
    if (text != gatewayLossPane_->text()) gatewayLossPane_->setText(text);
    gatewayLossPane_->show();
}

void CMainFrame::ShowTestOperation(const QString& line) {
    if (line == testOperationPane_->text() && line.isEmpty() == testOperationPane_->isHidden())
        return;
    testOperationPane_->setText(line);
    testOperationPane_->setVisible(!line.isEmpty());
    if (!gatewayLossPort_.isEmpty()) FitGatewayLossLine();
}

QString CMainFrame::GatewayLossLine() const {
    return gatewayLossPane_->text();
}

QString CMainFrame::PasswordPaneText() const {
    return passwordPane_->text();
}

void CMainFrame::UpdateCommandStates() {
    const CommandStateRefresh refresh(services_.State());
    router_.UpdateActions();
    const CmdUI pane = router_.Query(cmd::kPanePassword);
    const QString text = pane.Text().value_or(QString());
    if (text != passwordPane_->text()) {
        passwordPane_->setText(text);
        FitPasswordPane();
    }
}

// --- area-tree bar ------------------------------------------------------------------------------

void CMainFrame::BuildAreaBar() {
    areaBar_ = new QDockWidget("Topologie", this);
    areaBar_->setObjectName("AreaBarDock");
    areaDialogBar_ = new AreaDialogBar(*view_, areaBar_);
    areaBar_->setWidget(areaDialogBar_);
    areaBar_->setAllowedAreas(Qt::AllDockWidgetAreas);
    // The bar has its own close button; the dock's would be a second one.
    areaBar_->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    addDockWidget(Qt::LeftDockWidgetArea, areaBar_);
    areaBar_->hide();
    connect(areaBar_, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        if (visible) {
            areaDialogBar_->RebuildTree();
        } else {
            areaDialogBar_->OnHidden();
        }
    });
    view_->areaBarVisible = [this] { return AreaBarVisible(); };
    view_->areaBarFlag = [this] { return areaDialogBar_->ShowsSubAreaFrames(); };
    view_->refreshAreaTree = [this] { RefreshAreaTree(); };
}

bool CMainFrame::AreaBarVisible() const {
    return areaBar_ && areaBar_->isVisible();
}

void CMainFrame::ShowAreaBar(bool show) {
    areaBar_->setVisible(show);
}

QTreeWidget* CMainFrame::AreaTree() const {
    return areaDialogBar_->Tree();
}

QRect CMainFrame::AreaTreeScreenRect() const {
    if (!AreaBarVisible()) return {};
    QTreeWidget* tree = AreaTree();
    return QRect(tree->mapToGlobal(QPoint(0, 0)), tree->size());
}

void CMainFrame::RefreshAreaTree() {
    areaDialogBar_->RebuildTree();
}

// --- the frame's own commands -------------------------------------------------------------------

void CMainFrame::RegisterFrameCommands() {
    OnCommand(cmd::kAreaBar, [this] { areaBar_->setVisible(!areaBar_->isVisible()); });
    OnUpdate(cmd::kAreaBar, [this](CmdUI& ui) {
        ui.Enable(true);
        ui.SetCheck(AreaBarVisible());
    });
    OnCommand(cmd::kToolbarStandard, [this] {
        Program(services_.State()).toolbar = 0;
        LoadToolbarImages();
    });
    OnCommand(cmd::kToolbarLarge, [this] {
        Program(services_.State()).toolbar = 1;
        LoadToolbarImages();
    });
    OnUpdate(cmd::kToolbarStandard,
             [this](CmdUI& ui) { ui.SetCheck(Program(services_.State()).toolbar == 0); });
    OnUpdate(cmd::kToolbarLarge,
             [this](CmdUI& ui) { ui.SetCheck(Program(services_.State()).toolbar != 0); });
    // The document sees the command first and opens the message monitor.
    OnCommand(cmd::kRecord, [] {});
}

// The window manager's frame becomes known as it frames the shown window, which moves it.
// (Events come already while the members are made: the type is looked at first.)
bool CMainFrame::event(QEvent* event) {
    const bool handled = QMainWindow::event(event);
    const bool placed = event->type() == QEvent::Move || event->type() == QEvent::Resize;
    if (event->type() == QEvent::ScreenChangeInternal || event->type() == QEvent::Show)
        SizeAgainForScreen();
    if (event->type() == QEvent::Resize && !gatewayLossPort_.isEmpty()) FitGatewayLossLine();
    if (placed && fitToFramePending_ && isVisible() && FrameKnown(*this)) {
        fitToFramePending_ = false;
        if (size() == openingSize_) FitFrameIntoScreen();
    }
    return handled;
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    if (canClose && !canClose()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
    if (event->isAccepted() && onClosed) onClosed();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    // A file opened while the user picks a place would replace the project the pick belongs to.
    if (event->mimeData()->hasUrls() && !IsPicking(Modes(services_.State())))
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
    if (IsPicking(Modes(services_.State()))) {
        UiOf(services_).Beep(MB_ICONWARNING);
        event->ignore();
        return;
    }
    QStringList files;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile()) files << url.toLocalFile();
    }
    if (!files.isEmpty() && openDroppedFiles) openDroppedFiles(files);
    event->acceptProposedAction();
}
