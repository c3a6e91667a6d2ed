/*
 * Loads and stores the heating actuator's settings as one versioned record, supplies the display
 * names of its inputs and puts the OEM values back to their defaults for records older than
 * version 1. Serialize runs the same statements in both directions, so their sequence is the file
 * layout.
 */
#include "model/Heizungsaktor.h"

#include "model/DeviceDataTextIds.h"
#include "platform/Archive.h"
#include "platform/StringTable.h"

ZK_IMPLEMENT_SERIAL(CHeizungsaktor, CObject)

void CHeizungsaktor::CopyFrom(const CHeizungsaktor& other) {
    *this = other;
}

std::string CHeizungsaktor::GetInputName(int index) {
    switch (index) {
        case 0:
            return LoadString(device_text::kInputSetpoint);
        case 1:
            return LoadString(device_text::kInputSetback);
        case 2:
        case 3:
        case 4:
            return LoadString(device_text::kInputWindowContact);
        default:
            return {};
    }
}

void CHeizungsaktor::ResetOemBlock() {
    // A default-constructed object supplies the values, so the initialisers in the header remain
    // their one definition.
    const CHeizungsaktor defaults;
    oemComfortExtension = defaults.oemComfortExtension;
    oemSetpointSource = defaults.oemSetpointSource;
    oemModeSetpoint = defaults.oemModeSetpoint;
    oemWindowSetpoint = defaults.oemWindowSetpoint;
    oemExternalSensor = defaults.oemExternalSensor;
}

void CHeizungsaktor::Serialize(CArchive& ar) {
    std::int32_t version = 1;
    ar.Exchange(version);
    ar.ReservedDwords(3);
    // The stored order differs from the declaration order: powerReturn is declared last but stored
    // sixth. Reordering this list would assign values of existing files to the wrong members.
    for (std::int32_t* field :
         {&comfortExtension, &setpointSource, &useAssignedActualTemp, &modeSetpoint,
          &windowSetpoint, &powerReturn, &powerDownTime, &assignedRcRcf, &assignedRm, &assignedHm,
          &actualValuePresent, &oemComfortExtension, &oemSetpointSource, &oemModeSetpoint,
          &oemWindowSetpoint, &oemExternalSensor}) {
        ar.Exchange(*field);
    }
    ar.ReservedDwords(3);
    ar.ReservedTimes(1);
    ar.ReservedDwords(4);
    ar.ReservedStrings(2);
    // The OEM block did not exist before version 1: whatever stands there is not OEM data.
    if (ar.IsLoading() && version < 1) ResetOemBlock();
}
