#include "text/DatumFormular.h"

#include <utility>

namespace ZelModul {

namespace {

// The positions of the two dots.
constexpr int Punkt1 = 2, Punkt2 = 5;
const QString Leer = QStringLiteral("__.__.____");

bool istDatumZiffer(QChar c) { return c >= u'0' && c <= u'9'; }

// The end (exclusive) of the part holding the place.
int teilEnde(int platz) {
    return platz < Punkt1 ? Punkt1 : platz < Punkt2 ? Punkt2 : DatumFormular::Laenge;
}

// A day or month: one or two digits, empty places counting as nothing.
int teilWert(QStringView teil) {
    int wert = 0, ziffern = 0;
    for (QChar c : teil) {
        if (c == u'_') continue;
        if (!istDatumZiffer(c)) return -1;
        wert = wert * 10 + (c.unicode() - u'0');
        ++ziffern;
    }
    return ziffern ? wert : -1;
}

}  // namespace

DatumFormular::DatumFormular() : text_(Leer) {}

DatumFormular::DatumFormular(const QString& gezeigt) : text_(Leer) { angleichen(gezeigt); }

void DatumFormular::angleichen(const QString& gezeigt) {
    for (int i = 0; i < Laenge; ++i) {
        const QChar c = i < gezeigt.size() ? gezeigt[i] : QChar(u'_');
        if (c == text_[i]) continue;
        text_[i] = c;
        getippt_[size_t(i)] = false;
    }
}

void DatumFormular::leeren(int von, int bis) {
    for (int i = von; i < bis; ++i) {
        text_[i] = u'_';
        getippt_[size_t(i)] = false;
    }
}

bool DatumFormular::zeichen(QChar c, int& cursor, bool getippt) {
    const int pos = cursor;
    const int punktNach = std::exchange(punktNach_, -1);
    if (istDatumZiffer(c)) {
        // Right before a dot the digit goes into the next part.
        const int platz = pos == Punkt1 || pos == Punkt2 ? pos + 1 : pos;
        if (platz < 0 || platz >= Laenge) return false;
        leeren(platz, teilEnde(platz));
        text_[platz] = c;
        getippt_[size_t(platz)] = getippt;
        cursor = platz + 1;
        // The part is whole: the cursor goes on past its dot, which may
        // still be typed.
        if (cursor == Punkt1 || cursor == Punkt2) punktNach_ = ++cursor;
        return true;
    }
    if (c != u'.' && c != u',') return false;
    if (pos == punktNach) return true;
    if (pos < 0 || pos > Punkt2) return false;
    // Inside the day or the month it ends the part after what stands
    // before it there; a part it would leave empty is none.
    const int ende = pos <= Punkt1 ? Punkt1 : Punkt2;
    bool ziffer = false;
    for (int i = ende - 2; i < pos; ++i) ziffer = ziffer || istDatumZiffer(text_[i]);
    if (!ziffer) return false;
    leeren(pos, ende);
    cursor = ende + 1;
    return true;
}

QDate DatumFormular::datum() const {
    const int tag = teilWert(QStringView(text_).mid(0, 2));
    const int monat = teilWert(QStringView(text_).mid(3, 2));
    if (tag < 0 || monat < 0) return {};
    int jahr = 0;
    const QStringView j = QStringView(text_).mid(6, 4);
    if (istDatumZiffer(j[0]) && istDatumZiffer(j[1]) && istDatumZiffer(j[2]) &&
        istDatumZiffer(j[3])) {
        jahr = j.toInt();
        // Read back, a year below 100 would be another.
        if (jahr < 100) return {};
    } else if (istDatumZiffer(j[0]) && istDatumZiffer(j[1]) && j[2] == u'_' && j[3] == u'_' &&
               getippt_[6] && getippt_[7]) {
        jahr = j.left(2).toInt();
        jahr += jahr < 30 ? 2000 : 1900;
    } else {
        return {};
    }
    return QDate(jahr, monat, tag);
}

bool DatumFormular::nimmt(const QString& text) {
    DatumFormular f;
    int cursor = 0;
    for (QChar c : text)
        if (!f.zeichen(c, cursor)) return false;
    return true;
}

}  // namespace ZelModul
