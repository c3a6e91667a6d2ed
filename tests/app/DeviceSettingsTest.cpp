// The plan's device settings dispatch and device actions with fake dialogs and pages in the
// dialog registry: what an OK, "OK + Laden" and cancel leave behind, the sheets' pages, the
// version check's text, the OEM, transceiver and test-value actions, the information text, the
// delete warning and the network set-up.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QLineEdit>
#include <QImage>
#include <QPaintEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>

#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/PlanListCtrl.h"
#include "app/PlanModes.h"
#include "app/TextDialogs.h"
#include "app/ZinkoApp.h"
#include "app/ZinkoView.h"
#include "comm/GatewayTransport.h"
#include "comm/LinkSettings.h"
#include "dialogs/ChooseDatapointDlg.h"
#include "dialogs/DeviceDialogRegistry.h"
#include "model/DeviceActionTextIds.h"
#include "model/DeviceSettingsRules.h"
#include "model/LoadBlocks.h"
#include "model/LongOperations.h"
#include "model/ModelServices.h"
#include "model/TransferStates.h"
#include "model/RoutingRecords.h"
#include "model/UndoHistory.h"
#include "model/VersionGates.h"
#include "model/ZinkoDoc.h"
#include "sim/SimGateway.h"
#include "sim/SimInstallation.h"
#include "support/OperationStates.h"
#include "support/ScriptedUi.h"
#include "support/TestServices.h"
#include "support/qt/ProgramFixture.h"
#include "ui/PropertySheet.h"
#include "ui/UiStrings.h"

namespace {

// What a window's change marks is what the load would write differently: for a new name, its block.

// A window's change that no load writes (the device's note in the project).
void ChangeTheNote(DeviceDialogRequest& r) {
    r.comp.description += "*";
}

// A page that only remembers what the sheet gave it.
class FakePage : public PropertyPage {
public:
    FakePage(int resource, const DevicePageRequest& request)
        : PropertyPage(resource,
                       request.caption.isEmpty() ? QString::number(resource) : request.caption),
          index(request.index),
          timeSwitchPagePresent(request.timeSwitchPagePresent),
          versionCheckText(request.versionCheckText) {}

    int index;
    bool timeSwitchPagePresent;
    QString versionCheckText;
};

// What a fake dialog saw of its request.
struct DialogCall {
    int resource;
    CComp* comp;
    DevicePlan* plan;
    bool displayOnly;
};

class DeviceSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        app = StartProgram(&ui);
        ASSERT_NE(app, nullptr);
        doc = app->Document();
        plan = app->Frame()->View()->Plan();
        app->Frame()->show();
        ui.calls.clear();  // the start's notices of the missing gateway
    }
    void TearDown() override { ClearDeviceDialogs(TestState()); }

    // Selection mode on, the two devices selected on the plan.
    void SelectBoth(const CComp& first, const CComp& second) {
        app->Router().Execute(cmd::kSelectionMode);
        for (int item = 0; item < plan->ItemCount(); ++item) {
            if (plan->ItemComp(item) == &first || plan->ItemComp(item) == &second) {
                plan->SelectItem(item, true);
            }
        }
    }

    // What the screen shows of the plan is what a whole paint draws.
    void ExpectTheScreenShowsAWholePaint() {
        const QRect shown = plan->visibleRegion().boundingRect();
        const QPoint origin = plan->mapTo(app->Frame(), shown.topLeft());
        const QImage onScreen = app->Frame()
                                    ->screen()
                                    ->grabWindow(app->Frame()->winId(), origin.x(), origin.y(),
                                                 shown.width(), shown.height())
                                    .toImage()
                                    .convertToFormat(QImage::Format_RGB32);
        const QImage whole = plan->grab(shown).toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(onScreen, whole);
    }
    // A fresh project: a temperature sensor whose first target is the switching actuator beside
    // it, and a third device of the kind given far from both.
    struct ThreeDevices {
        CComp& sensor;
        CComp& linked;
        CComp& third;
    };
    ThreeDevices SensorTargetingALight(int thirdType, const std::string& thirdName) {
        doc->DeleteAllComps();
        CComp& sensor = AddComp(*doc, 23, 0, 100, "Fühler");
        CComp& linked = AddComp(*doc, 16, 200, 100, "Licht");
        CComp& third = AddComp(*doc, thirdType, 620, 380, thirdName);
        EXPECT_FALSE(sensor.targetEntries.empty());
        if (!sensor.targetEntries.empty()) sensor.targetEntries[0]->AdressTarget = linked.id;
        return {sensor, linked, third};
    }
    // The plan's items: each device with the place it is shown at.
    std::vector<std::pair<const CComp*, QPoint>> ShownItems() const {
        std::vector<std::pair<const CComp*, QPoint>> shown;
        for (int i = 0; i < plan->ItemCount(); ++i) {
            shown.emplace_back(plan->ItemComp(i), plan->ItemPosition(i));
        }
        return shown;
    }
    CComp& Place(int type, const std::string& name, int version = 0) {
        CComp& comp =
            AddComp(*doc, type, 100 + 80 * static_cast<int>(doc->comps.size()), 100, name);
        comp.swMajor = version;
        comp.pendingMask = 0;
        app->Frame()->View()->UpdateAllViews();
        return comp;
    }
    // A dialog that ends as told and records its call. Accepted, it has changed the component
    // (its name, which every load writes) unless `edit` says what it does.
    void Fake(int resource, DialogEnd end, std::function<void(DeviceDialogRequest&)> edit = {}) {
        RegisterDeviceDialog(TestState(), resource, [this, resource, end, edit](DeviceDialogRequest& r) {
            calls.push_back({resource, &r.comp, r.plan, r.displayOnly});
            if (edit) {
                edit(r);
            } else if (end != DialogEnd::Cancelled) {
                r.comp.name += "*";
            }
            return end;
        });
    }
    void FakePages(std::initializer_list<int> resources) {
        for (int resource : resources) {
            RegisterDevicePage(TestState(), resource, [resource](const DevicePageRequest& r) {
                return std::make_unique<FakePage>(resource, r);
            });
        }
    }
    void FakeRoomManagerPages() {
        namespace p = devicesettings::page;
        FakePages({p::kRoom,           p::kVentilation,     p::kOutputs,
                   p::kShading,        p::kInputs,          p::kTimeSwitches,
                   p::kModeSwitchOver, p::kMiscellaneous,   p::kPresence,
                   p::kLogic,          p::kScenes,          p::kSecurityGeneral,
                   p::kSecurityInputs, p::kSmokeDetectors,  p::kEnergyImpulse,
                   p::kEnergySensor,   p::kEnergyInterface, p::kEnergyOverview,
                   p::kModemGeneral,   p::kModemTemplates,  p::kModemAlarms,
                   p::kModemCalls,     p::kEnergyMeter,     p::kEnergyGeneral});
    }
    // Opens the component's settings; the sheet that comes up is looked at and closed with the
    // button `button` (IDOK or IDCANCEL).
    void OpenSheet(CComp& comp, int button) {
        sheetSeen = false;
        std::function<void()> look = [&, button] {
            auto* sheet = qobject_cast<PropertySheet*>(QApplication::activeModalWidget());
            if (!sheet) {
                Soon(look, 10);
                return;
            }
            sheetSeen = true;
            sheetTitle = sheet->windowTitle();
            pages.clear();
            for (int i = 0; i < sheet->PageCount(); ++i) {
                pages.push_back(static_cast<FakePage*>(sheet->Page(i)));
                captions.push_back(sheet->Page(i)->Caption());
            }
            onSheet(*sheet);
            sheet->Control<QPushButton>(button)->click();
        };
        captions.clear();
        Soon(look);
        plan->OpenDeviceSettings(comp);
        EXPECT_TRUE(sheetSeen);
    }
    int UndoIndex() const { return ModelServicesOf(TestServices()).undoHistory->UndoIndex(); }
    bool LoadArmedFor(const CComp& comp) const {
        return doc->singleTarget == &comp && doc->deferredLoadRequest != 0;
    }

    ScriptedUi ui;
    std::unique_ptr<CZinkoApp> app;
    CZinkoDoc* doc = nullptr;
    CPlanListCtrl* plan = nullptr;
    std::vector<DialogCall> calls;
    bool sheetSeen = false;
    QString sheetTitle;
    std::vector<FakePage*> pages;  // valid while the sheet runs
    QStringList captions;
    std::function<void(PropertySheet&)> onSheet = [](PropertySheet&) {};
};

