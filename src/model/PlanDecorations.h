#pragma once
// The decorations of the plan besides the device icons: the background picture, group frames and
// notes. Here are their data, geometry and records; the plan view draws them.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/Object.h"
#include "platform/PictureDecoder.h"

class CArchive;
struct ProgramServices;

struct PlanPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

struct PlanRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    std::int32_t Width() const { return right - left; }
    std::int32_t Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    // Left and top edges inside, right and bottom edges outside.
    bool Contains(PlanPoint p) const {
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }
    void Offset(std::int32_t dx, std::int32_t dy);
    void Inflate(std::int32_t dx, std::int32_t dy);
    bool operator==(const PlanRect&) const = default;
};

// The plan's origin lies at 8 pixels; the 50 % zoom scales about it.
void ZoomRectToFull(PlanRect& rect);  // each coordinate c becomes 2c - 8
void ZoomRectToHalf(PlanRect& rect);

// Writes or reads a rectangle in the order left, right, top, bottom.
void ExchangeRect(CArchive& ar, PlanRect& rect);

// A colour as a 32-bit RGB value (red in the low byte).
constexpr std::uint32_t MakeRgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return red | (std::uint32_t{green} << 8) | (std::uint32_t{blue} << 16);
}

// The rectangle tracker that moves and resizes a decoration.
class CPlanTracker {
public:
    // Style bits.
    static constexpr int kHatchedBorder = 4;
    static constexpr int kResizeOutside = 16;
    static constexpr int kDecorationStyle = kHatchedBorder | kResizeOutside;  // 20
    static constexpr int kDefaultHandleSize = 6;
    // Snapping reaches this many pixels.
    static constexpr int kSnapDistance = 10;

    // The grip the user drags.
    enum Handle { TopLeft, TopRight, BottomRight, BottomLeft, Top, Right, Bottom, Left, Middle };

    PlanRect rect;
    int style = 0;
    std::int32_t minWidth = 0;
    std::int32_t minHeight = 0;
    int handleSize = kDefaultHandleSize;
    std::uint8_t zoomedToHalf = 0;  // set while both rectangles are held at the 50 % zoom
    std::uint8_t snap = 1;
    PlanRect reference;

    // Brings both rectangles to the asked zoom; nothing when they are at it already.
    void SetZoom(bool half);
    void ToFullSize() { SetZoom(false); }
    // Applied while the user drags `handle`: near the reference width, height, left or top the
    // rectangle snaps to it (a pure move is shifted).
    void AdjustRect(Handle handle, PlanRect& moving) const;
    // The rectangle as it is at the given zoom, without changing the tracker.
    PlanRect RectAtZoom(bool half) const;
};

// The background picture of the plan. Stored as a bare record, not as an object.
class CPlanPicture {
public:
    static constexpr std::int32_t kMinSize = 100;
    static constexpr std::uint32_t kRecordVersion = 1;

    CPlanPicture();

    bool HasBitmap() const { return bitmap.has_value(); }
    // The user may move and resize the picture exactly while this holds.
    bool IsEditing(bool showPicture) const { return !path.empty() && showPicture && selected != 0; }

    // Decodes the image file; on success the picture takes it at full size at the plan's origin.
    // On failure nothing changes.
    // Decoded by the decoder of the given services.
    bool SetFromFile(const ProgramServices& services, const std::filesystem::path& file);
    // Takes a decoded bitmap as SetFromFile does.
    void SetBitmap(Bitmap newBitmap, const std::string& newPath);
    // Copies the path, the bitmap as held in memory, the tracker and the selection flag; the
    // stored path is never read again, so a copy always has the picture of its source.
    void CopyFrom(const CPlanPicture& other);
    void Serialize(CArchive& ar);

    std::optional<Bitmap> bitmap;
    CPlanTracker tracker;  // its rectangle is the picture's place on the plan
    std::string path;
    std::int32_t selected = 1;  // "Größe und Position ändern" mode

private:
    void PlaceAtOrigin();
    void WriteBitmap(CArchive& ar) const;
    std::optional<Bitmap> ReadBitmap(CArchive& ar);
};

