#include "ui/Commands.h"

#include <algorithm>
#include <cstdlib>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QProxyStyle>
#include <QWheelEvent>

#include "ui/Controls.h"
#include "ui/IdleDriver.h"
#include "ui/UiState.h"

// --- CmdUI --------------------------------------------------------------------------------------

void CmdUI::ApplyTo(QAction* action) const {
    if (enabled_) action->setEnabled(*enabled_);
    if (text_) action->setText(*text_);
    if (!checked_) return;
    action->setCheckable(true);
    // Menus draw a radio mark for the members of an exclusive group.
    if (radio_ && !action->actionGroup()) (new QActionGroup(action))->addAction(action);
    action->setChecked(*checked_);
}

// --- CommandTarget ------------------------------------------------------------------------------

void CommandTarget::OnCommand(int id, Handler handler) {
    commands_[id] = std::move(handler);
}

void CommandTarget::OnCommandRange(int first, int last, RangeHandler handler) {
    commandRanges_.push_back({first, last, std::move(handler)});
}

void CommandTarget::OnUpdate(int id, UpdateHandler handler) {
    updates_[id] = std::move(handler);
}

void CommandTarget::OnUpdateRange(int first, int last, UpdateHandler handler) {
    updateRanges_.push_back({first, last, std::move(handler)});
}

bool CommandTarget::RunCommand(int id) const {
    if (auto it = commands_.find(id); it != commands_.end()) {
        it->second();
        return true;
    }
    for (const Range& range : commandRanges_) {
        if (id >= range.first && id <= range.last) {
            range.handler(id);
            return true;
        }
    }
    return false;
}

bool CommandTarget::RunUpdate(CmdUI& ui) const {
    if (auto it = updates_.find(ui.Id()); it != updates_.end()) {
        it->second(ui);
        return true;
    }
    for (const UpdateRange& range : updateRanges_) {
        if (ui.Id() >= range.first && ui.Id() <= range.last) {
            range.handler(ui);
            return true;
        }
    }
    return false;
}

bool CommandTarget::HandlesCommand(int id) const {
    if (commands_.count(id)) return true;
    for (const Range& range : commandRanges_) {
        if (id >= range.first && id <= range.last) return true;
    }
    return false;
}

// --- CommandRouter ------------------------------------------------------------------------------

int ActionCommandId(const QAction* action) {
    return action ? ControlId(action) : 0;
}

CommandRouter::CommandRouter(QObject* parent) : QObject(parent) {}

void CommandRouter::SetTarget(Slot slot, CommandTarget* target) {
    targets_[slot] = target;
}

CmdUI CommandRouter::Query(int id) const {
    CmdUI ui(id);
    for (const CommandTarget* target : targets_) {
        if (target && target->RunUpdate(ui)) break;
    }
    if (gate_ && !gate_(id)) {
        ui.Enable(false);
        return ui;
    }
    // A state handler that only sets a mark leaves the enabling to whether anyone handles the
    // command, as a command without a state handler.
    if (ui.Enabled()) return ui;
    bool handled = false;
    for (const CommandTarget* target : targets_)
        handled = handled || (target && target->HandlesCommand(id));
    ui.Enable(handled);
    return ui;
}

bool CommandRouter::Execute(int id) {
    // The state is asked at the moment of the command: a stale button or shortcut cannot slip a
    // command through that its state handler now refuses.
    if (!Query(id).Enabled().value_or(true)) return false;
    if (hold_ && hold_(id)) return true;
    for (const CommandTarget* target : targets_) {
        if (target && target->RunCommand(id)) return true;
    }
    return false;
}

QAction* CommandRouter::MakeAction(int id, const QString& text, QObject* parent) {
    auto* action = new QAction(text, parent);
    SetControlId(action, id);
    connect(action, &QAction::triggered, this, [this, id] { Execute(id); });
    actions_.emplace_back(action);
    return action;
}

void CommandRouter::UpdateActions() {
    std::erase_if(actions_, [](const QPointer<QAction>& action) { return action.isNull(); });
    for (const auto& action : actions_) Query(ActionCommandId(action)).ApplyTo(action);
}

