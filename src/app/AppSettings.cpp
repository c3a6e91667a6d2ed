/*
 * Moves the program settings between the INI file, the ProgramSettings struct and the core's
 * key-value settings. Reading, writing and publishing use the same key names, so a lookup by the
 * core finds a value under one name whether it was published in memory or stands only in the file.
 */
#include "app/AppSettings.h"

#include <QSettings>

#include "app/AppState.h"
#include "comm/Gateway.h"
#include "ui/Controls.h"

namespace {

// Organization and application make up the file's path, and the section is the group inside it;
// changing one of them leaves existing users' settings unread.
constexpr const char* kOrganization = "zinko";
constexpr const char* kApplication = "Tarvo RF-System";
constexpr const char* kSection = "zinko";

// Text that is no number also gives the fallback, because toInt then reports failure through ok.
std::int32_t ReadInt(QSettings& file, const char* name, std::int32_t fallback) {
    bool ok = false;
    const int value = file.value(name, fallback).toInt(&ok);
    return ok ? value : fallback;
}

}  // namespace

// Returns a reference into the state, so an edit by one caller is seen by the others.
ProgramSettings& Program(ProgramState& state) {
    return AppStateOf(state).settings;
}

// On Linux the native format is the INI form in ~/.config/zinko/Tarvo RF-System.conf.
std::unique_ptr<QSettings> OpenSettingsFile() {
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, kOrganization,
                                       kApplication);
}

void ReadProgramSettings(QSettings& file, ProgramSettings& settings) {
    file.beginGroup(kSection);
    // An empty value names no interface: the default is meant, shown and used alike.
    settings.com = PortNameOfSetting(StdStr(file.value("com", QString("COM1")).toString()));
    settings.firstStart = ReadInt(file, "first", 1) != 0;
    settings.conmode = ReadInt(file, "conmode", 0);
    // A stored 3, for example, becomes 0, not the nearest permitted mode 2.
    if (settings.conmode > 2) settings.conmode = 0;
    settings.rssi = ReadInt(file, "rssi", 0) != 0;
    settings.backup = ReadInt(file, "Backup", 0) != 0;
    settings.lanRouting = ReadInt(file, "LAN-Routing", 0);
    settings.manualRouting = ReadInt(file, "Manuelles-Routing", 0) != 0;
    settings.toolbar = ReadInt(file, "Toolbar", 0);
    file.endGroup();
}

void WriteProgramSettings(QSettings& file, const ProgramSettings& settings) {
    file.beginGroup(kSection);
    file.setValue("com", QStr(settings.com));
    // The struct's firstStart is ignored here, so the next start reads false.
    // PublishProgramSettings passes the real value, which lets the core still see a first start
    // during this run.
    file.setValue("first", 0);
    file.setValue("conmode", settings.conmode);
    file.setValue("rssi", settings.rssi ? 1 : 0);
    file.setValue("Backup", settings.backup ? 1 : 0);
    file.setValue("LAN-Routing", settings.lanRouting);
    file.setValue("Manuelles-Routing", settings.manualRouting ? 1 : 0);
    file.setValue("Toolbar", settings.toolbar);
    file.endGroup();
    file.sync();
}

void PublishProgramSettings(Settings& core, const ProgramSettings& settings) {
    core.SetString("com", settings.com);
    core.SetInt("first", settings.firstStart ? 1 : 0);
    core.SetInt("conmode", settings.conmode);
    core.SetInt("rssi", settings.rssi ? 1 : 0);
    core.SetInt("Backup", settings.backup ? 1 : 0);
    core.SetInt("LAN-Routing", settings.lanRouting);
    core.SetInt("Manuelles-Routing", settings.manualRouting ? 1 : 0);
    core.SetInt("Toolbar", settings.toolbar);
}

// Both are defined here because the header only forward-declares QSettings, and the unique_ptr
// needs the complete type to delete it.
FileBackedSettings::FileBackedSettings() = default;
FileBackedSettings::~FileBackedSettings() = default;

std::string FileBackedSettings::GetString(const std::string& key,
                                          const std::string& defaultValue) const {
    // Values held in memory win, and finding one touches neither the file nor its lock.
    if (auto it = values_.find(key); it != values_.end()) return it->second;
    const std::lock_guard lock(fileLock_);
    if (!file_) {
        file_ = OpenSettingsFile();
    } else {
        file_->sync();  // re-reads the file only when it changed on disk
    }
    // No group is entered here, so the section is part of the key: "com" is looked up as
    // "zinko/com". A key present with empty text is valid and returns the empty text, not the
    // default.
    const QVariant value = file_->value(QStr(kSection) + QLatin1Char('/') + QStr(key));
    return value.isValid() ? StdStr(value.toString()) : defaultValue;
}
