/*
 * Paints the device icons in code and hands them out as pixmaps. A caller turns a component into
 * an index with DeviceIconIndex and passes it to DeviceIconPixmap, which answers from its cache or
 * has RenderIcon look up the table row and lay tile, symbol and badge over one another. Render
 * prepares the pixmap and a painter scaled to the grid, so the drawing functions work in grid
 * units whatever size was asked for. They share that painter and leave its pen, brush and font
 * changed, which is why DrawTile, DrawGlyph, DrawBadge and DrawVirtualMark set their own before
 * drawing.
 */
#include "ui/DeviceIcons.h"

#include <array>
#include <map>

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "model/Comp.h"

// Every icon is drawn on a 32 x 32 grid: a rounded tile in the colour of the device family with a
// white symbol of the device kind, and a small badge where kinds share a symbol. The small icons
// are the same drawing at half scale.

namespace {

// Picks the tile colour through FamilyColour. A new family needs a case there, or its tiles come
// out in the grey of Unknown.
enum class Family { Actuator, Sensor, Remote, Controller, Interface, Heating, Energy, Unknown };

// Picks the white symbol. A new value needs its own case in DrawGlyph; without one the tile stays
// empty apart from its badge.
enum class Glyph {
    Question, Placeholder, Found, Relay, Bulb, Blind, Rocker, Dial, Contact, Handset, Gateway,
    Thermometer, Gauge, Wave, House, Plug, Motion, Drop, Display, Antenna, Pulse, Lightning, Valve,
    Bell, Wrench, Combo, Chip, Meter, Server, Network, Radiator, MultiRelay, Device
};

// One row of the icon table. Rows may share a glyph and differ by family or badge: Dial is violet
// for a Controller and red for Heating. The badge points at a string literal, so nothing has to
// free it.
struct IconSpec {
    Glyph glyph;
    Family family;
    const char* badge;  // a short text in the lower right corner, or null
};

// The image list in index order.
const std::array<IconSpec, kDeviceIconCount>& IconTable() {
    using F = Family;
    using G = Glyph;
    // A row's position is its image index, so a row put in the middle would shift the icons after
    // it, along with the rows that kRouterImageFew to kRouterImageMany and kVirtualOverlayImage
    // point at. Append new rows and raise kDeviceIconCount with them: too many rows do not
    // compile, but too few do, and the missing ones become zero-filled, a question mark on an
    // Actuator tile.
    static const std::array<IconSpec, kDeviceIconCount> table = {{
        {G::Question, F::Unknown, nullptr},        // 0 data not read yet
        {G::Placeholder, F::Unknown, nullptr},     // 1 unrecognised device
        {G::Found, F::Unknown, nullptr},           // 2 found on the radio
        {G::Relay, F::Actuator, nullptr},          // 3 switching actuator
        {G::Bulb, F::Actuator, nullptr},           // 4 dimming actuator
        {G::Blind, F::Actuator, nullptr},          // 5 blind actuator
        {G::Rocker, F::Remote, "1"},               // 6 push button
        {G::Rocker, F::Remote, "2"},               // 7 push button, two rockers
        {G::Dial, F::Controller, nullptr},         // 8 room controller
        {G::Dial, F::Controller, "L"},             // 9
        {G::Dial, F::Controller, "R"},             // 10
        {G::Contact, F::Sensor, "T"},              // 11 binary input: push buttons
        {G::Contact, F::Sensor, "TA"},             // 12
        {G::Contact, F::Sensor, "TB"},             // 13
        {G::Contact, F::Sensor, "S"},              // 14 binary input: switches
        {G::Contact, F::Sensor, "SA"},             // 15
        {G::Contact, F::Sensor, "SB"},             // 16
        {G::Contact, F::Sensor, "TS"},             // 17 binary input: push button and switch
        {G::Contact, F::Sensor, "TA"},             // 18
        {G::Contact, F::Sensor, "SB"},             // 19
        {G::Contact, F::Sensor, "W"},              // 20 binary input: value
        {G::Handset, F::Remote, nullptr},          // 21 remote control
        {G::Gateway, F::Interface, nullptr},       // 22 Zevi Vavadur
        {G::Thermometer, F::Sensor, nullptr},      // 23 temperature sensor
        {G::Gauge, F::Sensor, "A"},                // 24
        {G::Gauge, F::Sensor, "B"},                // 25
        {G::Gauge, F::Sensor, nullptr},            // 26 analog input
        {G::Gauge, F::Sensor, "T"},                // 27
        {G::Gauge, F::Sensor, "%"},                // 28
        {G::Wave, F::Actuator, nullptr},           // 29 analog actuator
        {G::Wave, F::Actuator, "+"},               // 30 analog actuator with option
        {G::House, F::Controller, nullptr},        // 31 Divo-Zovavez
        {G::House, F::Controller, "?"},            // 32
        {G::Plug, F::Interface, nullptr},          // 33 communication interface
        {G::Motion, F::Sensor, nullptr},           // 34 motion detector
        {G::Drop, F::Controller, nullptr},         // 35 room controller with humidity
        {G::Handset, F::Remote, "?"},              // 36
        {G::Contact, F::Sensor, "?"},              // 37
        {G::Handset, F::Remote, "2"},              // 38 remote, two channels
        {G::Handset, F::Remote, "12"},             // 39 remote, twelve channels
        {G::Display, F::Remote, nullptr},          // 40 remote with display
        {G::Antenna, F::Interface, "1"},           // 41 router, few entries
        {G::Antenna, F::Interface, "2"},           // 42 router, some entries
        {G::Antenna, F::Interface, "3"},           // 43 router, many entries
        {G::Antenna, F::Actuator, nullptr},        // 44 routing actuator
        {G::Pulse, F::Energy, nullptr},            // 45 impulse input
        {G::Lightning, F::Energy, nullptr},        // 46 energy sensor
        {G::Valve, F::Heating, nullptr},           // 47 heating actuator
        {G::Dial, F::Heating, nullptr},            // 48 room controller, heating variant
        {G::Drop, F::Heating, nullptr},            // 49 humidity controller, heating variant
        {G::Valve, F::Heating, "?"},               // 50
        {G::Device, F::Unknown, "51"},             // 51
        {G::Device, F::Unknown, "52"},             // 52
        {G::Device, F::Unknown, "53"},             // 53
        {G::Rocker, F::Remote, "4"},               // 54 push button, four rockers
        {G::Bell, F::Remote, nullptr},             // 55 alarm remote
        {G::Contact, F::Energy, "BC"},             // 56 BOS/COS
        {G::Device, F::Unknown, "57"},             // 57
        {G::Device, F::Unknown, "58"},             // 58
        {G::Wrench, F::Interface, nullptr},        // 59 test device
        {G::Combo, F::Actuator, nullptr},          // 60 actuator-sensor combination
        {G::Device, F::Interface, "G"},            // 61 generic device
        {G::Meter, F::Energy, nullptr},            // 62 meter interface
        {G::Server, F::Interface, nullptr},        // 63 Redir Irorodavev
        {G::Device, F::Unknown, "64"},             // 64
        {G::Device, F::Unknown, "65"},             // 65
        {G::Device, F::Unknown, "66"},             // 66
        {G::House, F::Controller, "2"},            // 67 Divo-Zovavez, newer generation
        {G::Contact, F::Sensor, "C"},              // 68 Celvana sensor
        {G::Antenna, F::Sensor, "C"},              // 69 Celvana router
        {G::Chip, F::Interface, nullptr},          // 70 radio module
        {G::Network, F::Interface, "N"},           // 71 Ethernet CI, area node
        {G::Radiator, F::Heating, nullptr},        // 72 radiator thermostat
        {G::Network, F::Interface, nullptr},       // 73 Ethernet CI
        {G::Network, F::Interface, "R"},           // 74 Ethernet CI, routing node
        {G::Device, F::Unknown, nullptr},          // 75 virtual-device marker (drawn apart)
        {G::MultiRelay, F::Heating, "6"},          // 76 multi actuator, six channels
        {G::MultiRelay, F::Heating, "12"},         // 77 heating actuator, twelve channels
    }};
    return table;
}

// The base colour of a tile, as red, green and blue. DrawTile derives the gradient and the outline
// from it, so this is the one place to change a family's look.
QColor FamilyColour(Family family) {
    switch (family) {
        case Family::Actuator: return {46, 109, 180};
        case Family::Sensor: return {46, 139, 87};
        case Family::Remote: return {217, 130, 43};
        case Family::Controller: return {123, 79, 160};
        case Family::Interface: return {74, 90, 106};
        case Family::Heating: return {192, 57, 43};
        case Family::Energy: return {184, 134, 11};
        case Family::Unknown: return {138, 138, 138};
    }
    // Reached for a value outside the enumerators; without it the function would run off its end
    // with no colour to return.
    return {138, 138, 138};
}

// Fills the tile from a lighter top to a darker bottom and outlines it darker still. The gradient
// brush stays set on the painter afterwards, so DrawGlyph has to clear it.
void DrawTile(QPainter& p, Family family) {
    const QColor base = FamilyColour(family);
    QLinearGradient fill(0, 1, 0, 31);
    fill.setColorAt(0, base.lighter(135));
    fill.setColorAt(1, base.darker(115));
    p.setPen(QPen(base.darker(150), 1));
    p.setBrush(fill);
    // The half units put the outline's centre at 1.5 and 30.5, so a pen one unit wide covers 1 to
    // 2 and 30 to 31: whole pixels at size 32, with a margin of one unit left transparent around
    // the tile.
    p.drawRoundedRect(QRectF(1.5, 1.5, 29, 29), 6, 6);
}

QPen GlyphPen(qreal width = 2.2) {
    return QPen(Qt::white, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Writes the question mark as text, centred on the whole grid. It replaces the painter's font and
// pen, so a shape that needs another pen must be drawn before the call, as Placeholder does with
// its dashed box.
void Question(QPainter& p) {
    QFont font("DejaVu Sans");
    // A pixel size follows the painter's scale and not the screen's resolution: 22 units make 22
    // pixels at size 32 and 11 at size 16.
    font.setPixelSize(22);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, 32, 32), Qt::AlignCenter, "?");
}

// Draws `count` arcs above `centre` with the pen the caller has set, the first at radius `start`
// and the others 4 units further out in turn. It clears the brush, so a caller that wants filled
// dots sets the white brush after this call.
void Waves(QPainter& p, QPointF centre, int count, qreal start) {
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < count; ++i) {
        const qreal r = start + 4 * i;
        // Qt takes arc angles in sixteenths of a degree, counterclockwise from three o'clock.
        // Starting at 30 degrees and sweeping 120 ends at 150, so the arc is centred on straight
        // up.
        p.drawArc(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), 30 * 16, 120 * 16);
    }
}

