#pragma once
// Numbers of the note window's and the installation overview's texts (res/strings/overview.txt).

namespace overview_text {
inline constexpr int kDeleteNoteQuestion = 48750;  // the close box of a note window
}  // namespace overview_text
