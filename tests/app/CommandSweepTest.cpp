// Every command of every menu and every toolbar button, in each situation of the program: without
// a gateway, with the simulated one, while a paste pick waits, while a read-in runs and while a
// load runs. The sweep goes through the real menus and actions: it records which entries are
// enabled and compares them with the listing below, and it triggers every enabled entry, which
// must act or say why, and must not change the project while a pick or a transfer waits.

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <set>
#include <sstream>

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include "app/AreaDialogBar.h"
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/MenuLayout.h"
#include "app/OptionsDialogs.h"
#include "app/PlanListCtrl.h"
#include "app/PlanModes.h"
#include "app/ZinkoApp.h"
#include "app/ZinkoView.h"
#include "comm/GatewayTransport.h"
#include "comm/LinkSettings.h"
#include "comm/TransferSteps.h"
#include "model/Level.h"
#include "model/LoadBlocks.h"
#include "model/LongOperations.h"
#include "model/ModelServices.h"
#include "model/TransferStates.h"
#include "model/UndoHistory.h"
#include "model/ZinkoDoc.h"
#include "platform/Settings.h"
#include "sim/SimGateway.h"
#include "support/ScriptedUi.h"
#include "support/TestServices.h"
#include "support/qt/ProgramFixture.h"
#include "ui/Commands.h"
#include "support/TestServices.h"

