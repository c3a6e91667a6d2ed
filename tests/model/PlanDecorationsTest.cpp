/*
 * Checks what is laid over a plan: framed groups, notes and a background picture, together with
 * the rectangle arithmetic that moves them between full and half zoom. The record tests spell out
 * the expected bytes field by field, compare them as hex with what an object writes, and read them
 * into a second object, so a change in field order or width shows at once. Note windows and
 * picture decoding are replaced by recording fakes. The fixture for picture files registers its
 * decoder in the services object the tests share, so a test that needs decoding has to run on that
 * fixture.
 */
#include "model/PlanDecorations.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include "platform/Archive.h"
#include "platform/ProgramServices.h"
#include "support/ArchiveTestUtil.h"
#include "support/TestServices.h"

namespace {

// Appends two bytes per value. The last two fields of a bitmap description, planes and bits per
// pixel, are 16 bits wide, so Dwords cannot build them.
Bytes Words(std::initializer_list<std::uint16_t> values) {
    Bytes out;
    for (auto v : values) {
        const Bytes w = LE16(v);
        out.insert(out.end(), w.begin(), w.end());
    }
    return out;
}

// --- geometry ---------------------------------------------------------------------------------

TEST(PlanZoom, HalfAndFullAboutThePlanOrigin) {
    // Half zoom moves a coordinate half of its distance towards 8: 108 becomes 108 - 100 / 2 = 58,
    // and -4 becomes -4 + 12 / 2 = 2. Coordinates below 8 therefore grow. Rectangles are written
    // left, top, right, bottom.
    struct Case {
        PlanRect full, half;
    };
    const Case cases[] = {
        {{8, 8, 108, 58}, {8, 8, 58, 33}},
        {{0, 0, 10, 9}, {4, 4, 9, 9}},   // (8 - 0) / 2 = 4; 9 - (9 - 8) / 2 = 9
        {{-4, 3, 3, -1}, {2, 5, 5, 3}},  // division truncates toward zero
    };
    for (const auto& c : cases) {
        PlanRect r = c.full;
        ZoomRectToHalf(r);
        EXPECT_EQ(r, c.half);
    }
    // The way back doubles the distance from 8, so 58 becomes 8 + 2 * 50 = 108.
    PlanRect back{8, 8, 58, 33};
    ZoomRectToFull(back);
    EXPECT_EQ(back, (PlanRect{8, 8, 108, 58}));
    // Halving drops the remainder of an odd distance, so the two directions are not exact
    // inverses: 9 halves to 9 but comes back as 10. A round trip over the table above would fail
    // for that reason.
    PlanRect any{4, 5, 9, 9};
    ZoomRectToFull(any);
    EXPECT_EQ(any, (PlanRect{0, 2, 10, 10}));
}

// The tracker remembers which zoom its rectangles are in and converts them when that state
// changes. The reference has to move together with the rectangle, because snapping compares the
// size of one with the other.
TEST(PlanTracker, ZoomMovesBothRectanglesOnceEachWay) {
    CPlanTracker t;
    t.rect = {8, 8, 108, 58};
    t.reference = {28, 48, 128, 98};
    t.SetZoom(true);
    EXPECT_EQ(t.rect, (PlanRect{8, 8, 58, 33}));
    EXPECT_EQ(t.reference, (PlanRect{18, 28, 68, 53}));
    // RectAtZoom answers for the zoom it is asked about and leaves the tracker alone; the
    // half-size rectangle is still in place after it.
    EXPECT_EQ(t.RectAtZoom(false), (PlanRect{8, 8, 108, 58}));
    // Halving twice would give a right edge of 33 and a bottom of 21, so the repeated call has to
    // do nothing.
    t.SetZoom(true);  // already there
    EXPECT_EQ(t.rect, (PlanRect{8, 8, 58, 33}));
    t.ToFullSize();
    EXPECT_EQ(t.rect, (PlanRect{8, 8, 108, 58}));
    EXPECT_EQ(t.reference, (PlanRect{28, 48, 128, 98}));
    EXPECT_EQ(t.RectAtZoom(false), t.rect);
}

// While an edge is dragged, it is the size that is compared with the reference, not the position
// of the edge. A width of 190 differs from 200 by 10 and still snaps, while 211 differs by 11 and
// stays. The dragged edge moves and the opposite one holds: from 95 to 290 the right edge goes to
// 95 + 200 = 295, not to 300. Width and height are judged separately, so a corner drag can snap in
// one direction alone. A move with Middle keeps the size and compares the position instead.
TEST(PlanTracker, SnapsToTheReferenceWithinTenPixels) {
    using H = CPlanTracker::Handle;
    struct Case {
        H handle;
        PlanRect moving, expected;
    };
    // Reference: 200 wide, 100 high, at (100, 100).
    const Case cases[] = {
        {H::Right, {100, 100, 305, 200}, {100, 100, 300, 200}},
        {H::Right, {100, 100, 290, 200}, {100, 100, 300, 200}},
        {H::Right, {100, 100, 311, 200}, {100, 100, 311, 200}},
        {H::Left, {92, 100, 300, 200}, {100, 100, 300, 200}},
        {H::Bottom, {100, 100, 300, 195}, {100, 100, 300, 200}},
        {H::Top, {100, 106, 300, 200}, {100, 100, 300, 200}},
        {H::BottomRight, {100, 100, 308, 207}, {100, 100, 300, 200}},
        {H::TopLeft, {95, 60, 300, 200}, {100, 60, 300, 200}},  // left snaps, height is 140
        // A resize that keeps the left edge leaves it where it is.
        {H::Right, {95, 100, 290, 200}, {95, 100, 295, 200}},
        // A pure move is shifted onto the reference corner.
        {H::Middle, {95, 104, 295, 204}, {100, 100, 300, 200}},
        {H::Middle, {150, 150, 350, 250}, {150, 150, 350, 250}},
    };
    // A new tracker has snapping switched on, so setting the reference is enough. AdjustRect
    // changes the rectangle it is given, which is why the loop works on a copy of each case.
    CPlanTracker t;
    t.reference = {100, 100, 300, 200};
    for (const auto& c : cases) {
        PlanRect r = c.moving;
        t.AdjustRect(c.handle, r);
        EXPECT_EQ(r, c.expected) << "handle " << c.handle;
    }
}

// A width of 205 lies within the tolerance of 200 and would become 200 if the flag were set, as
// the test above shows. The right edge staying at 305 is therefore due to the flag.
TEST(PlanTracker, NoSnapWithoutFlagOrReference) {
    CPlanTracker t;
    t.reference = {100, 100, 300, 200};
    t.snap = 0;
    PlanRect r{100, 100, 305, 200};
    t.AdjustRect(CPlanTracker::Right, r);
    EXPECT_EQ(r.right, 305);
    // The flag goes back on so that the second half runs with the empty reference as its
    // condition, not with the switched-off flag.
    t.snap = 1;
    t.reference = {};
    t.AdjustRect(CPlanTracker::Right, r);
    EXPECT_EQ(r.right, 305);
}

// --- group frames ----------------------------------------------------------------------------

TEST(GroupFrame, ConstructionDefaults) {
    CGroupFrame read;
    EXPECT_EQ(read.colour, MakeRgb(173, 216, 230));
    // Red sits in the lowest byte: 173 is 0xAD, 216 is 0xD8 and 230 is 0xE6, which reads 0xE6D8AD
    // as a number. The record stores the colour in this form.
    EXPECT_EQ(read.colour, 0xE6D8ADu);
    EXPECT_EQ(read.caption, "");
    EXPECT_TRUE(read.tracker.rect.IsEmpty());
    EXPECT_EQ(read.tracker.style, 20);
    EXPECT_EQ(read.tracker.minWidth, 50);
    EXPECT_EQ(read.tracker.minHeight, 50);
    EXPECT_EQ(read.selected, 1);
    EXPECT_EQ(read.fixedZoom, 0);
    EXPECT_EQ(read.captionFont.face, "Arial");
    EXPECT_EQ(read.captionFont.points, 9);
    EXPECT_EQ(read.captionFont.weight, 700);
    EXPECT_TRUE(read.captionFont.underline);
    EXPECT_EQ(read.zoomedCaptionFont.face, "Arial Narrow");
    EXPECT_EQ(read.zoomedCaptionFont.points, 7);
    EXPECT_EQ(read.zoomedCaptionFont.weight, 100);
    // The addresses are compared because the function hands out the member itself, so a change to
    // the font member shows through the returned reference.
    EXPECT_EQ(&read.CaptionFontFor(true), &read.zoomedCaptionFont);

    // The last two arguments are the selected flag and the fixed zoom flag. The rectangle given
    // here also becomes the reference, so a later resize snaps back to the size the frame was made
    // with.
    CGroupFrame made("Flur", {10, 20, 210, 120}, MakeRgb(1, 2, 3), false, true);
    EXPECT_EQ(made.tracker.rect, (PlanRect{10, 20, 210, 120}));
    EXPECT_EQ(made.tracker.reference, made.tracker.rect);
    EXPECT_EQ(made.tracker.snap, 1);
    EXPECT_EQ(made.selected, 0);
    EXPECT_EQ(made.fixedZoom, 1);
    EXPECT_EQ(made.colour, 0x030201u);

    // A copy has its own caption and tracker; changing them must not reach the frame it came from.
    CGroupFrame copy(made);
    copy.caption = "Bad";
    copy.tracker.rect.right = 999;
    EXPECT_EQ(made.caption, "Flur");
    EXPECT_EQ(copy.fixedZoom, 1);
    EXPECT_EQ(made.tracker.rect.right, 210);
}

TEST(GroupFrame, RecordVersion2) {
    CGroupFrame frame("Flur", {10, 20, 210, 120}, MakeRgb(1, 2, 3), true, false);
    // The fields are version, caption, selected flag, then the rectangle as left, right, top,
    // bottom, which is not the order PlanRect uses. The fixed zoom flag, three zero fields and an
    // empty string follow. Version 2 adds the colour and two more zero fields at the end.
    const Bytes expected =
        Cat({Dwords({2}), ArString("Flur"), Dwords({1, 10, 210, 20, 120, 0, 0, 0, 0}), ArString(""),
             Dwords({0x030201, 0, 0})});
    EXPECT_EQ(Hex(RecordBytes(frame)), Hex(expected));

    CGroupFrame read;
    ReadRecord(read, expected);
    EXPECT_EQ(read.caption, "Flur");
    EXPECT_EQ(read.colour, 0x030201u);
    EXPECT_EQ(read.tracker.rect, (PlanRect{10, 20, 210, 120}));
    // The record holds a single rectangle, so reading has to set the reference from it as well.
    EXPECT_EQ(read.tracker.reference, read.tracker.rect);
    EXPECT_EQ(Hex(RecordBytes(read)), Hex(expected));
}

TEST(GroupFrame, Version1RecordEndsBeforeTheColour) {
    const Bytes v1 =
        Cat({Dwords({1}), ArString("Alt"), Dwords({0, 1, 2, 3, 4, 1, 0, 0, 0}), ArString("")});
    // The frame starts with another colour and with both flags the opposite of the record's, so
    // values left over from before the read would be noticed. A record without a colour has to put
    // the default in place of 9, 9, 9 and not keep it.
    CGroupFrame read("x", {}, MakeRgb(9, 9, 9), true, false);
    ReadRecord(read, v1);
    EXPECT_EQ(read.colour, MakeRgb(173, 216, 230));
    EXPECT_EQ(read.fixedZoom, 1);
    EXPECT_EQ(read.selected, 0);
    EXPECT_EQ(read.tracker.rect, (PlanRect{1, 3, 2, 4}));
}

TEST(GroupFrame, StoredRectangleIsFullSizeWhileThePlanIsAtHalf) {
    CGroupFrame frame("F", {8, 8, 108, 58}, CGroupFrame::kDefaultColour, false, false);
    // The rectangle in memory is now the half-size one. Writing has to convert it back, since the
    // record does not say which zoom it was saved in and a new frame takes the numbers as full
    // size.
    frame.FollowPlanZoom(true);
    EXPECT_EQ(frame.tracker.rect, (PlanRect{8, 8, 58, 33}));
    const Bytes bytes = RecordBytes(frame);
    CGroupFrame read;
    ReadRecord(read, bytes);
    EXPECT_EQ(read.tracker.rect, (PlanRect{8, 8, 108, 58}));
}

// With the fixed zoom flag set, FollowPlanZoom must leave the tracker in full size, so the same
// call that halves the frame in the previous test changes nothing here.
TEST(GroupFrame, FixedZoomFramesDoNotFollowThePlan) {
    CGroupFrame frame("F", {8, 8, 108, 58}, CGroupFrame::kDefaultColour, false, true);
    frame.FollowPlanZoom(true);
    EXPECT_EQ(frame.tracker.rect, (PlanRect{8, 8, 108, 58}));
}

TEST(GroupFrame, CaptionWiderThanTheFrameWidensIt) {
    struct Case {
        std::int32_t captionWidth, right;
    };
    // The frame must reach 5 pixels past its caption, measured from its left edge: 10 + 96 + 5 =
    // 111 widens it by one, 10 + 95 + 5 = 110 just fits. A shorter caption does not shrink the
    // frame.
    const Case cases[] = {{120, 135}, {96, 111}, {95, 110}, {40, 110}};
    for (const auto& c : cases) {
        CGroupFrame frame("F", {10, 10, 110, 80}, CGroupFrame::kDefaultColour, false, false);
        frame.WidenForCaption(c.captionWidth);
        EXPECT_EQ(frame.tracker.rect.right, c.right) << c.captionWidth;
    }
    CGroupFrame frame("F", {10, 10, 110, 80}, CGroupFrame::kDefaultColour, false, false);
    // The caption begins 3 pixels right of the left edge and 2 below the top.
    EXPECT_EQ(frame.CaptionOrigin().x, 13);
    EXPECT_EQ(frame.CaptionOrigin().y, 12);
}

TEST(GroupFrame, HitTestAtThePlanZoomWithHandlesWhileSelected) {
    // Left and top edges belong to the frame, right and bottom do not: 207 hits and 208 misses.
    // While selected, the area grows by 5 pixels on every side for a handle size of 6, so it runs
    // from 103 up to but not including 213. The half flag converts the frame for the test alone;
    // its tracker stays in full size.
    CGroupFrame frame("F", {108, 108, 208, 158}, CGroupFrame::kDefaultColour, false, false);
    frame.tracker.handleSize = 6;
    struct Case {
        PlanPoint p;
        bool selected, half, hit;
    };
    const Case cases[] = {
        {{108, 108}, false, false, true},
        {{207, 157}, false, false, true},
        {{208, 130}, false, false, false},
        {{107, 130}, false, false, false},
        {{103, 130}, true, false, true},
        {{102, 130}, true, false, false},
        {{212, 162}, true, false, true},
        {{213, 130}, true, false, false},
        // At 50 % the frame lies at (58, 58) to (108, 83).
        {{60, 60}, false, true, true},
        {{150, 130}, false, true, false},
    };
    for (const auto& c : cases) {
        frame.selected = c.selected ? 1 : 0;
        EXPECT_EQ(frame.HitTest(c.p, c.half), c.hit) << c.p.x << "," << c.p.y;
    }
}

// --- notes -----------------------------------------------------------------------------------

class RecordingWindow : public NoteWindow {
public:
    // The log belongs to whoever creates the window and is held by reference, so it has to outlive
    // the window; even the destructor writes to it.
    explicit RecordingWindow(std::vector<std::string>& log) : log_(log) {}
    ~RecordingWindow() override { log_.push_back("destroy"); }
    void ShowAt(const PlanRect& r) override {
        log_.push_back("show " + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
                       std::to_string(r.right) + "," + std::to_string(r.bottom));
    }
    void Hide() override { log_.push_back("hide"); }

private:
    std::vector<std::string>& log_;
};

// Hands out windows that write into its own log, so that creating, showing, hiding and destroying
// appear in one list in the order they happened. Declare it before the notes that use it, because
// locals are destroyed in reverse order.
class RecordingParent : public NoteWindowParent {
public:
    std::unique_ptr<NoteWindow> CreateNoteWindow(CNotiz&) override {
        log.push_back("create");
        return std::make_unique<RecordingWindow>(log);
    }
    std::vector<std::string> log;
};

TEST(Note, DefaultsAndRecord) {
    CNotiz note;
    EXPECT_EQ(note.text, "Notiz");
    EXPECT_EQ(note.secondText, "");
    EXPECT_TRUE(note.rect.IsEmpty());
    EXPECT_FALSE(note.HasWindow());

    note.text = "Zähler prüfen";
    note.secondText = "Titel";
    note.rect = {5, 6, 105, 66};
    // The rectangle is stored as left, right, top, bottom here too, so 5, 6, 105, 66 becomes 5,
    // 105, 6, 66.
    const Bytes expected = Cat({Dwords({1}), ArString("Zähler prüfen"), ArString("Titel"),
                                Dwords({0, 5, 105, 6, 66, 0, 0, 0, 0}), ArString("")});
    EXPECT_EQ(Hex(RecordBytes(note)), Hex(expected));
    CNotiz read;
    ReadRecord(read, expected);
    EXPECT_EQ(read.text, "Zähler prüfen");
    EXPECT_EQ(read.secondText, "Titel");
    EXPECT_EQ(read.rect, note.rect);
}

TEST(Note, WindowIsCreatedOnceShownShiftedAndNotCopied) {
    RecordingParent parent;
    CNotiz note(&parent);
    note.rect = {10, 20, 110, 70};
    note.HideWindow();  // no window yet: nothing
    // The offset is added for display only: 10 - 5 = 5 and 20 + 3 = 23. The next call with a zero
    // offset shows the original numbers again, so offsets must not pile up in the note's
    // rectangle. It also reuses the window, as the single "create" in the log proves.
    note.ShowWindow({-5, 3});
    note.ShowWindow({0, 0});
    note.HideWindow();
    EXPECT_EQ(parent.log, (std::vector<std::string>{"create", "show 5,23,105,73",
                                                    "show 10,20,110,70", "hide"}));

    // The copy takes over the parent but not the window, so it can ask for one of its own and two
    // notes do not end up sharing one.
    CNotiz copy;
    copy.CopyFrom(note);
    EXPECT_EQ(copy.ownerWindow, &parent);
    EXPECT_EQ(copy.rect, note.rect);
    EXPECT_FALSE(copy.HasWindow());

    note.DestroyWindow();
    EXPECT_EQ(parent.log.back(), "destroy");

    // Without a parent there is nobody to create a window, and ShowWindow has to return quietly.
    CNotiz orphan;
    orphan.ShowWindow({0, 0});
    EXPECT_FALSE(orphan.HasWindow());
}

// --- background picture ----------------------------------------------------------------------

class FakeDecoder : public PictureDecoder {
public:
    // Returns the prepared result whatever it is given and records the input and the size cap.
    // Decode is const in the interface, so the recording members have to be mutable.
    std::optional<Bitmap> Decode(const std::vector<std::uint8_t>& fileBytes,
                                 std::size_t maxBytes) const override {
        ++calls;
        lastInput = fileBytes;
        lastCap = maxBytes;
        return result;
    }
    // Leaving this empty stands for a file that is not a picture.
    std::optional<Bitmap> result;
    mutable int calls = 0;
    mutable std::vector<std::uint8_t> lastInput;
    mutable std::size_t lastCap = 0;
};

// Builds a bitmap whose description and bits agree: four bytes per pixel without padding, filled
// with a running count. 3 x 2 pixels give lines of 12 bytes and 24 bytes in total.
Bitmap Bitmap32(std::int32_t width, std::int32_t height) {
    Bitmap b;
    b.description = Bitmap32Description(width, height);
    for (std::size_t i = 0; i < static_cast<std::size_t>(width * height * 4); ++i) {
        b.bits.push_back(static_cast<std::uint8_t>(i));
    }
    return b;
}

class PictureFile : public ::testing::Test {
protected:
    PictureFile() {
        TestServices().pictureDecoder = &decoder;
        // The process id and the test name in the file name keep tests that run at the same time
        // from overwriting each other's file.
        file = std::filesystem::temp_directory_path() /
               ("plan-picture-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".bmp");
        // The stream is a temporary and closes at the end of this statement, so the file is
        // complete before a test reads it. The content need not be a real picture, as the fake
        // does not look at it.
        std::ofstream(file, std::ios::binary) << "BMfake";
        decoder.result = Bitmap32(3, 2);
    }
    // Removing a file that is already gone is no error, which matters for the test that deletes it
    // itself.
    ~PictureFile() override { std::filesystem::remove(file); }

    FakeDecoder decoder;
    std::filesystem::path file;
};

// The record of a picture, up to its bitmap description.
Bytes PictureHead(const std::string& path, std::int32_t selected, PlanRect place) {
    return Cat({Dwords({1}), ArString(path),
                Dwords({selected, place.left, place.right, place.top, place.bottom, 0, 0, 0, 0})});
}

TEST(PlanPicture, WithoutAPictureTheRecordCarriesSixZeroFields) {
    CPlanPicture picture;
    EXPECT_EQ(picture.selected, 1);
    EXPECT_EQ(picture.tracker.style, 20);
    EXPECT_EQ(picture.tracker.minWidth, 100);
    // The six fields are type, width, height and bytes per line as 32 bits, then planes and depth
    // as 16 bits, 20 bytes together. With no lines, no bits follow.
    const Bytes expected = Cat({PictureHead("", 1, {}), Dwords({0, 0, 0, 0}), Words({0, 0})});
    EXPECT_EQ(Hex(RecordBytes(picture)), Hex(expected));

    CPlanPicture read;
    // The object starts with a bitmap so that the read has to drop it, not merely leave it unset.
    read.bitmap = Bitmap32(1, 1);
    ReadRecord(read, expected);
    EXPECT_FALSE(read.HasBitmap());
}

TEST(PlanPicture, ReadBitmapKeepsItsDescriptionAndBitsExactly) {
    // 3 x 2 pixels of 24 bits, lines padded to 10 bytes, with a type value kept as read.
    Bytes bits;
    // Three pixels of 24 bits need 9 bytes, and a line of 10 is kept as stored; two lines make 20
    // bytes.
    for (int i = 0; i < 20; ++i) bits.push_back(static_cast<std::uint8_t>(0xA0 + i));
    const Bytes record = Cat(
        {PictureHead("/home/plan/haus.jpg", 0, {}), Dwords({7, 3, 2, 10}), Words({1, 24}), bits});
    CPlanPicture read;
    ReadRecord(read, record);
    ASSERT_TRUE(read.HasBitmap());
    EXPECT_EQ(read.bitmap->description.type, 7u);
    EXPECT_EQ(read.bitmap->description.bitsPerPixel, 24);
    EXPECT_EQ(read.bitmap->bits, bits);
    EXPECT_EQ(read.path, "/home/plan/haus.jpg");
    EXPECT_EQ(read.selected, 0);
    // An empty place becomes the picture's size at the origin, as does the reference.
    EXPECT_EQ(read.tracker.rect, (PlanRect{0, 0, 3, 2}));
    EXPECT_EQ(read.tracker.reference, (PlanRect{0, 0, 3, 2}));
    EXPECT_EQ(read.tracker.snap, 0);

    // Written back with its place, and read again: the same bytes.
    const Bytes placed = RecordBytes(read);
    // The comparison starts from the second image, not from the record above: the first read
    // filled in the empty place, so those four fields differ from the original.
    CPlanPicture again;
    ReadRecord(again, placed);
    EXPECT_EQ(Hex(RecordBytes(again)), Hex(placed));
    EXPECT_EQ(Hex(Bytes(placed.end() - 20, placed.end())), Hex(bits));
}

TEST(PlanPicture, APlacedPictureKeepsItsPlace) {
    // A place that is not empty wins over the size of the bitmap. The reference still takes the
    // bitmap's own size, 1 x 1.
    const Bytes record = Cat({PictureHead("p.bmp", 1, {8, 8, 108, 58}), Dwords({0, 1, 1, 4}),
                              Words({1, 32}), Bytes{1, 2, 3, 4}});
    CPlanPicture read;
    ReadRecord(read, record);
    EXPECT_EQ(read.tracker.rect, (PlanRect{8, 8, 108, 58}));
    EXPECT_EQ(read.tracker.reference, (PlanRect{0, 0, 1, 1}));
}

TEST(PlanPicture, UnusableDescriptionsAreSkippedWithTheirBits) {
    struct Case {
        const char* what;
        std::int32_t width, height, bytesPerLine;
        std::uint16_t planes, bits;
    };
    const Case cases[] = {
        {"two planes", 2, 2, 8, 2, 32},      {"odd depth", 2, 2, 4, 1, 7},
        {"line too short", 4, 2, 15, 1, 32}, {"line padded past 4 bytes", 3, 2, 16, 1, 24},
        {"no width", 0, 2, 4, 1, 32},        {"too wide", 20000, 1, 80000, 1, 32},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The number of bytes to skip depends on line length and height alone, so a description
        // that is refused for its planes, depth or width can still be stepped over.
        const std::size_t n = static_cast<std::size_t>(c.bytesPerLine) * c.height;
        const Bytes record =
            Cat({PictureHead("x.bmp", 1, {}), Dwords({0, c.width, c.height, c.bytesPerLine}),
                 Words({c.planes, c.bits}), Bytes(n, 0x55), Dwords({0xC0FFEE})});
        CArchive ar(record);
        CPlanPicture read;
        read.Serialize(ar);
        EXPECT_FALSE(read.HasBitmap());
        EXPECT_EQ(ar.ReadDword(), 0xC0FFEEu);  // what follows the picture is still in step
    }
}

// Here the size itself is wrong, so there is nothing sensible to skip and the read has to throw.
// Two lines of 8 bytes need 16, and 15 are one short. The huge case multiplies to about 4.6 *
// 10^18 bytes, which a 32-bit product would not hold.
TEST(PlanPicture, MissingOrImpossibleBitsFailTheRead) {
    struct Case {
        const char* what;
        std::int32_t height, bytesPerLine;
        std::size_t present;
    };
    const Case cases[] = {
        {"bits cut short", 2, 8, 15},
        {"huge size", 0x7FFFFFFF, 0x7FFFFFFF, 16},
        {"negative height", -2, 8, 16},
        {"negative line", 2, -8, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes record =
            Cat({PictureHead("x.bmp", 1, {}), Dwords({0, 2, c.height, c.bytesPerLine}),
                 Words({1, 32}), Bytes(c.present, 0)});
        CArchive ar(record);
        CPlanPicture read;
        EXPECT_THROW(read.Serialize(ar), ArchiveError);
    }
}

TEST(PlanPicture, StoredPlaceIsFullSizeWhileThePlanIsAtHalf) {
    CPlanPicture picture;
    picture.tracker.rect = {8, 8, 108, 58};
    picture.tracker.SetZoom(true);
    const Bytes bytes = RecordBytes(picture);
    // The place begins at byte 9: four bytes of version, one length byte for the empty path and
    // four bytes for the selected flag. It is stored as left, right, top, bottom.
    EXPECT_EQ(Hex(Bytes(bytes.begin() + 9, bytes.begin() + 25)), Hex(Dwords({8, 108, 8, 58})));
}

// All three conditions are taken away in turn. A new picture is already selected, and no bitmap is
// needed for it to count as being edited.
TEST(PlanPicture, EditedOnlyWithPathShownAndSelected) {
    CPlanPicture picture;
    EXPECT_FALSE(picture.IsEditing(true));
    picture.path = "p.bmp";
    EXPECT_TRUE(picture.IsEditing(true));
    EXPECT_FALSE(picture.IsEditing(false));
    picture.selected = 0;
    EXPECT_FALSE(picture.IsEditing(true));
}

TEST_F(PictureFile, SetFromFileTakesTheDecodedPictureAtTheOrigin) {
    CPlanPicture picture;
    // An old place and a half zoom are set first, because loading has to reset both; otherwise the
    // new size would be taken as a half-size rectangle.
    picture.tracker.rect = {50, 50, 70, 70};
    picture.tracker.SetZoom(true);
    ASSERT_TRUE(picture.SetFromFile(TestServices(), file));
    EXPECT_EQ(decoder.lastInput, (std::vector<std::uint8_t>{'B', 'M', 'f', 'a', 'k', 'e'}));
    EXPECT_EQ(decoder.lastCap, kMaxBitmapBytes);
    EXPECT_EQ(picture.path, file.string());
    EXPECT_EQ(picture.tracker.zoomedToHalf, 0);
    EXPECT_EQ(picture.tracker.rect, (PlanRect{0, 0, 3, 2}));
    EXPECT_EQ(picture.tracker.reference, (PlanRect{0, 0, 3, 2}));
    EXPECT_EQ(picture.tracker.snap, 0);
    ASSERT_TRUE(picture.HasBitmap());
    EXPECT_EQ(picture.bitmap->description, Bitmap32Description(3, 2));
    EXPECT_EQ(picture.bitmap->description.bytesPerLine, 12);
    EXPECT_EQ(picture.bitmap->description.planes, 1);
    EXPECT_EQ(picture.bitmap->bits.size(), 24u);
    // A newly decoded picture is stored as 32 bits per pixel.
    const Bytes bytes = RecordBytes(picture);
    // The record ends with 24 bytes of bits, and the 20 bytes before them are the description.
    const Bytes tail(bytes.end() - 24 - 20, bytes.end() - 24);
    EXPECT_EQ(Hex(tail), Hex(Cat({Dwords({0, 3, 2, 12}), Words({1, 32})})));
}

TEST_F(PictureFile, FailuresChangeNothing) {
    CPlanPicture picture;
    picture.SetBitmap(Bitmap32(1, 1), "old.bmp");
    // An ASSERT inside a lambda leaves the lambda and not the test, but it still keeps the
    // dereference after it from running on an empty bitmap.
    auto expectUnchanged = [&] {
        EXPECT_EQ(picture.path, "old.bmp");
        ASSERT_TRUE(picture.HasBitmap());
        EXPECT_EQ(picture.bitmap->description.width, 1);
    };
    EXPECT_FALSE(picture.SetFromFile(TestServices(), file.string() + ".missing"));
    expectUnchanged();
    EXPECT_FALSE(picture.SetFromFile(TestServices(), std::filesystem::temp_directory_path()));
    expectUnchanged();

    decoder.result.reset();  // not a picture
    EXPECT_FALSE(picture.SetFromFile(TestServices(), file));
    expectUnchanged();

    Bitmap wrong = Bitmap32(3, 2);
    wrong.bits.pop_back();  // fewer bits than the description needs
    decoder.result = wrong;
    EXPECT_FALSE(picture.SetFromFile(TestServices(), file));
    expectUnchanged();

    Bitmap notThirtyTwo = Bitmap32(3, 2);
    // Twelve bytes per line suit three pixels of 24 bits as well, and the 24 bytes of bits still
    // match. The depth alone is thus the reason for refusal: a stored record may have 24 bits, a
    // decoded picture must have 32.
    notThirtyTwo.description.bitsPerPixel = 24;
    notThirtyTwo.description.bytesPerLine = 12;
    decoder.result = notThirtyTwo;
    EXPECT_FALSE(picture.SetFromFile(TestServices(), file));
    expectUnchanged();

    // The result is good again, so that the missing decoder is what makes the call fail.
    decoder.result = Bitmap32(3, 2);
    TestServices().pictureDecoder = nullptr;
    EXPECT_FALSE(picture.SetFromFile(TestServices(), file));
    expectUnchanged();
}

TEST_F(PictureFile, CopyKeepsTheBitmapWithoutReadingThePathAgain) {
    CPlanPicture picture;
    ASSERT_TRUE(picture.SetFromFile(TestServices(), file));
    picture.tracker.rect = {20, 30, 40, 50};
    picture.selected = 0;
    // With the file gone, a copy that went back to the path could not get its bitmap.
    std::filesystem::remove(file);
    const int callsBefore = decoder.calls;

    CPlanPicture copy;
    copy.CopyFrom(picture);
    EXPECT_EQ(decoder.calls, callsBefore);
    ASSERT_TRUE(copy.HasBitmap());
    EXPECT_EQ(copy.bitmap->bits, picture.bitmap->bits);
    EXPECT_EQ(copy.path, picture.path);
    EXPECT_EQ(copy.tracker.rect, (PlanRect{20, 30, 40, 50}));
    EXPECT_EQ(copy.selected, 0);

    copy.bitmap->bits[0] ^= 0xFF;
    EXPECT_NE(copy.bitmap->bits[0], picture.bitmap->bits[0]);
}

TEST(BitmapDescription, SupportedDescriptions) {
    struct Case {
        BitmapDescription d;
        bool ok;
    };
    // The fields are type, width, height, bytes per line, planes, bits per pixel. A line may be as
    // short as its pixels need, in whole bytes, and as long as the next multiple of four: 9 pixels
    // of 1 bit need 2 bytes, so 2 and 4 pass and 5 does not. Width ends at 16384. For the total,
    // 4096 lines of 65536 bytes, 2^28, still pass, while 2^30 does not.
    const Case cases[] = {
        {{0, 1, 1, 1, 1, 1}, true},
        {{0, 9, 1, 2, 1, 1}, true},
        {{0, 9, 1, 4, 1, 1}, true},
        {{0, 9, 1, 5, 1, 1}, false},
        {{0, 3, 1, 2, 1, 4}, true},
        {{0, 3, 1, 6, 1, 8}, false},
        {{0, 3, 1, 6, 1, 16}, true},
        {{0, 3, 1, 9, 1, 24}, true},
        {{0, 3, 1, 8, 1, 24}, false},
        {{0, 3, 1, 12, 0, 32}, false},
        {{0, 3, 0, 12, 1, 32}, false},
        {{0, -3, 1, 12, 1, 32}, false},
        {{0, 16384, 16384, 65536, 1, 32}, false},  // beyond the byte limit
        {{0, 16384, 4096, 65536, 1, 32}, true},
        {{0, 16385, 1, 65540, 1, 32}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsSupportedBitmapDescription(c.d), c.ok)
            << c.d.width << "x" << c.d.height << " line " << c.d.bytesPerLine << " bpp "
            << c.d.bitsPerPixel << " planes " << c.d.planes;
    }
}

}  // namespace