// ---- dialogs -----------------------------------------------------------------------------------

TEST_F(DeviceSettingsTest, AnActuatorsOkMarksItsBlocksOkAndLadenAlsoArmsItsLoadCancelNothing) {
    struct Case {
        DialogEnd end;
        std::uint32_t marked;
        bool load;
        int snapshots;
    };
    for (const Case& c : {Case{DialogEnd::Cancelled, 0, false, 0},
                          Case{DialogEnd::Accepted, loadblocks::kName, false, 1},
                          Case{DialogEnd::AcceptedForLoad, loadblocks::kName, true, 1}}) {
        CComp& actuator = Place(16, "Licht");
        doc->singleTarget = nullptr;
        doc->deferredLoadRequest = 0;
        Fake(145, c.end);
        calls.clear();
        const int before = UndoIndex();
        plan->OpenDeviceSettings(actuator);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].comp, &actuator);
        EXPECT_EQ(calls[0].plan, plan);
        EXPECT_EQ(actuator.pendingMask, c.marked);
        EXPECT_EQ(LoadArmedFor(actuator), c.load);
        EXPECT_EQ(UndoIndex() - before, c.snapshots);
    }
}

// The plan's paints, gathered: what an OK asked to be painted again.
class PaintsSeen : public QObject {
public:
    explicit PaintsSeen(QWidget& widget) { widget.installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
    QRegion painted;
};

// A sensor's OK refreshes the views: its item shows its new, longer name, measured anew, and is
// painted again; a device the window did not hold, which did not move, is not.
TEST_F(DeviceSettingsTest, AnOkPaintsAgainOnlyTheItemsTheWindowCouldChange) {
    CComp& sensor = Place(23, "Fühler");
    CComp& far = AddComp(*doc, 16, 620, 380, "Licht Keller");
    app->Frame()->View()->UpdateAllViews();
    int item = -1;
    ASSERT_TRUE(plan->FindItemByCompId(sensor.id, &item));
    const int narrow = plan->ItemLabelRect(item).width();
    int farItem = -1;
    ASSERT_TRUE(plan->FindItemByCompId(far.id, &farItem));
    QApplication::processEvents();
    PaintsSeen seen(*plan);
    Fake(164, DialogEnd::Accepted, [](DeviceDialogRequest& r) { r.comp.name += " Außen Nord"; });
    plan->OpenDeviceSettings(sensor);
    QApplication::processEvents();
    ASSERT_TRUE(plan->FindItemByCompId(sensor.id, &item));
    EXPECT_GT(plan->ItemLabelRect(item).width(), narrow);
    EXPECT_TRUE(seen.painted.contains(plan->ItemBounds(item)));
    ASSERT_TRUE(plan->FindItemByCompId(far.id, &farItem));
    EXPECT_FALSE(seen.painted.intersects(plan->ItemBounds(farItem)));
    ExpectTheScreenShowsAWholePaint();
}

// After a window's OK the plan holds the items a whole drawing makes, and the screen shows what a
// whole paint draws, whatever the window changed of the devices it could reach: nothing, a name
// that moves the item off the plan's edge, a link to a device outside the reach (its line), a
// device that the plan no longer shows.
TEST_F(DeviceSettingsTest, AfterAnOkThePlanShowsWhatAWholeDrawingShows) {
    struct Case {
        const char* what;
        std::function<void(CComp& sensor, CComp& linked, CComp& far)> edit;
    };
    const Case cases[] = {
        {"nothing", [](CComp&, CComp&, CComp&) {}},
        {"a longer name at the edge",
         [](CComp& sensor, CComp&, CComp&) { sensor.name += " mit einem sehr langen Namen"; }},
        {"a link to a device outside the reach",
         [](CComp&, CComp& linked, CComp& far) { linked.AppendSensorEntry(far.id, 0, 0); }},
        {"the device hidden", [](CComp& sensor, CComp&, CComp&) { sensor.wrongPassword = 1; }},
        {"a linked device hidden", [](CComp&, CComp& linked, CComp&) { linked.badVersion = 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto [sensor, linked, far] = SensorTargetingALight(16, "Licht Keller");
        app->Frame()->View()->UpdateAllViews();
        QApplication::processEvents();
        Fake(164, DialogEnd::Accepted, [&](DeviceDialogRequest&) { c.edit(sensor, linked, far); });
        plan->OpenDeviceSettings(sensor);
        QApplication::processEvents();
        const auto afterOk = ShownItems();
        ExpectTheScreenShowsAWholePaint();
        app->Frame()->View()->UpdateAllViews();
        EXPECT_EQ(afterOk, ShownItems());
    }
}

// A sensor's window reaches the actuator it feeds, whose table also names a second sensor outside
// the window's reach: after the window changed that actuator's line to the second sensor (took it
// away, turned it red, moved the actuator, took away the red) the screen shows what a whole
// paint draws, in the views that show connections and at both zooms, and Undo and Redo of the
// change show it too. The routing and reception views, whose lines reach beyond a device's
// links, are drawn whole.
TEST_F(DeviceSettingsTest, AfterAnOkTheLinesToDevicesOutsideTheReachShowAsAWholePaintDraws) {
    const auto entryOf = [](CComp& actuator, const CComp& sensor) -> CSensorEntry* {
        for (auto& entry : actuator.sensorEntries) {
            if (entry && entry->Adress == sensor.id) return entry.get();
        }
        return nullptr;
    };
    struct Case {
        const char* what;
        bool redBefore;
        std::function<void(CComp& linked, CComp& other)> edit;
    };
    const Case cases[] = {
        {"the line to the other sensor taken away", false,
         [&](CComp& linked, CComp& other) {
             std::erase_if(linked.sensorEntries,
                           [&](const auto& entry) { return entry && entry->Adress == other.id; });
         }},
        {"the line to the other sensor turned red", false,
         [&](CComp& linked, CComp& other) {
             entryOf(linked, other)->Flags |= CSensorEntry::kFlagBadConn;
         }},
        {"the red taken from the line to the other sensor", true,
         [&](CComp& linked, CComp& other) {
             entryOf(linked, other)->Flags &= ~CSensorEntry::kFlagBadConn;
         }},
        {"the actuator moved", false, [](CComp& linked, CComp&) { linked.y += 160; }},
    };
    struct View {
        const char* what;
        int filter;
        bool half;
    };
    const View views[] = {{"all connections", kFilterAllConnections, false},
                          {"connections to look at", kFilterUncomputed, false},
                          {"all connections at 50 %", kFilterAllConnections, true},
                          {"routing paths", kFilterGoodRoutes, false},
                          {"reception", kFilterReception, false}};
    const auto expectAWholeDrawing = [&] {
        QApplication::processEvents();
        ExpectTheScreenShowsAWholePaint();
        const auto shown = ShownItems();
        app->Frame()->View()->UpdateAllViews();
        EXPECT_EQ(shown, ShownItems());
    };
    for (const View& view : views) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(view.what) + ": " + c.what);
            app->Router().Execute(view.half ? cmd::kZoom50 : cmd::kZoom100);
            auto [sensor, linked, other] = SensorTargetingALight(23, "Fühler Keller");
            ASSERT_FALSE(HasFailure());
            const std::uint32_t red = c.redBefore ? CSensorEntry::kFlagBadConn : 0;
            ASSERT_NE(linked.AppendSensorEntry(sensor.id, 0, 0), nullptr);
            CSensorEntry* fromOther = linked.AppendSensorEntry(other.id, 0, 0);
            ASSERT_NE(fromOther, nullptr);
            fromOther->Flags |= red;
            for (auto& entry : linked.sensorEntries) entry->Flags |= red;
            Plan(TestState()).viewFilter = view.filter;
            app->Frame()->View()->UpdateAllViews();
            QApplication::processEvents();
            Fake(164, DialogEnd::Accepted, [&](DeviceDialogRequest&) { c.edit(linked, other); });
            plan->OpenDeviceSettings(sensor);
            {
                SCOPED_TRACE("after the OK");
                expectAWholeDrawing();
            }
            app->Router().Execute(cmd::kEditUndo);
            {
                SCOPED_TRACE("after Undo");
                expectAWholeDrawing();
            }
            app->Router().Execute(cmd::kEditRedo);
            {
                SCOPED_TRACE("after Redo");
                expectAWholeDrawing();
            }
        }
    }
    app->Router().Execute(cmd::kZoom100);
    Plan(TestState()).viewFilter = kFilterAllConnections;
}