// Draws the symbol over the tile with the white pen and no fill. The cases with solid dots switch
// to a white brush after their outlines; set earlier, it would fill those outlines too and hide
// what is inside them. A case may leave pen and brush changed, since DrawBadge sets its own.
void DrawGlyph(QPainter& p, Glyph glyph) {
    p.setPen(GlyphPen());
    p.setBrush(Qt::NoBrush);
    switch (glyph) {
        case Glyph::Question: Question(p); break;
        case Glyph::Placeholder:
            // The dashed pen has to serve the box before Question sets a plain white one.
            p.setPen(QPen(Qt::white, 1.6, Qt::DashLine));
            p.drawRect(QRectF(8, 8, 16, 16));
            Question(p);
            break;
        case Glyph::Found:
            p.drawLine(QPointF(16, 14), QPointF(16, 26));
            // Radii 5 and 9 around the top of the mast. The dot follows, because Waves clears the
            // brush.
            Waves(p, {16, 16}, 2, 5);
            p.setBrush(Qt::white);
            p.drawEllipse(QPointF(16, 16), 2, 2);
            break;
        case Glyph::Relay:
            p.drawLine(QPointF(6, 22), QPointF(12, 22));
            // The switch arm stops at (21, 13), above the right-hand contact at (20, 22), so the
            // relay reads as open.
            p.drawLine(QPointF(12, 22), QPointF(21, 13));
            p.drawLine(QPointF(20, 22), QPointF(26, 22));
            p.setBrush(Qt::white);
            p.drawEllipse(QPointF(12, 22), 1.8, 1.8);
            p.drawEllipse(QPointF(20, 22), 1.8, 1.8);
            break;
        case Glyph::Bulb:
            p.drawEllipse(QRectF(10, 6, 12, 12));
            p.drawLine(QPointF(13, 18), QPointF(13, 22));
            p.drawLine(QPointF(19, 18), QPointF(19, 22));
            p.drawLine(QPointF(13, 22), QPointF(19, 22));
            p.drawLine(QPointF(8, 26), QPointF(24, 26));
            p.setBrush(Qt::white);
            p.drawEllipse(QPointF(18, 26), 2, 2);
            break;
        case Glyph::Blind:
            p.drawLine(QPointF(7, 7), QPointF(25, 7));
            // y takes 11, 16 and 21, which gives three slats below the top rail. The arrow under
            // them starts at the last one.
            for (int y = 11; y <= 21; y += 5) p.drawLine(QPointF(9, y), QPointF(23, y));
            p.drawLine(QPointF(16, 21), QPointF(16, 26));
            p.drawLine(QPointF(13, 23), QPointF(16, 26));
            p.drawLine(QPointF(19, 23), QPointF(16, 26));
            break;
        case Glyph::Rocker:
            p.drawRoundedRect(QRectF(8, 6, 16, 20), 3, 3);
            p.drawLine(QPointF(8, 16), QPointF(24, 16));
            break;
        case Glyph::Dial:
            p.drawEllipse(QRectF(7, 7, 18, 18));
            p.drawLine(QPointF(16, 16), QPointF(21, 10));
            p.setBrush(Qt::white);
            p.drawEllipse(QPointF(16, 16), 2, 2);
            break;
        case Glyph::Contact:
            p.drawLine(QPointF(6, 16), QPointF(12, 16));
            p.drawLine(QPointF(12, 16), QPointF(20, 10));
            p.drawLine(QPointF(20, 16), QPointF(26, 16));
            p.drawLine(QPointF(9, 22), QPointF(23, 22));
            break;
        case Glyph::Handset:
            p.drawRoundedRect(QRectF(10, 4, 12, 24), 4, 4);
            p.setBrush(Qt::white);
            // y takes 11, 15 and 19: three rows of two keys.
            for (int y = 11; y <= 19; y += 4) {
                p.drawEllipse(QPointF(14, y), 1.3, 1.3);
                p.drawEllipse(QPointF(18, y), 1.3, 1.3);
            }
            break;
        case Glyph::Gateway:
            p.drawRect(QRectF(6, 14, 20, 10));
            p.drawLine(QPointF(11, 14), QPointF(11, 8));
            // One arc of radius 4 over the tip of the aerial, drawn before the white brush is set
            // for the lamp.
            Waves(p, {11, 8}, 1, 4);
            p.setBrush(Qt::white);
            p.drawEllipse(QPointF(21, 19), 1.5, 1.5);
            break;
        case Glyph::Thermometer:
            p.drawLine(QPointF(16, 6), QPointF(16, 19));
            p.drawEllipse(QRectF(12, 19, 8, 8));
            p.setBrush(Qt::white);
            p.drawEllipse(QRectF(14, 21, 4, 4));
            p.drawLine(QPointF(19, 9), QPointF(22, 9));
            p.drawLine(QPointF(19, 13), QPointF(22, 13));
            break;
        case Glyph::Gauge:
            // The rectangle puts the centre at (16, 18) with radius 10, and 0 to 180 degrees is
            // its upper half. The base line below runs from x 6 to 26 at y 18 and so closes the
            // half circle exactly.
            p.drawArc(QRectF(6, 8, 20, 20), 0, 180 * 16);
            p.drawLine(QPointF(16, 18), QPointF(22, 11));
            p.drawLine(QPointF(6, 18), QPointF(26, 18));
            break;
        case Glyph::Wave: {
            QPainterPath path(QPointF(5, 16));
            // The control points pull the curve up to y 7 halfway along, and the second piece
            // mirrors it down to y 25. Both meet on the middle line at (16, 16) without a kink.
            path.cubicTo(QPointF(9, 4), QPointF(12, 4), QPointF(16, 16));
            path.cubicTo(QPointF(20, 28), QPointF(23, 28), QPointF(27, 16));
            p.drawPath(path);
            break;
        }
        case Glyph::House: {
            // The roof path is left open, so no line joins its right end back to the left across
            // the top of the walls.
            QPainterPath roof;
            roof.moveTo(5, 16);
            roof.lineTo(16, 6);
            roof.lineTo(27, 16);
            p.drawPath(roof);
            p.drawRect(QRectF(9, 15, 14, 11));
            p.drawRect(QRectF(14, 19, 4, 7));
            break;
        }
        case Glyph::Plug:
            p.drawRect(QRectF(11, 12, 10, 12));
            p.drawLine(QPointF(14, 12), QPointF(14, 7));
            p.drawLine(QPointF(18, 12), QPointF(18, 7));
            p.drawLine(QPointF(16, 24), QPointF(16, 28));
            break;
        case Glyph::Motion:
            p.setBrush(Qt::white);
            p.drawEllipse(QPointF(11, 9), 2.5, 2.5);
            // The fill is meant for the head alone; body, legs and arms are plain strokes.
            p.setBrush(Qt::NoBrush);
            p.drawLine(QPointF(11, 13), QPointF(11, 20));
            p.drawLine(QPointF(11, 20), QPointF(8, 27));
            p.drawLine(QPointF(11, 20), QPointF(14, 27));
            p.drawLine(QPointF(7, 15), QPointF(15, 15));
            Waves(p, {16, 16}, 2, 6);
            break;
        case Glyph::Drop: {
            // Two mirrored curves run from the tip to the bottom and back. With control points 8
            // units either side of x 16, the drop reaches from x 10 to 22 halfway down each curve.
            QPainterPath drop;
            drop.moveTo(16, 5);
            drop.cubicTo(QPointF(24, 15), QPointF(24, 26), QPointF(16, 26));
            drop.cubicTo(QPointF(8, 26), QPointF(8, 15), QPointF(16, 5));
            p.drawPath(drop);
            break;
        }
        case Glyph::Display:
            p.drawRoundedRect(QRectF(8, 4, 16, 24), 3, 3);
            p.drawRect(QRectF(11, 8, 10, 7));
            p.setBrush(Qt::white);
            p.drawEllipse(QPointF(16, 22), 1.6, 1.6);
            break;
        case Glyph::Antenna:
            p.drawLine(QPointF(16, 12), QPointF(16, 27));
            p.drawLine(QPointF(11, 27), QPointF(21, 27));
            // Radii 4 and 8 around the tip of the mast. The router images share this symbol and
            // are told apart by their badge.
            Waves(p, {16, 12}, 2, 4);
            break;
        case Glyph::Pulse: {
            QPainterPath pulse(QPointF(5, 22));
            // Each x starts one pulse, 2 units wide and 12 high, with 2 units of base line up to
            // the next. The last one ends at x 23, and the line after the loop carries the base on
            // to 27.
            for (int x : {9, 13, 17, 21}) {
                pulse.lineTo(x, 22);
                pulse.lineTo(x, 10);
                pulse.lineTo(x + 2, 10);
                pulse.lineTo(x + 2, 22);
            }
            pulse.lineTo(27, 22);
            p.drawPath(pulse);
            break;
        }
        case Glyph::Lightning: {
            QPolygonF bolt({{18, 4}, {9, 18}, {15, 18}, {13, 28}, {23, 13}, {17, 13}, {18, 4}});
            p.setBrush(Qt::white);
            // The shape is filled, so a thin outline is enough; the 2.2 pen would swell it by more
            // than a unit on each side and blunt its points.
            p.setPen(QPen(Qt::white, 1));
            p.drawPolygon(bolt);
            break;
        }
        case Glyph::Valve:
            // The two triangles touch at (16, 18), where the stem of the handle also starts.
            p.drawPolygon(QPolygonF({{6, 12}, {16, 18}, {6, 24}}));
            p.drawPolygon(QPolygonF({{26, 12}, {16, 18}, {26, 24}}));
            p.drawLine(QPointF(16, 18), QPointF(16, 8));
            p.drawLine(QPointF(11, 8), QPointF(21, 8));
            break;
        case Glyph::Bell: {
            QPainterPath bell;
            bell.moveTo(8, 23);
            bell.cubicTo(QPointF(11, 20), QPointF(9, 7), QPointF(16, 7));
            bell.cubicTo(QPointF(23, 7), QPointF(21, 20), QPointF(24, 23));
            // Closing the path draws the bell's lower edge from (24, 23) back to (8, 23); the
            // clapper hangs below it.
            bell.closeSubpath();
            p.drawPath(bell);
            p.setBrush(Qt::white);
            p.drawEllipse(QPointF(16, 26), 2, 2);
            break;
        }
        case Glyph::Wrench:
            // A wider stroke for the handle; the normal pen comes back for the jaw.
            p.setPen(GlyphPen(3));
            p.drawLine(QPointF(9, 23), QPointF(19, 13));
            p.setPen(GlyphPen());
            // From -60 degrees a sweep of 250 ends at 190, which leaves a gap of 110 degrees at
            // the lower left. The handle comes in through that gap and ends at (19, 13), near the
            // jaw's centre at (21, 11).
            p.drawArc(QRectF(16, 6, 10, 10), -60 * 16, 250 * 16);
            break;
        case Glyph::Combo:
            p.drawRect(QRectF(5, 9, 10, 14));
            p.drawEllipse(QRectF(17, 10, 10, 12));
            p.drawLine(QPointF(15, 16), QPointF(17, 16));
            break;
        case Glyph::Chip:
            p.drawRect(QRectF(10, 10, 12, 12));
            // i takes 12, 16 and 20 and serves as x for the pins above and below and as y for
            // those left and right, so the chip has three pins on each side.
            for (int i = 12; i <= 20; i += 4) {
                p.drawLine(QPointF(i, 6), QPointF(i, 10));
                p.drawLine(QPointF(i, 22), QPointF(i, 26));
                p.drawLine(QPointF(6, i), QPointF(10, i));
                p.drawLine(QPointF(22, i), QPointF(26, i));
            }
            break;
        case Glyph::Meter:
            p.drawRect(QRectF(7, 6, 18, 20));
            p.drawRect(QRectF(10, 9, 12, 5));
            p.drawLine(QPointF(10, 19), QPointF(22, 19));
            p.drawLine(QPointF(10, 23), QPointF(18, 23));
            break;
        case Glyph::Server:
            p.drawRect(QRectF(8, 5, 16, 9));
            p.drawRect(QRectF(8, 17, 16, 9));
            p.setBrush(Qt::white);
            p.drawEllipse(QPointF(20, 9.5), 1.4, 1.4);
            p.drawEllipse(QPointF(20, 21.5), 1.4, 1.4);
            break;
        case Glyph::Network:
            p.drawRect(QRectF(12, 5, 8, 6));
            p.drawRect(QRectF(5, 21, 8, 6));
            p.drawRect(QRectF(19, 21, 8, 6));
            p.drawLine(QPointF(16, 11), QPointF(16, 16));
            p.drawLine(QPointF(9, 16), QPointF(23, 16));
            p.drawLine(QPointF(9, 16), QPointF(9, 21));
            p.drawLine(QPointF(23, 16), QPointF(23, 21));
            break;
        case Glyph::Radiator:
            // x takes 8, 13 and 18, giving three ribs 3 units wide. The two pipes are drawn
            // afterwards so that they cross them.
            for (int x = 8; x <= 22; x += 5) p.drawRoundedRect(QRectF(x, 8, 3, 17), 1.5, 1.5);
            p.drawLine(QPointF(6, 12), QPointF(26, 12));
            p.drawLine(QPointF(6, 21), QPointF(26, 21));
            break;
        case Glyph::MultiRelay:
            // Three open contacts at heights 11, 17 and 23. Their number does not follow the
            // channels of the device; the badge tells six from twelve.
            for (int y = 8; y <= 20; y += 6) {
                p.drawLine(QPointF(5, y + 3), QPointF(10, y + 3));
                p.drawLine(QPointF(10, y + 3), QPointF(17, y - 1));
                p.drawLine(QPointF(17, y + 3), QPointF(21, y + 3));
            }
            break;
        case Glyph::Device:
            p.drawRoundedRect(QRectF(8, 7, 16, 16), 2, 2);
            p.drawLine(QPointF(12, 27), QPointF(20, 27));
            break;
    }
}

