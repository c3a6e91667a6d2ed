#include "ui/QtUi.h"

#include <algorithm>
#include <optional>

#include <QApplication>
#include <QEventLoop>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSocketNotifier>
#include <QTimer>
#include <QWindow>

#include "comm/ReceivePoll.h"
#include "model/LongOperations.h"
#include "ui/IdleDriver.h"
#include "ui/UiState.h"

QString AppTitle() {
    return QString::fromStdString(LoadString(128)).section(QLatin1Char('\n'), 0, 0);
}

void QtUi::SetParentWindow(QWidget* parent) {
    parent_ = parent;
    SetMainWindow(UiStateOf(state_), parent);
}

namespace {

QMessageBox::Icon IconOf(unsigned type) {
    switch (type & 0xF0) {
        case MB_ICONERROR: return QMessageBox::Critical;
        case MB_ICONQUESTION: return QMessageBox::Question;
        case MB_ICONWARNING: return QMessageBox::Warning;
        case MB_ICONINFORMATION: return QMessageBox::Information;
        default: return QMessageBox::NoIcon;
    }
}

struct BoxButton {
    const char* label;
    QMessageBox::ButtonRole role;
    int answer;
};

std::vector<BoxButton> ButtonsOf(unsigned type) {
    switch (MessageButtons(type)) {
        case MB_OKCANCEL:
            return {{"OK", QMessageBox::AcceptRole, IDOK},
                    {"Abbrechen", QMessageBox::RejectRole, IDCANCEL}};
        case MB_YESNOCANCEL:
            return {{"&Ja", QMessageBox::YesRole, IDYES},
                    {"&Nein", QMessageBox::NoRole, IDNO},
                    {"Abbrechen", QMessageBox::RejectRole, IDCANCEL}};
        case MB_YESNO:
            return {{"&Ja", QMessageBox::YesRole, IDYES}, {"&Nein", QMessageBox::NoRole, IDNO}};
        case MB_RETRYCANCEL:
            return {{"&Wiederholen", QMessageBox::AcceptRole, IDRETRY},
                    {"Abbrechen", QMessageBox::RejectRole, IDCANCEL}};
        default: return {{"OK", QMessageBox::AcceptRole, IDOK}};
    }
}

// A port's path in a message ("an der Schnittstelle ( /dev/ttyUSB0 )") stands on one line: the
// box's wrapping would break it after a slash or a hyphen. An invisible word joiner follows each
// such sign; the words stay as they are.
QString WithPortPathsWhole(const QString& text) {
    static const QRegularExpression portPath(QStringLiteral("\\( (/\\S+) \\)"));
    constexpr QChar kWordJoiner(0x2060);
    QString shown;
    qsizetype from = 0;
    for (const QRegularExpressionMatch& match : portPath.globalMatch(text)) {
        shown += text.mid(from, match.capturedStart(1) - from);
        const QString path = match.captured(1);
        for (qsizetype i = 0; i < path.size(); ++i) {
            shown += path[i];
            if (i + 1 < path.size() && !path[i].isLetterOrNumber()) shown += kWordJoiner;
        }
        from = match.capturedEnd(1);
    }
    return shown + text.mid(from);
}

}  // namespace

int QtUi::MessageBox(int, const std::string& text, unsigned type) {
    return ShowBox(UiStateOf(state_), BoxParent(), AppTitle(), QString::fromStdString(text), type);
}

int QtUi::CaptionedMessageBox(const std::string& caption, int, const std::string& text,
                              unsigned type) {
    return ShowBox(UiStateOf(state_), BoxParent(), QString::fromStdString(caption),
                   QString::fromStdString(text), type);
}

// While a transfer's progress window is up it stands above the main window: a question parented
// to the main window would open behind it, half covered.
QWidget* QtUi::BoxParent() const {
    QWidget* progress = TransferInputWindow(UiStateOf(state_));
    return progress && progress->isVisible() ? progress : parent_;
}

namespace {

// An X server with no active output leaves the toolkit a placeholder screen of no size.
bool ScreenUsable() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr && !screen->geometry().isEmpty();
}

