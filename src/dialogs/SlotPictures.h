#pragma once
// The pictures of the actuator dialogs' slot buttons: our own small drawings, one per slot kind.

#include <QPixmap>

#include "dialogs/SensorSlotRules.h"

inline constexpr int kSlotPictureSize = 32;

QPixmap SlotPicturePixmap(sensorslots::SlotPicture picture);