void CommandRouter::UpdateMenu(QMenu* menu) {
    for (QAction* action : menu->actions()) {
        const int id = ActionCommandId(action);
        if (id == 0 || action->isSeparator() || action->menu()) continue;
        const CmdUI ui = Query(id);
        if (ui.Removed()) {
            menu->removeAction(action);
        } else {
            ui.ApplyTo(action);
        }
    }
}

void CommandRouter::WatchMenu(QMenu* menu) {
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { UpdateMenu(menu); });
    for (QAction* action : menu->actions()) {
        if (QMenu* submenu = action->menu()) WatchMenu(submenu);
    }
    UpdateMenu(menu);
}

// --- PopupMenu ----------------------------------------------------------------------------------

void PopupMenu::SetTrackHook(ProgramState& state, TrackHook hook) {
    UiStateOf(state).popupTrackHook = std::move(hook);
}

namespace {

// A menu taller than the screen scrolls in one column. Without this the platform style splits it
// into columns, which strands the last entries at the top of a mostly empty column.
class ScrollingMenuStyle final : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_Menu_Scrollable) return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// A menu that scrolls keeps its highlighted entry in view, so that ENTER never runs an entry the
// user cannot see: a key that moves the highlight out of view (Up from the first entry wraps to
// the last) scrolls to it, and the wheel, which scrolls a few entries a notch, takes the
// highlight along to the nearest entry in view.
class ScrollingMenu final : public QMenu {
protected:
    void keyPressEvent(QKeyEvent* event) override {
        QMenu::keyPressEvent(event);
        QAction* active = activeAction();
        if (active && isVisible() && !InView(active)) HighlightWithoutOpening(active);
    }
    void wheelEvent(QWheelEvent* event) override {
        const int delta = event->angleDelta().y();
        if (delta == 0) return QMenu::wheelEvent(event);
        const int notches = std::max(1, std::abs(delta) / QWheelEvent::DefaultDeltasPerStep);
        Scroll(delta > 0 ? kEntriesPerNotch * notches : -kEntriesPerNotch * notches);
        if (QAction* active = activeAction(); active && !InView(active))
            HighlightInPlace(NearestInView(delta > 0));
    }

private:
    static constexpr int kEntriesPerNotch = 3;

    // The part between the scroll arrows, which the menu shows while there is more to scroll
    // that way, as high as its own scrollers.
    QRect View() const {
        const int arrow =
            std::max(fontMetrics().height(),
                     style()->pixelMetric(QStyle::PM_MenuScrollerHeight, nullptr, this));
        const QList<QAction*> entries = actions();
        if (entries.isEmpty()) return rect();
        const bool moreAbove = actionGeometry(entries.first()).top() < 0;
        const bool moreBelow = actionGeometry(entries.last()).bottom() >= height();
        return rect().adjusted(0, moreAbove ? arrow : 0, 0, moreBelow ? -arrow : 0);
    }
    bool InView(QAction* action) const {
        const QRect geometry = actionGeometry(action);
        const QRect view = View();
        return geometry.top() >= view.top() && geometry.bottom() <= view.bottom();
    }
    // The first usable entry in view from the top (or from the bottom).
    QAction* NearestInView(bool fromBottom) const {
        QList<QAction*> entries = actions();
        if (fromBottom) std::reverse(entries.begin(), entries.end());
        for (QAction* action : entries) {
            if (action->isVisible() && action->isEnabled() && !action->isSeparator() &&
                InView(action))
                return action;
        }
        return nullptr;
    }
    // Highlights the entry as the keyboard does: a submenu's entry does not open its submenu
    // (the menu's own highlighting would open it at once). Without its submenu for a moment
    // the entry is a plain one; the menu takes the size it had back.
    void HighlightWithoutOpening(QAction* action) {
        QMenu* submenu = action->menu();
        if (!submenu) return setActiveAction(action);
        const QSize size = this->size();
        action->setMenu(static_cast<QMenu*>(nullptr));
        setActiveAction(action);
        action->setMenu(submenu);
        resize(size);
    }
    // Entries up (positive) or down; the menu's own wheel step is one entry.
    void Scroll(int entries) {
        const QPoint inside = rect().center();
        for (int i = 0; i < std::abs(entries); ++i) {
            QWheelEvent step(inside, mapToGlobal(inside), QPoint(),
                             QPoint(0, entries > 0 ? 1 : -1) * QWheelEvent::DefaultDeltasPerStep,
                             Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QMenu::wheelEvent(&step);
        }
    }
    // Highlights the entry where it stands: the menu's own highlighting centres it.
    void HighlightInPlace(QAction* action) {
        if (!action) return;  // nothing usable in view: the highlight stays where it was
        const int top = actionGeometry(action).top();
        HighlightWithoutOpening(action);
        // Back towards where it stood, an entry at a time, while that brings it closer.
        for (int now = actionGeometry(action).top(); now != top;) {
            Scroll(now < top ? 1 : -1);
            const int after = actionGeometry(action).top();
            if (std::abs(after - top) >= std::abs(now - top)) {
                Scroll(now < top ? -1 : 1);
                break;
            }
            now = after;
        }
    }
};

// One style for all popup menus, owned by the application so that it goes with it.
QStyle* PopupMenuStyle() {
    // Holds nothing that changes; owned by the application, it ends with it.
    static QPointer<QStyle> style;
    if (!style) {
        style = new ScrollingMenuStyle;
        style->setParent(qApp);
    }
    return style;
}

}  // namespace

