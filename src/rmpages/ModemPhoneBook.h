#pragma once
// The phone book of the Divo-Zovavez's modem as the alarms and calls pages offer it: the entries
// whose number has more than one character, as "name [number]" with their index as item data.

#include <QString>

class CRMBluetoothAllg;
class QComboBox;

QString PhoneBookEntryText(const CRMBluetoothAllg& settings, int entry);
// Appends the present entries to the combo.
void AddPhoneBookEntries(QComboBox* combo, const CRMBluetoothAllg& settings);
