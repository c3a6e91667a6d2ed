// A device window's cost and a project's opening and saving on the user-interface thread, in the
// benchmark installations of 43, 500 and 2,000 devices, with the growth from the smallest to the
// largest.
//
// Windows: every device kind's settings window (the kinds the program's window registry knows),
// both Divo-Zovavez sheets at their newest version with every page shown, opened from the shown
// plan as the user opens them and closed with OK untouched, up to the plan painted again. The
// time is split into the opening (up to the window showing), looking at every page of a sheet,
// and the OK (up to the plan painted).
//
// The project: opened as "Öffnen..." opens it (views and the plan's paint included) and saved
// through the document, against reading the file's bytes as `cat` reads them (1 MiB reads into an
// aligned buffer), warm (the file in the system's cache) and cold (the file dropped from it).
//
// Every figure is the main thread's processor time, the median of the runs.

#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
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
#include "support/BenchGrowth.h"
#include "support/BenchProject.h"
#include "support/BenchServices.h"
#include "support/ScriptedUi.h"
#include "support/TestServices.h"
#include "ui/Dialog.h"
#include "ui/PropertySheet.h"

namespace {

namespace ds = devicesettings;
using benchgrowth::ThreadCpuSeconds;

constexpr int kRuns = 5;
// A new software version: every window takes its OK there.
constexpr int kNewVersion = 200;

// The program started on settings of its own (a temporary folder), its main window shown,
// messages answered by a script.
class BenchProgram {
public:
    BenchProgram() {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir_.path());
        QSettings file(QSettings::NativeFormat, QSettings::UserScope, "zinko", "Tarvo RF-System");
        file.setValue("zinko/first", 0);
        file.sync();
        app_ = std::make_unique<CZinkoApp>(&ui_);
        // Shown by the benchmark, not by the start: no gateway is searched for.
        app_->showMainWindow = false;
        started_ = app_->InitInstance({});
        if (started_) {
            app_->Frame()->resize(1280, 800);
            app_->Frame()->show();
            PaintPending();
        }
    }
    bool Started() const { return started_; }
    CZinkoDoc& Doc() { return *app_->Document(); }
    CPlanListCtrl& Plan() { return *app_->Frame()->View()->Plan(); }
    void UpdateViews() { app_->Frame()->View()->UpdateAllViews(); }
    // Opens the project as "Öffnen..." does, views and all.
    bool OpenProject(const std::filesystem::path& path) {
        return app_->OpenDocumentFile(QString::fromStdString(path.string()));
    }
    // What the program does before it waits again: the paints it asked for among it.
    static void PaintPending() { QApplication::processEvents(); }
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

// The kinds that open a settings window, as the program's window registry names them.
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

// The devices whose windows are measured, by kind (the Divo-Zovavez by type).
struct Measured {
    int size = 0;
    std::vector<std::pair<int, std::uint32_t>> windows;  // kind, id
};
Measured current;

// A device after the installation's, on its grid.
CComp& AddDevice(CZinkoDoc& doc, int type, const std::string& name) {
    const int n = static_cast<int>(doc.comps.size());
    auto made = std::make_unique<CComp>(doc.Services(), type, benchproject::IdOf(n), true, 0);
    made->x = 40 + (n % benchproject::kColumns) * 60;
    made->y = 40 + (n / benchproject::kColumns) * 80;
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

// A measured device linked as an installation's are: a sensor entry from the device before it,
// a target to the device after it, a few neighbours.
void LinkLikeAnInstallation(ProgramState& state, CComp& comp, std::uint32_t before,
                            std::uint32_t after) {
    if (comp.HasSensorTable() && before != 0) comp.AppendSensorEntry(before, 0, 0);
    if (comp.HasTargetTable() && after != 0) comp.SetTarget(state, 0, 0, after, 0, 0);
    for (std::uint32_t k = 1; k <= 3; ++k) comp.SetNeighbour(benchproject::IdOf(0) + k, 60);
}

// Every kind with a window once (both Divo-Zovavez with every page) after an installation of the
// benchmarks' kinds, radio links and connections, `size` devices in all.
void BuildProject(int size) {
    CZinkoDoc& doc = program->Doc();
    doc.DeleteAllComps();
    current = Measured{size, {}};
    // The measured devices take 43: the installation fills the rest.
    constexpr int kMeasuredDevices = 43;
    benchproject::AddDevices(doc, std::max(0, size - kMeasuredDevices));
    benchproject::AddRadioLinks(doc);
    benchproject::AddConnections(doc, UiOf(doc.Services()));
    const std::size_t first = doc.comps.size();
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
    for (std::size_t i = first; i < doc.comps.size(); ++i) {
        const std::uint32_t before = i > 0 ? doc.comps[i - 1]->id : 0;
        const std::uint32_t after = i + 1 < doc.comps.size() ? doc.comps[i + 1]->id : 0;
        if (!devicetypes::IsRoomManagerType(doc.comps[i]->type)) {
            LinkLikeAnInstallation(doc.State(), *doc.comps[i], before, after);
        }
    }
    for (auto& comp : doc.comps) comp->pendingMask = 0;
    doc.SetModifiedFlag(false);
    program->UpdateViews();
    BenchProgram::PaintPending();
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
    double Total() const { return open + pages + ok; }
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
    BenchProgram::PaintPending();
    const double end = ThreadCpuSeconds();
    times.open = shown - start;
    times.pages = looked - shown;
    times.ok = end - looked;
    return times;
}

std::string WindowName(int type) {
    return devicetypes::IsRoomManagerType(type) ? "roomManager" + std::to_string(type)
                                                : "type" + std::to_string(type);
}

void BM_WindowOk(benchmark::State& state, int size, std::size_t window) {
    UseProject(size);
    if (window >= current.windows.size()) {
        state.SkipWithError("no such window");
        return;
    }
    const auto [kind, id] = current.windows[window];
    std::vector<double> open, pages, ok, total;
    for (auto _ : state) {
        for (int run = 0; run < kRuns; ++run) {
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
            open.push_back(times.open);
            pages.push_back(times.pages);
            ok.push_back(times.ok);
            total.push_back(times.Total());
        }
    }
    const double median = 1000 * benchgrowth::Median(total);
    benchgrowth::Note("Fenster " + WindowName(kind) + " (öffnen + OK)", size, median);
    state.counters["median_ms"] = median;
    state.counters["open_ms"] = 1000 * benchgrowth::Median(open);
    state.counters["pages_ms"] = 1000 * benchgrowth::Median(pages);
    state.counters["ok_ms"] = 1000 * benchgrowth::Median(ok);
}

// --- the project file ---------------------------------------------------------------------------

std::filesystem::path ProjectFile(int size) {
    const std::filesystem::path path =
        program->Folder() / ("projekt-" + std::to_string(size) + ".vyr");
    if (!std::filesystem::exists(path)) {
        UseProject(size);
        program->Doc().OnSaveDocument(path);
    }
    return path;
}

// Drops the file's pages from the system's cache, so that the next reading reads the disk.
void DropFromCache(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

// The file's bytes read as `cat` reads them: 1 MiB at a time into one aligned buffer.
std::size_t ReadAsCat(const std::filesystem::path& path) {
    constexpr std::size_t kPiece = std::size_t{1} << 20;
    static void* buffer = std::aligned_alloc(4096, kPiece);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    std::size_t total = 0;
    for (ssize_t n; (n = ::read(fd, buffer, kPiece)) > 0;) total += static_cast<std::size_t>(n);
    ::close(fd);
    return total;
}

// The file's bytes read into memory of their own, as any opening that keeps them must: pages new
// to the program, large ones where the system gives them (the cheapest it has), 1 MiB a read.
double ReadIntoFreshMemory(const std::filesystem::path& path) {
    constexpr std::size_t kLargePage = std::size_t{2} << 20;
    const double start = ThreadCpuSeconds();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    const auto size = static_cast<std::size_t>(std::filesystem::file_size(path));
    const std::size_t room = (size + kLargePage - 1) / kLargePage * kLargePage;
    void* memory = ::mmap(nullptr, room, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) {
        ::close(fd);
        return 0;
    }
    ::madvise(memory, room, MADV_HUGEPAGE);
    auto* bytes = static_cast<std::uint8_t*>(memory);
    std::size_t done = 0;
    for (ssize_t n; done < size && (n = ::read(fd, bytes + done, std::min(
                                         size - done, std::size_t{1} << 20))) > 0;)
        done += static_cast<std::size_t>(n);
    ::close(fd);
    const double seconds = ThreadCpuSeconds() - start;
    ::munmap(memory, room);
    return seconds;
}

// The opened project's devices made anew, empty, of their own classes, and the set made before
// them let go of: what reading any project of objects costs before it reads a single value.
double MakeAndDropDevices(const CZinkoDoc& doc, std::vector<std::unique_ptr<CObject>>& made) {
    const double start = ThreadCpuSeconds();
    std::vector<std::unique_ptr<CObject>> fresh;
    fresh.reserve(doc.comps.size());
    for (const auto& comp : doc.comps) fresh.push_back(comp->GetRuntimeClass()->CreateObject());
    made.swap(fresh);
    fresh.clear();
    return ThreadCpuSeconds() - start;
}

struct FileRun {
    double read = 0;
    double open = 0;
    double paint = 0;  // of `open`: the paints the opening asked for
};

// One reading of the bytes and one opening, cold or warm, each timed alone.
FileRun ReadThenOpen(const std::filesystem::path& path, bool cold, bool& ok) {
    FileRun run;
    if (cold) DropFromCache(path);
    double start = ThreadCpuSeconds();
    ok = ReadAsCat(path) > 0;
    run.read = ThreadCpuSeconds() - start;
    if (cold) DropFromCache(path);
    start = ThreadCpuSeconds();
    ok = program->OpenProject(path) && ok;
    const double opened = ThreadCpuSeconds();
    BenchProgram::PaintPending();
    run.open = ThreadCpuSeconds() - start;
    run.paint = start + run.open - opened;
    program->Messages().calls.clear();
    return run;
}

void BM_OpenProject(benchmark::State& state, int size, bool cold) {
    const std::filesystem::path path = ProjectFile(size);
    std::vector<double> reads, opens;
    // The program has opened a project of the size once: the first opening after the made one
    // also pays for the memory the program grows by, which the later ones find.
    bool opened = false;
    ReadThenOpen(path, false, opened);
    std::vector<double> freshReads, makes, paints;
    std::vector<std::unique_ptr<CObject>> made;
    MakeAndDropDevices(program->Doc(), made);
    for (auto _ : state) {
        for (int i = 0; i < kRuns; ++i) {
            bool ok = false;
            const FileRun run = ReadThenOpen(path, cold, ok);
            if (!ok) {
                state.SkipWithError("not opened");
                return;
            }
            reads.push_back(run.read);
            opens.push_back(run.open);
            paints.push_back(run.paint);
            if (!cold) {
                freshReads.push_back(ReadIntoFreshMemory(path));
                makes.push_back(MakeAndDropDevices(program->Doc(), made));
            }
        }
    }
    current.size = 0;  // the measured windows' project is gone
    const double read = 1000 * benchgrowth::Median(reads);
    const double open = 1000 * benchgrowth::Median(opens);
    const std::string how = cold ? "kalt" : "warm";
    benchgrowth::Note("Datei lesen wie cat (" + how + ")", size, read);
    benchgrowth::Note("Projekt öffnen (" + how + ")", size, open);
    benchgrowth::Note("Projekt öffnen ÷ lesen (" + how + ", Faktor)", size,
                      read > 0 ? open / read : 0);
    if (!cold && read > 0) {
        benchgrowth::Note("  davon die Pläne zeichnen ÷ lesen (Faktor)", size,
                          1000 * benchgrowth::Median(paints) / read);
        benchgrowth::Note("  in frischen Speicher lesen ÷ lesen (Faktor)", size,
                          1000 * benchgrowth::Median(freshReads) / read);
        benchgrowth::Note("  Geräte anlegen und verwerfen ÷ lesen (Faktor)", size,
                          1000 * benchgrowth::Median(makes) / read);
    }
    state.counters["read_ms"] = read;
    state.counters["open_ms"] = open;
    state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(path));
}

void BM_SaveProject(benchmark::State& state, int size) {
    UseProject(size);
    const std::filesystem::path copy = program->Folder() / "kopie.vyr";
    std::vector<double> saves;
    for (auto _ : state) {
        for (int i = 0; i < kRuns; ++i) {
            const double start = ThreadCpuSeconds();
            if (!program->Doc().OnSaveDocument(copy)) state.SkipWithError("not saved");
            saves.push_back(ThreadCpuSeconds() - start);
        }
    }
    const double median = 1000 * benchgrowth::Median(saves);
    benchgrowth::Note("Projekt speichern", size, median);
    state.counters["median_ms"] = median;
}

template <class Function, class... Args>
void Register(const std::string& name, Function function, Args... args) {
    benchmark::RegisterBenchmark(name.c_str(), function, args...)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
}

// The windows of every project are the same ones, in the same order: the smallest names them.
void RegisterAll() {
    BuildProject(benchproject::kSizes[0]);
    const std::vector<std::pair<int, std::uint32_t>> windows = current.windows;
    for (int size : benchproject::kSizes) {
        const std::string at = "/" + std::to_string(size);
        for (std::size_t w = 0; w < windows.size(); ++w) {
            Register("Window/" + WindowName(windows[w].first) + at, BM_WindowOk, size, w);
        }
        Register("Project/Save" + at, BM_SaveProject, size);
        Register("Project/OpenWarm" + at, BM_OpenProject, size, false);
        Register("Project/OpenCold" + at, BM_OpenProject, size, true);
    }
}

// The offscreen platform says on every window what it cannot do.
void QuietOffscreen(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (message.contains(QLatin1String("propagateSizeHints"))) return;
    std::fprintf(stderr, "%s\n", qPrintable(message));
}

// Every page of both Divo-Zovavez sheets must be there, or their figures say nothing.
void CheckRoomManagerPages(CZinkoDoc& doc) {
    for (int type : {26, 67}) {
        CComp probe(BenchServices(), type, 1, true, 0);
        SetRoomManagerVersion(probe, NewestRoomManagerVersion(type));
        const ds::SheetPlan plan = ds::RoomManagerSheet(probe, doc, false);
        for (const ds::SheetPage& page : plan.pages) {
            if (!HasDevicePage(doc.State(), page.resource)) {
                std::fprintf(stderr, "type %d: page %d missing\n", type, page.resource);
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(QuietOffscreen);
    QApplication qt(argc, argv);
    benchmark::Initialize(&argc, argv);
    // The scripted Ui puts itself into the running set: here the benchmark's own.
    SetTestServices(&BenchServices());
    BenchProgram started;
    if (!started.Started()) {
        std::fprintf(stderr, "the program did not start\n");
        return 1;
    }
    program = &started;
    CheckRoomManagerPages(started.Doc());
    RegisterAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    benchgrowth::Print({std::begin(benchproject::kSizes), std::end(benchproject::kSizes)});
    program = nullptr;
    SetTestServices(nullptr);
    return 0;
}
