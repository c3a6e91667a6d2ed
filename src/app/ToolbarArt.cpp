/*
 * Draws the toolbar's button images with QPainter at run time instead of loading them from files.
 * ToolbarImage looks up a drawing function for the command, lets Draw run it on a transparent
 * pixmap, and derives the disabled and hot looks from the finished pixels. ToolbarIcon puts the
 * three results into one QIcon. The drawing functions share only the colour constants and the
 * painter; they set the pen and brush they need, so a case in Drawing can run several of them one
 * after the other.
 */
#include "app/ToolbarArt.h"

#include <functional>

#include <QPainter>
#include <QPainterPath>

#include "app/CommandIds.h"

// The images are drawn on a 16 x 16 grid and scaled for the large toolbar. The disabled image is
// the normal one in grey; the hot image is the normal one a little brighter on a soft highlight.

namespace {

const QColor kInk(40, 50, 70);
const QColor kBlue(46, 109, 180);
const QColor kGreen(46, 139, 87);
const QColor kRed(192, 57, 43);
const QColor kOrange(217, 130, 43);
const QColor kYellow(240, 200, 60);
const QColor kPaper(250, 250, 246);

// The width is in grid units and grows with the painter's scale: 1.2 becomes 2.4 pixels in a 32
// pixel image.
QPen Pen(const QColor& colour, qreal width = 1.2) {
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Coordinates run from 0 to 16 with y pointing down. Outlines lie on half units so that a pen of
// width 1 fills whole pixels at size 16: the left edge at x = 3.5 covers 3 to 4. On whole numbers,
// antialiasing would spread the line over two pixel columns.
void Page(QPainter& p) {
    QPainterPath page;
    page.moveTo(3.5, 1.5);
    page.lineTo(9.5, 1.5);
    page.lineTo(12.5, 4.5);
    page.lineTo(12.5, 14.5);
    page.lineTo(3.5, 14.5);
    page.closeSubpath();
    p.setPen(Pen(kInk, 1));
    p.setBrush(kPaper);
    p.drawPath(page);
    p.drawLine(QPointF(9.5, 1.5), QPointF(9.5, 4.5));
    p.drawLine(QPointF(9.5, 4.5), QPointF(12.5, 4.5));
}

// The darker back is drawn first, because the slanted front has to cover its lower part.
void Folder(QPainter& p) {
    p.setPen(Pen(kInk, 1));
    p.setBrush(kYellow.darker(110));
    p.drawRect(QRectF(1.5, 4.5, 12, 9));
    p.setBrush(kYellow);
    p.drawPolygon(QPolygonF({{3.5, 7.5}, {15, 7.5}, {13.5, 13.5}, {1.5, 13.5}}));
}

void Disk(QPainter& p) {
    p.setPen(Pen(kInk, 1));
    p.setBrush(kBlue);
    p.drawRoundedRect(QRectF(2.5, 2.5, 11, 11), 1, 1);
    p.setBrush(kPaper);
    p.drawRect(QRectF(4.5, 2.5, 7, 4));
    p.drawRect(QRectF(5, 9.5, 6, 4));
}

// The shape is defined once, pointing left; the other direction is its mirror image.
void CurvedArrow(QPainter& p, bool left) {
    p.save();
    // Together the two calls map x to 16 - x, so the arrow tip at 1.5 lands on 14.5. The
    // translation has to come first; otherwise the mirrored shape would lie left of the image.
    if (!left) {
        p.translate(16, 0);
        p.scale(-1, 1);
    }
    p.setPen(Pen(kBlue, 1.8));
    // drawPath also fills, and would close the open arc into a solid area if a brush were set.
    p.setBrush(Qt::NoBrush);
    QPainterPath arc(QPointF(4, 7));
    arc.cubicTo(QPointF(8, 3), QPointF(14, 5), QPointF(13, 12));
    p.drawPath(arc);
    p.setBrush(kBlue);
    p.setPen(Pen(kBlue, 1));
    p.drawPolygon(QPolygonF({{1.5, 7}, {6.5, 3.5}, {6.5, 10}}));
    // Takes back the mirroring, so that whatever is drawn next is not reversed.
    p.restore();
}

void Dot(QPainter& p, QPointF at, const QColor& colour, qreal r = 2.2) {
    p.setPen(Pen(kInk, 0.8));
    p.setBrush(colour);
    p.drawEllipse(at, r, r);
}

// The line is drawn before the dots, which hide its two ends. A dashed `style` affects the line
// alone, since Dot sets its own pen.
void TwoDevices(QPainter& p, const QColor& line, Qt::PenStyle style = Qt::SolidLine) {
    QPen pen = Pen(line, 1.6);
    pen.setStyle(style);
    p.setPen(pen);
    p.drawLine(QPointF(3.5, 12), QPointF(12.5, 4));
    Dot(p, {3.5, 12}, kOrange);
    Dot(p, {12.5, 4}, kBlue);
}

void Selection(QPainter& p) {
    QPen dashed = Pen(kInk, 1);
    dashed.setStyle(Qt::DashLine);
    p.setPen(dashed);
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(1.5, 1.5, 10, 9));
    // The pointer comes after the dashed frame, and its white filling covers the frame's lower
    // right corner.
    p.setPen(Pen(kInk, 0.8));
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF({{8, 7}, {8, 15}, {10, 13}, {12, 15.5}, {13.5, 14.5}, {11.5, 12}, {14, 11.5}}));
}