namespace command_sweep {

// The order of these values carries rules. Each value indexes kLetters and its column in the
// listing, and comparisons split the list: up to kGateway, Restore() may reopen the project, and
// from kPick on a command must leave the project as it was. A new situation has to be placed with
// both splits in mind, and kSituationCount must stay last because it sets the number of columns.
enum Situation { kNoGateway, kGateway, kPick, kReadIn, kLoad, kSituationCount };
// The letter at index n belongs to the situation with value n, so kReadIn, which is 3, writes 'R'
// into the fourth column. A further situation needs its letter here and one more column in each
// line below.
constexpr char kLetters[] = "NGPRL";

// One line per entry: its path (menu, submenus, text) and where it was enabled, one letter per
// situation as above, '-' where it was greyed or its menu does not open. The plan's menus cannot
// open while a pick waits (a right click ends it) nor during a transfer.
constexpr const char* kExpected = R"(
Symbolleiste/Neu  NG---
Symbolleiste/Öffnen  NG---
Symbolleiste/Speichern  NGP--
Symbolleiste/Rückgängig  -----
Symbolleiste/Wiederherstellen  -----
Symbolleiste/Verbindungsmodus  NG---
Symbolleiste/Selektionsmodus  NGP--
Symbolleiste/Gruppenrahmen  NG---
Symbolleiste/Projekt-Notiz  NG---
Symbolleiste/Hintergrundbild  NG---
Symbolleiste/Zoom 100%  NGPRL
Symbolleiste/Zoom 50%  NGPRL
Symbolleiste/Keine Verbindungen  NGP--
Symbolleiste/Ungeprüfte Verbindungen  -----
Symbolleiste/Verbindungen aller Geräte  NGP--
Symbolleiste/Empfangsqualität aller Geräte  NGP--
Symbolleiste/Schlechter Empfang  NGP--
Symbolleiste/Router anzeigen  NGP--
Symbolleiste/Verbinden  N----
Symbolleiste/Trennen  -GP--
Symbolleiste/Einlesen  -G---
Symbolleiste/Änderungen laden  -----
Symbolleiste/Aufzeichnen  -GP--
Symbolleiste/Info  NGP--
Menü/Datei/Neu  NG---
Menü/Datei/Öffnen...  NG---
Menü/Datei/Speichern  NGP--
Menü/Datei/Speichern unter...  NGP--
Menü/Datei/Geräte oder Eigenschaften aus VYR-Projekt einfügen  NG---
Menü/Datei/1 sweep.vyr  NG---
Menü/Datei/Beenden  NGPRL
Menü/Bearbeiten/Rückgängig  -----
Menü/Bearbeiten/Wiederherstellen  -----
Menü/Bearbeiten/Verbindungsmodus  NG---
Menü/Bearbeiten/Selektionsmodus  NGP--
Menü/Bearbeiten/Manuelles Routing erstellen...  -----
Menü/Bearbeiten/Alle Verbindungen neu berechnen...  NG---
Menü/Bearbeiten/Alle Routingtabellen löschen  NG---
Menü/Bearbeiten/Passwort definieren...  NG---
Menü/Bearbeiten/Passwort löschen...  -----
Menü/Bearbeiten/Gerät ersetzen...  NG---
Menü/Bearbeiten/Virtuelle Geräte...  NG---
Menü/Bearbeiten/Projekt-Topologie definieren...  NG---
Menü/Bearbeiten/Detailinfo aller Geräte....  NG---
Menü/Bearbeiten/Übersicht Anlagenkonfiguration...  NG---
Menü/Bearbeiten/Optionen...  NG---
Menü/Einfügen/Gruppenrahmen  NG---
Menü/Einfügen/Hintergrundbild...  NG---
Menü/Einfügen/Projekt-Notiz  NG---
Menü/Ansicht/Symbolleiste Standard  NGPRL
Menü/Ansicht/Symbolleiste Groß  NGPRL
Menü/Ansicht/Projekt Topologie  NGPRL
Menü/Ansicht/Projekt-Notizen  NGPRL
Menü/Ansicht/Hintergrundbild  -----
Menü/Ansicht/Gruppenrahmen  -----
Menü/Ansicht/Zoom 50%  NGPRL
Menü/Ansicht/Zoom 100%  NGPRL
Menü/Ansicht/Keine Verbindungen  NGP--
Menü/Ansicht/Ungeprüfte Verbindungen  -----
Menü/Ansicht/Verbindungen aller Geräte  NGP--
Menü/Ansicht/Empfangsqualität aller Geräte  NGP--
Menü/Ansicht/Schlechter Empfang  NGP--
Menü/Ansicht/Router anzeigen  NGP--
Menü/Anlage/Einlesen...  -G---
Menü/Anlage/Empfangsqualität einlesen...  -G---
Menü/Anlage/Änderungen laden...  -----
Menü/Anlage/Alle Geräte laden...  NG---
Menü/Anlage/Alle Geräte rücksetzen...  -G---
Menü/Gateway/Verbinden  N----
Menü/Gateway/Trennen  -GP--
Menü/Gateway/Gateway Reset  -GP--
Menü/Gateway/Test (Quality Settings)...  NGP--
Menü/Gateway/Gateway RF Settings...  -GP--
Menü/Gateway/Gateway SW-Update...  -----
Menü/Gateway/Aufzeichnen...  -GP--
Menü/Gateway/Alle Tabellen löschen  NG---
Menü/Gateway/Globale ECI-Liste anzeigen...  NGPRL
Menü/Diagnose/Alle verstehen sich  NG---
Menü/Diagnose/Niemand versteht sich  NG---
Menü/Diagnose/New Comp/Bin 230  NG---
Menü/Diagnose/New Comp/Bin Batterie  NG---
Menü/Diagnose/New Comp/Bewegungsmelder  NG---
Menü/Diagnose/New Comp/BOS/COS  NG---
Menü/Diagnose/New Comp/Raumcontroller/V9  NG---
Menü/Diagnose/New Comp/Raumcontroller/V10  NG---
Menü/Diagnose/New Comp/Raumcontroller/V11  NG---
Menü/Diagnose/New Comp/RC Feuchte/V10  NG---
Menü/Diagnose/New Comp/RC Feuchte/V11  NG---
Menü/Diagnose/New Comp/Temperatursensor  NG---
Menü/Diagnose/New Comp/Analogeingang/V5  NG---
Menü/Diagnose/New Comp/Analogeingang/V6  NG---
Menü/Diagnose/New Comp/Impulseingang  NG---
Menü/Diagnose/New Comp/Energiesensor/V2  NG---
Menü/Diagnose/New Comp/Energiesensor/V3  NG---
Menü/Diagnose/New Comp/MEP  NG---
Menü/Diagnose/New Comp/Fernbedienung  NG---
Menü/Diagnose/New Comp/Fernbedienung Alarmtaster  NG---
Menü/Diagnose/New Comp/Fernbedienung 4 Kanal klein  NG---
Menü/Diagnose/New Comp/Fernbedienung 24 Kanal  NG---
Menü/Diagnose/New Comp/Fernbedienung Display  NG---
Menü/Diagnose/New Comp/Zevi Vavadur  NG---
Menü/Diagnose/New Comp/USB-Gateway  NG---
Menü/Diagnose/New Comp/Redir Irorodavev  NG---
Menü/Diagnose/New Comp/Ethernet Communication Interface  NG---
Menü/Diagnose/New Comp/Divo-Zovavez/V?  NG---
Menü/Diagnose/New Comp/Divo-Zovavez/V36  NG---
Menü/Diagnose/New Comp/Divo-Zovavez/V37  NG---
Menü/Diagnose/New Comp/Divo-Zovavez/V38  NG---
Menü/Diagnose/New Comp/Divo-Zovavez/V39  NG---
Menü/Diagnose/New Comp/Taster 1-fach/V4  NG---
Menü/Diagnose/New Comp/Taster 1-fach/V137  NG---
Menü/Diagnose/New Comp/Taster 2-fach/V4  NG---
Menü/Diagnose/New Comp/Taster 2-fach/V137  NG---
Menü/Diagnose/New Comp/Taster 4-fach/V4  NG---
Menü/Diagnose/New Comp/Taster 4-fach/V137  NG---
Menü/Diagnose/New Comp/Schaltaktor/V5  NG---
Menü/Diagnose/New Comp/Schaltaktor/V6  NG---
Menü/Diagnose/New Comp/Schaltaktor/V128  NG---
Menü/Diagnose/New Comp/Router/V5  NG---
Menü/Diagnose/New Comp/Router/V6  NG---
Menü/Diagnose/New Comp/Dimmer/V5  NG---
Menü/Diagnose/New Comp/Dimmer/V6  NG---
Menü/Diagnose/New Comp/Jalousieaktor  NG---
Menü/Diagnose/New Comp/Jalousieaktor mit Sicherheit  NG---
Menü/Diagnose/New Comp/Analogaktor/V6  NG---
Menü/Diagnose/New Comp/Analogaktor/V7  NG---
Menü/Diagnose/New Comp/Heizungsaktor  NG---
Menü/Diagnose/New Comp/Heizventilaktor  NG---
Menü/Diagnose/New Comp/Multi-Heizungsaktor 6fach  NG---
Menü/Diagnose/New Comp/Multi-Heizungsaktor 12fach  NG---
Menü/Diagnose/New Comp/Testgerät  NG---
Menü/Diagnose/New Comp/AktorSensor-Kombi  NG---
Menü/Diagnose/New Comp/Generic Device  NG---
Menü/Diagnose/New Comp/Celvana-Sensor  NG---
Menü/Diagnose/New Comp/Celvana-Router  NG---
Menü/Diagnose/Msg/PWM  -G---
Menü/Diagnose/Msg/RSSI Selective  -G---
Menü/Diagnose/Msg/Runtime  -G---
Menü/Diagnose/Msg/ON mit RC-Daten  -G---
Menü/Diagnose/Msg/Schaltzustand abfragen  -G---
Menü/Diagnose/Msg/Direkt  -G---
Menü/Diagnose/Delay/Delays anzeigen  NGP--
Menü/Diagnose/Delay/Berechnen (KEEP)  NG---
Menü/Diagnose/Delay/Berechnen (QUICK)  NG---
Menü/Diagnose/Delay/Berechnen (SAFE)  NG---
Menü/Diagnose/Delay/Delay Settings...  NG---
Menü/Diagnose/1toN  NGP--
Menü/?/Hilfethemen  NGPRL
Menü/?/Info über VYR...  NGP--
Gerätemenü Licht/Entfernen  NG---
Gerätemenü Licht/Grundeinstellungen laden  -G---
Gerätemenü Licht/Passwort löschen  -G---
Gerätemenü Licht/Passwort laden  -G---
Gerätemenü Licht/Ausgewählte Geräte kopieren  NG---
Gerätemenü Licht/Umbenennen...  NG---
Gerätemenü Licht/Geräte-Notiz...  NG---
Gerätemenü Licht/RF-Routing?  NG---
Gerätemenü Licht/RSSI-Tabelle löschen  -G---
Gerätemenü Licht/Routingtabelle löschen  -G---
Gerätemenü Licht/Fertigungsdaten schreiben  -G---
Gerätemenü Licht/Fertigungsdaten anzeigen  -G---
Gerätemenü Licht/Dauersenden  -G---
Gerätemenü Licht/Lockzeiten prüfen  -G---
Gerätemenü Licht/Testdaten  -G---
Gerätemenü Licht/Flash Lock löschen  -G---
Gerätemenü Licht/Gerät neu einlesen  -G---
Gerätemenü Licht/Gerät neu laden  -G---
Gerätemenü Licht/Empfangsqualität neu ermitteln  -G---
Gerätemenü Licht/Rücksetzen  -G---
Gerätemenü Licht/Status Request  -G---
Gerätemenü Licht/Ein  -G---
Gerätemenü Licht/Aus  -G---
Gerätemenü Licht/Testbetrieb  -G---
Gerätemenü Licht/Testbetrieb beenden  -----
Gerätemenü Licht/RF-Parameter  NG---
Gerätemenü Licht/RF-Test  NG---
Gerätemenü Licht/Edit Routing-Tabelle...  NG---
Gerätemenü Licht/Debug Lists...  NG---
Gerätemenü Licht/Gerät neu programmieren...  NG---
Gerätemenü Licht/Tabellen löschen  NG---
Gerätemenü Licht/Edit Empfangsqualität...  NG---
Gerätemenü Licht/Empfangsqualität  NG---
Gerätemenü Licht/Verbindungen  NG---
Gerätemenü Licht/Topologie zuordnen/Keine Zuordnung  NG---
Gerätemenü Licht/Topologie zuordnen/Keller  NG---
Gerätemenü Licht/OEM Parameter  NG---
Gerätemenü Licht/Einstellungen  NG---
Gerätemenü Taster/Entfernen  NG---
Gerätemenü Taster/Grundeinstellungen laden  -G---
Gerätemenü Taster/Passwort löschen  -G---
Gerätemenü Taster/Passwort laden  -G---
Gerätemenü Taster/Ausgewählte Geräte kopieren  NG---
Gerätemenü Taster/Umbenennen...  NG---
Gerätemenü Taster/Geräte-Notiz...  NG---
Gerätemenü Taster/Verbindungsassistent...  NG---
Gerätemenü Taster/RSSI-Tabelle löschen  -G---
Gerätemenü Taster/Fertigungsdaten schreiben  -G---
Gerätemenü Taster/Fertigungsdaten anzeigen  -G---
Gerätemenü Taster/Dauersenden  -G---
Gerätemenü Taster/Lockzeiten prüfen  -G---
Gerätemenü Taster/Testdaten  -G---
Gerätemenü Taster/Flash Lock löschen  -G---
Gerätemenü Taster/Gerät neu einlesen  -G---
Gerätemenü Taster/Gerät neu laden  -G---
Gerätemenü Taster/Empfangsqualität neu ermitteln  -G---
Gerätemenü Taster/Rücksetzen  -G---
Gerätemenü Taster/Status Request  -G---
Gerätemenü Taster/Testbetrieb  -G---
Gerätemenü Taster/Testbetrieb beenden  -----
Gerätemenü Taster/RF-Parameter  NG---
Gerätemenü Taster/RF-Test  NG---
Gerätemenü Taster/Edit Routing-Tabelle...  NG---
Gerätemenü Taster/Debug Lists...  NG---
Gerätemenü Taster/Gerät neu programmieren...  NG---
Gerätemenü Taster/Tabellen löschen  NG---
Gerätemenü Taster/Edit Empfangsqualität...  NG---
Gerätemenü Taster/Empfangsqualität  NG---
Gerätemenü Taster/Verbindungen  NG---
Gerätemenü Taster/Topologie zuordnen/Keine Zuordnung  NG---
Gerätemenü Taster/Topologie zuordnen/Keller  NG---
Gerätemenü Taster/OEM Parameter  NG---
Gerätemenü Taster/Einstellungen  NG---
Selektionsmenü/Empfangsqualität von diesem Gerät anzeigen  NG---
Selektionsmenü/Empfangsqualität der selektierten Gruppe anzeigen  NG---
Selektionsmenü/Empfangsqualität zur Gruppe als Tabelle anzeigen  NG---
Selektionsmenü/Empfangsqualität zur Gruppe neu ermitteln  -G---
Selektionsmenü/Empfangsqualität innerhalb der Gruppe neu ermitteln  -G---
Selektionsmenü/Topologie zuordnen/Keine Zuordnung  NG---
Selektionsmenü/Topologie zuordnen/Keller  NG---
Selektionsmenü/Ausgewählte Geräte kopieren  NG---
Selektionsmenü/Gruppe Grundeinstellung konfigurieren  NG---
Selektionsmenü/Ausgewählte Geräte entfernen  NG---
Selektionsmenü/Änderungen in ausgewählte Geräte laden  -G---
Selektionsmenü/Grundeinstellungen in ausgewählte Geräte laden  -G---
Planmenü/Kopierte Geräte einfügen  -----
Planmenü/Virtuelle Geräte einfügen...  NG---
Planmenü/Hintergrundbild einfügen...  NG---
Planmenü/Hintergrundbild anzeigen  -----
Planmenü/Gruppenrahmen erstellen  NG---
Planmenü/Gruppenrahmen anzeigen  -----
Planmenü/Projekt-Notiz erstellen  NG---
Planmenü/Projekt-Notizen anzeigen  NG---
Bereichsmenü/Geräte kopieren  NG---
Bereichsmenü/Kopierte Geräte einfügen  -----
Bereichsmenü/Virtuelle Geräte einfügen...  NG---
Bereichsmenü/Änderungen in alle Geräte dieses Bereichs laden  -----
Bereichsmenü/Alle Geräte dieses Bereichs neu laden  -G---
Bereichsmenü/Grundeinstellungen in alle Geräte dieses Bereichs laden  -G---
Bereichsmenü/Empfangsqualität innerhalb dieses Bereichs neu ermitteln  -G---
)";