// A window accepted without a change leaves nothing to load: no block is marked, "OK + Laden"
// arms no load, and what waited for a load before still waits. The same holds for the members
// of a group window and for the OEM window.
TEST_F(DeviceSettingsTest, AnOkThatChangedNothingMarksNothingAndLoadsNothing) {
    for (const DialogEnd end : {DialogEnd::Accepted, DialogEnd::AcceptedForLoad}) {
        for (const bool oem : {false, true}) {
            SCOPED_TRACE(std::string(oem ? "OEM" : "settings") +
                         (end == DialogEnd::AcceptedForLoad ? ", OK + Laden" : ", OK"));
            CComp& actuator = Place(16, "Licht", 11);
            CComp& waiting = Place(16, "Flur", 11);
            waiting.pendingMask = loadblocks::kPassword;
            doc->singleTarget = nullptr;
            doc->deferredLoadRequest = 0;
            const auto nothing = [](DeviceDialogRequest&) {};
            Fake(oem ? 159 : 145, end, nothing);
            if (oem) {
                plan->OpenDeviceOemSettings(actuator);
                plan->OpenDeviceOemSettings(waiting);
            } else {
                plan->OpenDeviceSettings(actuator);
                plan->OpenDeviceSettings(waiting);
            }
            EXPECT_EQ(actuator.pendingMask, 0u);
            EXPECT_EQ(waiting.pendingMask, loadblocks::kPassword);
            EXPECT_FALSE(LoadArmedFor(actuator));
            // A group member the window changed is marked; one it left alone is not. A window
            // sets up other devices alike only in selection mode, with them selected.
            SelectBoth(actuator, waiting);
            Fake(oem ? 159 : 145, end, [&](DeviceDialogRequest& r) {
                waiting.name += "*";
                r.comp.pendingMask |= loadblocks::kParameters;
                waiting.pendingMask |= loadblocks::kParameters;
            });
            if (oem) {
                plan->OpenDeviceOemSettings(actuator);
            } else {
                plan->OpenDeviceSettings(actuator);
            }
            EXPECT_EQ(actuator.pendingMask, 0u);
            EXPECT_EQ(waiting.pendingMask, loadblocks::kPassword | loadblocks::kName);
            app->Router().Execute(cmd::kSelectionMode);  // off again
        }
    }
}