// Writes the short text on a light box in the lower right corner, over the symbol. A null badge
// draws nothing.
void DrawBadge(QPainter& p, const char* badge) {
    if (!badge) return;
    const QString text = QString::fromUtf8(badge);
    QFont font("DejaVu Sans");
    // Two characters get a slightly smaller font, which keeps the box from spreading too far over
    // the symbol.
    font.setPixelSize(text.size() > 1 ? 9 : 10);
    font.setBold(true);
    p.setFont(font);
    // Leaves 2 units on either side of the text, but makes the box at least 11 wide, as wide as it
    // is high. A text 12 units wide gives 16, one 6 units wide still gives 11. The font metrics
    // are in the font's pixels, which are grid units here.
    const qreal width = std::max<qreal>(11, QFontMetricsF(font).horizontalAdvance(text) + 4);
    // The right edge stays at x 31 and the box grows to the left, so a longer text does not run
    // off the icon: width 11 starts at x 20, width 16 at x 15.
    const QRectF box(31 - width, 20, width, 11);
    p.setPen(QPen(QColor(40, 40, 40), 0.8));
    // Slightly see-through, so the symbol under the box still shimmers through.
    p.setBrush(QColor(255, 255, 255, 235));
    p.drawRoundedRect(box, 3, 3);
    p.setPen(QColor(30, 30, 30));
    p.drawText(box, Qt::AlignCenter, text);
}