// Cuts the text at the first tab, where Qt menus put the shortcut, and drops the mnemonic marks:
// "&Neu\tCtrl+N" becomes "Neu". The listing, the menu walk and ChooseInMenu() compare texts in
// this form.
QString Plain(const QString& text) {
    QString plain = text.section('\t', 0, 0);
    return plain.remove('&');
}

// What the user can see change after a command: a trace that a command acted.
struct Trace {
    // These counters run on through the whole test, so a value means something only next to
    // another Trace taken earlier or later.
    int messages = 0;
    int dialogs = 0;
    int windows = 0;
    int closes = 0;
    std::string state;
    std::size_t hostFrames = 0;
};

// Each entry takes the same way: Record() notes whether it is enabled, Trigger() takes snapshots,
// runs it, looks for a trace of it and calls Restore(). The field `situation` steers all of these.
// The maps `seen` and `order` collect over the five situations, and ExpectListing() compares them
// once at the end.
class CommandSweep : public ::testing::Test {
protected:
    // The close question and the watcher are in place before the fixture is made, so a dialog that
    // comes up while saving or opening it is closed as well and cannot block the test.
    void SetUp() override {
        app = StartProgram(&ui, ProgramStart().WithPort(sim.PortPath()));
        ASSERT_NE(app, nullptr);
        doc = app->Document();
        frame = app->Frame();
        plan = frame->View()->Plan();
        ShowMainWindow(*app);
        frame->resize(1100, 760);
        // Only the fixture is a recent file, whatever earlier tests opened.
        const QStringList recent = app->RecentFiles();
        // Walks a copy of the list, because forgetting a file changes the program's own. The
        // listing expects "1 sweep.vyr" as the one recent file, and an entry left by another test
        // would add lines and move that number.
        for (const QString& file : recent) app->ForgetRecentFile(file);
        // A close is asked about as the program would, and then refused, so that the sweep goes
        // on; the question counts as the command's answer.
        realCanClose = frame->canClose;
        // The count goes up before the real question is asked, so "Beenden" leaves a trace even
        // when the program would close without asking anything.
        frame->canClose = [this] {
            ++closes;
            realCanClose();
            return false;
        };
        // A modal dialog runs an event loop of its own inside the command that opened it, and this
        // timer fires there too. Without it the command would not return.
        QObject::connect(&watcher, &QTimer::timeout, [this] { CloseWhatOpened(); });
        watcher.start(5);
        fixture = TempFolder() / "sweep.vyr";
        MakeFixture();
    }
    // The watcher stops first, since its function uses the plan and the program's state. The
    // program's own close question must be back before CloseProgram(), because the replacement
    // refuses every time.
    void TearDown() override {
        watcher.stop();
        frame->canClose = realCanClose;
        CloseProgram(app);
    }