TEST_F(DeviceSettingsTest, APushButtonBelowVersion137ShowsItsDialogButItsOkChangesNothing) {
    Fake(2054, DialogEnd::AcceptedForLoad);
    CComp& old = Place(2, "Alt", 136);
    const int before = UndoIndex();
    plan->OpenDeviceSettings(old);
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(old.pendingMask, 0u);
    EXPECT_EQ(doc->deferredLoadRequest, 0);
    EXPECT_EQ(UndoIndex(), before);

    CComp& recent = Place(2, "Neu", 137);
    plan->OpenDeviceSettings(recent);
    EXPECT_EQ(recent.pendingMask, loadblocks::kName);
    EXPECT_TRUE(LoadArmedFor(recent));
    EXPECT_EQ(UndoIndex(), before + 1);
}

TEST_F(DeviceSettingsTest, ACelvanaRouterMarksNoBlockButItsLoadIsArmedAndRemotesMarkNothing) {
    Fake(2123, DialogEnd::AcceptedForLoad, ChangeTheNote);
    CComp& router = Place(69, "Router");
    plan->OpenDeviceSettings(router);
    EXPECT_EQ(router.pendingMask, 0u);
    EXPECT_TRUE(LoadArmedFor(router));

    doc->singleTarget = nullptr;
    doc->deferredLoadRequest = 0;
    Fake(241, DialogEnd::AcceptedForLoad, ChangeTheNote);
    CComp& remote = Place(21, "FB");
    const int before = UndoIndex();
    plan->OpenDeviceSettings(remote);
    EXPECT_EQ(remote.pendingMask, 0u);
    EXPECT_EQ(doc->deferredLoadRequest, 0);
    EXPECT_EQ(UndoIndex(), before);
}

TEST_F(DeviceSettingsTest, ADataPointDevicesSettingsOpenThePickerThatOnlyLists) {
    CComp& eci = Place(70, "ECI");
    const int before = UndoIndex();
    bool seen = false;
    bool readOnly = false;
    std::function<void()> look = [&] {
        auto* picker = qobject_cast<CChooseDatapointDlg*>(QApplication::activeModalWidget());
        if (!picker) {
            Soon(look, 10);
            return;
        }
        seen = true;
        readOnly = picker->readOnly;
        picker->EndDialog(IDOK);
    };
    Soon(look);
    plan->OpenDeviceSettings(eci);
    EXPECT_TRUE(seen);
    EXPECT_TRUE(readOnly);
    EXPECT_EQ(eci.pendingMask, 0u);
    EXPECT_EQ(doc->deferredLoadRequest, 0);
    EXPECT_EQ(UndoIndex(), before);
    EXPECT_TRUE(ui.MessageIds().empty());
}

TEST_F(DeviceSettingsTest,
       NetworkDevicesShowTheirDataPointsOnlyAndKindsWithoutSettingsOpenNothing) {
    Fake(227, DialogEnd::AcceptedForLoad, ChangeTheNote);
    CComp& eci = Place(70, "ECI");
    plan->OpenDeviceSettings(eci);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].displayOnly);
    EXPECT_EQ(eci.pendingMask, 0u);
    EXPECT_EQ(doc->deferredLoadRequest, 0);

    CComp& alarm = Place(56, "Alarm");
    plan->OpenDeviceSettings(alarm);
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_TRUE(ui.MessageIds().empty());
}

