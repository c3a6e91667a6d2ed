/*
 * Walks a popup menu depth first, keeping the texts from the top entry down as a path, and asks
 * SituationAllows about each command by that path.
 */
#include "app/MenuSituations.h"

#include <QAction>
#include <QMenu>

#include "app/DocCommands.h"

namespace {

// Cuts the shortcut off: "S&peichern\tStrg+S" gives "S&peichern", with the & kept.
std::string EntryText(const QString& text) {
    return text.section('\t', 0, 0).toStdString();
}

void GreyRefused(QMenu& menu, CommandMenu kind, const CommandContext& context,
                 std::vector<std::string>& path) {
    for (QAction* action : menu.actions()) {
        if (action->isSeparator()) continue;
        path.push_back(EntryText(action->menu() ? action->menu()->title() : action->text()));
        if (QMenu* submenu = action->menu()) {
            GreyRefused(*submenu, kind, context, path);
        } else if (!SituationAllows(kind, path, context)) {
            // Only disables, so an entry greyed earlier stays grey. A submenu's own title is not
            // tested.
            action->setEnabled(false);
        }
        // Undoes this entry's push, so that its siblings start from the parent's path again.
        path.pop_back();
    }
}

}  // namespace

void GreyRefusedEntries(QMenu& menu, CommandMenu kind, const CommandContext& context) {
    std::vector<std::string> path;
    GreyRefused(menu, kind, context, path);
}

void GreyRefusedEntries(QMenu& menu, CommandMenu kind, const ProgramServices& services,
                        bool gatewayOpen) {
    // The situation needs no project: transfers and picks are the program's.
    CommandContext situation = CurrentCommandContext(services, nullptr);
    // The caller's value replaces whatever the context held.
    situation.gatewayOpen = gatewayOpen;
    GreyRefusedEntries(menu, kind, situation);
}