    // Two devices read in completely, an area, a note, saved and opened again.
    void MakeFixture() {
        // Nothing is pending in either device, which fits the listing, where "Änderungen laden" is
        // grey in all columns. The load situation sets a pending block itself. The names end up in
        // the paths, as in "Gerätemenü Licht".
        for (auto [type, x, name] : {std::tuple{16, 120, "Licht"}, std::tuple{1, 320, "Taster"}}) {
            CComp& comp = AddComp(*doc, type, x, 120, name);
            comp.planned = 0;
            comp.readMask = loadblocks::kAll;
            comp.pendingMask = 0;
            comp.batteryState = 7;
            comp.swMajor = 140;
            comp.area1 = 1;
        }
        // A route through the light, so that emptying its routing table acts.
        doc->comps.front()->AddRoutingEntry(doc->comps.back()->id, 0, 0, 0, 0, 0);
        // The number 1 matches the area1 of both devices, which puts them into this area.
        // AreaItem() and the "Topologie zuordnen/Keller" lines of the listing rely on the name.
        doc->rootLevel->AddChild(doc->FindOrAddArea(1, "Keller", true));
        plan->CreateNoteAt(QPoint(500, 300));
        // The saved file is the state Restore() comes back to after each command without a
        // transfer or a pick, so whatever a command needs must be in the project before this line.
        ASSERT_TRUE(doc->OnSaveDocument(fixture));
        Reopen();
    }
    // Clears the modified flag first, so that opening finds no unsaved change to ask about. The
    // devices are loaded anew, so code that runs across a reopen keeps a device's id and looks the
    // device up again.
    void Reopen() {
        doc->SetModifiedFlag(false);
        ASSERT_TRUE(app->OpenDocumentFile(QString::fromStdString(fixture.string())));
        frame->View()->UpdateAllViews();
    }

    // --- what a command leaves behind --------------------------------------------------------

