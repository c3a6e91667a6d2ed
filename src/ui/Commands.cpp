#include "ui/Commands.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QProxyStyle>

#include "ui/Controls.h"
#include "ui/IdleDriver.h"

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

namespace {

PopupMenu::TrackHook& TrackHookInForce() {
    static PopupMenu::TrackHook hook;
    return hook;
}

}  // namespace

void PopupMenu::SetTrackHook(TrackHook hook) {
    TrackHookInForce() = std::move(hook);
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

// One style for all popup menus, owned by the application so that it goes with it.
QStyle* PopupMenuStyle() {
    static QPointer<QStyle> style;
    if (!style) {
        style = new ScrollingMenuStyle;
        style->setParent(qApp);
    }
    return style;
}

}  // namespace

PopupMenu::PopupMenu() : menu_(std::make_unique<QMenu>()) {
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

int PopupMenu::Track(const QPoint& globalPos) {
    if (const TrackHook& hook = TrackHookInForce()) return hook(*this);
    const IdlePause pause;
    QAction* chosen = menu_->exec(globalPos);
    return chosen && chosen->data().isValid() ? chosen->data().toInt() : 0;
}

void DestroyMenuTree(std::unique_ptr<PopupMenu> menu) {
    // The menu owns its submenus and drops them before its own menu.
    menu.reset();
}