TEST_F(DeviceSettingsTest, ADialogNotThereYetIsReportedAndChangesNothing) {
    CComp& input = Place(19, "Eingang");
    RegisterDeviceDialog(TestState(), 152, {});  // the program has it: take it away
    EXPECT_FALSE(HasSettingsDialogFor(input, *doc));
    Fake(152, DialogEnd::Accepted);
    EXPECT_TRUE(HasSettingsDialogFor(input, *doc));
    RegisterDeviceDialog(TestState(), 152, {});
    const int before = UndoIndex();
    plan->OpenDeviceSettings(input);
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{device_text::kDialogNotAvailable});
    EXPECT_EQ(ui.calls.back().text,
              "Dieser Dialog ist in dieser Programmversion noch nicht verfügbar.");
    EXPECT_EQ(input.pendingMask, 0u);
    EXPECT_EQ(UndoIndex(), before);
}

// ---- sheets ------------------------------------------------------------------------------------

TEST_F(DeviceSettingsTest,
       TheRoomManagersSheetGetsItsPagesTitleAndVersionTextAndOkMarksBlock5Only) {
    FakeRoomManagerPages();
    CComp& rm = Place(26, "Zentrale", 37);
    rm.roomManager.softwareVersion[0] = 37;
    rm.AppendSensorEntry(0x50000, 0, 81);          // room 2's temperature
    rm.targetEntries[41]->AdressTarget = 0x50001;  // time switch 2
    bool timeSwitchesOffered = false;
    QString versionText;
    onSheet = [&](PropertySheet&) {
        for (FakePage* page : pages) {
            if (page->objectName() == "271") timeSwitchesOffered = page->timeSwitchPagePresent;
            if (page->objectName() == "257") versionText = page->versionCheckText;
        }
        rm.roomManager.summerWinterTime ^= 1;  // what a page changed
    };
    const int before = UndoIndex();
    OpenSheet(rm, IDOK);
    EXPECT_EQ(sheetTitle, "Zentrale");
    EXPECT_EQ(captions,
              (QStringList{"Raum 1", "Raum 2", "254", "1957", "1964", "1961", "1968", "257"}));
    EXPECT_FALSE(timeSwitchesOffered);  // no scenes page without the further functions
    EXPECT_EQ(versionText, "Versionsprüfung wurde nicht durchgeführt (kein Gateway)");
    EXPECT_EQ(rm.pendingMask, loadblocks::kParameters);
    EXPECT_EQ(doc->deferredLoadRequest, 0);
    EXPECT_EQ(UndoIndex(), before);

    rm.pendingMask = 0;
    rm.roomManager.furtherFunctions = 1;
    OpenSheet(rm, IDCANCEL);
    EXPECT_TRUE(timeSwitchesOffered);
    EXPECT_EQ(rm.pendingMask, 0u);
}

TEST_F(DeviceSettingsTest, ASheetWithAMissingPageDoesNotOpen) {
    RegisterDevicePage(TestState(), devicesettings::page::kRoom, {});
    CComp& rm = Place(67, "Zentrale", 37);
    EXPECT_FALSE(HasSettingsDialogFor(rm, *doc));
    plan->OpenDeviceSettings(rm);
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{device_text::kDialogNotAvailable});
    EXPECT_EQ(rm.pendingMask, 0u);
}

TEST_F(DeviceSettingsTest, EverySheetCarriesTheDevicesNameAndOnlyTheMeterChecksItsVersion) {
    namespace p = devicesettings::page;
    FakePages({p::kMeterTotal, p::kMeterTariffEnergy, p::kMeterTariffOutputs,
               p::kMeterGeneralOutputs, p::kMeterGeneral, p::kHeatingInputs1To6,
               p::kHeatingInputs7To12, p::kHeatingGeneral, p::kRemoteFunctions,
               p::kRemoteTimeSwitches, p::kRemoteMiscellaneous});
    std::vector<QString> versionTexts;
    onSheet = [&](PropertySheet&) {
        versionTexts.clear();
        for (FakePage* page : pages) versionTexts.push_back(page->versionCheckText);
    };
    CComp& meter = Place(62, "Zähler");
    OpenSheet(meter, IDOK);
    EXPECT_EQ(sheetTitle, "Zähler");
    EXPECT_EQ(captions, (QStringList{"323", "2085", "2090", "2117", "2093"}));
    EXPECT_EQ(versionTexts.back(), "Versionsprüfung wurde nicht durchgeführt (kein Gateway)");
    EXPECT_EQ(versionTexts.front(), "");
    EXPECT_EQ(meter.pendingMask, 0u);

    CComp& heating = Place(71, "Heizung");
    OpenSheet(heating, IDOK);
    EXPECT_EQ(sheetTitle, "Heizung");
    EXPECT_EQ(captions, (QStringList{"2141", "2143", "2145"}));
    EXPECT_EQ(versionTexts, std::vector<QString>(3));

    CComp& remote = Place(50, "Display");
    const int before = UndoIndex();
    onSheet = [&](PropertySheet&) { remote.name += "*"; };  // what a page changed
    OpenSheet(remote, IDOK);
    EXPECT_EQ(sheetTitle, "Display");
    EXPECT_EQ(remote.pendingMask, loadblocks::kName);
    EXPECT_EQ(UndoIndex(), before + 1);
}