    // Closes what a command opened: modal dialogs at once, a pick that is not the sweep's own.
    void CloseWhatOpened() {
        // Set while the sweep needs a dialog to stay up for itself, as the project settings do at
        // the start of the read-in.
        if (holdDialogs) return;
        // Closes one dialog per tick. When dialogs are nested, the outer one becomes the active
        // one again and goes on a later tick. Each close also counts as the command's answer.
        if (QWidget* modal = QApplication::activeModalWidget()) {
            ++dialogs;
            modal->close();
            return;
        }
        // A command such as "Projekt-Notiz" waits for a click on the plan in a loop of its own.
        // Escape ends that wait. While sweepPick is set, the waiting pick is the situation under
        // test and is left alone.
        if (Modes(TestState()).placement && !sweepPick) {
            ++dialogs;
            Key(plan, Qt::Key_Escape);
        }
    }
    // Menus are left out because they are top-level widgets too, and an open popup would otherwise
    // pass for a window the command opened.
    std::set<QWidget*> Windows() const {
        std::set<QWidget*> shown;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && !qobject_cast<QMenu*>(w)) shown.insert(w);
        }
        return shown;
    }
    // The project's content: what a pick or a transfer must find unchanged.
    // `withMasks`: with the devices' read and pending blocks, which a running transfer changes in
    // its own turns.
    std::string Content(bool withMasks = true) const {
        // Names, masks and area numbers go in as values, but the lists of a device and the copy
        // buffer only by their size. The text is meant for comparing two moments, not for reading
        // back.
        std::ostringstream out;
        out << doc->comps.size() << ' ' << doc->notes.size() << ' ' << doc->frames.size() << ' '
            << doc->planPicture.path << ' ' << doc->copyBuffer.ids.size() << '|';
        for (const auto& c : doc->comps) {
            out << c->id << ' ' << c->GetName() << ' ';
            if (withMasks) out << c->pendingMask << ' ' << c->readMask << ' ';
            out << c->aux27 << ' ' << c->area1 << ' ' << c->sensorEntries.size() << ' '
                << c->neighbourEntries.size() << ' ' << c->routingEntries.size() << ' '
                << c->GetDelayClass() << ';';
        }
        return out.str();
    }
    // Where the running read-in or load stands. It moves on in its own idle turns, which a
    // command's event loop runs too, however long the machine takes for the command.
    std::string TransferProgress() const {
        const ReadInState& r = ReadInProcess(TestState());
        const LongOperationState& op = OperationState(TestState());
        std::ostringstream out;
        // The values are only compared for equality: if one of them differs between two calls, the
        // transfer took a turn in between.
        out << r.state << ' ' << r.searchRound << ' ' << r.subStep << ' ' << r.moreBatches << ' '
            << op.turnCount << ' ' << static_cast<int>(op.phase) << ' ' << doc->batchIndex << ' '
            << doc->batchWrapped << ' ' << LoadProcess(TestState()).loadedTurns << ' '
            << LoadProcess(TestState()).idleTurns;
        return out.str();
    }
    // Holds both forms of the content and the progress from the same moment, because only after
    // the command is it known which form can be compared.
    struct ContentBefore {
        std::string all;
        std::string withoutMasks;
        std::string progress;
    };
    ContentBefore TakeContent() const { return {Content(), Content(false), TransferProgress()}; }
    // A pick or a transfer finds the project as it was. The blocks a transfer reads or loads are
    // its own progress: when it took a turn while the command ran, they are left out (and said
    // so when they changed), since the command cannot be told from the transfer there.
    void ExpectContentKept(const std::string& path, const ContentBefore& before) {
        if (TransferProgress() == before.progress) {
            EXPECT_EQ(Content(), before.all)
                << kLetters[situation] << ": " << path << " changed the project";
            return;
        }
        if (Content() != before.all) {
            fprintf(stderr, "%c: %s ran beside a turn of the transfer, which changed blocks\n",
                    kLetters[situation], path.c_str());
        }
        EXPECT_EQ(Content(false), before.withoutMasks)
            << kLetters[situation] << ": " << path << " changed the project";
    }
    // Besides the content, what the user sees of the program's state.
    std::string State() const {
        // Includes the fixture's write time, so that "Speichern" leaves a trace when nothing else
        // changes. The fixture must exist by then, since last_write_time throws for a missing
        // file. The undo index and redo count show edits that would leave the same content.
        const PlanModes& m = Modes(TestState());
        std::ostringstream out;
        out << Content() << '|' << m.selection << m.connection << m.groupFrame << m.manualRouting
            << m.zoom50 << m.routerDisplay << m.placement << ' ' << Plan(TestState()).viewFilter << ' '
            << (Plan(TestState()).highlighted != nullptr) << ' ' << Program(TestState()).toolbar << ' '
            << frame->AreaBarVisible() << ' ' << doc->showNotes << doc->showPicture
            << doc->showFrames << ' ' << doc->IsModified() << ' '
            << ModelServicesOf(TestServices()).undoHistory->UndoIndex() << ' '
            << ModelServicesOf(TestServices()).undoHistory->RedoCount() << ' ' << doc->deferredLoadRequest
            << doc->deferredReadInRequest << ' ' << IsReadInActive(TestState())
            << IsLoadActive(TestState()) << GatewayIsOpen(TestState()) << ' ' << doc->HasCompsInTestOperation()
            << ' ' << doc->pathName << ' '
            << std::filesystem::last_write_time(fixture).time_since_epoch().count();
        return out.str();
    }
    int Messages() const {
        // Counts only the calls of kind "message", so other things the scripted interface recorded
        // do not pass for an answer to the user.
        return static_cast<int>(std::count_if(ui.calls.begin(), ui.calls.end(),
                                              [](const auto& c) { return c.kind == "message"; }));
    }
    Trace Now() const {
        return {Messages(), dialogs, static_cast<int>(Windows().size()),
                closes,     State(), sim.HostFrames().size()};
    }
    // Whether the command left a trace; `stateAfter` was taken as it returned, before an idle
    // turn could start what it armed.
    bool Acted(const Trace& before, const std::string& stateAfter,
               const std::set<QWidget*>& windowsBefore, bool inEffect) {
        // Windows are compared as sets of pointers, not by number, so a command that closes one
        // window and opens another is still seen. New windows are closed here, which keeps them
        // from counting for the next command. The frames are counted afresh after the wait below,
        // because this snapshot may be too early for them.
        const Trace after = Now();
        bool acted = after.messages != before.messages || after.dialogs != before.dialogs ||
                     after.closes != before.closes || stateAfter != before.state;
        for (QWidget* w : Windows()) {
            if (windowsBefore.count(w)) continue;
            acted = true;
            w->close();
        }
        // A frame the command sent counts once the simulated gateway, on its own thread's time,
        // has taken everything sent so far.
        if (!acted && !inEffect && GatewayIsOpen(TestState()))
            acted = sim.WaitUntilLineTaken() && sim.HostFrames().size() > before.hostFrames;
        // The wait for the gateway above is skipped when another trace was found or none is
        // needed, which spares most of a long sweep that delay.
        return acted;
    }

    // --- walking --------------------------------------------------------------------------------

    void Record(const std::string& path, bool enabled) {
        // A path's first record creates "-----", and each situation then writes only its own
        // column. "Menü/Anlage/Einlesen..." is grey in the first situation and enabled in the
        // second, so it stands at "-G---" after two. A menu that does not open in a situation is
        // not recorded there and keeps its dash.
        std::string& letters =
            seen.try_emplace(path, std::string(kSituationCount, '-')).first->second;
        letters[situation] = enabled ? kLetters[situation] : '-';
        // Numbers the paths in the order they are first met, from 0. A later record of the same
        // path keeps the first number.
        order.try_emplace(path, static_cast<int>(order.size()));
    }

    // The main menu's entries (also while the bar shows the one-item menu of a transfer) and
    // their actions, as the user finds them after opening each popup.
    std::vector<std::pair<std::string, QAction*>> MainEntries() {
        // Goes by the menu layout and asks the frame for each popup, rather than reading the menu
        // bar, which shows something else during a transfer. A popup the frame does not have is
        // passed over.
        std::vector<std::pair<std::string, QAction*>> entries;
        for (const MenuItem& popup : MainMenuLayout()) {
            QMenu* menu = frame->Popup(QString::fromStdString(popup.text));
            if (menu) CollectMenu(*menu, "Menü/" + Plain(menu->title()).toStdString(), entries);
        }
        return entries;
    }
    void CollectMenu(QMenu& menu, const std::string& path,
                     std::vector<std::pair<std::string, QAction*>>& entries) {
        // Sends the signal Qt emits before a menu appears, without showing it, so whatever the
        // program does on opening has run before the entries are read.
        emit menu.aboutToShow();
        for (QAction* action : menu.actions()) {
            // Separators and hidden entries get no line. A submenu gets none for itself either,
            // only for what it holds, as in "Menü/Diagnose/New Comp/Bin 230".
            if (action->isSeparator() || !action->isVisible()) continue;
            const std::string entry = path + "/" + Plain(action->text()).toStdString();
            if (QMenu* sub = action->menu()) {
                CollectMenu(*sub, entry, entries);
            } else {
                entries.emplace_back(entry, action);
            }
        }
    }
    // Records the main menu and the toolbar, then triggers every enabled entry.
    void SweepMainMenuAndToolbar() {
        // Brings the actions up to date first, because the buttons are read without a menu being
        // opened.
        frame->UpdateCommandStates();
        QToolBar* bar = frame->ToolBar();
        for (QAction* action : bar->actions()) {
            if (action->isSeparator()) continue;
            // Buttons go by their tooltip. The enabled state is that of the button widget, not of
            // its action, since in Qt a widget is also disabled when its toolbar is, and that is
            // what the user would see.
            Record("Symbolleiste/" + Plain(action->toolTip()).toStdString(),
                   bar->widgetForAction(action)->isEnabled());
        }
        const auto entries = MainEntries();
        // All entries are recorded before the first one is triggered, so the listing shows the
        // situation itself and not what some command made of it.
        for (const auto& [path, action] : entries) Record(path, action->isEnabled());
        for (const auto& [path, action] : entries) {
            // Walk again from the menu, as a user would open it after the last command.
            for (QMenu* menu : frame->findChildren<QMenu*>()) emit menu->aboutToShow();
            // Asks again instead of using the recorded state, since an earlier command may have
            // changed what is enabled now.
            if (!action->isEnabled()) continue;
            // The check mark is read before the trigger runs, as the trigger may set it. An entry
            // that is already marked, like the current zoom, is allowed to change nothing.
            Trigger(
                path, [action = action] { action->trigger(); }, action->isChecked());
        }
    }

    // Triggers one entry; `inEffect`: a radio choice or mark already set, which may change
    // nothing.
    void Trigger(const std::string& path, const std::function<void()>& run, bool inEffect) {
        // Logged before the command runs, so a hang or crash can be told by the last line. The
        // time is the last six digits of the clock in milliseconds and starts over about every
        // 1000 seconds.
        fprintf(stderr, "%lld %c %s\n",
                static_cast<long long>(QDateTime::currentMSecsSinceEpoch() % 1000000),
                kLetters[situation], path.c_str());
        // Replaces what the last command left with eight cancels, so no leftover answer reaches
        // this command's questions.
        ui.answers.assign(8, IDCANCEL);
        const ContentBefore content = TakeContent();
        const Trace before = Now();
        const std::set<QWidget*> windowsBefore = Windows();
        run();
        // Taken before the two requests are zeroed, because they are part of State(). A command
        // that does no more than arm a deferred load shows only as that number leaving 0.
        const std::string stateAfter = State();
        // What the command armed for the idle steps has shown; it is not started.
        doc->deferredLoadRequest = 0;
        doc->deferredReadInRequest = 0;
        // Gives the watcher and events that are still waiting a turn, so that windows and dialogs
        // the command has only begun to open are there when Acted() looks.
        RunLoop(1);
        const bool acted = Acted(before, stateAfter, windowsBefore, inEffect);
        EXPECT_TRUE(acted || inEffect)
            << kLetters[situation] << ": " << path << " is enabled but neither acts nor says why";
        // Without a pick or transfer a command may change the project, and Restore() loads it
        // again. From kPick on it may not, and it must not end what is waiting or running either.
        if (situation >= kPick) {
            ExpectContentKept(path, content);
            EXPECT_TRUE(StillInSituation()) << kLetters[situation] << ": " << path << " ended it";
        }
        Restore();
    }
    bool StillInSituation() const {
        // The first two situations have nothing a command could end, so they fall to the default.
        // Restore() sets their gateway right again.
        switch (situation) {
            case kPick:
                return Modes(TestState()).placement;
            case kReadIn:
                return IsReadInActive(TestState());
            case kLoad:
                return IsLoadActive(TestState());
            default:
                return true;
        }
    }
    // Puts the situation back after a command: the project (where it may change), the modes, the
    // view and the gateway.
    void Restore() {
        // situationModes holds the initial values of PlanModes. The two placement flags are taken
        // from the present state instead, because a waiting pick goes by them and resetting them
        // here would disturb it.
        const PlanModes modes = Modes(TestState());
        Modes(TestState()) = situationModes;
        Modes(TestState()).placement = modes.placement;
        Modes(TestState()).placingNote = modes.placingNote;
        Plan(TestState()).viewFilter = kFilterAllConnections;
        Plan(TestState()).highlighted = nullptr;
        Program(TestState()).toolbar = 0;
        // The area bar is hidden after each command, so OpenAreaMenu() shows it again each time.
        frame->ShowAreaBar(false);
        doc->deferredLoadRequest = 0;
        doc->deferredReadInRequest = 0;
        // "Trennen" may act during a pick; the pick goes on with the gateway.
        if (situation == kPick && !GatewayIsOpen(TestState())) ToggleGateway(true);
        // Reopening the project would end a pick or a transfer, so this part is for the first two
        // situations only. A transfer the command started is stopped first, then the gateway is
        // set, and the project is loaded last, when nothing works on it any more.
        if (situation <= kGateway) {
            StopTransfer();
            if (GatewayIsOpen(TestState()) != (situation == kGateway))
                ToggleGateway(situation == kGateway);
            Reopen();
        }
    }
    // Goes through the document's own connect and disconnect commands. A failed ASSERT leaves only
    // this method: the test counts as failed, but the caller goes on with its next line.
    void ToggleGateway(bool open) {
        if (open) {
            doc->OnConnectGateway();
        } else {
            doc->OnDisconnectGateway();
        }
        RunLoop(1);
        ASSERT_EQ(GatewayIsOpen(TestState()), open);
    }
    void StopTransfer() {
        // Leaves the abort flag untouched when there is nothing to stop. The progress object
        // counts as well, since it can still be there when the transfer itself no longer runs.
        if (!IsTransferRunning(TestState()) && !doc->progress) return;
        SetAbortRequested(TestState(), true);
        // The transfer sees the abort only in its own turns, so the event loop has to run. 1000
        // rounds of 10 ms give it about ten seconds before the assertion below fails.
        for (int i = 0; i < 1000 && (IsTransferRunning(TestState()) || doc->progress); ++i)
            RunLoop(10);
        // Taken back once the transfer is over, so that the next one does not begin with an abort
        // already requested.
        SetAbortRequested(TestState(), false);
        ASSERT_FALSE(IsTransferRunning(TestState()));
    }

    // --- the plan's menus ---------------------------------------------------------------------

    // The entries of the menu the next right click opens; "" when none opened.
    static void FlattenPopup(const PopupMenu& menu, const std::string& path,
                             std::vector<std::tuple<std::string, int, bool>>& out) {
        // Keeps the command id beside path and state, because SweepPlanMenus() later returns that
        // id from the track hook to choose the entry. Submenus are walked into and add only their
        // name to the path.
        for (const PopupMenu::Entry& e : menu.Entries()) {
            if (e.separator) continue;
            const std::string entry = path + "/" + Plain(e.text).toStdString();
            if (e.submenu) {
                FlattenPopup(*e.submenu, entry, out);
            } else {
                out.emplace_back(entry, e.id, e.enabled);
            }
        }
    }
    // A named click that can be repeated: the first time to read the menu, then once for each
    // enabled entry. The name is the first part of the path and must be unique, as it is used to
    // find the click again.
    struct PlanClick {
        std::string name;
        std::function<void()> click;
    };
    std::vector<PlanClick> PlanClicks() {
        std::vector<PlanClick> clicks;
        for (const auto& comp : doc->comps) {
            // Captures the id and not the device, because the project is reopened between two uses
            // of a click and the devices are then new objects.
            const std::uint32_t id = comp->id;
            clicks.push_back({"Gerätemenü " + comp->GetName(), [this, id] {
                                  Modes(TestState()).selection = false;
                                  RightClickOnComp(id);
                              }});
        }
        // Turns selection mode on and selects every item before the right click, which brings up
        // the menu for a group instead of the one for a single device.
        clicks.push_back({"Selektionsmenü", [this] {
                              Modes(TestState()).selection = true;
                              plan->SetMultipleSelection(true);
                              for (int i = 0; i < plan->ItemCount(); ++i) plan->SelectItem(i, true);
                              RightClickOnComp(doc->comps.front()->id);
                          }});
        // The point has to hit empty plan: the devices were placed at (120, 120) and (320, 120),
        // the note at (500, 300), and the window is 1100 by 760.
        clicks.push_back({"Planmenü", [this] {
                              Modes(TestState()).selection = false;
                              RightClick(plan, QPoint(700, 500));
                          }});
        return clicks;
    }
    void RightClickOnComp(std::uint32_t id) {
        int item = -1;
        ASSERT_TRUE(plan->FindItemByCompId(id, &item));
        // Aims at the middle of the item's 32 pixel square. QRect rounds its centre down, so an
        // item at (120, 120) is clicked at (135, 135).
        RightClick(plan, QRect(plan->ItemPosition(item), QSize(32, 32)).center());
    }
    static void RightClick(QWidget* target, QPoint at) {
        // The last argument is the set of buttons held after the event: still the right one on the
        // press, none on the release, as Qt reports it for a real click.
        Mouse(target, QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
        Mouse(target, QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
    }
    // Opens each of the plan's menus, records it and, where it opens, triggers each enabled entry.
    void SweepPlanMenus() {
        for (const PlanClick& click : PlanClicks()) {
            std::vector<std::tuple<std::string, int, bool>> entries;
            // The hook stands in for the user when a popup is tracked. Here it notes the entries
            // of the first menu and answers 0, which chooses nothing.
            PopupMenu::SetTrackHook(TestState(), [&](const PopupMenu& menu) {
                if (entries.empty()) FlattenPopup(menu, click.name, entries);
                return 0;
            });
            click.click();
            // The hook refers to the local `entries`, so it is taken out before this round of the
            // loop ends.
            PopupMenu::SetTrackHook(TestState(), {});
            Restore();
            // During a transfer no menu may open, so `entries` must still be empty. Nothing is
            // recorded then, which leaves the dashes in those columns.
            if (situation >= kPick) {
                EXPECT_TRUE(entries.empty())
                    << kLetters[situation] << ": " << click.name << " opened";
                continue;
            }
            for (const auto& [path, id, enabled] : entries) Record(path, enabled);
            for (const auto& [path, id, enabled] : entries) {
                if (!enabled) continue;
                // Copied because a structured binding cannot be captured by a lambda before C++20.
                const int chosen = id;
                Trigger(
                    path,
                    [&, chosen] {
                        PopupMenu::SetTrackHook(TestState(),
                                                [chosen](const PopupMenu&) { return chosen; });
                        // Builds the clicks anew and picks the one with the same name. The menu is
                        // really opened again, and the hook answers with the id of the wanted
                        // entry as if the user had clicked it.
                        for (const PlanClick& again : PlanClicks()) {
                            if (again.name == click.name) again.click();
                        }
                        PopupMenu::SetTrackHook(TestState(), {});
                    },
                    false);
            }
        }
    }

    // The area bar's menu is a plain menu: it is read, and its entry chosen, with the keyboard.
    QTreeWidgetItem* AreaItem() {
        // The tree's first top-level item is the project, and the areas are its children. The name
        // need only be part of the text. Gives null when the tree is empty or has no such area.
        QTreeWidget* tree = frame->AreaTree();
        QTreeWidgetItem* project = tree->topLevelItem(0);
        for (int i = 0; project && i < project->childCount(); ++i) {
            if (project->child(i)->text(0).contains("Keller")) return project->child(i);
        }
        return nullptr;
    }
    // Right-clicks the area; `act` gets the menu that opened (none: not called).
    bool OpenAreaMenu(const std::function<void(QMenu&)>& act) {
        // The bar must be shown and laid out first, otherwise the item's rectangle below would not
        // be where the click has to go.
        frame->ShowAreaBar(true);
        RunLoop(1);
        QTreeWidgetItem* item = AreaItem();
        EXPECT_NE(item, nullptr);
        if (!item) return false;
        QTreeWidget* tree = frame->AreaTree();
        bool opened = false;
        // Queued before the click, because the open menu runs its own loop inside RightClick().
        // `act` runs in that loop and has to choose something or close the menu, or the click does
        // not return.
        Soon([&] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                opened = true;
                act(*menu);
            }
        });
        // Item views take mouse events on their viewport, and visualItemRect() gives its rectangle
        // in the viewport's coordinates.
        RightClick(tree->viewport(), tree->visualItemRect(item).center());
        return opened;
    }
    // Makes the entry the active one and sends Return, so the menu itself closes and triggers it.
    // If the entry is missing or grey, the menu is closed without a choice, which still ends its
    // loop.
    static void ChooseInMenu(QMenu& menu, const std::string& text) {
        for (QAction* action : menu.actions()) {
            if (Plain(action->text()).toStdString() != text || !action->isEnabled()) continue;
            menu.setActiveAction(action);
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(&menu, &enter);
            return;
        }
        menu.close();
    }
    void SweepAreaMenu() {
        std::vector<std::pair<std::string, bool>> entries;
        // The first opening only reads the entries. Choosing one ends the menu, so each enabled
        // entry needs an opening of its own later.
        const bool opened = OpenAreaMenu([&](QMenu& menu) {
            for (QAction* action : menu.actions()) {
                if (!action->isSeparator())
                    entries.emplace_back(Plain(action->text()).toStdString(), action->isEnabled());
            }
            menu.close();
        });
        Restore();
        // A right click on the area tree does not touch the plan, so this can be tried during a
        // pick as well. The menu must stay shut there and during a transfer.
        if (situation >= kPick) {
            EXPECT_FALSE(opened) << kLetters[situation] << ": the area menu opened";
            return;
        }
        ASSERT_TRUE(opened);
        for (const auto& [text, enabled] : entries) Record("Bereichsmenü/" + text, enabled);
        for (const auto& [text, enabled] : entries) {
            if (!enabled) continue;
            Trigger(
                "Bereichsmenü/" + text,
                [&, text = text] { OpenAreaMenu([&](QMenu& menu) { ChooseInMenu(menu, text); }); },
                false);
        }
    }

    // Runs `act` inside the pick as soon as it waits.
    void WhenPicking(std::function<void()> act, int tries = 500) {
        // Looks every 10 ms, about five seconds with the default of 500 tries, and then gives up
        // without a word. Callers therefore set a flag inside `act` and check it afterwards.
        Soon(
            [this, act, tries] {
                if (Modes(TestState()).placement) {
                    // Runs in the event loop of the pick, so the pick goes on waiting until `act`
                    // itself ends it.
                    act();
                } else if (tries > 0) {
                    WhenPicking(act, tries - 1);
                }
            },
            10);
    }

    // Not used for the pick, which calls two of these parts itself: the right clicks of
    // SweepPlanMenus() on the plan would end it.
    void SweepAll() {
        SweepMainMenuAndToolbar();
        SweepPlanMenus();
        SweepAreaMenu();
    }

    // Names each line that differs from the expected listing.
    void ExpectListing() const {
        std::istringstream want(kExpected);
        std::istringstream got(Listing());
        // Compared as sets in both directions, so the order of lines does not matter. An entry
        // with a changed letter is named twice: "Verbinden" enabled with a gateway too would miss
        // "N----" and show an unexpected "NG---".
        std::set<std::string> expected;
        std::set<std::string> seenLines;
        for (std::string line; std::getline(want, line);) expected.insert(line);
        for (std::string line; std::getline(got, line);) seenLines.insert(line);
        for (const std::string& line : expected) {
            EXPECT_TRUE(seenLines.count(line)) << "expected, not seen: " << line;
        }
        for (const std::string& line : seenLines) {
            EXPECT_TRUE(expected.count(line)) << "seen, not expected: " << line;
        }
    }
    std::string Listing() const {
        std::vector<std::pair<int, std::string>> lines;
        // Record() fills both maps for every path, so at() finds each one. Two spaces part path
        // and letters, as in kExpected.
        for (const auto& [path, letters] : seen)
            lines.emplace_back(order.at(path), path + "  " + letters);
        // The pairs sort by their number first, which gives the lines in the order the sweep met
        // them.
        std::sort(lines.begin(), lines.end());
        // Begins with a line break because kExpected does too. Both then yield one empty line, and
        // the sets match.
        std::string text = "\n";
        for (const auto& [index, line] : lines) text += line + "\n";
        return text;
    }

    // Declared before the program, so it exists when the program connects to its port and, as
    // members are destroyed in reverse order, outlives it. The same holds for `ui`.
    sim::SimGateway sim;
    ScriptedUi ui;
    std::unique_ptr<CZinkoApp> app;
    CZinkoDoc* doc = nullptr;
    CMainFrame* frame = nullptr;
    CPlanListCtrl* plan = nullptr;
    // The frame's own close question, which the replacement still calls and TearDown() puts back.
    std::function<bool()> realCanClose;
    std::filesystem::path fixture;
    QTimer watcher;
    int dialogs = 0;
    int closes = 0;
    // While true, the watcher closes no dialogs and ends no picks.
    bool holdDialogs = false;
    // True while the waiting pick belongs to the sweep, so the watcher does not end it with
    // Escape.
    bool sweepPick = false;
    Situation situation = kNoGateway;
    PlanModes situationModes;
    // Path to letters, one place per situation. It is never cleared between situations, since a
    // line is complete only after the last.
    std::map<std::string, std::string> seen;
    std::map<std::string, int> order;
};

