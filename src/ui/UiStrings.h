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
// A code of a fixed number of digits (%1), typed unseen.
inline constexpr int kStrCodeDigits = 48108;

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
