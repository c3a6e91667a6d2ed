#pragma once
// The plan's device icons: our own artwork, drawn in two sizes, one image per icon index of the
// component (the indexes the device-type table gives), a marker for virtual devices, and router
// images with one to three bars.

#include <QPixmap>

class CComp;

inline constexpr int kDeviceIconCount = 78;
inline constexpr int kLargeIconSize = 32;
inline constexpr int kSmallIconSize = 16;
// The marker put over a virtual device's icon.
inline constexpr int kVirtualOverlayImage = 75;
// The router display's images, for few, some and many routing entries.
inline constexpr int kRouterImageFew = 41;
inline constexpr int kRouterImageSome = 42;
inline constexpr int kRouterImageMany = 43;

// The image index of the component's icon as the plan shows it now; an index outside the image
// list shows as the question mark of index 0.
int DeviceIconIndex(const CComp& comp);

// One icon (size 32 or 16), optionally with the virtual-device marker over it.
QPixmap DeviceIconPixmap(int index, int size, bool virtualDevice = false);
// The marker alone.
QPixmap VirtualOverlayPixmap(int size);
