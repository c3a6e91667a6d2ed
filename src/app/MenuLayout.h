#pragma once
// The main menu as data: the popups, their commands with texts and numbers, and the toolbar's
// buttons. The frame builds its menu bar and toolbar from these tables.

#include <string>
#include <vector>

struct MenuItem {
    int id = 0;           // 0 with an empty text: separator; 0 with children: popup
    std::string text;     // may carry the shortcut after a tab ("S&peichern\tStrg+S")
    std::vector<MenuItem> children;

    bool IsSeparator() const { return id == 0 && text.empty(); }
    bool IsPopup() const { return !children.empty(); }
};

// The full menu, popup by popup.
const std::vector<MenuItem>& MainMenuLayout();

// The entries of "Diagnose" / "New Comp": the command creates a test component of the type and
// software version.
struct NewCompEntry {
    int id;
    int type;
    int version;
};
const std::vector<NewCompEntry>& NewCompEntries();

// The commands that the popups never show, though the menu lists them.
const std::vector<int>& HiddenMenuCommands();

// The toolbar's buttons in order; 0 is a separator. Every other entry has its own image.
const std::vector<int>& ToolbarButtons();
inline constexpr int kToolbarImageCount = 24;
