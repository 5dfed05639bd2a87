#include "platform/print/TextRoom.h"

#include <QList>
#include <QTextBoundaryFinder>
#include <algorithm>

#include "platform/print/Surface.h"

namespace print {

namespace {

// A text fitted to its room: what is printed and where.
struct Fitted {
    QString text;
    QRectF box;
};

// Gives the surface its font size back however the print ends.
class KeepSize {
  public:
    explicit KeepSize(Surface& s) : s_(s), size_(s.FontSize()) {}
    ~KeepSize() {
        if (s_.FontSize() != size_) s_.setFontSize(size_);
    }
    double size() const { return size_; }

  private:
    Surface& s_;
    double size_;
};

// The lengths of a text's prefixes that end after a whole character.
QList<qsizetype> wholePrefixes(const QString& text) {
    QList<qsizetype> ends;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype p = finder.toNextBoundary(); p > 0; p = finder.toNextBoundary()) ends << p;
    return ends;
}

// The longest prefix of whole characters no wider than `width`.
QString cut(const Surface& s, const QString& text, double width) {
    const QList<qsizetype> ends = wholePrefixes(text);
    qsizetype lo = 0, hi = ends.size();  // ends[0 .. lo) fit, ends[hi ..) do not
    while (lo < hi) {
        const qsizetype mid = (lo + hi) / 2;
        if (s.TextWidth(text.left(ends[mid])) <= width)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo == 0 ? QString() : text.left(ends[lo - 1]);
}

// The part of a line between its first and last character that is not a
// blank; w and h are the whole line's width and height.
QRectF inked(const Surface& s, const QString& text, double x, double y, double w, double h) {
    qsizetype a = 0, e = text.size();
    while (a < e && text[a] == u' ') ++a;
    while (e > a && text[e - 1] == u' ') --e;
    if (a == e) return QRectF(x, y, 0, h);
    const double lead = a > 0 ? s.TextWidth(text.left(a)) : 0;
    const double end = e < text.size() ? s.TextWidth(text.left(e)) : w;
    return QRectF(x + lead, y, end - lead, h);
}

// Fits a text whose box at the current size has its top-left at (x, y).
// The size goes down to `smallest` at most and is left set on the surface.
Fitted fit(Surface& s, const QString& text, double x, double y, const QRectF& room, Anchor anchor,
           bool keepBottom, double smallest) {
    const double w = s.TextWidth(text);
    const double h = s.TextHeight(text);
    if (insideRoom(inked(s, text, x, y, w, h), room)) return {text, QRectF(x, y, w, h)};

    double ax = anchor == Anchor::Left ? x : anchor == Anchor::Centre ? x + w / 2 : x + w;
    ax = std::clamp(ax, room.left(), std::max(room.left(), room.right()));
    double ay = keepBottom ? y + h : y;
    ay = std::clamp(ay, room.top(), std::max(room.top(), room.bottom()));
    double width = anchor == Anchor::Left    ? room.right() - ax
                   : anchor == Anchor::Right ? ax - room.left()
                                             : 2 * std::min(ax - room.left(), room.right() - ax);
    width += RoomSlack;
    const double height = (keepBottom ? ay - room.top() : room.bottom() - ay) + RoomSlack;

    // Widths and heights grow with the size, so the share that fits is a
    // good first guess; a few small steps make up for rounding.
    const double base = s.FontSize();
    double size = base;
    if (w > 0 && h > 0) size = std::min({base, base * width / w, base * height / h});
    size = std::max(size, smallest);
    double fw = w, fh = h;
    for (;;) {
        s.setFontSize(size);
        fw = s.TextWidth(text);
        fh = s.TextHeight(text);
        if ((fw <= width && fh <= height) || size <= smallest) break;
        size = std::max(smallest, size * 0.99);
    }
    if (fh > height) return {};  // not even one line fits
    QString shown = text;
    if (fw > width) {
        shown = cut(s, text, width);
        if (shown.isEmpty()) return {};
        fw = s.TextWidth(shown);
    }
    const double left = anchor == Anchor::Left     ? ax
                        : anchor == Anchor::Centre ? ax - fw / 2
                                                   : ax - fw;
    return {shown, QRectF(left, keepBottom ? ay - fh : ay, fw, fh)};
}

void show(Surface& s, const Fitted& f) {
    if (f.text.isEmpty()) return;
    s.setCurrentX(f.box.left());
    s.setCurrentY(f.box.top());
    s.Print(f.text);
}

// The width a left-aligned text at x has in the room.
double widthFrom(double x, const QRectF& room) {
    return room.right() - std::max(x, room.left()) + RoomSlack;
}

// A cell's text that fits its room's width as it stands.
bool fitsAcross(const Surface& s, const QString& text, double x, const QRectF& room) {
    const QRectF box = inked(s, text, x, 0, s.TextWidth(text), 0);
    return box.left() >= room.left() - RoomSlack && box.right() <= room.right() + RoomSlack;
}

// A piece a cell's line may end after: a word, or a part of a word up to
// and with its hyphen; `joined` when no blank stands before it.
struct Piece {
    QString text;
    bool joined;
};

QList<Piece> piecesOf(const Surface& s, const QString& text, double width) {
    QList<Piece> pieces;
    const QStringList words = text.split(u' ', Qt::SkipEmptyParts);
    for (const QString& word : words) {
        if (s.TextWidth(word) <= width) {
            pieces.append({word, false});
            continue;
        }
        // A name breaks inside only when it alone is too wide: after a
        // hyphen that has letters on both sides.
        qsizetype from = 0;
        for (qsizetype p = word.indexOf(u'-', 1); p > 0 && p + 1 < word.size();
             p = word.indexOf(u'-', p + 1)) {
            pieces.append({word.mid(from, p + 1 - from), from > 0});
            from = p + 1;
        }
        pieces.append({word.mid(from), from > 0});
    }
    return pieces;
}

bool hasBreak(const QString& text) { return text.contains(u'\n') || text.contains(u'\r'); }

// A stored line break ends a line, as it does on the screen.
void wrapParagraph(const Surface& s, const QString& text, double width, QStringList& lines) {
    QString line;
    for (const Piece& piece : piecesOf(s, text, width)) {
        if (line.isEmpty()) {
            line = piece.text;
            continue;
        }
        const QString longer = line + (piece.joined ? QString() : QStringLiteral(" ")) + piece.text;
        if (s.TextWidth(longer) <= width) {
            line = longer;
        } else {
            lines << line;
            line = piece.text;
        }
    }
    lines << line;
}

}  // namespace

MeasuredCell measureCell(const Surface& s, const QString& text, double x, const QRectF& room,
                         double widthAtMost) {
    if (text.isEmpty()) return {{text}, true};
    if (!hasBreak(text)) {
        // Its inked part lies between x and x + its width.
        const bool known =
            x >= room.left() - RoomSlack && x + widthAtMost <= room.right() + RoomSlack;
        if (known || fitsAcross(s, text, x, room)) return {{text}, true};
    }
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    MeasuredCell cell{{}, false};
    const double width = widthFrom(x, room);
    for (const QString& paragraph : t.split(u'\n')) wrapParagraph(s, paragraph, width, cell.lines);
    return cell;
}

QStringList cellLines(const Surface& s, const QString& text, double x, const QRectF& room) {
    return measureCell(s, text, x, room).lines;
}

int printCell(Surface& s, const QString& text, double x, double y, double lineStep,
              const QRectF& room) {
    if (text.isEmpty()) return 1;
    return printCell(s, measureCell(s, text, x, room), x, y, lineStep, room);
}

int printCell(Surface& s, const MeasuredCell& cell, double x, double y, double lineStep,
              const QRectF& room) {
    if (cell.asItStands) {
        const QString& text = cell.lines.front();
        if (text.isEmpty()) return 1;
        if (y >= room.top() - RoomSlack && y + s.TextHeight(text) <= room.bottom() + RoomSlack) {
            // Inside as it stands: no second measuring.
            s.setCurrentX(x);
            s.setCurrentY(y);
            s.Print(text);
        } else {
            printInRoom(s, text, x, y, room);
        }
        return 1;
    }
    for (qsizetype i = 0; i < cell.lines.size(); ++i)
        printInRoom(s, cell.lines[i], x, y + double(i) * lineStep, room);
    return int(cell.lines.size());
}

QRectF textBox(const Surface& s, const QString& text, double x, double y) {
    return inked(s, text, x, y, s.TextWidth(text), s.TextHeight(text));
}

bool insideRoom(const QRectF& box, const QRectF& room) {
    return box.left() >= room.left() - RoomSlack && box.right() <= room.right() + RoomSlack &&
           box.top() >= room.top() - RoomSlack && box.bottom() <= room.bottom() + RoomSlack;
}

QRectF printInRoom(Surface& s, const QString& text, double x, double y, const QRectF& room,
                   Anchor anchor, bool keepBottom) {
    if (text.isEmpty()) return {};
    KeepSize keep(s);
    const Fitted f = fit(s, text, x, y, room, anchor, keepBottom, keep.size() * SmallestShare);
    show(s, f);
    return f.box;
}

int printWrapped(Surface& s, const QString& text, double x, double y, double lineStep,
                 const QRectF& room) {
    if (text.isEmpty()) return 1;
    KeepSize keep(s);
    const Fitted whole = fit(s, text, x, y, room, Anchor::Left, false, keep.size() * SmallestShare);
    if (whole.text == text || whole.box.isNull()) {
        show(s, whole);
        return 1;
    }
    // At the smallest size: as many words on each line as fit; a word
    // longer than a line is cut.
    const double width = room.right() - std::max(x, room.left()) + RoomSlack;
    const double size = s.FontSize();
    QString rest = text;
    int lines = 0;
    while (!rest.isEmpty()) {
        qsizetype end = rest.size();
        if (s.TextWidth(rest) > width) {
            end = -1;
            for (qsizetype p = rest.indexOf(u' ', 1); p > 0; p = rest.indexOf(u' ', p + 1)) {
                if (s.TextWidth(rest.left(p)) > width) break;
                end = p;
            }
            if (end < 0) end = std::max<qsizetype>(rest.indexOf(u' ', 1), 0);
            if (end == 0) end = rest.size();
        }
        show(s, fit(s, rest.left(end), x, y + lines * lineStep, room, Anchor::Left, false, size));
        ++lines;
        rest = rest.mid(end);
        while (rest.startsWith(u' ')) rest.remove(0, 1);
    }
    return lines;
}

}  // namespace print