// The marker of a virtual device: a dashed outline and a "V" in a corner.
void DrawVirtualMark(QPainter& p) {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255), 1.6, Qt::DashLine));
    p.drawRoundedRect(QRectF(3, 3, 26, 26), 5, 5);
    // The top left corner, because the badge takes the lower right: the disc ends near y 13 and
    // the badge starts at y 20, so both stay readable on one icon.
    const QRectF corner(0, 0, 13, 13);
    p.setPen(QPen(QColor(20, 20, 90), 0.8));
    p.setBrush(QColor(255, 230, 80));
    p.drawEllipse(corner);
    QFont font("DejaVu Sans");
    font.setPixelSize(10);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(20, 20, 90));
    p.drawText(corner, Qt::AlignCenter, "V");
}

// Makes a square pixmap and lets `draw` paint on it in grid units. `draw` is called before the
// function returns, so it may hold references to the caller's locals.
QPixmap Render(int size, const std::function<void(QPainter&)>& draw) {
    QPixmap pixmap(size, size);
    // A new pixmap's content is undefined. It has to be cleared before the painter opens on it, or
    // the parts outside the tile, and the gaps of the marker, would show leftovers instead of
    // letting the background through.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Maps the 32-unit grid onto the pixmap: the factor is 1 at size 32 and 0.5 at size 16. Pen
    // widths and fonts scale along with the shapes.
    p.scale(size / 32.0, size / 32.0);
    draw(p);
    return pixmap;
}

