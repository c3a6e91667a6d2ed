// The Divo-Zovavez's settings sheet, opened from the plan as the user opens it and closed with
// "OK" untouched, for both Divo-Zovavez types at their newest version with every page the sheet
// can show, in a project of 41 devices. The figures are the processor time of the user-interface
// thread: "open" from the settings command until the sheet has drawn itself, "ok" from the click
// on "OK" until the command has returned and its leftovers ran. The first sheet of a kind in a
// program run measures its pages (first_open_ms); the median of the openings after it is the
// figure a user meets all day. With every_page_shown each page is shown in turn, as a tab click
// shows it, before "OK" (its time counts to "open").

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/MainFrame.h"
#include "app/PlanListCtrl.h"
#include "app/ZinkoApp.h"
#include "app/ZinkoView.h"
#include "model/Comp.h"
#include "model/RoomManagerDataPoints.h"
#include "model/ZinkoDoc.h"
#include "platform/Ui.h"
#include "roommanager/RoomManager.h"
#include "roommanager/RoomManagerVersions.h"
#include "ui/Dialog.h"
#include "ui/PropertySheet.h"

namespace {

constexpr int kProjectDevices = 41;

double ThreadCpuMs() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void DismissMessageBox() {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->reject();
}

// The program on a project of two Divo-Zovavez (types 26 and 67) at their newest version, each
// with a device on every data point that opens a page, and further devices up to 41.
class ProgramWithRoomManagers {
public:
    ProgramWithRoomManagers() {
        settingsDir_ = std::make_unique<QTemporaryDir>();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir_->path());
        QSettings file(QSettings::NativeFormat, QSettings::UserScope, "zinko", "Tarvo RF-System");
        file.setValue("zinko/first", 0);
        file.sync();
        app_ = std::make_unique<CZinkoApp>();
        app_->showMainWindow = false;
        // No gateway is there: the start's message about it is closed as it comes.
        QTimer dismiss;
        QObject::connect(&dismiss, &QTimer::timeout, DismissMessageBox);
        dismiss.start(0);
        if (!app_->InitInstance({})) return;
        dismiss.stop();
        for (int type : {26, 67}) PlaceRoomManager(type);
        const int others[] = {16, 17, 18, 19, 1, 23, 5, 51, 55};
        for (std::size_t i = 0; Doc().comps.size() < kProjectDevices; ++i) {
            Place(others[i % std::size(others)], "Gerät " + std::to_string(i + 1));
        }
        app_->Frame()->show();
        app_->Frame()->View()->UpdateAllViews();
        QApplication::processEvents();
    }
    ~ProgramWithRoomManagers() { app_.reset(); }

    bool Started() const { return app_->Document() != nullptr; }
    CZinkoDoc& Doc() { return *app_->Document(); }
    CPlanListCtrl& Plan() { return *app_->Frame()->View()->Plan(); }
    CComp& RoomManager(int type) {
        for (const auto& comp : Doc().comps) {
            if (comp->type == type) return *comp;
        }
        return *Doc().comps.front();
    }

private:
    CComp& Place(int type, const std::string& name) {
        std::uint32_t id = 196608;
        while (Doc().FindCompById(id)) ++id;
        auto made = std::make_unique<CComp>(Doc().Services(), type, id, true, 0);
        made->x = 100 + 80 * static_cast<int>(Doc().comps.size() % 10);
        made->y = 100 + 80 * static_cast<int>(Doc().comps.size() / 10);
        made->placed = 1;
        made->name = name;
        made->batteryState = 7;
        Doc().comps.push_back(std::move(made));
        CComp& comp = *Doc().comps.back();
        comp.pendingMask = 0;
        return comp;
    }

