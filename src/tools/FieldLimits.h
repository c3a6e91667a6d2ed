#pragma once
// Limits that the entry fields of the service tools share.

// The largest value of a field that holds one byte.
inline constexpr int kByteMaximum = 255;