// A Divo-Zovavez's texts go into the code page of its character set as well as into the file's:
// its sheet's fields refuse what either cannot hold, naming the one that cannot. Another
// device's sheet checks the file's code page only.
TEST_F(DeviceSettingsTest, TheRoomManagersSheetChecksItsTextsAgainstItsCharacterSet) {
    FakeRoomManagerPages();
    namespace p = devicesettings::page;
    FakePages({p::kMeterTotal, p::kMeterTariffEnergy, p::kMeterTariffOutputs,
               p::kMeterGeneralOutputs, p::kMeterGeneral});
    std::vector<std::string> refusals;
    onSheet = [&](PropertySheet& sheet) {
        auto* field = new QLineEdit("Raum", sheet.Page(0));
        field->setAccessibleName("Raumname");
        field->show();
        field->end(false);
        field->insert(" España");  // as a paste inserts it
        // The refusal follows the edit; the turns counted only guard against a hang.
        for (int turn = 0; turn < 200 && ui.calls.empty(); ++turn) RunLoop(5);
        EXPECT_EQ(field->text(), ui.CountMessages(kStrUnkeptDeviceLetter) ? "Raum" : "Raum España");
        for (const auto& call : ui.calls) {
            if (call.kind == "message") refusals.push_back(call.text);
        }
    };
    CComp& cyrillic = Place(67, "Divo");
    cyrillic.roomManager.characterSet = 15;  // Windows-1251: no "ñ"
    OpenSheet(cyrillic, IDCANCEL);
    EXPECT_EQ(refusals,
              std::vector<std::string>{
                  "Raumname:\nDas Zeichen „ñ“ lässt sich im Gerät nicht speichern (Zeichensatz "
                  "Windows-1251 des Geräts). Geben Sie bitte ein anderes Zeichen ein."});

    refusals.clear();
    ui.calls.clear();
    CComp& meter = Place(62, "Zähler");
    OpenSheet(meter, IDCANCEL);
    EXPECT_TRUE(refusals.empty());
}

// ---- OEM parameters ----------------------------------------------------------------------------

// An OEM window marks what its commit finds the load would write differently, by the device's
// version: the switching actuator's second pre-warning lies in its extra block, which it has
// from version 6 on; below, the same change marks the parameter block alone.
TEST_F(DeviceSettingsTest, OemParametersMarkTheirBlocksByKindAndVersion) {
    Fake(159, DialogEnd::Accepted, [](DeviceDialogRequest& r) {
        r.comp.schaltaktor.preWarningTime += 1;
        r.comp.schaltaktor.secondPreWarningTime += 1;
    });
    Fake(2061, DialogEnd::AcceptedForLoad);
    Fake(2026, DialogEnd::AcceptedForLoad);
    struct Case {
        int version;
        std::uint32_t marked;
    };
    for (const Case& c :
         {Case{version_gate::kSwitchActuatorExtraBlock - 1, loadblocks::kParameters},
          Case{version_gate::kSwitchActuatorExtraBlock,
               loadblocks::kParameters | loadblocks::kExtraParameters}}) {
        CComp& actuator = Place(16, "Licht", c.version);
        EXPECT_TRUE(HasOemDialogFor(TestState(), actuator));
        const int before = UndoIndex();
        plan->OpenDeviceOemSettings(actuator);
        EXPECT_EQ(actuator.pendingMask, c.marked) << "version " << c.version;
        EXPECT_EQ(doc->deferredLoadRequest, 0);
        EXPECT_EQ(UndoIndex(), before + 1);
    }
    RegisterDeviceDialog(TestState(), 162, {});  // the dimmer's OEM dialog missing
    EXPECT_FALSE(HasOemDialogFor(TestState(), Place(17, "Dimmer", 6)));

    CComp& oldButton = Place(1, "Taster", 136);
    CComp& oldController = Place(5, "Regler", 10);
    const std::size_t shown = calls.size();
    plan->OpenDeviceOemSettings(oldButton);
    plan->OpenDeviceOemSettings(oldController);
    EXPECT_EQ(calls.size(), shown);  // neither was shown
    EXPECT_EQ(oldButton.pendingMask | oldController.pendingMask, 0u);

    CComp& controller = Place(5, "Regler", 11);
    plan->OpenDeviceOemSettings(controller);
    EXPECT_EQ(controller.pendingMask, loadblocks::kName);
    EXPECT_TRUE(LoadArmedFor(controller));
}

// The archive's request is a command to the device: no undo step, nothing marked.
TEST_F(DeviceSettingsTest, TheRoomManagersEnergyArchiveDialogArmsAReadOrALoad) {
    Fake(1992, DialogEnd::Accepted,
         [](DeviceDialogRequest& r) { r.comp.roomManager.archiveExportRequest = 1; });
    CComp& rm = Place(67, "Zentrale", 37);
    const int before = UndoIndex();
    plan->OpenDeviceOemSettings(rm);
    EXPECT_EQ(rm.readMask & loadblocks::kParameters, 0u);
    EXPECT_EQ(doc->singleTarget, &rm);
    EXPECT_EQ(doc->deferredReadInRequest, 1);
    EXPECT_EQ(rm.pendingMask, 0u);
    EXPECT_EQ(UndoIndex(), before);
}

// ---- transceiver and test values ---------------------------------------------------------------

TEST_F(DeviceSettingsTest, ANewSerialNumberRenamesTheDeviceInEveryNeighbourListAtOnce) {
    CComp& device = Place(16, "Licht");
    CComp& other = Place(17, "Dimmer");
    CComp& third = Place(18, "Jalousie");
    other.SetNeighbour(device.id, 60);
    third.SetNeighbour(0x12345, 70);
    third.SetNeighbour(device.id, 80);
    const std::uint32_t oldId = device.id;
    Fake(136, DialogEnd::Accepted, [](DeviceDialogRequest& r) {
        r.comp.sampleSerial = 0x41000;
        r.comp.pendingMask |= loadblocks::kSampleSerial;
    });
    plan->OpenRfSettings(device);
    EXPECT_EQ(device.id, oldId);  // it changes with the load
    EXPECT_TRUE(other.IsNeighbour(0x41000));
    EXPECT_FALSE(other.IsNeighbour(oldId));
    EXPECT_EQ(third.GetNeighbourRssi(0x41000), 80);
    EXPECT_EQ(doc->deferredLoadRequest, 0);  // "Später laden"

    // Without a change entered nothing is renamed, whatever the serial to load holds.
    Fake(136, DialogEnd::AcceptedForLoad);
    other.SetNeighbour(oldId, 50);
    plan->OpenRfSettings(device);
    EXPECT_TRUE(other.IsNeighbour(oldId));
    EXPECT_TRUE(LoadArmedFor(device));
}