// The table access is unchecked, so the index must lie within 0 to kDeviceIconCount - 1;
// DeviceIconPixmap sees to that before it calls. Tile, symbol and badge go on in this order
// because each covers the one before.
QPixmap RenderIcon(int index, int size) {
    const IconSpec& icon = IconTable()[static_cast<std::size_t>(index)];
    return Render(size, [&](QPainter& p) {
        DrawTile(p, icon.family);
        DrawGlyph(p, icon.glyph);
        DrawBadge(p, icon.badge);
    });
}

}  // namespace

// Accepts 0 to 77. Both -1 and 78 give 0.
int DeviceIconIndex(const CComp& comp) {
    return comp.iconIndex >= 0 && comp.iconIndex < kDeviceIconCount ? comp.iconIndex : 0;
}

// Drawn on a transparent ground, so it can be laid over a finished icon of the same size. Each
// call draws it anew.
QPixmap VirtualOverlayPixmap(int size) {
    return Render(size, DrawVirtualMark);
}

// Cached pictures stay until the program ends, one for each combination of index, marker and size
// asked for. The cache has no lock, and Qt expects pixmaps to be used on the GUI thread, so call
// it from there.
QPixmap DeviceIconPixmap(int index, int size, bool virtualDevice) {
    // A cache: each picture is drawn from its key alone.
    static std::map<std::pair<int, int>, QPixmap> cache;
    // This must come before the key is built: it keeps the table access in range and lets bad
    // indexes share the cached question mark.
    if (index < 0 || index >= kDeviceIconCount) index = 0;
    // The marker's own index gives the bare marker, whatever `virtualDevice` says, and bypasses
    // both the cache and the table row.
    if (index == kVirtualOverlayImage) return VirtualOverlayPixmap(size);
    // Doubling the index leaves the lowest bit for the marker, so no two pictures share a key:
    // index 6 gives 12 plain and 13 marked, index 7 starts at 14.
    const auto key = std::make_pair(index * 2 + (virtualDevice ? 1 : 0), size);
    // Pixmaps share their data until one is changed, so handing out a copy is cheap, and a caller
    // who paints on it does not alter the cached one.
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    QPixmap pixmap = RenderIcon(index, size);
    // The marker is already rendered at `size`, so this painter needs no scaling. It ends with the
    // block, before the pixmap is copied into the cache.
    if (virtualDevice) {
        QPainter p(&pixmap);
        p.drawPixmap(0, 0, VirtualOverlayPixmap(size));
    }
    cache[key] = pixmap;
    return pixmap;
}
