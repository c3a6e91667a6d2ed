/*
 * Holds the main menu, the test-component table and the toolbar as constant tables made of nested
 * MenuItem values. Small builders make the entries, one function per popup puts them together, and
 * MainMenuLayout strings the popups into the menu bar's order. The "New Comp" popup and the table
 * that turns its command ids back into type and version come out of a single pass over
 * NewCompRows, so their ids cannot drift apart. Each table is a function-local static: it is built
 * on the first call, stays unchanged afterwards, and the returned references stay valid while the
 * program runs.
 */
#include "app/MenuLayout.h"

#include "app/CommandIds.h"
#include "platform/Format.h"

namespace {

// A command entry without children. The id must not be 0 here, since 0 is what marks separators
// and popups.
MenuItem Item(int id, const char* text) {
    return {id, text, {}};
}
// The defaults of MenuItem, id 0 and no text, are exactly what IsSeparator tests for.
MenuItem Separator() {
    return {};
}
// IsPopup looks only at the children, so a popup left empty would count neither as popup nor as
// separator. BuildNewCompMenu starts its submenus empty and fills them in the same pass.
MenuItem Popup(const char* text, std::vector<MenuItem> children) {
    return {0, text, std::move(children)};
}

// One device of the "New Comp" popup. With a single version and no texts it becomes a plain entry,
// otherwise a submenu with one entry per version.
struct NewCompRow {
    const char* entry;
    int type;
    std::vector<int> versions;  // more than one: a submenu of "V%d" entries
    // Matched to versions by index; a version without a text here is shown by its number.
    std::vector<const char*> versionTexts = {};
};

// The order of the rows is the order in the popup and also the numbering of the commands: a row or
// version added in the middle shifts the ids of all that follow. As it stands the table uses 56
// ids, from kNewCompFirst to kNewCompFirst + 55, which other commands must keep clear of.
const std::vector<NewCompRow>& NewCompRows() {
    static const std::vector<NewCompRow> rows = {
        {"Bin 230", 19, {0}},
        {"Bin Batterie", 20, {0}},
        {"Bewegungsmelder", 29, {0}},
        {"BOS/COS", 57, {0}},
        {"Raumcontroller", 5, {9, 10, 11}},
        {"RC Feuchte", 51, {10, 11}},
        {"Temperatursensor", 23, {0}},
        {"Analogeingang", 24, {5, 6}},
        {"Impulseingang", 53, {0}},
        {"Energiesensor", 54, {2, 3}},
        {"MEP", 62, {0}},
        {"Fernbedienung", 21, {0}},
        {"Fernbedienung Alarmtaster", 56, {0}},
        {"Fernbedienung 4 Kanal klein", 48, {0}},
        {"Fernbedienung 24 Kanal", 49, {0}},
        {"Fernbedienung Display", 50, {0}},
        {"Zevi Vavadur", 22, {0}},
        {"USB-Gateway", 28, {0}},
        {"Redir Irorodavev", 63, {0}},
        {"Ethernet Communication Interface", 70, {0x6400}},
        {"Divo-Zovavez", 26, {0, 36, 0x125}, {"V?", "V36", "V37"}},
        {"Divo-Zovavez", 67, {38, 39}, {"V38", "V39"}},
        {"Taster 1-fach", 1, {4, 137}},
        {"Taster 2-fach", 2, {4, 137}},
        {"Taster 4-fach", 3, {4, 137}},
        {"Schaltaktor", 16, {5, 6, 128}},
        {"Router", 52, {5, 6}},
        {"Dimmer", 17, {5, 6}},
        {"Jalousieaktor", 18, {0}},
        {"Jalousieaktor mit Sicherheit", 27, {0}},
        {"Analogaktor", 25, {6, 7}},
        {"Heizungsaktor", 55, {0}},
        {"Heizventilaktor", 65, {0}},
        {"Multi-Heizungsaktor 6fach", 66, {0}},
        {"Multi-Heizungsaktor 12fach", 71, {0}},
        {"Testgerät", 58, {0}},
        {"AktorSensor-Kombi", 59, {0}},
        {"Generic Device", 60, {0}},
        {"Celvana-Sensor", 68, {0}},
        {"Celvana-Router", 69, {0}},
    };
    return rows;
}

// Builds the "New Comp" popup and its command table together, so that both agree.
struct NewCompMenu {
    MenuItem popup;
    // Lies in id order without gaps, so the entry of a command is at index id - kNewCompFirst:
    // Raumcontroller V10, type 5, has index 5, after four single entries and V9.
    std::vector<NewCompEntry> entries;
};

const NewCompMenu& BuildNewCompMenu() {
    static const NewCompMenu menu = [] {
        NewCompMenu result;
        result.popup.text = "New Comp";
        int next = cmd::kNewCompFirst;
        // Points into popup.children, so it holds only until the next push_back there, which may
        // move the elements. The two rows sharing the submenu must therefore stay next to each
        // other in the table.
        MenuItem* divoPopup = nullptr;
        for (const NewCompRow& row : NewCompRows()) {
            const bool single = row.versions.size() == 1 && row.versionTexts.empty();
            if (single) {
                result.popup.children.push_back(Item(next, row.entry));
                // The entry above used the same number; next moves on only here, once both tables
                // have it.
                result.entries.push_back({next++, row.type, row.versions[0]});
                continue;
            }
            // Both Divo-Zovavez rows share one submenu.
            MenuItem* target = nullptr;
            // Compared as std::string, because comparing the two char pointers would test
            // addresses instead of text. The first such row finds divoPopup null and creates the
            // submenu; the second adds V38 and V39 below V?, V36 and V37, with its own type 67.
            if (std::string(row.entry) == "Divo-Zovavez" && divoPopup) {
                target = divoPopup;
            } else {
                result.popup.children.push_back(Popup(row.entry, {}));
                // Taken after the push_back, which may have moved the earlier elements; nothing is
                // added to popup.children while this row's versions are filled in.
                target = &result.popup.children.back();
                if (std::string(row.entry) == "Divo-Zovavez") divoPopup = target;
            }
            for (std::size_t i = 0; i < row.versions.size(); ++i) {
                // The given text wins over the number: version 0x125 is 293 but shows as "V37",
                // while the 9 of Raumcontroller, having no text, becomes "V9".
                const std::string text = i < row.versionTexts.size()
                                             ? std::string(row.versionTexts[i])
                                             : FormatV("V%d", row.versions[i]);
                target->children.push_back({next, text, {}});
                result.entries.push_back({next++, row.type, row.versions[i]});
            }
        }
        return result;
    }();
    return menu;
}

// Four entries with consecutive ids from kFileMru1 to kFileMru1 + 3. They all carry the same text,
// so only the id tells them apart.
std::vector<MenuItem> RecentFileItems() {
    std::vector<MenuItem> items;
    for (int i = 0; i < 4; ++i) items.push_back(Item(cmd::kFileMru1 + i, "Zuletzt geöffnete Datei"));
    return items;
}

// The recent files are spliced in between two separators, which is why the list is built in steps
// and not as one initializer.
MenuItem FileMenu() {
    std::vector<MenuItem> items = {
        Item(cmd::kFileNew, "&Neu\tStrg+N"),
        Item(cmd::kFileOpen, "Ö&ffnen...\tStrg+O"),
        Item(cmd::kFileSave, "S&peichern\tStrg+S"),
        Item(cmd::kFileSaveAs, "Speichern &unter..."),
        Separator(),
        Item(cmd::kImportProject, "Bestehendes VYR-Projekt importieren..."),
        Item(cmd::kInsertFromProject, "Geräte oder Eigenschaften aus VYR-Projekt einfügen"),
        Separator(),
        Item(cmd::kFilePrint, "&Drucken...\tStrg+P"),
        Item(cmd::kFilePrintPreview, "Sei&tenansicht"),
        Item(cmd::kFilePrintSetup, "Drucker&einrichtung..."),
        Separator(),
    };
    for (MenuItem& recent : RecentFileItems()) items.push_back(std::move(recent));
    items.push_back(Separator());
    items.push_back(Item(cmd::kAppExit, "&Beenden"));
    return Popup("&Datei", std::move(items));
}

MenuItem EditMenu() {
    return Popup("&Bearbeiten",
                 {Item(cmd::kEditUndo, "&Rückgängig\tStrg+Z"),
                  Item(cmd::kEditRedo, "&Wiederherstellen\tStrg+Y"), Separator(),
                  Item(cmd::kEditCut, "&Ausschneiden\tStrg+X"),
                  Item(cmd::kEditCopy, "&Kopieren\tStrg+C"),
                  Item(cmd::kEditPaste, "E&infügen\tStrg+V"), Separator(),
                  Item(cmd::kConnectionMode, "Verbindungsmodus"),
                  Item(cmd::kSelectionMode, "Selektionsmodus"),
                  Item(cmd::kManualRouting, "Manuelles Routing erstellen..."), Separator(),
                  Item(cmd::kRecalcAll, "Alle Verbindungen neu berechnen..."),
                  Item(cmd::kDeleteRoutingTables, "Alle Routingtabellen löschen"), Separator(),
                  Item(cmd::kDefinePassword, "Passwort definieren..."),
                  Item(cmd::kRemovePassword, "Passwort löschen..."), Separator(),
                  Item(cmd::kReplaceDevice, "Gerät ersetzen..."),
                  Item(cmd::kVirtualDevices, "Virtuelle Geräte..."), Separator(),
                  Item(cmd::kDefineTopology, "Projekt-Topologie definieren..."),
                  Item(cmd::kDeviceList, "Detailinfo aller Geräte...."),
                  Item(cmd::kOverview, "Übersicht Anlagenkonfiguration..."), Separator(),
                  Item(cmd::kOptions, "Optionen...")});
}

MenuItem InsertMenu() {
    return Popup("&Einfügen", {Item(cmd::kInsertGroupFrame, "Gruppenrahmen"),
                               Item(cmd::kInsertPicture, "Hintergrundbild..."),
                               Item(cmd::kInsertNote, "Projekt-Notiz")});
}

// The seven connection filters lie on F5 to F11 in menu order. The two for routing strecken, F8
// and F9, have no toolbar button; the other five do.
MenuItem ViewMenu() {
    return Popup("&Ansicht",
                 {Item(cmd::kToolbarStandard, "Symbolleiste Standard"),
                  Item(cmd::kToolbarLarge, "Symbolleiste Groß"),
                  Item(cmd::kAreaBar, "Projekt Topologie"), Separator(),
                  Item(cmd::kShowNotes, "Projekt-Notizen"),
                  Item(cmd::kShowPicture, "Hintergrundbild"),
                  Item(cmd::kShowFrames, "Gruppenrahmen"), Separator(),
                  Item(cmd::kZoom50, "Zoom 50%"), Item(cmd::kZoom100, "Zoom 100%"),
                  Item(cmd::kEnlargeWindow, "Fenster vergrößern"), Separator(),
                  Item(cmd::kFilterNone, "Keine Verbindungen\tF5"),
                  Item(cmd::kFilterUnchecked, "Ungeprüfte Verbindungen\tF6"),
                  Item(cmd::kFilterAll, "Verbindungen aller Geräte\tF7"),
                  Item(cmd::kFilterGoodRoutes, "Gute Routingstrecken\tF8"),
                  Item(cmd::kFilterBadRoutes, "Schlechte Routingstrecken\tF9"),
                  Item(cmd::kFilterReception, "Empfangsqualität aller Geräte\tF10"),
                  Item(cmd::kFilterBadReception, "Schlechter Empfang\tF11"), Separator(),
                  Item(cmd::kRouterDisplay, "Router anzeigen")});
}

MenuItem InstallationMenu() {
    return Popup("An&lage", {Item(cmd::kReadIn, "Einlesen..."),
                             Item(cmd::kReadReception, "Empfangsqualität einlesen..."), Separator(),
                             Item(cmd::kLoadChanges, "Änderungen laden..."),
                             Item(cmd::kLoadAll, "Alle Geräte laden..."),
                             Item(cmd::kResetAllDevices, "Alle Geräte rücksetzen...")});
}

MenuItem GatewayMenu() {
    return Popup("&Gateway", {Item(cmd::kConnectGateway, "Verbinden"),
                              Item(cmd::kDisconnectGateway, "Trennen"),
                              Item(cmd::kGatewayReset, "Gateway Reset"), Separator(),
                              Item(cmd::kGatewayQualityTest, "Test (Quality Settings)..."),
                              Item(cmd::kGatewayRfSettings, "Gateway RF Settings..."),
                              Item(cmd::kGatewaySoftwareUpdate, "Gateway SW-Update..."), Separator(),
                              Item(cmd::kRecord, "Aufzeichnen..."), Separator(),
                              Item(cmd::kDeleteAllTables, "Alle Tabellen löschen"),
                              Item(cmd::kGlobalEciList, "Globale ECI-Liste anzeigen...")});
}

// Besides its own commands it nests three submenus, one of them a copy of the popup built together
// with NewCompEntries.
MenuItem DiagnosisMenu() {
    std::vector<MenuItem> telegrams;
    const char* names[] = {"PWM", "RSSI Selective", "Runtime", "ON mit RC-Daten",
                           "Schaltzustand abfragen", "Direkt"};
    // The position in names decides the id, from "PWM" at kTestTelegramFirst to "Direkt" at + 5. A
    // new name goes at the end, and the bound 6 has to grow with it.
    for (int i = 0; i < 6; ++i) telegrams.push_back(Item(cmd::kTestTelegramFirst + i, names[i]));
    return Popup("D&iagnose",
                 {Item(cmd::kAllHearEachOther, "Alle verstehen sich"),
                  Item(cmd::kNobodyHears, "Niemand versteht sich"), Separator(),
                  BuildNewCompMenu().popup, Popup("Msg", std::move(telegrams)),
                  Popup("Delay", {Item(cmd::kShowDelays, "Delays anzeigen"),
                                  Item(cmd::kDelayKeep, "Berechnen (KEEP)"),
                                  Item(cmd::kDelayQuick, "Berechnen (QUICK)"),
                                  Item(cmd::kDelaySafe, "Berechnen (SAFE)"), Separator(),
                                  Item(cmd::kDelaySettings, "Delay Settings...")}),
                  Separator(), Item(cmd::kOneToN, "1toN")});
}

MenuItem HelpMenu() {
    return Popup("&?", {Item(cmd::kHelpFinder, "&Hilfethemen\tF1"), Separator(),
                        Item(cmd::kAppAbout, "Inf&o über VYR...")});
}

}  // namespace

