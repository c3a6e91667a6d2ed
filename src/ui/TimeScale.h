#pragma once
// The two non-linear time scales of the device dialogs' time sliders and the value texts shown
// beside them. Pure arithmetic and string-table texts: no toolkit, usable by any layer.
// The scales serve times in seconds and in minutes alike.

#include <string>

// Fine scale, positions 0..79 for 0..64800.
int SecondsToSliderPos(int t);
int SliderPosToSeconds(int pos);

// Coarse scale (send intervals), positions 0..76 for 0..64800.
int SecondsToSliderPosCoarse(int t);
int SliderPosToSecondsCoarse(int pos);

// The blind actuators' safety cycle, positions 0..42: 0 for none, then 600..64800.
int SecondsToSafetyCyclePos(int t);
int SafetyCyclePosToSeconds(int pos);

inline constexpr int kSliderMaxTime = 64800;
inline constexpr int kSafetyCycleMaxPos = 42;
inline constexpr int kSliderMaxPos = 79;
inline constexpr int kSliderMaxPosCoarse = 76;

// "keine Funktion", "%d Sekunden", "%d:%02d Minuten", "%d:%02d Stunden".
std::string FormatSeconds(int t);
// "keine Funktion", "%d Minuten", "%d:%02d Stunden".
std::string FormatMinutes(int m);
