/*
 * Turns the event loop's quiet moments into numbered calls of the handler. The dispatcher's
 * aboutToBlock signal leads to MaybeSchedule, which arms a zero-length timer whose timeout runs
 * RunTurn; that turn then ends the burst, sleeps through BeginWait or schedules the next one. The
 * application-wide event filter restarts the count and ends a sleep when something happens, and
 * counts activity separately. The flags started_, wanted_, waiting_ and inTurn_ decide whether a
 * turn may run, so they are updated before MaybeSchedule is called.
 */
#include "ui/IdleDriver.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QMouseEvent>
#include <QSocketNotifier>
#include <QThread>

IdleDriver::IdleDriver(QObject* parent) : QObject(parent) {
    turnTimer_.setSingleShot(true);
    turnTimer_.setInterval(0);
    connect(&turnTimer_, &QTimer::timeout, this, &IdleDriver::RunTurn);
    waitTimer_.setSingleShot(true);
    connect(&waitTimer_, &QTimer::timeout, this, &IdleDriver::EndWait);
}

IdleDriver::~IdleDriver() {
    Stop();
}

// With no handler a burst takes two turns: count 0 runs the updaters and returns true, count 1
// returns false, which makes RunTurn clear wanted_.
bool IdleDriver::BaseIdle(long count) {
    if (count > 0) return false;
    for (const auto& update : updaters_) update();
    return true;
}

void IdleDriver::Start() {
    if (started_) return;
    // Start comes before the loop runs: with no loop running the level is 0 and 1 is stored, so a
    // nested loop at level 2 counts as paused.
    outerLoopLevel_ = QThread::currentThread()->loopLevel() + 1;
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            &IdleDriver::MaybeSchedule);
    QCoreApplication::instance()->installEventFilter(this);
    started_ = true;
    Kick();
}

void IdleDriver::Stop() {
    if (!started_) return;
    // Cleared first, because EndWait below ends in MaybeSchedule, which would otherwise start the
    // turn timer again.
    started_ = false;
    if (auto* dispatcher = QAbstractEventDispatcher::instance())
        disconnect(dispatcher, nullptr, this, nullptr);
    if (auto* app = QCoreApplication::instance()) app->removeEventFilter(this);
    turnTimer_.stop();
    if (waiting_) EndWait();
}

void IdleDriver::Kick() {
    ++activity_;
    count_ = 0;
    wanted_ = true;
    if (waiting_) EndWait();
    MaybeSchedule();
}

bool IdleDriver::Paused() const {
    return IdlePause::Active() || QThread::currentThread()->loopLevel() > outerLoopLevel_ ||
           QApplication::activePopupWidget() != nullptr;
}

// What counts as "something happened": input, window changes and posted work. Timers, painting
// and socket activity do not, nor does a mouse that did not move.
bool IdleDriver::EndsIdleness(const QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseMove: {
            const QPoint pos = static_cast<const QMouseEvent*>(event)->globalPosition().toPoint();
            // A move event at the position already seen must not restart the burst, or repeated
            // ones could hold the count at 0.
            if (pos == lastMousePos_) return false;
            lastMousePos_ = pos;
            return true;
        }
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::Shortcut:
        case QEvent::Close:
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::MetaCall:
            return true;
        default:
            return event->type() >= QEvent::User;
    }
}

bool IdleDriver::LeavesDataAlone(const QObject* watched, const QEvent* event) const {
    switch (event->type()) {
        case QEvent::MouseMove:
            return static_cast<const QMouseEvent*>(event)->buttons() == Qt::NoButton;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::InputMethod:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::Drop:
        case QEvent::Close:
        case QEvent::FocusIn:
        case QEvent::FocusOut:
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
        case QEvent::MetaCall:
            return false;
        case QEvent::Timer:
        case QEvent::ZeroTimerEvent:
        case QEvent::SockAct:
        case QEvent::SockClose:
            // The turn the driver's timers and port watch lead to notes its own changes.
            return watched == &turnTimer_ || watched == &waitTimer_ ||
                   (notifier_ && watched == notifier_.get());
        default:
            // Painting, layouts, hovering, the widgets' own notices: what the program shows,
            // not its data.
            return event->type() < QEvent::User;
    }
}

bool IdleDriver::eventFilter(QObject* watched, QEvent* event) {
    // Counted before the inTurn_ test, so events handled during a turn still advance activity_
    // though they leave count_ alone.
    if (!LeavesDataAlone(watched, event)) ++activity_;
    // Events handled inside a turn (a pumped wait, a message box of a step) belong to that turn.
    if (started_ && !inTurn_ && EndsIdleness(event)) {
        count_ = 0;
        wanted_ = true;
        if (waiting_) EndWait();
    }
    return false;
}

void IdleDriver::MaybeSchedule() {
    // While paused the request is refused but not lost: wanted_ stays true and the next
    // aboutToBlock asks again.
    if (!started_ || !wanted_ || waiting_ || inTurn_ || turnTimer_.isActive() || Paused()) return;
    turnTimer_.start();
}

void IdleDriver::RunTurn() {
    // A turn that comes due inside a nested loop is dropped; the main loop schedules it again.
    if (!started_ || !wanted_ || waiting_ || inTurn_ || Paused()) return;
    const long count = count_++;
    inTurn_ = true;
    const bool more = handler_ ? handler_(count) : BaseIdle(count);
    inTurn_ = false;
    if (!more) {
        wanted_ = false;
        return;
    }
    // The first turn's request for more is the base work's; the application's starts at count 1.
    if (count >= 1 && waitPolicy_) {
        const Wait wait = waitPolicy_();
        // For example, fd 7 with timeout -1 sleeps on the descriptor alone and fd -1 with timeout
        // 50 on the timer alone; fd -1 with timeout -1 would have neither to wake it, so the next
        // turn is scheduled at once.
        if (wait.timeoutMs > 0 || (wait.timeoutMs == kUntilReadable && wait.fd >= 0)) {
            BeginWait(wait);
            return;
        }
    }
    MaybeSchedule();
}

void IdleDriver::BeginWait(const Wait& wait) {
    waiting_ = true;
    if (wait.fd >= 0) {
        if (!notifier_ || notifier_->socket() != wait.fd) {
            notifier_ = std::make_unique<QSocketNotifier>(wait.fd, QSocketNotifier::Read);
            connect(notifier_.get(), &QSocketNotifier::activated, this, &IdleDriver::EndWait);
        }
        notifier_->setEnabled(true);
    } else if (notifier_) {
        notifier_->setEnabled(false);
    }
    if (wait.timeoutMs > 0) waitTimer_.start(wait.timeoutMs);
}

void IdleDriver::EndWait() {
    // The timer, the notifier and input can all lead here for one wait; the flag lets the first
    // through and makes later calls do nothing.
    if (!waiting_) return;
    waiting_ = false;
    waitTimer_.stop();
    // Left enabled, the notifier would keep firing for as long as the data stays unread.
    if (notifier_) notifier_->setEnabled(false);
    MaybeSchedule();
}
