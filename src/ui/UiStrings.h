#pragma once
// Numbers of the user-interface layer's own texts (res/strings/ui.txt).

// Data-exchange messages; %1 and %2 are the range's bounds.
inline constexpr int kStrParseInt = 48101;
inline constexpr int kStrParseReal = 48102;
inline constexpr int kStrIntRange = 48103;
inline constexpr int kStrRealRange = 48104;
inline constexpr int kStrMaxChars = 48105;
inline constexpr int kStrInexact = 48106;
// A point before three digits, as German users group thousands ("1.000").
inline constexpr int kStrThousandsPoint = 48107;
// A letter the code page of the project file (or of the device) cannot hold: %1 the letter, %2 the
// code page's number; a masked field's letter is not named.
inline constexpr int kStrUnkeptFileLetter = 48108;
inline constexpr int kStrUnkeptDeviceLetter = 48109;
inline constexpr int kStrUnkeptMaskedLetter = 48115;
// A code of a fixed number of digits (%1), typed unseen.
inline constexpr int kStrCodeDigits = 48116;

// Value texts of the time sliders.
inline constexpr int kStrNoFunction = 48110;
inline constexpr int kStrSeconds = 48111;
inline constexpr int kStrMinutesSeconds = 48112;
inline constexpr int kStrHoursMinutes = 48113;
inline constexpr int kStrMinutes = 48114;

// Buttons of property sheets and dialogs.
inline constexpr int kStrButtonOk = 48120;
inline constexpr int kStrButtonCancel = 48121;
inline constexpr int kStrButtonApply = 48122;
