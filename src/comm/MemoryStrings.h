#pragma once
// String-table numbers of the device loader's texts.

namespace memory_text {
// The device gave no answer to the write of its new serial number (name, name, old number in
// decimal and hexadecimal, new number in decimal and hexadecimal).
inline constexpr int kSerialChangeUnanswered = 47200;
// An Ethernet-interface list in the device has a format this program cannot handle.
inline constexpr int kEciListVersionUnsupported = 47201;
}  // namespace memory_text