void GroupFrame(QPainter& p) {
    p.setPen(Pen(QColor(90, 150, 190), 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(1.5, 3.5, 13, 11));
    p.fillRect(QRectF(2.5, 4.5, 6, 2), kInk);
}

void Note(QPainter& p) {
    p.setPen(Pen(kInk, 1));
    p.setBrush(QColor(255, 240, 140));
    p.drawPolygon(QPolygonF({{2.5, 2.5}, {13.5, 2.5}, {13.5, 10.5}, {10.5, 13.5}, {2.5, 13.5}}));
    p.setPen(Pen(kInk, 0.8));
    for (qreal y : {5.5, 7.5, 9.5}) p.drawLine(QPointF(4.5, y), QPointF(11.5, y));
}

void Picture(QPainter& p) {
    p.setPen(Pen(kInk, 1));
    p.setBrush(QColor(170, 210, 240));
    p.drawRect(QRectF(1.5, 2.5, 13, 11));
    p.setBrush(kGreen);
    p.setPen(Qt::NoPen);
    p.drawPolygon(QPolygonF({{2, 13}, {6.5, 7}, {10, 11}, {11.5, 9.5}, {14, 13}}));
    p.setBrush(kYellow);
    p.drawEllipse(QPointF(11, 5.5), 1.5, 1.5);
}

// The text is centred in the 10 x 10 square around the lens. Its font size is in grid units like
// everything else: 6 becomes 12 pixels in the large image.
void Magnifier(QPainter& p, const QString& text) {
    p.setPen(Pen(kInk, 1.2));
    p.setBrush(kPaper);
    p.drawEllipse(QPointF(6.5, 6.5), 5, 5);
    p.setPen(Pen(kInk, 2.2));
    p.drawLine(QPointF(10, 10), QPointF(14, 14));
    QFont font("DejaVu Sans");
    font.setPixelSize(6);
    font.setBold(true);
    p.setFont(font);
    p.setPen(kBlue);
    p.drawText(QRectF(1.5, 1.5, 10, 10), Qt::AlignCenter, text);
}

// Draws four bars, the first `bars` of them in `colour` and the rest in light grey.
void SignalBars(QPainter& p, const QColor& colour, int bars) {
    p.setPen(Pen(kInk, 0.6));
    for (int i = 0; i < 4; ++i) {
        // The heights are 3, 6, 9 and 12. All bars stand on y = 14.5, so the last one starts at
        // 14.5 - 12 = 2.5.
        const qreal h = 3 + 3 * i;
        p.setBrush(i < bars ? colour : QColor(220, 220, 220));
        p.drawRect(QRectF(1.5 + 3.5 * i, 14.5 - h, 2.5, h));
    }
}

void Network(QPainter& p) {
    p.setPen(Pen(kGreen, 1.3));
    const QPointF a(3, 4), b(13, 3.5), c(8, 9), d(3, 13), e(13, 13);
    // The lines come first, so that the dots lie on top of their ends.
    for (auto [from, to] : {std::pair{a, c}, {b, c}, {c, d}, {c, e}, {a, b}}) p.drawLine(from, to);
    for (QPointF point : {a, b, d, e}) Dot(p, point, kOrange, 1.8);
    Dot(p, c, kBlue, 2);
}

void Antenna(QPainter& p) {
    p.setPen(Pen(kInk, 1.4));
    p.drawLine(QPointF(8, 6), QPointF(8, 15));
    p.drawLine(QPointF(5, 15), QPointF(11, 15));
    p.setPen(Pen(kBlue, 1.2));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. Each arc
    // runs from 30 to 150 degrees, that is, over the top of the mast at (8, 6).
    for (qreal r : {3.0, 6.0}) p.drawArc(QRectF(8 - r, 6 - r, 2 * r, 2 * r), 30 * 16, 120 * 16);
}

// The connected plug sits 4 units further right than the disconnected one (6.5 against 2.5), and
// its pins move with it. Only the disconnected one is grey and gets the red stroke, in the space
// left free on the right.
void PlugGlyph(QPainter& p, bool connected) {
    p.setPen(Pen(kInk, 1));
    p.setBrush(connected ? kGreen : QColor(160, 160, 160));
    p.drawRect(QRectF(connected ? 6.5 : 2.5, 5.5, 5, 6));
    p.drawLine(QPointF(connected ? 11.5 : 7.5, 7), QPointF(connected ? 14 : 10, 7));
    p.drawLine(QPointF(connected ? 11.5 : 7.5, 10), QPointF(connected ? 14 : 10, 10));
    p.drawLine(QPointF(connected ? 6.5 : 2.5, 8.5), QPointF(connected ? 2 : 0.5, 8.5));
    if (!connected) {
        p.setPen(Pen(kRed, 1.6));
        p.drawLine(QPointF(11, 4), QPointF(15, 13));
    }
}

void ReadIn(QPainter& p) {
    p.setPen(Pen(kInk, 1));
    p.setBrush(QColor(200, 215, 235));
    p.drawRect(QRectF(1.5, 9.5, 13, 5));
    p.setPen(Pen(kGreen, 1.8));
    p.drawLine(QPointF(8, 1.5), QPointF(8, 8));
    p.setBrush(kGreen);
    p.setPen(Pen(kGreen, 0.8));
    // The arrow points down; its tip at y = 9.5 touches the upper edge of the box.
    p.drawPolygon(QPolygonF({{4.5, 5.5}, {11.5, 5.5}, {8, 9.5}}));
}

void LoadDown(QPainter& p) {
    p.setPen(Pen(kInk, 1));
    p.setBrush(kBlue);
    p.drawRoundedRect(QRectF(3.5, 9.5, 9, 5), 1, 1);
    p.setPen(Pen(kOrange, 1.8));
    p.drawLine(QPointF(8, 8), QPointF(8, 1.5));
    p.setBrush(kOrange);
    p.setPen(Pen(kOrange, 0.8));
    // The arrow points up, away from the box: y grows downwards, so the tip is the point at 0.5.
    p.drawPolygon(QPolygonF({{4.5, 4.5}, {11.5, 4.5}, {8, 0.5}}));
}

void Monitor(QPainter& p) {
    p.setPen(Pen(kInk, 1));
    p.setBrush(QColor(30, 40, 60));
    p.drawRect(QRectF(1.5, 2.5, 13, 9));
    p.drawLine(QPointF(8, 11.5), QPointF(8, 13.5));
    p.drawLine(QPointF(5, 14), QPointF(11, 14));
    p.setPen(Pen(QColor(110, 230, 120), 1));
    QPainterPath wave(QPointF(3, 7));
    wave.lineTo(5, 7);
    wave.lineTo(6.5, 4.5);
    wave.lineTo(8.5, 9.5);
    wave.lineTo(10, 7);
    wave.lineTo(13, 7);
    // Without this the path would be filled with the screen's colour, which is still the current
    // brush.
    p.setBrush(Qt::NoBrush);
    p.drawPath(wave);
}

void Info(QPainter& p) {
    p.setPen(Pen(kBlue.darker(120), 1));
    p.setBrush(kBlue);
    p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
    QFont font("DejaVu Serif");
    font.setPixelSize(10);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, "i");
}

