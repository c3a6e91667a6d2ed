#pragma once
// Commands by number: handlers and state handlers registered by the view, the document, the frame
// and the application; a command goes to the first of them (in that order) that handles it.
// Before a menu is shown, and in the first idle turn after input for every action (toolbar
// buttons, shortcuts), the state handlers decide whether a command is enabled, checked, marked as
// a radio choice, or removed from the menu. A command without a state handler is enabled exactly
// when some target handles it, so commands that nothing handles yet stay greyed. A disabled
// command does not run, whether it comes from a menu, a button or a shortcut.
//
// Popup menus of the plan are built per click with numbers of their own and return the choice.

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QString>

class QAction;
class QMenu;
class QPoint;
class QWidget;
struct ProgramState;

// The state of one command as its state handler sets it; what the handler leaves alone stays as
// it was on the menu item or button.
class CmdUI {
public:
    explicit CmdUI(int id) : id_(id) {}
    int Id() const { return id_; }

    void Enable(bool on = true) { enabled_ = on; }
    // 0 clear, 1 checked.
    void SetCheck(int check = 1) { checked_ = check != 0; }
    // A round radio mark instead of a tick.
    void SetRadio(bool on = true) {
        checked_ = on;
        radio_ = true;
    }
    void SetText(const QString& text) { text_ = text; }
    // Takes the command out of the menu being shown (buttons keep it).
    void Remove() { removed_ = true; }

    std::optional<bool> Enabled() const { return enabled_; }
    std::optional<bool> Checked() const { return checked_; }
    bool Radio() const { return radio_; }
    const std::optional<QString>& Text() const { return text_; }
    bool Removed() const { return removed_; }

    // Puts the state onto an action (menu item, toolbar button).
    void ApplyTo(QAction* action) const;

private:
    friend class CommandRouter;
    int id_;
    std::optional<bool> enabled_;
    std::optional<bool> checked_;
    std::optional<QString> text_;
    bool radio_ = false;
    bool removed_ = false;
};

// One receiver of commands: the view, the document, the frame or the application.
class CommandTarget {
public:
    using Handler = std::function<void()>;
    using RangeHandler = std::function<void(int id)>;
    using UpdateHandler = std::function<void(CmdUI&)>;

    virtual ~CommandTarget() = default;

    void OnCommand(int id, Handler handler);
    void OnCommandRange(int first, int last, RangeHandler handler);
    void OnUpdate(int id, UpdateHandler handler);
    void OnUpdateRange(int first, int last, UpdateHandler handler);

    // Runs the command's handler; false when this target has none.
    bool RunCommand(int id) const;
    // Runs the command's state handler; false when this target has none.
    bool RunUpdate(CmdUI& ui) const;
    bool HandlesCommand(int id) const;

private:
    struct Range {
        int first;
        int last;
        RangeHandler handler;
    };
    struct UpdateRange {
        int first;
        int last;
        UpdateHandler handler;
    };
    std::map<int, Handler> commands_;
    std::vector<Range> commandRanges_;
    std::map<int, UpdateHandler> updates_;
    std::vector<UpdateRange> updateRanges_;
};

class CommandRouter : public QObject {
    Q_OBJECT
public:
    enum Slot { View, Document, Frame, App };

    explicit CommandRouter(QObject* parent = nullptr);

    void SetTarget(Slot slot, CommandTarget* target);
    CommandTarget* Target(Slot slot) const { return targets_[slot]; }

    // Whether a command may act in the program's situation now (a transfer runs, a pick waits,
    // no gateway); the gate's no greys the command whatever its handlers say.
    using Gate = std::function<bool(int id)>;
    void SetGate(Gate gate) { gate_ = std::move(gate); }
    // Takes an enabled command that must wait (for the end of a search the program runs) and
    // carries it out later itself: true when it took it, and the command does not run now.
    using Hold = std::function<bool(int id)>;
    void SetHold(Hold hold) { hold_ = std::move(hold); }

    // The command's state: the gate, then the first target's state handler decides; without one
    // it is enabled when some target handles the command.
    CmdUI Query(int id) const;
    // Runs the command when it is enabled; returns whether a handler ran (or the hold took it).
    bool Execute(int id);

    // An action for command `id` (its objectName is the number): triggering it executes the
    // command; its state is refreshed by UpdateActions and before its menus are shown. Menu texts
    // may carry the shortcut's text after a tab ("&Rückgängig\tStrg+Z").
    QAction* MakeAction(int id, const QString& text, QObject* parent);
    // Refreshes the state of every action made here.
    void UpdateActions();
    // Refreshes the menu's items now, and again each time the menu (or a submenu) is about to show.
    void WatchMenu(QMenu* menu);
    void UpdateMenu(QMenu* menu);

private:
    void UpdateAction(QAction* action, bool inMenu, QMenu* menu);

    std::array<CommandTarget*, 4> targets_{};
    std::vector<QPointer<QAction>> actions_;
    Gate gate_;
    Hold hold_;
};

// The number of the command an action stands for; 0 for none.
int ActionCommandId(const QAction* action);

// A popup menu built for one click, with command numbers local to it; Track shows it and returns
// the chosen number, or 0 when the menu was dismissed. Idle turns are paused while it is open.
class PopupMenu {
public:
    // One entry as the user sees it; a submenu's entry carries the submenu.
    struct Entry {
        int id = 0;  // 0 for separators and submenus
        QString text;
        bool enabled = true;
        bool checked = false;
        bool isDefault = false;
        bool separator = false;
        const PopupMenu* submenu = nullptr;
    };
    // Answers Track in place of the user (tests): gets the menu, returns the chosen number. The
    // hook is kept in the program state whose menus it answers.
    using TrackHook = std::function<int(const PopupMenu&)>;
    static void SetTrackHook(ProgramState& state, TrackHook hook);

    PopupMenu();
    ~PopupMenu();
    PopupMenu(const PopupMenu&) = delete;
    PopupMenu& operator=(const PopupMenu&) = delete;

    void Add(int id, const QString& text, bool enabled = true, bool checked = false);
    void AddSeparator();
    // A submenu; its items return their numbers from Track like any other.
    PopupMenu& AddSubmenu(const QString& text, bool enabled = true);
    // Shows the item in bold as the menu's default choice.
    void SetDefault(int id);
    bool IsEmpty() const;
    std::vector<Entry> Entries() const;
    QString Title() const;

    // `state` is the program's that shows the menu (its track hook answers in place of the user).
    int Track(ProgramState& state, const QPoint& globalPos);
    QMenu* Menu() const { return menu_.get(); }

private:
    std::unique_ptr<QMenu> menu_;
    std::vector<std::unique_ptr<PopupMenu>> submenus_;
};

// Ends a menu built for one click: its submenus go first, deepest first, then the menu.
void DestroyMenuTree(std::unique_ptr<PopupMenu> menu);
