#pragma once
// What the project's opening, saving and password commands need beside the document itself:
// the dialogs they ask in (the Qt program implements them, tests script them) and the name of the
// time-stamped backup copy.

#include <ctime>
#include <filesystem>
#include <string>

class CComp;

// The project settings dialog as the password question of found devices uses it.
struct FoundDevicePasswordRequest {
    std::string prompt;                   // shown above the entry
    bool useAsProjectPassword = false;    // in: preset of the option; out: the user's choice
    std::string entry;                    // out: the typed password (entered in a masked field)
    bool skipUnconfirmedDevices = false;  // out: reset or delete devices whose password is unknown
};

class ProjectDialogs {
public:
    virtual ~ProjectDialogs() = default;
    // Asks for the password of devices found on the radio; true for OK.
    virtual bool AskFoundDevicePassword(FoundDevicePasswordRequest& request) = 0;
    // Asks for the project password in a masked field that starts with `password` and returns the
    // entry in it; true for OK.
    virtual bool AskProjectPassword(const std::string& prompt, std::string& password) = 0;
    // The file to save a project under that has none yet; false when the user cancels.
    virtual bool AskSavePath(std::filesystem::path& path) = 0;
    // The plan drops the component's icon; the document deletes the component right after.
    virtual void ForgetComp(const CComp& comp) = 0;
};

// The backup copy's name: the file name with "_YYYY-MM-DD_HHhMM" before its last '.', or at its
// end without one. Dots in folder names never count.
std::filesystem::path BackupPathFor(const std::filesystem::path& path, const std::tm& when);