// The order of the calls is the order of the popups from left to right.
const std::vector<MenuItem>& MainMenuLayout() {
    static const std::vector<MenuItem> menu = {FileMenu(),        EditMenu(),    InsertMenu(),
                                               ViewMenu(),        InstallationMenu(),
                                               GatewayMenu(),     DiagnosisMenu(), HelpMenu()};
    return menu;
}

// Can be called before or after MainMenuLayout: both read the one static result, so the ids agree
// either way.
const std::vector<NewCompEntry>& NewCompEntries() {
    return BuildNewCompMenu().entries;
}

// Hiding these empties whole groups: Cut, Copy and Paste, and likewise the three print commands,
// are all that stands between their separators. None of them has a toolbar button.
const std::vector<int>& HiddenMenuCommands() {
    static const std::vector<int> ids = {cmd::kEditCopy,          cmd::kEditCut,
                                         cmd::kEditPaste,         cmd::kFilePrint,
                                         cmd::kFilePrintPreview,  cmd::kFilePrintSetup,
                                         cmd::kImportProject,     cmd::kEnlargeWindow};
    return ids;
}

// The entries other than 0 number 24, the value of kToolbarImageCount; adding or removing a button
// means changing that constant and the images too. Each id also occurs in the main menu.
const std::vector<int>& ToolbarButtons() {
    static const std::vector<int> buttons = {
        cmd::kFileNew,        cmd::kFileOpen,          cmd::kFileSave,      0,
        cmd::kEditUndo,       cmd::kEditRedo,          0,
        cmd::kConnectionMode, cmd::kSelectionMode,     cmd::kInsertGroupFrame,
        cmd::kInsertNote,     cmd::kInsertPicture,     0,
        cmd::kZoom100,        cmd::kZoom50,            0,
        cmd::kFilterNone,     cmd::kFilterUnchecked,   cmd::kFilterAll,
        cmd::kFilterReception, cmd::kFilterBadReception, cmd::kRouterDisplay, 0,
        cmd::kConnectGateway, cmd::kDisconnectGateway, cmd::kReadIn,
        cmd::kLoadChanges,    cmd::kRecord,            0,
        cmd::kAppAbout};
    return buttons;
}