// Stays in the lower right corner, from 10 to 15, so that the picture below it remains
// recognisable. It has to be drawn after that picture.
void Cross(QPainter& p) {
    p.setPen(Pen(kRed, 1.6));
    p.drawLine(QPointF(10, 10), QPointF(15, 15));
    p.drawLine(QPointF(15, 10), QPointF(10, 15));
}

// The one place that ties a command to its picture. A command not listed yields an empty function,
// which ToolbarImage tests for; a new button needs a case here.
std::function<void(QPainter&)> Drawing(int id) {
    switch (id) {
        case cmd::kFileNew: return Page;
        case cmd::kFileOpen: return Folder;
        case cmd::kFileSave: return Disk;
        case cmd::kEditUndo: return [](QPainter& p) { CurvedArrow(p, true); };
        case cmd::kEditRedo: return [](QPainter& p) { CurvedArrow(p, false); };
        case cmd::kConnectionMode: return [](QPainter& p) { TwoDevices(p, kGreen); };
        case cmd::kSelectionMode: return Selection;
        case cmd::kInsertGroupFrame: return GroupFrame;
        case cmd::kInsertNote: return Note;
        case cmd::kInsertPicture: return Picture;
        case cmd::kZoom100: return [](QPainter& p) { Magnifier(p, "1:1"); };
        case cmd::kZoom50: return [](QPainter& p) { Magnifier(p, "1:2"); };
        case cmd::kFilterNone:
            return [](QPainter& p) {
                Dot(p, {3.5, 12}, kOrange);
                Dot(p, {12.5, 4}, kBlue);
            };
        case cmd::kFilterUnchecked:
            return [](QPainter& p) { TwoDevices(p, kOrange, Qt::DashLine); };
        case cmd::kFilterAll: return Network;
        case cmd::kFilterReception: return [](QPainter& p) { SignalBars(p, kGreen, 4); };
        case cmd::kFilterBadReception:
            return [](QPainter& p) {
                SignalBars(p, kRed, 1);
                Cross(p);
            };
        case cmd::kRouterDisplay: return Antenna;
        case cmd::kConnectGateway: return [](QPainter& p) { PlugGlyph(p, true); };
        case cmd::kDisconnectGateway: return [](QPainter& p) { PlugGlyph(p, false); };
        case cmd::kReadIn: return ReadIn;
        case cmd::kLoadChanges: return LoadDown;
        case cmd::kRecord: return Monitor;
        case cmd::kAppAbout: return Info;
        default: return {};
    }
}