// Reads and decodes an image file; nothing on any failure (file, size, decoding).
std::optional<Bitmap> LoadPictureAsBitmap(const PictureDecoder* decoder,
                                          const std::filesystem::path& file);

// A font as the plan creates it for drawing.
struct PlanFont {
    static constexpr int kDefaultCharset = 1;
    enum Family { Swiss = 0x20 };

    std::string face;
    int points = 0;
    int weight = 0;
    bool underline = false;
    int charset = kDefaultCharset;
    Family family = Swiss;
};

// A titled, coloured frame that groups devices on the plan.
class CGroupFrame : public CObject {
    ZK_DECLARE_SERIAL(CGroupFrame)
public:
    static constexpr std::uint32_t kDefaultColour = MakeRgb(173, 216, 230);
    static constexpr std::int32_t kMinSize = 50;
    static constexpr std::uint32_t kRecordVersion = 2;
    // The caption starts this far inside the frame; a frame is at least this much wider than it.
    static constexpr std::int32_t kCaptionOffsetX = 3;
    static constexpr std::int32_t kCaptionOffsetY = 2;
    static constexpr std::int32_t kCaptionMargin = 5;

    // Read from a file: empty caption and rectangle, selected.
    CGroupFrame();
    CGroupFrame(const std::string& caption, const PlanRect& rect, std::uint32_t colour,
                bool selected, bool fixedZoom);
    CGroupFrame(const CGroupFrame& other);
    CGroupFrame& operator=(const CGroupFrame& other);

    void CopyFrom(const CGroupFrame& other);
    void Serialize(CArchive& ar) override;

    // --- geometry of drawing at the plan's zoom ---
    // Unless the zoom is fixed, brings the tracker to the plan's zoom.
    void FollowPlanZoom(bool planAtHalf);
    const PlanFont& CaptionFontFor(bool planAtHalf) const {
        return planAtHalf ? zoomedCaptionFont : captionFont;
    }
    // A caption wider than the frame widens the frame to the caption plus the margin.
    void WidenForCaption(std::int32_t captionWidth);
    PlanPoint CaptionOrigin() const;
    // The point lies in the frame at the plan's zoom (with the handles while selected).
    bool HitTest(PlanPoint point, bool planAtHalf) const;

    PlanFont captionFont;
    PlanFont zoomedCaptionFont;
    std::uint32_t colour = kDefaultColour;
    std::string caption;
    CPlanTracker tracker;  // its rectangle is the frame's place
    std::int32_t selected = 1;
    std::int32_t fixedZoom = 0;
};

// The window that shows a note on the plan (the plan view implements it).
class NoteWindow {
public:
    virtual ~NoteWindow() = default;  // destroys the window
    virtual void ShowAt(const PlanRect& rect) = 0;
    virtual void Hide() = 0;
};

class CNotiz;

// The plan control that parents the note windows.
class NoteWindowParent {
public:
    virtual ~NoteWindowParent() = default;
    virtual std::unique_ptr<NoteWindow> CreateNoteWindow(CNotiz& note) = 0;
};

// A text note on the plan.
class CNotiz : public CObject {
    ZK_DECLARE_SERIAL(CNotiz)
public:
    static constexpr std::uint32_t kRecordVersion = 1;

    CNotiz();
    explicit CNotiz(NoteWindowParent* owner);

    // Copies the owner window, the texts and the rectangle; the own window stays as it is.
    void CopyFrom(const CNotiz& other);
    void Serialize(CArchive& ar) override;

    // Creates the window on first use and shows it at the rectangle shifted by the offset.
    void ShowWindow(PlanPoint offset);
    void HideWindow();
    void DestroyWindow() { window.reset(); }
    bool HasWindow() const { return window != nullptr; }

    NoteWindowParent* ownerWindow = nullptr;  // not stored
    std::unique_ptr<NoteWindow> window;       // not stored
    std::string text;
    std::string secondText;  // the window's title
    // The texts as the project file held them, when the file's code page cannot hold some of
    // their characters (read with "?" in their place). Empty otherwise; not archived.
    std::string textAsFiled;
    std::string secondTextAsFiled;
    PlanRect rect;
};