    // Every room, ventilation, operating-mode switch-over, shading, time switches, inputs,
    // outputs, security and smoke detectors connected, an energy input of each kind fed, the
    // further functions (presence, logic, scenes) on, two numbers in the modem's phone book.
    void PlaceRoomManager(int type) {
        CComp& rm = Place(type, type == 26 ? "Zentrale" : "Zentrale Süd");
        CRoomManager& m = rm.roomManager;
        m.versionText = "0,0,0,0,0, " + std::to_string(rm_version::kRadiatorThermostats);
        for (std::size_t i = 1; i < m.softwareVersion.size(); ++i) {
            m.versionText += "," + std::to_string(m.softwareVersion[i]);
        }
        m.ParseVersionText();
        m.furtherFunctions = 1;
        // A phone book, so that the calls page finds someone to call.
        m.modemSettings.SetTargetName("Büro", 0);
        m.modemSettings.SetTargetNumber("0711 123456", 0);
        m.modemSettings.SetTargetName("Hausmeister", 1);
        m.modemSettings.SetTargetNumber("0172 9876543", 1);
        auto target = [&rm](int point) {
            rm.targetEntries[static_cast<std::size_t>(point)]->AdressTarget = 0x40000;
        };
        for (int point : {11, 30, 40, 50, 100, 120, 170, 180}) target(point);
        for (int room = 1; room < CRoomManager::kRooms; ++room) {
            target(rmpoints::kFirstRoomTemperature + room);
        }
        auto feed = [&](int feederType, int dataPoint, const char* name, std::uint32_t channel) {
            const std::uint32_t sender = Place(feederType, name).id;
            rm.AppendSensorEntry(sender, channel, static_cast<std::uint32_t>(dataPoint));
        };
        feed(53, RMEnergyInputNumber(0), "Impulszähler", 0);
        feed(54, RMEnergyInputNumber(1), "Energiesensor", 0);
        feed(63, RMEnergyInputNumber(2), "Gateway Strom", 0);
        feed(62, RMEnergyInputNumber(3), "Zählerschnittstelle", 17);
        rm.pendingMask = 0;
    }

    std::unique_ptr<QTemporaryDir> settingsDir_;
    std::unique_ptr<CZinkoApp> app_;
};

struct SheetTimes {
    double openMs = -1;
    double okMs = -1;
    int pages = 0;
};

// Opens the settings of the component from the plan; once the sheet is up and drawn, "OK".
// With `everyPage` every page is shown in turn, as a tab click shows it, before "OK".
SheetTimes OpenAndOk(ProgramWithRoomManagers& program, CComp& rm, bool everyPage) {
    SheetTimes times;
    double okClicked = 0;
    const double start = ThreadCpuMs();
    // Looks at every turn of the event loop until the sheet is up; a message box instead ends it.
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return;
        look.stop();
        auto* sheet = qobject_cast<PropertySheet*>(modal);
        if (!sheet) {
            modal->close();
            return;
        }
        QApplication::processEvents();  // the first drawing
        if (everyPage) {
            // The modem page's notice of a phone file that is not there is closed as it comes.
            QTimer dismiss;
            QObject::connect(&dismiss, &QTimer::timeout, DismissMessageBox);
            dismiss.start(0);
            for (int i = 1; i < sheet->PageCount(); ++i) {
                sheet->SetActivePage(i);
                QApplication::processEvents();
            }
        }
        okClicked = ThreadCpuMs();
        times.openMs = okClicked - start;
        times.pages = sheet->PageCount();
        sheet->Control<QAbstractButton>(IDOK)->click();
    });
    look.start(0);
    program.Plan().OpenDeviceSettings(rm);
    QApplication::processEvents();
    if (times.openMs >= 0) times.okMs = ThreadCpuMs() - okClicked;
    return times;
}

void OpenAndOkSheet(benchmark::State& state) {
    const int type = static_cast<int>(state.range(0));
    const bool everyPage = state.range(1) != 0;
    ProgramWithRoomManagers program;
    if (!program.Started()) {
        state.SkipWithError("the program did not start");
        return;
    }
    CComp& rm = program.RoomManager(type);
    const SheetTimes first = OpenAndOk(program, rm, everyPage);
    if (first.openMs < 0) {
        state.SkipWithError("no sheet came up");
        return;
    }
    std::vector<double> opens;
    std::vector<double> oks;
    int pages = 0;
    for (auto _ : state) {
        const SheetTimes times = OpenAndOk(program, rm, everyPage);
        if (times.openMs < 0) {
            state.SkipWithError("no sheet came up");
            return;
        }
        opens.push_back(times.openMs);
        oks.push_back(times.okMs);
        pages = times.pages;
    }
    state.counters["pages"] = pages;
    state.counters["first_open_ms"] = first.openMs;
    state.counters["first_ok_ms"] = first.okMs;
    state.counters["open_ms"] = Median(opens);
    state.counters["ok_ms"] = Median(oks);
    state.counters["open_ok_ms"] = Median(opens) + Median(oks);
}
BENCHMARK(OpenAndOkSheet)
    ->ArgNames({"type", "every_page_shown"})
    ->ArgsProduct({{26, 67}, {0, 1}})
    ->Iterations(30)->Unit(benchmark::kMillisecond);

}  // namespace
