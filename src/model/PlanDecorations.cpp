/*
 * Implements the geometry, snapping and archive records of the plan's picture, group frames and
 * notes. Picture and frame each place themselves through a tracker, whose rectangles are held
 * either at full size or at the 50 % zoom, with a flag telling which. Records hold full-size
 * coordinates, so both Serialize methods bring the tracker to full size first. Reading and writing
 * must make the same archive calls in the same order, because that order is the record's layout.
 */
#include "model/PlanDecorations.h"

#include <array>
#include <cstdlib>
#include <fstream>
#include <system_error>

#include "platform/Archive.h"
#include "platform/ProgramServices.h"
#include "platform/StringTable.h"

ZK_IMPLEMENT_SERIAL(CGroupFrame, CObject)
ZK_IMPLEMENT_SERIAL(CNotiz, CObject)

namespace {

constexpr int kTextNoteDefault = 57608;
constexpr std::int32_t kPlanOrigin = 8;

void ZoomToFull(std::int32_t& c) {
    c = 2 * c - kPlanOrigin;
}
// Halves the distance to the origin. The division truncates toward zero, so an odd distance is
// rounded away from the origin: 11 becomes 10, and ZoomToFull turns that into 12. Going from half
// to full and back is exact; going from full to half and back can shift an edge by one pixel.
void ZoomLeadingToHalf(std::int32_t& c) {
    c += (kPlanOrigin - c) / 2;
}
// Rounds just as the leading version does, since truncation is symmetric about zero: 11 becomes 10
// here too.
void ZoomTrailingToHalf(std::int32_t& c) {
    c -= (c - kPlanOrigin) / 2;
}

// The limit itself counts as near: a difference of 10 snaps, 11 does not.
bool Near(std::int32_t a, std::int32_t b) {
    return std::abs(a - b) <= CPlanTracker::kSnapDistance;
}

// Reads through a fixed buffer, so that skipping needs no memory of the skipped size: 10000 bytes
// go as 4096, 4096 and 1808.
void SkipBytes(CArchive& ar, std::size_t count) {
    std::array<std::uint8_t, 4096> chunk{};
    while (count > 0) {
        const std::size_t n = std::min(count, chunk.size());
        ar.ReadBytes(chunk.data(), n);
        count -= n;
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Geometry

void PlanRect::Offset(std::int32_t dx, std::int32_t dy) {
    left += dx;
    right += dx;
    top += dy;
    bottom += dy;
}

// Each side moves by the given amount, so the width grows by 2 * dx and the height by 2 * dy.
void PlanRect::Inflate(std::int32_t dx, std::int32_t dy) {
    left -= dx;
    right += dx;
    top -= dy;
    bottom += dy;
}

void ZoomRectToFull(PlanRect& rect) {
    ZoomToFull(rect.left);
    ZoomToFull(rect.top);
    ZoomToFull(rect.right);
    ZoomToFull(rect.bottom);
}

void ZoomRectToHalf(PlanRect& rect) {
    ZoomLeadingToHalf(rect.left);
    ZoomLeadingToHalf(rect.top);
    ZoomTrailingToHalf(rect.right);
    ZoomTrailingToHalf(rect.bottom);
}

void ExchangeRect(CArchive& ar, PlanRect& rect) {
    if (ar.IsStoring()) {
        ar.WriteRect(rect.left, rect.top, rect.right, rect.bottom);
    } else {
        ar.ReadRect(rect.left, rect.top, rect.right, rect.bottom);
    }
}

// ---------------------------------------------------------------------------------------------
// CPlanTracker

void CPlanTracker::SetZoom(bool half) {
    // Scaling is not idempotent: a second call for the same zoom would halve or double the
    // rectangles again.
    if ((zoomedToHalf != 0) == half) return;
    if (half) {
        ZoomRectToHalf(rect);
        // The reference is scaled along with the rectangle, because AdjustRect compares the two in
        // the same coordinates.
        ZoomRectToHalf(reference);
    } else {
        ZoomRectToFull(rect);
        ZoomRectToFull(reference);
    }
    zoomedToHalf = half ? 1 : 0;
}

PlanRect CPlanTracker::RectAtZoom(bool half) const {
    PlanRect r = rect;
    if ((zoomedToHalf != 0) != half) half ? ZoomRectToHalf(r) : ZoomRectToFull(r);
    return r;
}

void CPlanTracker::AdjustRect(Handle handle, PlanRect& moving) const {
    if (!snap || reference.IsEmpty()) return;
    const bool movesLeft = handle == TopLeft || handle == BottomLeft || handle == Left;
    const bool movesRight = handle == TopRight || handle == BottomRight || handle == Right;
    const bool movesTop = handle == TopLeft || handle == TopRight || handle == Top;
    const bool movesBottom = handle == BottomLeft || handle == BottomRight || handle == Bottom;
    const bool moves = handle == Middle;

    // Sizes are matched before positions, and just the dragged edge moves. With a reference width
    // of 100, dragging the right edge to 20..127 gives a width of 107, which is within reach, so
    // right becomes 120.
    if ((movesLeft || movesRight) && Near(moving.Width(), reference.Width())) {
        if (movesRight) {
            moving.right = moving.left + reference.Width();
        } else {
            moving.left = moving.right - reference.Width();
        }
    }
    if ((movesTop || movesBottom) && Near(moving.Height(), reference.Height())) {
        if (movesBottom) {
            moving.bottom = moving.top + reference.Height();
        } else {
            moving.top = moving.bottom - reference.Height();
        }
    }
    // This runs after the size match and so wins over it. With a reference of 50..150, dragging
    // the left edge to 56..160 first sets left to 60 for the width, then to 50 for the position. A
    // move shifts the whole rectangle and keeps its size; the right-hand handles leave the left
    // edge alone.
    if (Near(moving.left, reference.left)) {
        if (moves) {
            moving.Offset(reference.left - moving.left, 0);
        } else if (movesLeft) {
            moving.left = reference.left;
        }
    }
    if (Near(moving.top, reference.top)) {
        if (moves) {
            moving.Offset(0, reference.top - moving.top);
        } else if (movesTop) {
            moving.top = reference.top;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Background picture

std::optional<Bitmap> LoadPictureAsBitmap(const PictureDecoder* decoder,
                                          const std::filesystem::path& file) {
    if (!decoder) return std::nullopt;
    try {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
        const auto size = std::filesystem::file_size(file, ec);
        // Checked before the buffer is allocated, so an oversized file costs no memory.
        if (ec || size > kMaxPictureFileBytes) return std::nullopt;
        std::ifstream in(file, std::ios::binary);
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
        if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
            return std::nullopt;
        }
        std::optional<Bitmap> decoded = decoder->Decode(bytes, kMaxBitmapBytes);
        // The decoder's result is held as a 32-bit bitmap; anything else is not taken.
        if (!decoded) return std::nullopt;
        const BitmapDescription& d = decoded->description;
        // The bits must fill exactly bytesPerLine * height: WriteBitmap writes them without a
        // length, and ReadBitmap works the length out from the description.
        if (d.bitsPerPixel != 32 || !IsSupportedBitmapDescription(d) ||
            decoded->bits.size() != static_cast<std::size_t>(d.bytesPerLine) * d.height) {
            return std::nullopt;
        }
        return decoded;
    } catch (const std::exception&) {
        // A failed allocation or an exception from the decoder ends like any other failure, with
        // no picture.
        return std::nullopt;
    }
}

CPlanPicture::CPlanPicture() {
    tracker.style = CPlanTracker::kDecorationStyle;
    tracker.minWidth = kMinSize;
    tracker.minHeight = kMinSize;
}

bool CPlanPicture::SetFromFile(const ProgramServices& services, const std::filesystem::path& file) {
    std::optional<Bitmap> decoded = LoadPictureAsBitmap(services.pictureDecoder, file);
    if (!decoded) return false;
    SetBitmap(std::move(*decoded), file.string());
    return true;
}

void CPlanPicture::SetBitmap(Bitmap newBitmap, const std::string& newPath) {
    bitmap = std::move(newBitmap);
    path = newPath;
    // Clears the half-zoom flag before the new rectangle is set; otherwise the full-size rectangle
    // would count as a halved one and be doubled at the next zoom change.
    tracker.ToFullSize();
    tracker.rect = {0, 0, bitmap->description.width, bitmap->description.height};
    PlaceAtOrigin();
}

// Needs a bitmap to be held. Switching snap off makes AdjustRect return at once, so the picture is
// dragged freely.
void CPlanPicture::PlaceAtOrigin() {
    tracker.reference = {0, 0, bitmap->description.width, bitmap->description.height};
    tracker.snap = 0;
}

void CPlanPicture::CopyFrom(const CPlanPicture& other) {
    if (&other == this) return;
    path = other.path;
    bitmap = other.bitmap;
    tracker = other.tracker;
    selected = other.selected;
}

void CPlanPicture::Serialize(CArchive& ar) {
    // This changes the tracker when storing too: a picture held at 50 % is at full size
    // afterwards. When loading, it resets the zoom flag before the full-size rectangle is read.
    tracker.ToFullSize();
    if (ar.IsStoring()) {
        ar.WriteDword(kRecordVersion);
        ar.WriteString(path);
        ar.WriteLong(selected);
        ExchangeRect(ar, tracker.rect);
        ar.ReservedDwords(4);
        WriteBitmap(ar);
        return;
    }
    // The version is read just to move past it; no field depends on it.
    ar.ReadDword();
    path = ar.ReadString();
    selected = ar.ReadLong();
    ExchangeRect(ar, tracker.rect);
    ar.ReservedDwords(4);
    bitmap = ReadBitmap(ar);
    // Without a usable bitmap, the path, selection and rectangle just read stay, and the tracker's
    // reference and snap are left as they were.
    if (!bitmap) return;
    if (tracker.rect.IsEmpty()) {
        tracker.rect = {0, 0, bitmap->description.width, bitmap->description.height};
    }
    PlaceAtOrigin();
}

// Without a bitmap a default description is written and no bits follow it.
void CPlanPicture::WriteBitmap(CArchive& ar) const {
    const BitmapDescription d = bitmap ? bitmap->description : BitmapDescription{};
    ar.WriteDword(d.type);
    ar.WriteLong(d.width);
    ar.WriteLong(d.height);
    ar.WriteLong(d.bytesPerLine);
    ar.WriteWord(d.planes);
    ar.WriteWord(d.bitsPerPixel);
    if (bitmap) ar.WriteBytes(bitmap->bits.data(), bitmap->bits.size());
}

std::optional<Bitmap> CPlanPicture::ReadBitmap(CArchive& ar) {
    BitmapDescription d;
    d.type = ar.ReadDword();
    d.width = ar.ReadLong();
    d.height = ar.ReadLong();
    d.bytesPerLine = ar.ReadLong();
    d.planes = ar.ReadWord();
    d.bitsPerPixel = ar.ReadWord();
    // Must come before the casts below, which would turn a negative value into a huge one. Two
    // non-negative 32-bit values multiply without overflow in 64 bits.
    if (d.height < 0 || d.bytesPerLine < 0) throw ArchiveError("picture with a negative size");
    const std::uint64_t bitCount =
        static_cast<std::uint64_t>(d.bytesPerLine) * static_cast<std::uint64_t>(d.height);
    // Compared with what the archive still holds before anything is allocated, so a damaged size
    // cannot ask for more memory than the file could fill.
    if (bitCount > ar.Remaining()) throw ArchiveError("picture bits missing");
    if (!IsSupportedBitmapDescription(d)) {
        // A picture that cannot be shown: the file goes on after its bits, without a picture.
        SkipBytes(ar, static_cast<std::size_t>(bitCount));
        return std::nullopt;
    }
    Bitmap read;
    read.description = d;
    read.bits.resize(static_cast<std::size_t>(bitCount));
    ar.ReadBytes(read.bits.data(), read.bits.size());
    return read;
}

// ---------------------------------------------------------------------------------------------
// CGroupFrame

CGroupFrame::CGroupFrame()
    : captionFont{"Arial", 9, 700, true}, zoomedCaptionFont{"Arial Narrow", 7, 100, true} {
    tracker.style = CPlanTracker::kDecorationStyle;
    tracker.minWidth = kMinSize;
    tracker.minHeight = kMinSize;
}

CGroupFrame::CGroupFrame(const std::string& frameCaption, const PlanRect& rect,
                         std::uint32_t frameColour, bool isSelected, bool isFixedZoom)
    : CGroupFrame() {
    caption = frameCaption;
    colour = frameColour;
    tracker.rect = rect;
    // The starting rectangle is also the snap reference, so a dragged edge or frame catches again
    // within 10 pixels of where it began.
    tracker.reference = rect;
    selected = isSelected ? 1 : 0;
    fixedZoom = isFixedZoom ? 1 : 0;
}

// CopyFrom leaves out the fonts, so the default constructor has to set them first.
CGroupFrame::CGroupFrame(const CGroupFrame& other) : CGroupFrame() {
    CopyFrom(other);
}

CGroupFrame& CGroupFrame::operator=(const CGroupFrame& other) {
    CopyFrom(other);
    return *this;
}

void CGroupFrame::CopyFrom(const CGroupFrame& other) {
    if (&other == this) return;
    colour = other.colour;
    caption = other.caption;
    tracker = other.tracker;
    selected = other.selected;
    fixedZoom = other.fixedZoom;
}

void CGroupFrame::Serialize(CArchive& ar) {
    tracker.ToFullSize();
    // Written as it stands when storing; replaced by the file's value when loading, which then
    // decides about the colour below.
    std::uint32_t version = kRecordVersion;
    ar.Exchange(version);
    ar.Exchange(caption);
    ar.Exchange(selected);
    ExchangeRect(ar, tracker.rect);
    ar.Exchange(fixedZoom);
    ar.ReservedDwords(3);
    ar.ReservedStrings(1);
    // Storing always takes this branch, as the current version is 2. A version 1 record ends
    // before the colour, and reading on would take bytes of whatever follows it.
    if (version >= 2) {
        ar.Exchange(colour);
        ar.ReservedDwords(2);
    } else {
        colour = kDefaultColour;
    }
    if (ar.IsLoading()) tracker.reference = tracker.rect;
}

void CGroupFrame::FollowPlanZoom(bool planAtHalf) {
    // A frame with a fixed zoom keeps its rectangle as it is, whatever the plan's zoom.
    if (fixedZoom == 0) tracker.SetZoom(planAtHalf);
}

// Moves just the right edge and never narrows the frame. A caption of 96 in a frame 100 wide needs
// 101, so right becomes left + 101.
void CGroupFrame::WidenForCaption(std::int32_t captionWidth) {
    PlanRect& r = tracker.rect;
    if (captionWidth + kCaptionMargin > r.Width()) r.right = r.left + captionWidth + kCaptionMargin;
}

PlanPoint CGroupFrame::CaptionOrigin() const {
    return {tracker.rect.left + kCaptionOffsetX, tracker.rect.top + kCaptionOffsetY};
}

bool CGroupFrame::HitTest(PlanPoint point, bool planAtHalf) const {
    // Tests a copy, so a hit test leaves the tracker's zoom alone. A fixed frame is tested at the
    // size it is held.
    PlanRect r = fixedZoom != 0 ? tracker.rect : tracker.RectAtZoom(planAtHalf);
    // With the default handle size of 6 the area grows by 5 pixels on each side.
    if (selected != 0) r.Inflate(tracker.handleSize - 1, tracker.handleSize - 1);
    return r.Contains(point);
}

// ---------------------------------------------------------------------------------------------
// CNotiz

CNotiz::CNotiz() : CNotiz(nullptr) {}

// The default text serves new notes; loading a record replaces it.
CNotiz::CNotiz(NoteWindowParent* owner) : ownerWindow(owner), text(LoadString(kTextNoteDefault)) {}

void CNotiz::CopyFrom(const CNotiz& other) {
    if (&other == this) return;
    ownerWindow = other.ownerWindow;
    text = other.text;
    secondText = other.secondText;
    rect = other.rect;
}

void CNotiz::Serialize(CArchive& ar) {
    std::uint32_t version = kRecordVersion;
    ar.Exchange(version);
    ar.Exchange(text);
    // Asked for directly after its own string, before the next Exchange reads another one.
    if (ar.IsLoading()) textAsFiled = ar.LastStringUnkept();
    ar.Exchange(secondText);
    if (ar.IsLoading()) secondTextAsFiled = ar.LastStringUnkept();
    ar.ReservedDwords(1);
    ExchangeRect(ar, rect);
    ar.ReservedDwords(4);
    ar.ReservedStrings(1);
}

void CNotiz::ShowWindow(PlanPoint offset) {
    // The window is created once and reused after HideWindow. With no owner, or when none is
    // created, the call does nothing.
    if (!window && ownerWindow) window = ownerWindow->CreateNoteWindow(*this);
    if (!window) return;
    // The offset goes into a copy, so repeated calls do not make the stored rectangle drift.
    PlanRect shown = rect;
    shown.Offset(offset.x, offset.y);
    window->ShowAt(shown);
}

void CNotiz::HideWindow() {
    if (window) window->Hide();
}