// A text taller than half the screen (a long list of devices) scrolls in a field of its own, so
// that the box and its buttons stay on the screen. The box's own label stays, hidden, and holds
// the text as before.
void LetTallTextScroll(QMessageBox& box) {
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    const QScreen* screen = box.screen();
    if (!label || !grid || !screen) return;
    const QRect room = screen->availableGeometry();
    const QFontMetrics metrics(label->font());
    constexpr int kUnbounded = 1 << 20;
    const int width = std::min(
        metrics.boundingRect(QRect(0, 0, room.width(), kUnbounded), 0, label->text()).width(),
        room.width() / 2);
    const int height =
        metrics.boundingRect(QRect(0, 0, width, kUnbounded), Qt::TextWordWrap, label->text())
            .height();
    const int limit = room.height() / 2;
    if (height <= limit) return;
    auto* text = new QLabel(label->text());
    text->setTextFormat(label->textFormat());
    text->setWordWrap(true);
    text->setTextInteractionFlags(label->textInteractionFlags());
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* scroll = new QScrollArea(&box);
    scroll->setWidget(text);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFixedSize(width + scroll->verticalScrollBar()->sizeHint().width(), limit);
    int row = 0;
    int column = 0;
    int rowSpan = 1;
    int columnSpan = 1;
    grid->getItemPosition(grid->indexOf(label), &row, &column, &rowSpan, &columnSpan);
    label->hide();
    grid->addWidget(scroll, row, column, rowSpan, columnSpan);
}

}  // namespace

void WaitForUsableScreen() {
    if (ScreenUsable()) return;
    QEventLoop loop;
    const auto check = [&loop] {
        if (ScreenUsable()) loop.quit();
    };
    const auto watch = [&loop, check](QScreen* screen) {
        QObject::connect(screen, &QScreen::geometryChanged, &loop, check);
        check();
    };
    for (QScreen* screen : QGuiApplication::screens()) watch(screen);
    QObject::connect(qApp, &QGuiApplication::screenAdded, &loop, watch);
    QObject::connect(qApp, &QGuiApplication::primaryScreenChanged, &loop, check);
    loop.exec();
}

int QtUi::ShowBox(UiState& ui, QWidget* parent, const QString& title, const QString& text,
                  unsigned type) {
    const IdlePause pause;
    WaitForUsableScreen();
    QMessageBox box(IconOf(type), title.isEmpty() ? AppTitle() : title, WithPortPathsWhole(text),
                    QMessageBox::NoButton, parent);
    const auto choices = ButtonsOf(type);
    std::vector<QAbstractButton*> buttons;
    for (const auto& choice : choices) buttons.push_back(box.addButton(choice.label, choice.role));
    const std::size_t defaultIndex = (type & MB_DEFBUTTON2) && choices.size() > 1 ? 1 : 0;
    box.setDefaultButton(static_cast<QPushButton*>(buttons[defaultIndex]));
    NameOwnerWindow(ui, box);
    LetTallTextScroll(box);
    box.exec();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (box.clickedButton() == buttons[i]) return choices[i].answer;
    }
    // Closed by Escape or the title bar: the cancel answer where there is one.
    return MessageButtons(type) == MB_YESNO ? IDNO : (choices.size() > 1 ? IDCANCEL : IDOK);
}

void QtUi::Beep(unsigned) { QApplication::beep(); }

namespace {

bool IsUserInput(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::InputMethod:  // text composed by an input method
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::TabletMove:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop: return true;
        default: return false;
    }
}

// Lets user input through to the transfer's input window only, while it lives.
class TransferInputGate final : public QObject {
public:
    explicit TransferInputGate(UiState& state) : state_(state) { qApp->installEventFilter(this); }
    ~TransferInputGate() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        // A window closed by the user (not by the program) counts as input too.
        const bool closedByUser = event->type() == QEvent::Close && event->spontaneous();
        const bool dropped =
            (IsUserInput(event->type()) || closedByUser) && !ForInputWindow(receiver);
        if (dropped && closedByUser) state_.closeDroppedInWait = WindowOf(receiver);
        return dropped;
    }

