#include "ui/Dialog.h"

#include <QAbstractSlider>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedLayout>
#include <QStyle>
#include <QTextEdit>
#include <QTimer>
#include <QVariant>
#include <QtGlobal>

#include <cassert>

#include "platform/OwnedProgram.h"
#include "platform/ProgramServices.h"
#include "platform/Ui.h"
#include "ui/FieldLetters.h"
#include "ui/IdleDriver.h"
#include "ui/QtUi.h"
#include "ui/ScreenRoom.h"
#include "ui/UiState.h"
#include "ui/UiStrings.h"
#include "ui/UserTouch.h"

// --- WindowBase ---------------------------------------------------------------------------------

// Every window's fields take only the letters their texts can be stored with.
WindowBase::WindowBase(QWidget* self) : self_(self) {
    GuardFieldLetters();
}

// Out of line: it ends the silent program the window made for itself, if it made one.
WindowBase::~WindowBase() = default;

namespace {

constexpr char kProgramProperty[] = "zkProgram";

// How many BareWindowsAllowed live; only tests make them.
int g_bareWindowsAllowed = 0;

// A window that lies in no program was made without its parent: it would run on an empty state
// and answer its own questions. Told on the critical channel (a test fails on it) in every build.
void ReportWindowWithoutProgram(const QWidget& window) {
    qCritical("%s %s", kWindowWithoutProgram, window.metaObject()->className());
    assert(!"a window that belongs to no program");
}

// The program `widget` itself was named with; null when none.
ProgramServices* NamedProgram(const QWidget& widget) {
    const QVariant named = widget.property(kProgramProperty);
    return named.isValid() ? static_cast<ProgramServices*>(named.value<void*>()) : nullptr;
}

}  // namespace

ProgramServices& WindowBase::Program() const {
    if (ProgramServices* named = NamedProgram(*self_)) return *named;
    if (ProgramServices* program = ProgramOfWidget(self_->parentWidget())) return *program;
    if (!ownProgram_) {
        if (g_bareWindowsAllowed == 0) ReportWindowWithoutProgram(*self_);
        ownProgram_ = std::make_unique<OwnedProgram>();
    }
    return ownProgram_->services;
}

BareWindowsAllowed::BareWindowsAllowed() {
    ++g_bareWindowsAllowed;
}

BareWindowsAllowed::~BareWindowsAllowed() {
    --g_bareWindowsAllowed;
}

ProgramServices* ProgramOfWidget(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (const auto* window = dynamic_cast<const WindowBase*>(w)) return &window->Program();
        if (ProgramServices* named = NamedProgram(*w)) return named;
    }
    return nullptr;
}

void BelongsToProgram(QWidget& window, ProgramServices& program) {
    window.setProperty(kProgramProperty, QVariant::fromValue(static_cast<void*>(&program)));
}

bool WindowBase::UpdateData(bool saveAndValidate) {
    const bool outer = !exchanging_;
    exchanging_ = true;
    DataExchange dx(UiOf(Program()), self_, saveAndValidate);
    DoDataExchange(dx);
    if (outer) exchanging_ = false;
    return !dx.Failed();
}

void WindowBase::OnUserChange(QWidget* control, std::function<void()> handler) {
    // Signals that only user actions send.
    if (auto* line = qobject_cast<QLineEdit*>(control)) {
        QObject::connect(line, &QLineEdit::textEdited, self_, [handler] { handler(); });
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        QObject::connect(combo, &QComboBox::activated, self_, [handler] { handler(); });
        if (QLineEdit* edit = combo->lineEdit()) {
            QObject::connect(edit, &QLineEdit::textEdited, self_, [handler] { handler(); });
        }
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        QObject::connect(button, &QAbstractButton::clicked, self_, [handler] { handler(); });
    } else if (auto* slider = qobject_cast<QAbstractSlider*>(control)) {
        QObject::connect(slider, &QAbstractSlider::actionTriggered, self_,
                         [handler] { handler(); });
    } else {
        // The rest report every change; one made while the user works in the control is his.
        auto byUser = [this, control, handler] {
            if (!exchanging_ && control->hasFocus()) handler();
        };
        if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) {
            QObject::connect(plain, &QPlainTextEdit::textChanged, self_, byUser);
        } else if (auto* rich = qobject_cast<QTextEdit*>(control)) {
            QObject::connect(rich, &QTextEdit::textChanged, self_, byUser);
        } else if (auto* spin = qobject_cast<QSpinBox*>(control)) {
            QObject::connect(spin, &QSpinBox::valueChanged, self_, byUser);
        } else if (auto* real = qobject_cast<QDoubleSpinBox*>(control)) {
            QObject::connect(real, &QDoubleSpinBox::valueChanged, self_, byUser);
        } else if (auto* time = qobject_cast<QDateTimeEdit*>(control)) {
            QObject::connect(time, &QDateTimeEdit::dateTimeChanged, self_, byUser);
        }
    }
}

void WindowBase::SetTimer(int timerId, int ms) {
    auto& timer = timers_[timerId];
    if (!timer) {
        timer = std::make_unique<QTimer>();
        QObject::connect(timer.get(), &QTimer::timeout, self_,
                         [this, timerId] { OnTimer(timerId); });
    }
    timer->start(ms);
}

void WindowBase::KillTimer(int timerId) {
    if (auto it = timers_.find(timerId); it != timers_.end()) it->second->stop();
}

bool WindowBase::OnCommand(int) {
    return false;
}

QPushButton* WindowBase::CommandButton(QPushButton* button, int id) {
    SetControlId(button, id);
    QObject::connect(button, &QAbstractButton::clicked, self_, [this, id] { OnCommand(id); });
    return button;
}

// --- Dialog -------------------------------------------------------------------------------------

