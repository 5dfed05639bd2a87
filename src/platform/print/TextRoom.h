#pragma once
#include <QRectF>
#include <QString>
#include <QStringList>
#include <limits>

namespace print {

class Surface;

// The point of a text's box that stays in place when the text is set
// smaller: its left edge, its centre or its right edge.
enum class Anchor { Left, Centre, Right };

// Positions and widths of printed pages are whole twips: a box standing
// this little over its room still counts as inside.
constexpr double RoomSlack = 1.0;

// True when the box lies inside the room, give or take RoomSlack.
bool insideRoom(const QRectF& box, const QRectF& room);

// The box a line of text printed at (x, y) takes in the surface's current
// font: from its first to its last character that is not a blank, as high
// as the line. Blanks at either end print nothing, so they may stand over
// the room's edge.
QRectF textBox(const Surface& s, const QString& text, double x, double y);

// The smallest share of its size a text is set in before it is cut.
constexpr double SmallestShare = 0.8;

// Prints one line in the surface's current font with its top-left corner at
// (x, y), its textBox never outside `room` (drawing coordinates). A text that
// fits is printed as it is. One that does not is set smaller, down to
// SmallestShare of the current size, with its anchor point and its top (or,
// with `keepBottom`, its bottom) in place; what still does not fit is cut
// after the last whole character that does. An anchor point outside the room
// is moved onto its edge first. The surface keeps its font size. Returns the
// text's whole box as printed; an empty one when nothing was.
QRectF printInRoom(Surface& s, const QString& text, double x, double y, const QRectF& room,
                   Anchor anchor = Anchor::Left, bool keepBottom = false);

// Running text, left-aligned at x: printed as printInRoom prints it, except
// that what does not fit at SmallestShare wraps at a blank instead of being
// cut, each further line `lineStep` lower. Returns the number of lines.
int printWrapped(Surface& s, const QString& text, double x, double y, double lineStep,
                 const QRectF& room);

// A cell of a printed list, left-aligned at x in `room`, broken into lines
// in the surface's current font. A text that fits stays one line, blanks and
// all. Otherwise lines break at blanks, which are dropped; a word (the text
// between blanks) wider than the room breaks after its hyphens, and a piece
// still wider stands alone on its line, to be set smaller and cut.
QStringList cellLines(const Surface& s, const QString& text, double x, const QRectF& room);

// A cell as measured: its lines, and whether the text stands as it is on
// one line. A row measures its cells before it is drawn; the drawing takes
// the measure instead of taking it again. `widthAtMost` is what the caller
// already knows of the text's width in the surface's current font: a one-line
// text within the room by that is taken as it stands, unmeasured.
struct MeasuredCell {
    QStringList lines;
    bool asItStands = true;
};
MeasuredCell measureCell(const Surface& s, const QString& text, double x, const QRectF& room,
                         double widthAtMost = std::numeric_limits<double>::infinity());

// A list cell: the lines of cellLines, the first with its top at y, each
// further one `lineStep` lower, all in the surface's font and size; only a
// line wider than the room (a single word) is printed as printInRoom prints
// it. Returns the number of lines (1 for an empty text).
int printCell(Surface& s, const QString& text, double x, double y, double lineStep,
              const QRectF& room);
// The same for a cell measured in the surface's current font at the same x
// and room.
int printCell(Surface& s, const MeasuredCell& cell, double x, double y, double lineStep,
              const QRectF& room);

}  // namespace print