private:
    static QWidget* WindowOf(QObject* receiver) {
        if (auto* widget = qobject_cast<QWidget*>(receiver)) return widget->window();
        if (auto* window = qobject_cast<QWindow*>(receiver)) {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (top->windowHandle() == window) return top;
            }
        }
        return nullptr;
    }

    bool ForInputWindow(QObject* receiver) const {
        QWidget* input = state_.transferInputWindow;
        if (!input) return false;
        if (auto* widget = qobject_cast<QWidget*>(receiver)) return widget->window() == input;
        if (auto* window = qobject_cast<QWindow*>(receiver))
            return InsideInputWindow(window, input);
        return false;
    }
    // The input window's own native window, or that of a control inside it that has one of its
    // own (a native control takes its mouse input in its own window).
    static bool InsideInputWindow(const QWindow* window, QWidget* input) {
        if (window == input->windowHandle()) return true;
        const QList<QWidget*> controls = input->findChildren<QWidget*>();
        return std::any_of(controls.begin(), controls.end(), [&](const QWidget* control) {
            return control->windowHandle() == window && control->window() == input;
        });
    }

    UiState& state_;
};

}  // namespace

// --- owner windows ------------------------------------------------------------------------------

namespace {

// A window on the screen other than `except`.
bool IsShownWindow(const QWidget* w, const QWidget* except) {
    return w && w != except && w->isWindow() && w->isVisible();
}

// Whether `window` stands above `below` by its owners (transient parents), however many.
bool IsOwnedBy(const QWidget* window, const QWidget* below) {
    const QWindow* owner = window->windowHandle() ? window->windowHandle()->transientParent()
                                                  : nullptr;
    if (!owner && window->parentWidget()) owner = window->parentWidget()->window()->windowHandle();
    for (int depth = 0; owner && depth < 32; ++depth, owner = owner->transientParent()) {
        if (owner == below->windowHandle()) return true;
    }
    return false;
}

}  // namespace

void SetMainWindow(UiState& ui, QWidget* window) {
    ui.mainWindow = window;
}

QWidget* OwnerWindow(const UiState& ui, const QWidget* window, QWidget* named) {
    QWidget* namedWindow = named ? named->window() : nullptr;
    if (namedWindow == window) namedWindow = nullptr;
    QWidget* top = QApplication::activeModalWidget();
    if (!IsShownWindow(top, window)) top = ui.transferInputWindow;
    if (IsShownWindow(top, window)) {
        const bool namedAbove = IsShownWindow(namedWindow, window) && IsOwnedBy(namedWindow, top);
        return namedAbove ? namedWindow : top;
    }
    if (IsShownWindow(namedWindow, window)) return namedWindow;
    if (QWidget* active = QApplication::activeWindow(); IsShownWindow(active, window))
        return active;
    QWidget* main = ui.mainWindow;
    return main != window ? main : nullptr;
}

void NameOwnerWindow(const UiState& ui, QWidget& window) {
    if (!window.isWindow()) return;
    QWidget* owner = OwnerWindow(ui, &window, window.parentWidget());
    if (!owner || !owner->windowHandle()) return;
    // The native window, which carries its owner's name. Without the attribute, winId() would
    // turn every other child of the window's parent into a native window of its own: a box
    // parented to the progress window made its buttons take their clicks in windows of their
    // own, which the input gate of a transfer's waits then dropped.
    QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    window.winId();
    if (QWindow* handle = window.windowHandle()) handle->setTransientParent(owner->windowHandle());
}

void SetTransferInputWindow(UiState& ui, QWidget* window) {
    ui.transferInputWindow = window;
}

QWidget* TransferInputWindow(const UiState& ui) {
    return ui.transferInputWindow;
}

bool TakeCloseDroppedInWait(UiState& ui, const QWidget* window) {
    QPointer<QWidget>& dropped = ui.closeDroppedInWait;
    if (!window || dropped != window) return false;
    dropped = nullptr;
    return true;
}

