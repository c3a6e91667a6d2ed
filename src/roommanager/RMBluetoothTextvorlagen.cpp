/*
 * Gives a template its numbered default name and exchanges its name, value and text parts with an
 * archive, in an order that is itself the record format.
 */
#include "roommanager/RMBluetoothTextvorlagen.h"

#include "platform/Archive.h"
#include "platform/Format.h"
#include "platform/StringTable.h"

ZK_IMPLEMENT_SERIAL(CRMBluetoothTextvorlagen, CObject)

namespace {
constexpr int IDS_RM_TEXT_TEMPLATE_NAME = 43205;  // "Textvorlage %d"
}

CRMBluetoothTextvorlagen::CRMBluetoothTextvorlagen(int index) : name(DefaultName(index)) {}

std::string CRMBluetoothTextvorlagen::DefaultName(int index) {
    // The index is zero-based and the shown number is not: index 0 gives "Textvorlage 1".
    return Format(LoadString(IDS_RM_TEXT_TEMPLATE_NAME), index + 1);
}

void CRMBluetoothTextvorlagen::CopyFrom(const CRMBluetoothTextvorlagen& other) {
    *this = other;
}

void CRMBluetoothTextvorlagen::Serialize(CArchive& ar) {
    ar.ReservedDwords(1);
    // The changed flag is part of the record, so it is kept along with the texts.
    ar.Exchange(changed);
    ar.ReservedDwords(2);
    ar.Exchange(name);
    ar.Exchange(eighthValue);
    // The parts carry no count, so kTextParts fixes how many texts the record holds.
    for (auto& text : texts) ar.Exchange(text);
    ar.ReservedStrings(8);
    ar.ReservedDwords(8);
    ar.ReservedTimes(2);
    ar.ReservedDwords(2);
    ar.ReservedStrings(2);
}
