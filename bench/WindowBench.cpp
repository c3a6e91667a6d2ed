// A device window's cost on the user-interface thread, in a small and in a large project: every
// device kind's settings window (the kinds the program's own window registry knows), both
// Divo-Zovavez sheets at their newest version with every page shown, and the display remote's
// sheet, opened from the plan as the user opens them and closed with OK untouched. The time is the
// processor time of the main thread, split into the opening (up to the window showing), looking
// at every page of a sheet, and the OK (up to the command's return).
//
// Beside them: opening and saving the large project through the document, as the program does,
// against reading its bytes alone.

#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/MainFrame.h"
#include "app/PlanListCtrl.h"
#include "app/ZinkoApp.h"
#include "app/ZinkoView.h"
#include "dialogs/DeviceDialog.h"
#include "model/DeviceSettingsRules.h"
#include "model/DeviceTypes.h"
#include "model/RoomManagerDataPoints.h"
#include "model/ZinkoDoc.h"
#include "roommanager/RoomManagerObjects.h"
#include "roommanager/RoomManagerVersions.h"
#include "support/BenchServices.h"
#include "support/ScriptedUi.h"
#include "ui/Dialog.h"
#include "ui/PropertySheet.h"

namespace {

namespace ds = devicesettings;

constexpr int kSmallProject = 43;
constexpr int kLargeProject = 500;
// A new software version: every window takes its OK there.
constexpr int kNewVersion = 200;
constexpr std::uint32_t kFirstId = 196608;

double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The kinds that open a settings window, as the plan's window registry names them.
std::vector<int> WindowKinds() {
    std::vector<int> kinds;
    for (int type = 0; type <= 255; ++type) {
        if (CComp::GetTypeNameById(type).empty() || !ds::SettingsRuleOf(type)) continue;
        kinds.push_back(type);
    }
    return kinds;
}

// The newest version the program supports for the Divo-Zovavez's type.
int NewestRoomManagerVersion(int type) {
    for (auto gate = rm_version::kGates.rbegin(); gate != rm_version::kGates.rend(); ++gate) {
        CComp probe(BenchServices(), type, 1, true, static_cast<std::uint16_t>(*gate));
        probe.swMajor = *gate;
        probe.roomManager.softwareVersion[0] = *gate;
        if (probe.IsVersionSupported()) return *gate;
    }
    return rm_version::kGates.front();
}

// The software version as the device reports it, in its version text too.
void SetRoomManagerVersion(CComp& rm, int version) {
    CRoomManager& m = rm.roomManager;
    m.softwareVersion[0] = version;
    m.versionText = "0,0,0,0,0, " + std::to_string(version);
    for (std::size_t i = 1; i < m.softwareVersion.size(); ++i) {
        m.versionText += "," + std::to_string(m.softwareVersion[i]);
    }
    m.ParseVersionText();
}

// The program started on settings of its own (a temporary folder), its main window made but not
// shown, messages answered by a script.
class BenchProgram {
public:
    BenchProgram() {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir_.path());
        QSettings file(QSettings::NativeFormat, QSettings::UserScope, "zinko", "Tarvo RF-System");
        file.setValue("zinko/first", 0);
        file.sync();
        app_ = std::make_unique<CZinkoApp>(&ui_);
        app_->showMainWindow = false;
        started_ = app_->InitInstance({});
    }
    bool Started() const { return started_; }
    CZinkoDoc& Doc() { return *app_->Document(); }
    CPlanListCtrl& Plan() { return *app_->Frame()->View()->Plan(); }
    void UpdateViews() { app_->Frame()->View()->UpdateAllViews(); }
    // Opens the project as "Öffnen..." does, views and all.
    bool OpenProject(const std::filesystem::path& path) {
        return app_->OpenDocumentFile(QString::fromStdString(path.string()));
    }
    ScriptedUi& Messages() { return ui_; }
    std::filesystem::path Folder() const { return settingsDir_.path().toStdString(); }

private:
    QTemporaryDir settingsDir_;
    ScriptedUi ui_;
    std::unique_ptr<CZinkoApp> app_;
    bool started_ = false;
};

BenchProgram* program = nullptr;

