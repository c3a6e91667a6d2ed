#pragma once
// The program started shown on a project file, connected to the simulated gateway or with an
// interface where nothing is; message boxes of the start are answered until StopClosingBoxes.

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <cstddef>
#include <functional>
#include <memory>

#include "app/MainFrame.h"
#include "app/ZinkoApp.h"
#include "comm/GatewayTransport.h"
#include "model/ZinkoDoc.h"
#include "sim/SimGateway.h"

class ProgramOnProject {
public:
    // `write` makes the project file at the path given; the start counts when the project opened
    // with `devices` devices.
    ProgramOnProject(const std::function<void(const QString&)>& write, std::size_t devices,
                     bool connected) {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir_.path());
        QSettings file(QSettings::NativeFormat, QSettings::UserScope, "zinko", "Tarvo RF-System");
        file.setValue("zinko/com", connected ? QString::fromStdString(sim_.PortPath())
                                             : settingsDir_.path() + "/no-port");
        file.setValue("zinko/first", 0);
        file.sync();
        const QString project = settingsDir_.path() + "/projekt.vyr";
        write(project);
        CloseMessageBoxes();
        app_ = std::make_unique<CZinkoApp>();
        if (!app_->InitInstance({project})) return;
        app_->Frame()->resize(1280, 800);
        started_ = app_->Document()->comps.size() == devices;
    }
    ~ProgramOnProject() {
        if (app_) GatewayClosePort(app_->Services().State());
        app_.reset();
    }
    ProgramOnProject(const ProgramOnProject&) = delete;
    ProgramOnProject& operator=(const ProgramOnProject&) = delete;

    bool Started() const { return started_; }
    CZinkoApp& App() { return *app_; }
    // Once the start is over: the closer's ticks would wake the program.
    void StopClosingBoxes() { qDeleteAll(boxes_.children()); }

private:
    // Closes every message box that comes up (the start's "no connection" without a gateway) by
    // its button, as the user answers it (a box closed otherwise comes up again).
    void CloseMessageBoxes() {
        auto* timer = new QTimer(&boxes_);
        QObject::connect(timer, &QTimer::timeout, timer, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                if (!box->buttons().isEmpty()) box->buttons().first()->click();
        });
        timer->start(20);
    }

    QTemporaryDir settingsDir_;
    sim::SimGateway sim_;
    QObject boxes_;
    std::unique_ptr<CZinkoApp> app_;
    bool started_ = false;
};