PopupMenu::PopupMenu() : menu_(std::make_unique<ScrollingMenu>()) {
    menu_->setStyle(PopupMenuStyle());
}

PopupMenu::~PopupMenu() = default;

void PopupMenu::Add(int id, const QString& text, bool enabled, bool checked) {
    QAction* action = menu_->addAction(text);
    action->setData(id);
    action->setEnabled(enabled);
    if (checked) {
        action->setCheckable(true);
        action->setChecked(true);
    }
}

void PopupMenu::AddSeparator() {
    menu_->addSeparator();
}

PopupMenu& PopupMenu::AddSubmenu(const QString& text, bool enabled) {
    submenus_.push_back(std::make_unique<PopupMenu>());
    PopupMenu& sub = *submenus_.back();
    sub.menu_->setTitle(text);
    menu_->addMenu(sub.menu_.get())->setEnabled(enabled);
    return sub;
}

void PopupMenu::SetDefault(int id) {
    for (QAction* action : menu_->actions()) {
        if (!action->menu() && action->data().isValid() && action->data().toInt() == id) {
            menu_->setDefaultAction(action);
            return;
        }
    }
}

bool PopupMenu::IsEmpty() const {
    return menu_->actions().isEmpty();
}

std::vector<PopupMenu::Entry> PopupMenu::Entries() const {
    std::vector<Entry> entries;
    for (const QAction* action : menu_->actions()) {
        Entry entry;
        entry.text = action->text();
        entry.enabled = action->isEnabled();
        entry.checked = action->isChecked();
        entry.isDefault = action == menu_->defaultAction();
        entry.separator = action->isSeparator();
        if (action->menu()) {
            for (const auto& sub : submenus_) {
                if (sub->menu_.get() == action->menu()) entry.submenu = sub.get();
            }
        } else if (action->data().isValid()) {
            entry.id = action->data().toInt();
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

QString PopupMenu::Title() const {
    return menu_->title();
}

int PopupMenu::Track(ProgramState& state, const QPoint& globalPos) {
    if (const TrackHook& hook = UiStateOf(state).popupTrackHook) return hook(*this);
    const IdlePause pause;
    QAction* chosen = menu_->exec(globalPos);
    return chosen && chosen->data().isValid() ? chosen->data().toInt() : 0;
}

void DestroyMenuTree(std::unique_ptr<PopupMenu> menu) {
    // The menu owns its submenus and drops them before its own menu.
    menu.reset();
}