// --- the projects -------------------------------------------------------------------------------

// The devices whose windows are measured, by kind (the Divo-Zovavez by type).
struct Measured {
    int size = 0;
    std::vector<std::pair<int, std::uint32_t>> windows;  // kind, id
};
Measured current;

CComp& AddDevice(CZinkoDoc& doc, int type, const std::string& name) {
    const auto id = kFirstId + static_cast<std::uint32_t>(doc.comps.size());
    auto made = std::make_unique<CComp>(doc.Services(), type, id, true, 0);
    const int n = static_cast<int>(doc.comps.size());
    made->x = 40 + (n % 50) * 60;
    made->y = 40 + (n / 50) * 80;
    made->placed = 1;
    made->name = name;
    made->batteryState = 7;
    made->swMajor = kNewVersion;
    doc.comps.push_back(std::move(made));
    return *doc.comps.back();
}

// A Divo-Zovavez at its newest version with devices on every data point that opens a page.
CComp& AddRoomManager(CZinkoDoc& doc, int type) {
    CComp& rm = AddDevice(doc, type, "Zentrale " + std::to_string(type));
    const std::uint32_t rmId = rm.id;
    SetRoomManagerVersion(rm, NewestRoomManagerVersion(type));
    auto target = [&doc, rmId](int point) {
        doc.FindCompById(rmId)->targetEntries[static_cast<std::size_t>(point)]->AdressTarget =
            0x40000;
    };
    for (int point : {11, 30, 40, 50, 100, 120, 170, 180}) target(point);
    for (int room = 1; room < CRoomManager::kRooms; ++room) {
        target(rmpoints::kFirstRoomTemperature + room);
    }
    const std::pair<int, std::uint32_t> feeds[] = {{53, 0}, {54, 0}, {63, 0}, {62, 17}};
    for (std::size_t i = 0; i < std::size(feeds); ++i) {
        const std::uint32_t sender = AddDevice(doc, feeds[i].first, "Zähler").id;
        doc.FindCompById(rmId)->AppendSensorEntry(
            sender, feeds[i].second,
            static_cast<std::uint32_t>(RMEnergyInputNumber(static_cast<int>(i))));
    }
    return *doc.FindCompById(rmId);
}

// A device linked as an installation's are: a sensor entry from the device before it, a target
// to the device after it, a few neighbours.
void LinkLikeAnInstallation(ProgramState& state, CComp& comp, std::uint32_t before,
                            std::uint32_t after) {
    if (comp.HasSensorTable() && before != 0) comp.AppendSensorEntry(before, 0, 0);
    if (comp.HasTargetTable() && after != 0) comp.SetTarget(state, 0, 0, after, 0, 0);
    for (std::uint32_t k = 1; k <= 3; ++k) comp.SetNeighbour(kFirstId + k, 60);
}

// Every kind with a window once, both Divo-Zovavez with every page, then devices of the kinds in
// turn up to `size`.
void BuildProject(int size) {
    CZinkoDoc& doc = program->Doc();
    doc.DeleteAllComps();
    current = Measured{size, {}};
    for (int type : {26, 67}) current.windows.push_back({type, AddRoomManager(doc, type).id});
    const std::vector<int> kinds = WindowKinds();
    for (int type : kinds) {
        if (devicetypes::IsRoomManagerType(type)) continue;
        current.windows.push_back({type, AddDevice(doc, type, "Gerät").id});
    }
    for (std::size_t i = 0; doc.comps.size() < static_cast<std::size_t>(size); ++i) {
        const int type = kinds[i % kinds.size()];
        if (devicetypes::IsRoomManagerType(type)) continue;
        AddDevice(doc, type, "Gerät " + std::to_string(i));
    }
    for (std::size_t i = 0; i < doc.comps.size(); ++i) {
        const std::uint32_t before = i > 0 ? doc.comps[i - 1]->id : 0;
        const std::uint32_t after = i + 1 < doc.comps.size() ? doc.comps[i + 1]->id : 0;
        if (!devicetypes::IsRoomManagerType(doc.comps[i]->type)) {
            LinkLikeAnInstallation(doc.State(), *doc.comps[i], before, after);
        }
    }
    for (auto& comp : doc.comps) comp->pendingMask = 0;
    doc.SetModifiedFlag(false);
    program->UpdateViews();
}

