#pragma once
// The base of the Divo-Zovavez's settings pages.
//
// A page edits the component's embedded configuration in place, but only in its own OnOK, which
// the sheet calls on "OK" and "Übernehmen" for the pages shown during this opening; a page never
// shown writes nothing, and "Abbrechen" writes nothing. Until then the page works on its members
// and controls (built when first shown). What the user changes lights the apply button
// (SetModified) and sets the changed word of the element at once; the box "Zeige diese Seite auf
// dem Divo-Zovavez" also marks the configuration block for loading at once, which only widens the
// next load. A page that writes asks the sheet for the undo copy, which the sheet takes once
// after all pages wrote.
//
// Version gates compare the Divo-Zovavez software version signed with the gates of
// roommanager/RoomManagerVersions.h: VersionFrom(gate). Combo boxes carry the model's codes as item
// data; a combo without a selection at OK keeps the stored value.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <QString>

#include "dialogs/DeviceDialogRegistry.h"
#include "model/LoadBlocks.h"
#include "ui/PropertySheet.h"

class QPushButton;

class CComp;
struct ProgramServices;
class CRoomManager;
class CZinkoDoc;
class DataExchange;
class QCheckBox;
class QComboBox;
class QLabel;

class RmPage : public PropertyPage {
    Q_OBJECT
public:
    // "Zeige diese Seite auf dem Divo-Zovavez".
    static constexpr int kShowPage = 2768;
    // The "no object" code of object references and of the object combos' items.
    static constexpr int kNoObject = 2457;

    // The caption is the sheet's (rooms, energy inputs) or, when it gives none, `captionId`'s.
    RmPage(int resource, int captionId, const DevicePageRequest& request);

    int Index() const { return index_; }

protected:
    CRoomManager& Rm() const;
    std::int32_t Version() const;
    bool VersionFrom(std::int32_t version) const { return Version() >= version; }
    // Something is connected to the data point: a sensor sends to it or it has a target.
    bool InUse(int dataPoint) const;
    // The Divo-Zovavez has the Bluetooth/SMS modem.
    bool ModemOption() const;

    // The user changed something: the apply button lights and the element's changed word is set.
    void Touch(std::int32_t* changed = nullptr);
    // Asks the sheet for the undo copy of this OK or apply (taken at once outside a sheet).
    void RequestUndoSnapshot();
    // Runs `action` once every page of the sheet has applied (at once outside a sheet).
    void AfterAllPagesApplied(std::function<void()> action);

    // The box "Zeige diese Seite auf dem Divo-Zovavez" for bit `bit` of the page-visibility
    // word; shown from version 37. Exchange it in DoDataExchange, load it in OnInitDialog and
    // store it in OnOK.
    QCheckBox* MakeShowPageBox(int bit);
    // The button "Zeitprogramm..." with command `id`, its text clear of its edges.
    QPushButton* MakeTimeProgrammeButton(QWidget* parent, int id);
    void LoadShowPageBit();
    void ExchangeShowPage(DataExchange& dx);
    void StoreShowPageBit();

    // "%s %s" of the device's name and channel that sends to the data point (its first sensor
    // entry); empty when there is none or the device is not in the project.
    std::string SenderText(int dataPoint) const;
    // "%s %s" of every device that receives the data point, joined by ", "; empty for none.
    std::string ReceiversText(int dataPoint) const;

    // Combo boxes by item data.
    static void AddItem(QComboBox* combo, int textId, int data);
    static void AddDashes(QComboBox* combo, int data);
    // After the user changed what the combo lists: the item with the code, else the first.
    static void SelectCodeOrFirst(QComboBox* combo, std::int32_t code);
    // `keepStored`: a code no item carries is shown as it is and kept (SelectComboShowingCode);
    // otherwise the first item stands in.
    static void SelectWish(QComboBox* combo, std::int32_t code, bool keepStored);
    // The code the combo holds: its selected item's, or `stored` while it shows a code it does
    // not list.
    static std::int32_t HeldCode(const QComboBox* combo, std::int32_t stored);
    // The selected item's data into `field`; nothing when no item is selected.
    static void StoreSelection(const QComboBox* combo, std::int32_t& field);
    // After a filler chose an entry for a stored code: the code's entry, or the code itself shown
    // when no entry carries it (kept on OK). A combo left without entries stays blank.
    static void ShowStoredCode(QComboBox* combo, std::int32_t code);
    // Refills a list whose names may have changed on another page (`fill` selects the wanted
    // code, else the first entry). A list the user did not touch keeps showing what it showed,
    // a stored code it does not list included, and stays untouched.
    static void RefillKeeping(QComboBox* combo, std::int32_t stored,
                              const std::function<void(std::int32_t wanted)>& fill);

    static QString Text(int id);
    // The set the page runs under: its document's (every page is made for a document).
    ProgramServices& ServicesOfPage() const;
    // Its document's program.
    ProgramServices& Program() const override { return ServicesOfPage(); }
    QLabel* MakeLabel(int textId);
    // Names a field whose caption repeats in every numbered row of the page by its caption and
    // row ("Mindestzeit, Zeile 2"), the name a refusal gives it.
    static void NameInRow(QWidget* field, const QString& caption, int row);

    CComp* m_pComp;
    CZinkoDoc* m_pDoc;  // never null
    // The sheet has the time-switch page (the logic, scene and alarm pages offer them).
    bool timeSwitchPagePresent_;
    // The sheet's outcome of the version check (the miscellaneous page shows it).
    QString versionCheckText_;

private:
    int index_;
    int showPageBit_ = -1;
    int showPage_ = 0;
};

// The registry's factory of a page class.
template <class P>
std::unique_ptr<PropertyPage> MakeRmPage(const DevicePageRequest& request) {
    return std::make_unique<P>(request);
}