Dialog::Dialog(int resourceId, QWidget* parent) : QDialog(parent), WindowBase(this) {
    if (resourceId != 0) SetControlId(this, resourceId);
}

Dialog::~Dialog() = default;

int Dialog::DoModal() {
    const IdlePause pause;
    modal_ = true;
    ended_ = false;
    initialized_ = false;
    result_ = IDCANCEL;
    Initialize();
    if (!ended_) {
        // The window manager keeps it above the window it belongs to; its lifetime stays the
        // caller's.
        NameOwnerWindow(UiStateOf(Program().State()), *this);
        QDialog::exec();
    }
    modal_ = false;
    return result_;
}

void Dialog::Create(QWidget* parent, bool deleteOnDestroy) {
    if (parent) setParent(parent, windowFlags());
    setAttribute(Qt::WA_DeleteOnClose, deleteOnDestroy);
    modal_ = false;
    ended_ = false;
    initialized_ = false;
    Initialize();
    if (!ended_) {
        NameOwnerWindow(UiStateOf(Program().State()), *this);
        show();
    }
}

void Dialog::Initialize() {
    if (initialized_) return;
    initialized_ = true;
    OnInitDialog();
    RegisterOpeningStates(this);
    // A dialog that chose its own size keeps it.
    if (!testAttribute(Qt::WA_Resized)) TakeSizeOfLargestState();
}

namespace {

// The layout among `layout` and its nested ones that holds `w` directly, or null.
const QLayout* LayoutHolding(const QLayout* layout, const QWidget* w) {
    if (!layout) return nullptr;
    if (layout->indexOf(w) >= 0) return layout;
    for (int i = 0; i < layout->count(); ++i) {
        if (const QLayout* inner = LayoutHolding(layout->itemAt(i)->layout(), w)) return inner;
    }
    return nullptr;
}

// The controls the dialog's own layouts place that are hidden at the moment; the pages a stacked
// layout holds are left alone (it hides all but one of them, and counts all of them already).
QList<QWidget*> HiddenLaidOutControls(const QWidget& dialog) {
    QList<QWidget*> hidden;
    for (QWidget* w : dialog.findChildren<QWidget*>()) {
        if (!w->isHidden() || w->isWindow() || !w->parentWidget()) continue;
        const QLayout* layout = LayoutHolding(w->parentWidget()->layout(), w);
        if (!layout || qobject_cast<const QStackedLayout*>(layout)) continue;
        hidden.append(w);
    }
    return hidden;
}

}  // namespace

// The size the dialog needs with every control shown that any of its states shows, within the
// screen, so that showing and hiding controls later never makes the window jump. A window
// bounded by the screen scrolls where its layout lets it (the pages of a property sheet).
void Dialog::TakeSizeOfLargestState() {
    TakeSize(LargestStateHint());
}

QSize Dialog::HintWithHiddenControlsShown(QWidget& part) {
    const QList<QWidget*> hidden = HiddenLaidOutControls(part);
    for (QWidget* w : hidden) w->setVisible(true);
    const QSize wanted = part.sizeHint();
    for (QWidget* w : hidden) w->setVisible(false);
    return wanted;
}

QSize Dialog::LargestStateHint() {
    if (!layout()) return {};
    const QSize wanted = HintWithHiddenControlsShown(*this);
    if (!wanted.isValid()) return {};
    return WithScrollBarRoom(wanted, RoomForDialog(*this),
                             style()->pixelMetric(QStyle::PM_ScrollBarExtent));
}

void Dialog::TakeSize(const QSize& wanted) {
    if (!wanted.isValid()) return;
    resize(wanted.boundedTo(RoomForDialog(*this)).expandedTo(minimumSizeHint()));
}

void Dialog::EndDialog(int result) {
    result_ = result;
    ended_ = true;
    if (modal_) {
        QDialog::done(result);
    } else {
        hide();
    }
}

void Dialog::DestroyWindow() {
    hide();
    if (testAttribute(Qt::WA_DeleteOnClose)) deleteLater();
}

bool Dialog::OnCommand(int id) {
    switch (id) {
        case IDOK:
            OnOK();
            return true;
        case IDCANCEL:
            OnCancel();
            return true;
        default:
            return false;
    }
}

bool Dialog::OnInitDialog() {
    UpdateData(false);
    return true;
}

void Dialog::OnOK() {
    if (UpdateData(true)) EndDialog(IDOK);
}

void Dialog::OnCancel() {
    EndDialog(IDCANCEL);
}

QLayout* Dialog::MakeOkCancelRow() {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* ok = CommandButton(new QPushButton(QStr(LoadString(kStrButtonOk)), this), IDOK);
    ok->setDefault(true);
    row->addWidget(ok);
    row->addWidget(
        CommandButton(new QPushButton(QStr(LoadString(kStrButtonCancel)), this), IDCANCEL));
    return row;
}

void Dialog::accept() {
    OnCommand(IDOK);
}

void Dialog::reject() {
    OnCommand(IDCANCEL);
}

// Enter presses the default button; without one it is the OK command, unless the dialog's OK
// button is hidden or disabled (then Enter does nothing).
bool Dialog::PressDefaultCommand() {
    for (QPushButton* button : findChildren<QPushButton*>()) {
        if (button->isDefault() && button->isVisible() && button->isEnabled()) {
            button->click();
            return true;
        }
    }
    if (auto* ok = Control<QAbstractButton>(IDOK)) {
        if (ok->isVisible() && ok->isEnabled()) ok->click();
        return true;
    }
    OnCommand(IDOK);
    return true;
}

void Dialog::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (enter && modifiers == Qt::NoModifier) {
        PressDefaultCommand();
        return;
    }
    QDialog::keyPressEvent(event);
}