void UseProject(int size) {
    if (current.size != size) BuildProject(size);
}

// --- a window opened and closed with OK -------------------------------------------------------

struct WindowTimes {
    double open = 0;
    double pages = 0;
    double ok = 0;
    bool seen = false;
};

// Every page of a sheet shown as a click on its tab shows it.
void ShowEveryPage(QWidget& window) {
    if (auto* tabs = window.findChild<QTabWidget*>()) {
        for (int i = 0; i < tabs->count(); ++i) tabs->setCurrentIndex(i);
        tabs->setCurrentIndex(0);
    }
}

// The window's "OK" as the user sees it; false when it has none to press.
bool PressOk(Dialog& window) {
    for (int id : {static_cast<int>(DeviceDialog::kOkOnly), static_cast<int>(IDOK)}) {
        auto* button = window.Control<QAbstractButton>(id);
        if (button && button->isVisibleTo(&window) && button->isEnabled()) {
            button->click();
            return true;
        }
    }
    return false;
}

WindowTimes OpenAndOk(CComp& comp) {
    WindowTimes times;
    const double start = ThreadCpuSeconds();
    double shown = start;
    double looked = start;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* window = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!window || times.seen) return;
        times.seen = true;
        shown = ThreadCpuSeconds();
        ShowEveryPage(*window);
        looked = ThreadCpuSeconds();
        if (!PressOk(*window) || window->isVisible()) static_cast<QDialog*>(window)->reject();
    });
    poll.start(0);
    program->Plan().OpenDeviceSettings(comp);
    poll.stop();
    const double end = ThreadCpuSeconds();
    times.open = shown - start;
    times.pages = looked - shown;
    times.ok = end - looked;
    return times;
}