// The transceiver windows take an undo step where their commit finds a change of the project, and
// only there: an untouched OK or marks a window set itself leave neither a step nor a mark.
TEST_F(DeviceSettingsTest, TheTransceiverWindowsTakeAnUndoStepOnlyForWhatTheirCommitFinds) {
    struct Case {
        const char* what;
        int dialog;
        std::function<void(DeviceDialogRequest&)> edit;
        bool step;
        std::uint32_t marked;
    };
    const auto untouched = [](DeviceDialogRequest&) {};
    const auto marksOnly = [](DeviceDialogRequest& r) {
        r.comp.pendingMask |= loadblocks::kRadioParameters | loadblocks::kRadioRegisters;
    };
    const auto renamed = [](DeviceDialogRequest& r) { r.comp.name += "*"; };
    const Case cases[] = {
        {"settings untouched", 136, untouched, false, 0},
        {"settings, marks only", 136, marksOnly, false, 0},
        {"settings, a change", 136, renamed, true, loadblocks::kName},
        {"registers untouched", 166, untouched, false, 0},
        {"registers, marks only", 166, marksOnly, false, 0},
        {"registers, a change", 166, renamed, true, loadblocks::kName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CComp& device = Place(16, "Licht");
        Fake(c.dialog, DialogEnd::Accepted, c.edit);
        const int before = UndoIndex();
        if (c.dialog == 136) {
            plan->OpenRfSettings(device);
        } else {
            plan->OpenRfRegisters(device);
        }
        EXPECT_EQ(UndoIndex(), before + (c.step ? 1 : 0));
        EXPECT_EQ(device.pendingMask, c.marked);
    }
}

TEST_F(DeviceSettingsTest, TheTestValuesDialogEditsTheDevicesValuesAndLoadsThem) {
    CComp& battery = Place(20, "Fenster");
    battery.Aux(9) = 11;
    devicesettings::RadioTestValues shown;
    Fake(224, DialogEnd::AcceptedForLoad, [&shown](DeviceDialogRequest& r) {
        shown = *r.testValues;
        *r.testValues = {90, 91, 92, 93, 5, 2000};
    });
    plan->OpenRadioTestValues(battery);
    EXPECT_EQ(shown.classSpacing, 11);
    EXPECT_EQ(battery.Aux(9), 11);
    EXPECT_EQ(battery.Aux(14), 2000);
    EXPECT_EQ(battery.pendingMask, loadblocks::kRadioTest);
    EXPECT_TRUE(LoadArmedFor(battery));

    Fake(166, DialogEnd::Cancelled);
    doc->deferredLoadRequest = 0;
    plan->OpenRfRegisters(battery);
    EXPECT_EQ(doc->deferredLoadRequest, 0);
}

// ---- information, delete warning, network devices -----------------------------------------------

TEST_F(DeviceSettingsTest, TheInformationTextOpensUnderTheDevicesName) {
    Place(16, "Licht");
    CComp& input = Place(19, "Eingang");
    input.pendingMask = loadblocks::kParameters;
    QString title;
    QString text;
    Soon([&] {
        auto* dialog = qobject_cast<CInformationDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        text = dialog->Control<QPlainTextEdit>(CInformationDlg::kEditText)->toPlainText();
        Snapshot(dialog, "device_information");
        dialog->Control<QPushButton>(IDOK)->click();
    });
    plan->DeviceInfoText(input);
    EXPECT_EQ(title, "Eingang");
    EXPECT_EQ(text,
              "Targets:\n\nRouting:\n\nModified:0x00000020 \nValid:0x3ffffff8\n\n"
              "CompIndex=1,1\n");
}

TEST_F(DeviceSettingsTest, OnlyAComponentThePlanShowsHasAnIconToRefresh) {
    CComp& shown = Place(19, "Eingang");
    EXPECT_TRUE(plan->UpdateCompIcon(shown));
    CComp elsewhere(TestServices(), 19, 0x50000, true, 0);
    EXPECT_FALSE(plan->UpdateCompIcon(elsewhere));
}

TEST_F(DeviceSettingsTest, TheDeleteWarningAsksUnderTheDevicesName) {
    CComp& comp = Place(16, "Licht");
    ui.Answer(IDNO);
    EXPECT_FALSE(plan->ConfirmDeleteDevices(&comp, 1));
    EXPECT_EQ(ui.calls.back().caption, "Licht");
    ui.Answer(IDYES);
    EXPECT_TRUE(plan->ConfirmDeleteDevices(nullptr, 4));
    EXPECT_EQ(ui.calls.back().caption, "");
}

TEST_F(DeviceSettingsTest, NetworkSettingsMarkTheNetworkBlockAndAnInvalidMeterKeyWritesNothing) {
    // An untouched OK marks nothing and takes no undo step; a change marks the network block.
    Fake(2105, DialogEnd::Accepted, [](DeviceDialogRequest&) {});
    CComp& controller = Place(63, "Redir");
    const std::uint32_t marked = controller.pendingMask;
    const int before = UndoIndex();
    plan->InitNetworkDevice(controller);
    EXPECT_EQ(controller.pendingMask, marked);
    EXPECT_EQ(UndoIndex(), before);
    Fake(2105, DialogEnd::Accepted, [](DeviceDialogRequest& r) {
        r.comp.basicController.SetDhcp(r.comp.basicController.useDhcp == 0);
    });
    plan->InitNetworkDevice(controller);
    EXPECT_EQ(controller.pendingMask, marked | loadblocks::kParameters);
    EXPECT_EQ(UndoIndex(), before + 1);

    Fake(2127, DialogEnd::Accepted, [](DeviceDialogRequest& r) {
        r.comp.ethernetCI.ipAddress = {10, 0, 0, 9};
    });
    CComp& eci = Place(70, "ECI");
    eci.planned = 0;
    ASSERT_EQ(doc->eciList.CheckEciAddress(eci), 2);
    plan->InitNetworkDevice(eci);
    EXPECT_EQ(eci.pendingMask & loadblocks::kParameters, loadblocks::kParameters);
    EXPECT_EQ(doc->eciList.CheckEciAddress(eci), 0);  // the project's list was rebuilt

    Fake(2110, DialogEnd::AcceptedForLoad,
         [](DeviceDialogRequest& r) { r.mepKey->key = "0123456789ABCDEF0000000044556677"; });
    CComp& meter = Place(62, "Zähler");
    const int beforeKey = UndoIndex();
    plan->InitNetworkDevice(meter);
    EXPECT_EQ(ui.MessageIds().back(), device_text::kInvalidMepKey);
    EXPECT_EQ(ui.calls.back().type & 0xF0u, static_cast<unsigned>(MB_ICONERROR));
    EXPECT_EQ(UndoIndex(), beforeKey);
    EXPECT_EQ(meter.pendingMask, 0u);

    Fake(2110, DialogEnd::AcceptedForLoad,
         [](DeviceDialogRequest& r) { r.mepKey->key = "0123456789ABCDEF0011223344556677"; });
    plan->InitNetworkDevice(meter);  // no gateway: the write fails
    EXPECT_EQ(ui.MessageIds().back(), 47307);
    EXPECT_EQ(UndoIndex(), beforeKey) << "the key is the device's, not the project's";
    // The key is never shown back.
    for (const auto& call : ui.calls) {
        EXPECT_EQ(call.text.find("0011223344556677"), std::string::npos) << call.text;
        EXPECT_EQ(call.text.find("89ABCDEF"), std::string::npos) << call.text;
    }
}

}  // namespace

