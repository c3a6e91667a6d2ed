#pragma once
// What a device window marks for loading stands only for a device whose record the window
// changed. An untouched OK, a change taken back before OK, or a Cancel leaves no new mark, so the
// next load writes nothing the device already holds; marks made before the window opened stay.
//
//   WindowMarks marks(doc);       // before the window opens
//   ... run the window, mark what its OK asks ...
//   marks.DropUnchanged();        // before anything is loaded
//
// The image builder works from a component's record alone, so an unchanged record builds the
// same bytes: a mark on it would only write back what the device holds.

#include <cstdint>
#include <vector>

class CComp;
class CZinkoDoc;

class WindowMarks {
public:
    // The record and marks of every device of the project, as the window finds them.
    explicit WindowMarks(CZinkoDoc& doc);
    // Gives every device the window left as it was (still in the project) its marks back.
    void DropUnchanged();

private:
    struct Held {
        const CComp* comp;  // compared only, never followed once the window has run
        std::uint32_t pendingMask;
        std::vector<std::uint8_t> record;
    };
    CZinkoDoc& doc_;
    std::vector<Held> held_;
};