TransferInputScope::TransferInputScope(UiState& ui, QWidget* window)
    : ui_(ui), window_(window), outer_(ui.transferInputWindow) {
    ui.transferInputWindow = window;
}

TransferInputScope::~TransferInputScope() {
    QPointer<QWidget>& input = ui_.transferInputWindow;
    if (input == window_) input = outer_;
}

namespace {
// What holds while a wait handles window messages: no idle turns, and during a transfer or a
// stoppable wait the user's input only for the transfer's window.
class PumpedWait {
public:
    explicit PumpedWait(ProgramState& state) {
        if (IsTransferRunning(state) || AreWaitsStoppable(state)) gate_.emplace(UiStateOf(state));
    }

private:
    const IdlePause pause_;
    std::optional<TransferInputGate> gate_;
};
}  // namespace

// Sleeps a wait until the port's input or the end of its rest, each an event of its own that ends
// the sleep. The notifier and the timer are made once and kept: a transfer's waits come one after
// the other, dozens a second, and each would otherwise make and register both anew.
class WaitSleeper {
public:
    // Precise: a coarse timer may end the rest a twentieth of it late, and a wait that ends at
    // its deadline (a device's settling time) would then last longer than it must.
    WaitSleeper() {
        rest_.setSingleShot(true);
        rest_.setTimerType(Qt::PreciseTimer);
    }

    void Sleep(int fd, int ms) {
        WatchInput(fd);
        rest_.start(std::max(ms, 0));
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        rest_.stop();
        if (input_) input_->setEnabled(false);
    }

private:
    // Once is enough: the wait reads the port when the sleep is over. A window that a message
    // opens meanwhile runs a loop of its own, which input nobody reads would wake without end.
    void WatchInput(int fd) {
        if (fd < 0) return;
        if (!input_ || input_->socket() != fd) {
            input_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
            QSocketNotifier* notifier = input_.get();
            QObject::connect(notifier, &QSocketNotifier::activated, notifier,
                             [notifier] { notifier->setEnabled(false); });
            return;
        }
        input_->setEnabled(true);
    }

    std::unique_ptr<QSocketNotifier> input_;
    QTimer rest_;
};

QtUi::QtUi(ProgramState& state) : state_(state) {}
QtUi::~QtUi() = default;

void QtUi::PumpMessages() {
    const PumpedWait wait(state_);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

bool QtUi::PumpMessagesUntilInput(int fd, int ms) {
    const PumpedWait wait(state_);
    // A wait inside a wait (a message handled in the sleep waits itself) gets a sleeper of its
    // own; the outer one's is in use.
    if (sleeperInUse_) {
        WaitSleeper nested;
        nested.Sleep(fd, ms);
    } else {
        if (!sleeper_) sleeper_ = std::make_unique<WaitSleeper>();
        sleeperInUse_ = true;
        sleeper_->Sleep(fd, ms);
        sleeperInUse_ = false;
    }
    return true;
}

void QtUi::RedrawViews() {
    if (onRedraw) onRedraw();
}

void QtUi::SetWaitCursor(bool on) {
    if (on) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
}

void QtUi::SelectComponent(std::uint32_t id) {
    if (onSelect) onSelect(id);
}

void QtUi::ProgressOpen(const std::string& title) {
    progress_.reset();
    if (progressFactory_) progress_ = progressFactory_(parent_, QString::fromStdString(title));
}

void QtUi::ProgressSetText(const std::string& text) {
    if (progress_) progress_->SetText(QString::fromStdString(text));
}

bool QtUi::ProgressShowsText() { return progress_ != nullptr; }

void QtUi::ProgressSetRange(int maximum) {
    if (progress_) progress_->SetRange(maximum);
}

void QtUi::ProgressSetPos(int pos) {
    if (progress_) progress_->SetPos(pos);
}

void QtUi::ProgressClose() { progress_.reset(); }

void QtUi::ProgressOfferCancel() {
    if (progress_) progress_->OfferCancel();
}

bool QtUi::ProgressCancelled() {
    return progress_ && progress_->Cancelled();
}