void BM_WindowOk(benchmark::State& state, int size, std::size_t window) {
    UseProject(size);
    if (window >= current.windows.size()) {
        state.SkipWithError("no such window");
        return;
    }
    const std::uint32_t id = current.windows[window].second;
    double open = 0, pages = 0, ok = 0;
    for (auto _ : state) {
        CComp* comp = program->Doc().FindCompById(id);
        if (!comp) {
            state.SkipWithError("the device went");
            return;
        }
        program->Messages().calls.clear();
        const WindowTimes times = OpenAndOk(*comp);
        if (!times.seen) {
            state.SkipWithError("no window came");
            return;
        }
        state.SetIterationTime(times.open + times.pages + times.ok);
        open += times.open;
        pages += times.pages;
        ok += times.ok;
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["open_ms"] = 1000 * open / n;
    state.counters["pages_ms"] = 1000 * pages / n;
    state.counters["ok_ms"] = 1000 * ok / n;
}

// --- the project through the document ---------------------------------------------------------

std::filesystem::path LargeProjectFile() {
    UseProject(kLargeProject);
    const std::filesystem::path path = program->Folder() / "gross.vyr";
    if (!std::filesystem::exists(path)) program->Doc().OnSaveDocument(path);
    return path;
}

void BM_ReadProjectBytes(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes = program->Doc().WriteProjectBytes();
    for (auto _ : state) {
        const double start = ThreadCpuSeconds();
        CZinkoDoc doc(true, BenchServices());
        if (!doc.ReadProjectBytes(bytes, "gross.vyr")) state.SkipWithError("not read");
        benchmark::DoNotOptimize(doc.comps.data());
        state.SetIterationTime(ThreadCpuSeconds() - start);
    }
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
}

void BM_OpenProjectDocument(benchmark::State& state) {
    const std::filesystem::path path = LargeProjectFile();
    for (auto _ : state) {
        const double start = ThreadCpuSeconds();
        if (!program->Doc().OnOpenDocument(path)) state.SkipWithError("not opened");
        state.SetIterationTime(ThreadCpuSeconds() - start);
        program->Messages().calls.clear();
    }
    current.size = 0;  // the measured windows' project is gone
}

void BM_SaveProjectDocument(benchmark::State& state) {
    const std::filesystem::path path = LargeProjectFile();
    const std::filesystem::path copy = program->Folder() / "kopie.vyr";
    for (auto _ : state) {
        const double start = ThreadCpuSeconds();
        if (!program->Doc().OnSaveDocument(copy)) state.SkipWithError("not saved");
        state.SetIterationTime(ThreadCpuSeconds() - start);
    }
}

// The first settings window after a project was opened, against the same window opened again:
// what the first one pays that a warm one does not.
void BM_FirstWindowAfterOpen(benchmark::State& state, int type) {
    const std::filesystem::path path = LargeProjectFile();
    std::uint32_t id = 0;
    for (const auto& [kind, device] : current.windows) {
        if (kind == type) id = device;
    }
    if (id == 0) {
        state.SkipWithError("no such window");
        return;
    }
    double first = 0, warm = 0;
    for (auto _ : state) {
        if (!program->OpenProject(path)) state.SkipWithError("not opened");
        program->Messages().calls.clear();
        double times[2] = {};
        for (double& time : times) {
            CComp* comp = program->Doc().FindCompById(id);
            if (!comp) {
                state.SkipWithError("the device went");
                return;
            }
            const WindowTimes took = OpenAndOk(*comp);
            if (!took.seen) {
                state.SkipWithError("no window came");
                return;
            }
            time = took.open + took.pages + took.ok;
        }
        state.SetIterationTime(times[0]);
        first += times[0];
        warm += times[1];
    }
    current.size = 0;  // the measured windows' project is gone
    const auto n = static_cast<double>(state.iterations());
    state.counters["first_ms"] = 1000 * first / n;
    state.counters["warm_ms"] = 1000 * warm / n;
    state.counters["first_per_warm"] = warm > 0 ? first / warm : 0;
}

std::string WindowName(int type) {
    return devicetypes::IsRoomManagerType(type) ? "roomManager" + std::to_string(type)
                                                : "type" + std::to_string(type);
}

void RegisterWindows(int size) {
    // The windows of both projects are the same ones, in the same order.
    BuildProject(size);
    for (std::size_t w = 0; w < current.windows.size(); ++w) {
        const std::string name =
            "Window/" + WindowName(current.windows[w].first) + "/" + std::to_string(size);
        benchmark::RegisterBenchmark(name.c_str(), BM_WindowOk, size, w)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
}

}  // namespace

// The offscreen platform says on every window what it cannot do.
void QuietOffscreen(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (message.contains(QLatin1String("propagateSizeHints"))) return;
    std::fprintf(stderr, "%s\n", qPrintable(message));
}

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(QuietOffscreen);
    QApplication qt(argc, argv);
    benchmark::Initialize(&argc, argv);
    BenchProgram started;
    if (!started.Started()) {
        std::fprintf(stderr, "the program did not start\n");
        return 1;
    }
    program = &started;
    for (int type : {26, 67}) {
        CComp probe(BenchServices(), type, 1, true, 0);
        SetRoomManagerVersion(probe, NewestRoomManagerVersion(type));
        const ds::SheetPlan plan = ds::RoomManagerSheet(probe, started.Doc(), false);
        for (const ds::SheetPage& page : plan.pages) {
            if (!HasDevicePage(started.Doc().State(), page.resource)) {
                std::fprintf(stderr, "type %d: page %d missing\n", type, page.resource);
            }
        }
    }
    RegisterWindows(kSmallProject);
    std::fprintf(stderr, "small project: %zu devices, %zu windows\n", started.Doc().comps.size(),
                 current.windows.size());
    RegisterWindows(kLargeProject);
    benchmark::RegisterBenchmark("Project/ReadBytes/500", [](benchmark::State& state) {
        UseProject(kLargeProject);
        BM_ReadProjectBytes(state);
    })->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Project/SaveDocument/500", BM_SaveProjectDocument)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Project/OpenDocument/500", BM_OpenProjectDocument)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    for (int type : {16, 58}) {
        const std::string name = "FirstWindowAfterOpen/" + WindowName(type) + "/500";
        benchmark::RegisterBenchmark(name.c_str(), BM_FirstWindowAfterOpen, type)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    program = nullptr;
    return 0;
}
