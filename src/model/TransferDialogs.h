#pragma once
// The dialogs that the read-in and the load open: the read-in settings (dialog 174), the rename
// dialog for devices just read, and the plan's view of unchecked connections. The Qt program
// implements them, tests script them.

#include <string>

class CComp;
class CZinkoDoc;

// The project settings dialog as the read-in asks it.
struct ReadInRequest {
    std::string prompt;       // the information text above the password
    std::string password;     // in: the project password; out: the typed one (masked field)
    bool fullReadIn = false;  // the whole installation: the read-in options are offered
    // Out: the read-in's options.
    bool passwordSelective = false;    // "Nur Geräte mit passendem Passwort einlesen"
    bool alsoWithoutPassword = false;  // "Geräte ohne Passwort auch einlesen"
    bool renameAfterwards = false;     // "Geräte nach dem Einlesen sofort umbenennen"
    // "Während dem Einlesen keine Applikationsdaten laden" (ticked unless the user clears it):
    // while the read-in runs, only blocks outside the application data go into the devices.
    bool noApplicationData = true;
};

class TransferDialogs {
public:
    virtual ~TransferDialogs() = default;
    // True for OK.
    virtual bool AskReadInSettings(ReadInRequest& request) = 0;
    // Renames a device right after it was read; false when the user wants no renaming for the
    // devices still to come.
    virtual bool RenameDevice(CComp& comp, CZinkoDoc& doc) = 0;
    // Switches the plan to the view of unchecked connections.
    virtual void ShowUncheckedConnections() = 0;
};
