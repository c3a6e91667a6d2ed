// The situation table: for every command of every menu and every toolbar button, in which
// situations it may act. Each row names the command and one letter per situation:
//   N  no gateway (nothing running)        G  a gateway (nothing running)
//   P  a pick waits on the plan             R  a read-in runs        L  a load runs
// and '-' where the command may not act, so that it shows greyed. A command with G but no N needs
// the gateway, in every situation. What a command needs besides (components, marks, modes) is the
// rules' business in CommandStates.cpp.

#include <algorithm>
#include <string_view>
#include <vector>

#include "app/CommandIds.h"
#include "app/CommandStates.h"
#include "comm/TestTelegrams.h"

namespace {

using Where = std::string_view;

constexpr Where kAnyTime = "NGPRL";
// Acts on the project: waits until the pick and the transfer are over.
constexpr Where kIdle = "NG---";
// Talks to the devices, or arms a transfer that does.
constexpr Where kRadio = "-G---";
// Changes nothing the pick belongs to, but would disturb a transfer.
constexpr Where kNotBusy = "NGP--";
constexpr Where kRadioNotBusy = "-GP--";
constexpr Where kConnect = "N-PRL";
constexpr Where kNever = "-----";

struct MainRow {
    int first;
    int last;
    Where where;
};

MainRow Row(int id, Where where) {
    return {id, id, where};
}

const std::vector<MainRow>& MainRows() {
    static const std::vector<MainRow> rows = {
        // "Datei"
        Row(cmd::kFileNew, kIdle),
        Row(cmd::kFileOpen, kIdle),
        Row(cmd::kFileSave, kNotBusy),
        Row(cmd::kFileSaveAs, kNotBusy),
        Row(cmd::kImportProject, kIdle),
        Row(cmd::kInsertFromProject, kIdle),
        Row(cmd::kFilePrint, kNever),
        Row(cmd::kFilePrintPreview, kNever),
        Row(cmd::kFilePrintSetup, kNever),
        {cmd::kFileMru1, cmd::kFileMru1 + 3, kIdle},
        Row(cmd::kAppExit, kAnyTime),
        // "Bearbeiten"
        Row(cmd::kEditUndo, kIdle),
        Row(cmd::kEditRedo, kIdle),
        Row(cmd::kEditCut, kIdle),
        Row(cmd::kEditCopy, kIdle),
        Row(cmd::kEditPaste, kIdle),
        Row(cmd::kConnectionMode, kIdle),
        Row(cmd::kSelectionMode, kNotBusy),
        Row(cmd::kManualRouting, kIdle),
        Row(cmd::kRecalcAll, kIdle),
        Row(cmd::kDeleteRoutingTables, kIdle),
        Row(cmd::kDefinePassword, kIdle),
        Row(cmd::kRemovePassword, kIdle),
        Row(cmd::kReplaceDevice, kIdle),
        Row(cmd::kVirtualDevices, kIdle),
        Row(cmd::kDefineTopology, kIdle),
        Row(cmd::kDeviceList, kIdle),
        Row(cmd::kOverview, kIdle),
        Row(cmd::kOptions, kIdle),
        // "Einfügen"
        Row(cmd::kInsertGroupFrame, kIdle),
        Row(cmd::kInsertPicture, kIdle),
        Row(cmd::kInsertNote, kIdle),
        // "Ansicht"
        Row(cmd::kToolbarStandard, kAnyTime),
        Row(cmd::kToolbarLarge, kAnyTime),
        Row(cmd::kAreaBar, kAnyTime),
        Row(cmd::kShowNotes, kAnyTime),
        Row(cmd::kShowPicture, kAnyTime),
        Row(cmd::kShowFrames, kAnyTime),
        Row(cmd::kZoom50, kAnyTime),
        Row(cmd::kZoom100, kAnyTime),
        Row(cmd::kEnlargeWindow, kAnyTime),
        Row(cmd::kFilterNone, kNotBusy),
        Row(cmd::kFilterUnchecked, kNotBusy),
        Row(cmd::kFilterAll, kNotBusy),
        Row(cmd::kFilterGoodRoutes, kNever),
        Row(cmd::kFilterBadRoutes, kNever),
        Row(cmd::kFilterReception, kNotBusy),
        Row(cmd::kFilterBadReception, kNotBusy),
        Row(cmd::kRouterDisplay, kNotBusy),
        // "Anlage"
        Row(cmd::kReadIn, kRadio),
        Row(cmd::kReadReception, kRadio),
        Row(cmd::kLoadChanges, kRadio),
        // Without a gateway the marks wait for one, and the user is told so.
        Row(cmd::kLoadAll, kIdle),
        Row(cmd::kResetAllDevices, kRadio),
        // "Gateway"
        Row(cmd::kConnectGateway, kConnect),
        Row(cmd::kDisconnectGateway, kRadioNotBusy),
        Row(cmd::kGatewayReset, kRadioNotBusy),
        Row(cmd::kGatewayQualityTest, kNotBusy),
        Row(cmd::kGatewayRfSettings, kRadioNotBusy),
        Row(cmd::kGatewaySoftwareUpdate, kNever),
        // A monitor without a gateway could record nothing.
        Row(cmd::kRecord, kRadioNotBusy),
        Row(cmd::kDeleteAllTables, kIdle),
        Row(cmd::kGlobalEciList, kAnyTime),
        // "Diagnose"
        Row(cmd::kAllHearEachOther, kIdle),
        Row(cmd::kNobodyHears, kIdle),
        {cmd::kNewCompFirst, cmd::kNewCompLast, kIdle},
        {cmd::kTestTelegramFirst, cmd::kTestTelegramFirst + kTestTelegramCount - 1, kRadio},
        Row(cmd::kShowDelays, kNotBusy),
        Row(cmd::kDelayKeep, kIdle),
        Row(cmd::kDelayQuick, kIdle),
        Row(cmd::kDelaySafe, kIdle),
        Row(cmd::kDelaySettings, kIdle),
        Row(cmd::kOneToN, kNotBusy),
        // "?"
        Row(cmd::kHelpFinder, kAnyTime),
        Row(cmd::kHelp, kAnyTime),
        Row(cmd::kHelpIndex, kAnyTime),
        Row(cmd::kContextHelp, kNever),
        Row(cmd::kAppAbout, kNotBusy),
        // the status bar's pane only shows a text
        Row(cmd::kPanePassword, kAnyTime),
    };
    return rows;
}

struct PopupRow {
    CommandMenu menu;
    std::string_view text;
    Where where;
};

const std::vector<PopupRow>& PopupRows() {
    using M = CommandMenu;
    static const std::vector<PopupRow> rows = {
        // the device menu of the plan
        {M::Device, "Entfernen", kIdle},
        {M::Device, "Grundeinstellungen laden", kRadio},
        {M::Device, "Passwort löschen", kRadio},
        {M::Device, "Passwort laden", kRadio},
        {M::Device, "Ausgewählte Geräte kopieren", kIdle},
        {M::Device, "Umbenennen...", kIdle},
        {M::Device, "Geräte-Notiz...", kIdle},
        {M::Device, "Verbindungsassistent...", kIdle},
        {M::Device, "RF-Routing?", kIdle},
        {M::Device, "RSSI-Tabelle löschen", kRadio},
        {M::Device, "Routingtabelle löschen", kRadio},
        {M::Device, "Fertigungsdaten schreiben", kRadio},
        {M::Device, "Fertigungsdaten anzeigen", kRadio},
        {M::Device, "Dauersenden", kRadio},
        {M::Device, "Lockzeiten prüfen", kRadio},
        {M::Device, "Testdaten", kRadio},
        {M::Device, "Flash Lock löschen", kRadio},
        {M::Device, "Gerät neu einlesen", kRadio},
        {M::Device, "Gerät neu laden", kRadio},
        {M::Device, "Empfangsqualität neu ermitteln", kRadio},
        {M::Device, "Rücksetzen", kRadio},
        {M::Device, "Status Request", kRadio},
        {M::Device, "Gerät identifizieren", kRadio},
        {M::Device, "Lamelle auf", kRadio},
        {M::Device, "Lamelle zu", kRadio},
        {M::Device, "Öffnen", kRadio},
        {M::Device, "Schließen", kRadio},
        {M::Device, "Stop", kRadio},
        {M::Device, "Ein", kRadio},
        {M::Device, "Aus", kRadio},
        {M::Device, "Gewünschte Helligkeit", kRadio},
        {M::Device, "Testbetrieb", kRadio},
        {M::Device, "Testbetrieb beenden", kRadio},
        {M::Device, "RF-Parameter", kIdle},
        {M::Device, "RF-Test", kIdle},
        {M::Device, "Edit Routing-Tabelle...", kIdle},
        {M::Device, "Debug Lists...", kIdle},
        {M::Device, "Gerät neu programmieren...", kIdle},
        {M::Device, "Tabellen löschen", kIdle},
        {M::Device, "Edit Empfangsqualität...", kIdle},
        {M::Device, "Empfangsqualität", kIdle},
        {M::Device, "Verbindungen", kIdle},
        {M::Device, "Neue Software laden...", kIdle},
        {M::Device, "Zeit+Datum laden...", kRadio},
        {M::Device, "Datenpunktliste erstellen", kIdle},
        {M::Device, "Topologie zuordnen", kIdle},
        {M::Device, "OEM Parameter", kIdle},
        {M::Device, "EnergieArchiv-Debugger...", kIdle},
        {M::Device, "ECI-Liste anzeigen...", kIdle},
        {M::Device, "Netzwerktest...", kRadio},
        {M::Device, "Netzwerkeinstellungen", kIdle},
        {M::Device, "Initialisieren", kIdle},
        {M::Device, "Einstellungen", kIdle},
        // the selection menu of the plan
        {M::Selection, "Empfangsqualität von diesem Gerät anzeigen", kIdle},
        {M::Selection, "Empfangsqualität der selektierten Gruppe anzeigen", kIdle},
        {M::Selection, "Empfangsqualität zur Gruppe als Tabelle anzeigen", kIdle},
        {M::Selection, "Empfangsqualität zur Gruppe neu ermitteln", kRadio},
        {M::Selection, "Empfangsqualität innerhalb der Gruppe neu ermitteln", kRadio},
        {M::Selection, "Topologie zuordnen", kIdle},
        {M::Selection, "Ausgewählte Geräte kopieren", kIdle},
        {M::Selection, "Konfigurieren der Mehrfachschaltung", kIdle},
        {M::Selection, "Gruppe Grundeinstellung konfigurieren", kIdle},
        {M::Selection, "Ausgewählte Geräte entfernen", kIdle},
        {M::Selection, "Änderungen in ausgewählte Geräte laden", kRadio},
        {M::Selection, "Grundeinstellungen in ausgewählte Geräte laden", kRadio},
        // the menu of an area in the area-tree bar
        {M::AreaBar, "Geräte kopieren", kIdle},
        {M::AreaBar, "Kopierte Geräte einfügen", kIdle},
        {M::AreaBar, "Virtuelle Geräte einfügen...", kIdle},
        {M::AreaBar, "Änderungen in alle Geräte dieses Bereichs laden", kRadio},
        {M::AreaBar, "Alle Geräte dieses Bereichs neu laden", kRadio},
        {M::AreaBar, "Grundeinstellungen in alle Geräte dieses Bereichs laden", kRadio},
        {M::AreaBar, "Empfangsqualität innerhalb dieses Bereichs neu ermitteln", kRadio},
        {M::AreaBar, "Alle ECIs als Ethernet Kommunikationsknoten", kIdle},
        {M::AreaBar, "Kein ECI als Ethernet Kommunikationsknoten", kIdle},
        {M::AreaBar, "Ethernet Kommunikationsknoten", kIdle},
        // the menu of the empty plan
        {M::PlanBackground, "Kopierte Geräte einfügen", kIdle},
        {M::PlanBackground, "Virtuelle Geräte einfügen...", kIdle},
        {M::PlanBackground, "Hintergrundbild einfügen...", kIdle},
        {M::PlanBackground, "Hintergrundbild anzeigen", kIdle},
        {M::PlanBackground, "Hintergrundbild löschen", kIdle},
        {M::PlanBackground, "Größe und Position ändern", kIdle},
        {M::PlanBackground, "An Originalgröße und Nullposition ausrichten", kIdle},
        {M::PlanBackground, "Gruppenrahmen erstellen", kIdle},
        {M::PlanBackground, "Gruppenrahmen anzeigen", kIdle},
        {M::PlanBackground, "Gruppenrahmen löschen", kIdle},
        {M::PlanBackground, "Gruppenrahmen umbenennen...", kIdle},
        {M::PlanBackground, "Projekt-Notiz erstellen", kIdle},
        {M::PlanBackground, "Projekt-Notizen anzeigen", kIdle},
        // the menu of a connection line, and of a line between two routers
        {M::PlanConnection, "Löschen", kIdle},
        {M::PlanConnection, "Neu berechnen", kIdle},
        {M::PlanConnection, "Routing zeigen", kIdle},
        {M::PlanRoute, "Router trennen", kIdle},
    };
    return rows;
}

bool Allows(Where where, const CommandContext& c) {
    if (where[c.gatewayOpen ? 1 : 0] == '-') return false;
    // The start's gateway search holds the port: a command that needs it, connects, or would
    // disturb a transfer waits until the search ended (a popup menu's entry shows greyed).
    if (c.gatewaySearch && (where[1] == '-' || where[4] == '-')) return false;
    if (c.Picking() && where[2] == '-') return false;
    if (c.readIn && where[3] == '-') return false;
    return !(c.load && where[4] == '-');
}

const PopupRow* FindPopupRow(CommandMenu menu, std::string_view text) {
    const auto& rows = PopupRows();
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const PopupRow& r) {
        return r.menu == menu && r.text == text;
    });
    return row == rows.end() ? nullptr : &*row;
}

}  // namespace

namespace {

const MainRow* FindMainRow(int id) {
    const auto& rows = MainRows();
    const auto row = std::find_if(rows.begin(), rows.end(),
                                  [id](const MainRow& r) { return id >= r.first && id <= r.last; });
    return row == rows.end() ? nullptr : &*row;
}

}  // namespace

bool SituationAllows(int id, const CommandContext& context) {
    const MainRow* row = FindMainRow(id);
    if (!row) return false;
    // The search holds a port it has not yet found a gateway on: what needs one is not offered
    // until the search connected it (the port may stay without).
    if (context.gatewaySearch && row->where[0] == '-') return false;
    CommandContext afterSearch = context;
    afterSearch.gatewaySearch = false;
    return Allows(row->where, afterSearch);
}

bool SearchHoldsBack(int id) {
    const MainRow* row = FindMainRow(id);
    return row && (row->where[1] == '-' || row->where[4] == '-');
}

bool SituationAllows(CommandMenu menu, const std::vector<std::string>& path,
                     const CommandContext& context) {
    for (auto text = path.rbegin(); text != path.rend(); ++text) {
        if (const PopupRow* row = FindPopupRow(menu, *text)) return Allows(row->where, context);
    }
    return false;
}
