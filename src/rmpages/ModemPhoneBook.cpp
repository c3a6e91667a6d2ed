/*
 * Offers the modem's phone book entries in a combo box; absent entries are skipped, so with only 0
 * and 2 present, the second row added carries index 2.
 */
#include "rmpages/ModemPhoneBook.h"

#include <QComboBox>

#include "roommanager/RMBluetoothAllg.h"
#include "ui/Controls.h"

QString PhoneBookEntryText(const CRMBluetoothAllg& settings, int entry) {
    return QStr(settings.GetContactName(entry) + " [" + settings.GetContactNumber(entry) + "]");
}

void AddPhoneBookEntries(QComboBox* combo, const CRMBluetoothAllg& settings) {
    for (int i = 0; i < CRMBluetoothAllg::kPhoneBookEntries; ++i) {
        if (settings.IsPhoneBookEntryPresent(i)) {
            AddComboItem(combo, PhoneBookEntryText(settings, i), i);
        }
    }
}