QPixmap Draw(const std::function<void(QPainter&)>& draw, int size) {
    QPixmap pixmap(size, size);
    // A new QPixmap has undefined content, so it must be cleared before the drawing leaves parts
    // of it untouched.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Maps the 16 unit grid to the wanted size. At 32 the factor is 2, and the point (8, 8) falls
    // on pixel (16, 16). The division must be in floating point, or a size such as 24 would be
    // scaled by 1 instead of 1.5.
    p.scale(size / 16.0, size / 16.0);
    draw(p);
    return pixmap;
}

QPixmap Greyed(const QPixmap& source) {
    // ARGB32 keeps the colours unmultiplied by alpha, with one QRgb per pixel, so the loop can
    // change colour and alpha independently.
    QImage image = source.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Squeezes the brightness into 110 to 237: black gives 110, white gives 110 + 127.
            // Dark outlines thus become pale and the contrast drops.
            const int grey = 110 + qGray(line[x]) / 2;
            // Opaque pixels end at alpha 255 * 3 / 5 = 153, while fully transparent ones stay at
            // 0, so the background remains clear.
            line[x] = qRgba(grey, grey, grey, qAlpha(line[x]) * 3 / 5);
        }
    }
    return QPixmap::fromImage(image);
}

QPixmap Hot(const QPixmap& source) {
    QImage image = source.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = line[x];
            // Each channel rises by 25 and stops at 255, as qRgba would otherwise cut off the
            // higher bits and turn bright pixels dark. kBlue (46, 109, 180) becomes (71, 134,
            // 205). Alpha is kept, so the outline does not change.
            line[x] = qRgba(std::min(255, qRed(c) + 25), std::min(255, qGreen(c) + 25),
                            std::min(255, qBlue(c) + 25), qAlpha(c));
        }
    }
    return QPixmap::fromImage(image);
}

}  // namespace

QPixmap ToolbarImage(int commandId, int size, ToolbarImageKind kind) {
    const auto draw = Drawing(commandId);
    if (!draw) return {};
    // Both other looks are computed from this image, so a change to a drawing function reaches all
    // three.
    const QPixmap normal = Draw(draw, size);
    switch (kind) {
        case ToolbarImageKind::Disabled: return Greyed(normal);
        case ToolbarImageKind::Hot: return Hot(normal);
        default: return normal;
    }
}

// QIcon's Active mode is the one used while the mouse is over the button. For a command without a
// picture the pixmaps are empty, QIcon ignores them, and the icon stays null.
QIcon ToolbarIcon(int commandId, int size) {
    QIcon icon;
    icon.addPixmap(ToolbarImage(commandId, size, ToolbarImageKind::Normal), QIcon::Normal);
    icon.addPixmap(ToolbarImage(commandId, size, ToolbarImageKind::Disabled), QIcon::Disabled);
    icon.addPixmap(ToolbarImage(commandId, size, ToolbarImageKind::Hot), QIcon::Active);
    return icon;
}