// One test for all five situations, because each line of the listing holds a letter from every one
// of them. The gateway connected for the second stays open for the pick and both transfers, and
// each transfer is stopped before the next step.
TEST_F(CommandSweep, EveryCommandIsGreyWhereItCannotActAndActsOrSaysWhyWhereItIsEnabled) {
    // Without a gateway, then with it.
    situation = kNoGateway;
    // The program was started with the simulated port and may already be connected, so the first
    // situation closes the gateway explicitly.
    ToggleGateway(false);
    Reopen();
    SweepAll();
    situation = kGateway;
    ToggleGateway(true);
    Reopen();
    SweepAll();

    // A paste pick of the area menu waits: the sweep runs inside it, then ends it.
    situation = kPick;
    bool picked = false;
    // Set before the pick begins, otherwise the watcher would end it at its next tick, at most a
    // few milliseconds later.
    sweepPick = true;
    // Queued before the paste is chosen, since that call returns only when the pick is over. The
    // whole sweep of this situation runs inside it, and the Escape at the end lets the call
    // return.
    WhenPicking([&] {
        picked = true;
        // "Projekt-Notiz" is ticked only while its own pick waits.
        frame->UpdateCommandStates();
        EXPECT_FALSE(frame->Action(cmd::kInsertNote)->isChecked());
        SweepMainMenuAndToolbar();
        SweepAreaMenu();
        Key(plan, Qt::Key_Escape);
    });
    // Copying comes first: with nothing copied the paste entry is grey, as the listing shows, and
    // no pick would start.
    OpenAreaMenu([](QMenu& menu) { ChooseInMenu(menu, "Geräte kopieren"); });
    OpenAreaMenu([](QMenu& menu) { ChooseInMenu(menu, "Kopierte Geräte einfügen"); });
    // Fails when the pick never came up, in which case none of the checks inside it would have
    // run.
    EXPECT_TRUE(picked);
    EXPECT_FALSE(Modes(TestState()).placement);
    // The counterpart to the paste pick: the tick of "Projekt-Notiz" is read during its own pick
    // and checked after it, so the check also fails if the pick did not start.
    bool notePicked = false;
    WhenPicking([&] {
        frame->UpdateCommandStates();
        notePicked = frame->Action(cmd::kInsertNote)->isChecked();
        Key(plan, Qt::Key_Escape);
    });
    TriggerEnabled(*frame, cmd::kInsertNote);
    EXPECT_TRUE(notePicked);
    sweepPick = false;
    Restore();

    // A read-in searches the radio, where no device answers.
    situation = kReadIn;
    // The watcher ticks every 5 ms and WhenShown looks every 10 ms, so without this the settings
    // dialog could be closed before it is found.
    holdDialogs = true;
    WhenShown<CProjectSettingsDlg>([this](CProjectSettingsDlg& dialog) {
        // Released before OK is pressed, so that dialogs which follow are closed again.
        holdDialogs = false;
        dialog.Control<QPushButton>(IDOK)->click();
    });
    TriggerEnabled(*frame, cmd::kReadIn);
    // The command only leads up to the read-in, and the event loop has to run for it to get going.
    // The assertion after it keeps the sweep from running in the wrong situation.
    RunLoop(100);
    ASSERT_TRUE(IsReadInActive(TestState()));
    SweepAll();
    EXPECT_TRUE(IsReadInActive(TestState()));
    StopTransfer();

    // A load of a change into a device that does not answer.
    situation = kLoad;
    // Restore() does not reopen the project in this situation, so it is done here once, to start
    // from the saved state after the stopped read-in.
    Reopen();
    // Gives "Änderungen laden" something to load, without which it stays grey. It must come after
    // Reopen(), which replaces the devices.
    doc->comps.front()->pendingMask = loadblocks::kName;
    TriggerEnabled(*frame, cmd::kLoadChanges);
    // The load's first turn gives the delay classes; the sweep starts after it, on a busy machine
    // too, so that no command is blamed for it.
    const auto guard = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (LoadProcess(TestState()).IsFirstTurn() && std::chrono::steady_clock::now() < guard)
        RunLoop(10);
    // Tells a load that got past its first turn from a wait that only ran out of its two minutes.
    ASSERT_FALSE(LoadProcess(TestState()).IsFirstTurn());
    ASSERT_TRUE(IsLoadActive(TestState()));
    SweepAll();
    EXPECT_TRUE(IsLoadActive(TestState()));
    StopTransfer();

    // Comes last, when all five columns are filled. Any earlier, the lines would still show dashes
    // for the situations to come.
    ExpectListing();
}

}  // namespace command_sweep