// ---- one device loaded after "OK + Laden", against the simulated gateway
// -------------------------

namespace {

class DeviceLoadAfterDialog : public ::testing::Test {
protected:
    static constexpr std::uint32_t kDeviceId = 196608;

    void SetUp() override {
        app = StartProgram(&ui, ProgramStart().WithPort(sim.PortPath()));
        ASSERT_NE(app, nullptr);
        doc = app->Document();
        ASSERT_TRUE(doc->IsGatewayConnected());
    }
    void TearDown() override {
        ClearDeviceDialogs(TestState());
        CloseProgram(app);
    }
    std::vector<std::string> Writes() const {
        std::vector<std::string> out;
        for (const sim::Telegram& t : sim.DeviceRequests(kDeviceId)) {
            if (t.msgType != 49 || t.payload.size() < 3) continue;
            out.push_back(std::to_string(sim::GetLE(t.payload.data(), 2)) + "," +
                          std::to_string(t.payload[2]));
        }
        return out;
    }

    sim::SimGateway sim;
    sim::SimInstallation installation{sim};
    ScriptedUi ui;
    std::unique_ptr<CZinkoApp> app;
    CZinkoDoc* doc = nullptr;
};

TEST_F(DeviceLoadAfterDialog, TheNextIdleTurnsLoadTheDeviceAndTheLoadEndsByItself) {
    installation.AddDevice(kDeviceId, 16, 7, 0);
    CComp& actuator = AddComp(*doc, 16, 100, 100, "Licht");
    ASSERT_EQ(actuator.id, kDeviceId);
    actuator.planned = 0;
    actuator.swMajor = 7;
    actuator.batteryState = 7;
    actuator.pendingMask = 0;
    doc->AssignDelayClasses(1);
    actuator.pendingMask = 0;
    app->Frame()->View()->UpdateAllViews();
    RegisterDeviceDialog(TestState(), 145, [](DeviceDialogRequest& r) {
        r.comp.schaltaktor.powerReturn ^= 1;  // a change the window takes
        return DialogEnd::AcceptedForLoad;
    });

    app->Frame()->View()->Plan()->OpenDeviceSettings(actuator);
    EXPECT_EQ(actuator.pendingMask, loadblocks::kParameters);
    EXPECT_TRUE(Writes().empty());

    int turns = 0;
    do {
        app->OnIdle(1);
        QApplication::processEvents();
    } while ((IsLoadActive(TestState()) || OperationState(TestState()).finishingPending ||
              doc->deferredLoadRequest) &&
             ++turns < 200);
    EXPECT_LT(turns, 200);
    EXPECT_FALSE(IsLoadActive(TestState()));
    EXPECT_EQ(actuator.pendingMask & loadblocks::kParameters, 0u);
    // The parameter block (with its mark at 49) went out; the sensor table stayed as it was.
    const std::vector<std::string> writes = Writes();
    ASSERT_GE(writes.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(writes.begin(), writes.begin() + 2),
              (std::vector<std::string>{"49,1", "222,8"}));
    EXPECT_EQ(doc->singleTarget, nullptr);
    EXPECT_EQ(ui.CountMessages(47307), 0);  // nothing left unloaded
}

}  // namespace
