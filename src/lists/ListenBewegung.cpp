#include "lists/ListenBewegung.h"

#include <QScrollBar>
#include <algorithm>
#include <cstdlib>

#include "lists/ListenAbfragen.h"
#include "lists/ListenHilfen.h"
#include "lists/ZeilenSteuerung.h"
#include "platform/widgets/MsgHook.h"
#include "state/ZelModulFarben.h"

namespace kol::listen {

namespace {

void texteKopieren(const ZeilenSteuerung* von, ZeilenSteuerung* nach) {
    for (int k = 0; k < von->zellenAnzahl(); ++k) nach->setText(k, von->text(k));
}

void nachSchritt(Liste& l) {
    if (l.nachSchritt) l.nachSchritt();
}

// Walks the list from its first record to the first value that begins with
// the chain. Found: the record is current and its number is returned.
// Otherwise the list returns to where it was; `vorbei` tells whether the
// walk passed every value that could have matched.
qint32 tippSuche(db::Recordset& rs, const QString& spalte, const QString& kette, bool& vorbei) {
    vorbei = false;
    const auto hier = rs.bookmark();
    qint32 n = 1;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext(), ++n) {
        TippTreffer t = TippTreffer::Weiter;
        still([&] { t = tippVergleich(rs.value(spalte), kette); });
        if (t == TippTreffer::Gefunden) return n;
        if (t == TippTreffer::Vorbei) {
            vorbei = true;
            break;
        }
    }
    rs.setBookmark(hier);
    return 0;
}

}  // namespace

// The rows are painted when the handler ends, not after every move: a page
// click walks forty rows, and painting each shifted page at once made it
// take a third of a second.
void zeileHoch(Liste& l) {
    db::Recordset& rs = *l.abfrage;
    const int daten = int(l.zeilen.size());
    l.zeilen[size_t(l.markZeile - 1)]->setBackColor(ZelModul::FarbeTabelle);
    if (l.markZeile == 1) {
        rs.movePrevious();
        if (rs.bof()) {
            rs.moveFirst();
            l.pos = 1;
            l.bsStart = 1;
        } else {
            for (int n = daten - 2; n >= 0; --n)
                texteKopieren(l.zeilen[size_t(n)], l.zeilen[size_t(n + 1)]);
            l.füllen(l.zeilen[0], rs, false);
            --l.bsStart;
            --l.pos;
        }
    } else {
        rs.movePrevious();
        --l.markZeile;
        --l.pos;
    }
    l.zeilen[size_t(l.markZeile - 1)]->setBackColor(ZelModul::FarbeMarkiert);
    nachSchritt(l);
}

void zeileRunter(Liste& l) {
    db::Recordset& rs = *l.abfrage;
    const int daten = int(l.zeilen.size());
    l.zeilen[size_t(l.markZeile - 1)]->setBackColor(ZelModul::FarbeTabelle);
    if (l.markZeile == daten) {
        rs.moveNext();
        if (rs.eof()) {
            rs.moveLast();
        } else {
            for (int i = 0; i < daten - 1; ++i)
                texteKopieren(l.zeilen[size_t(i + 1)], l.zeilen[size_t(i)]);
            l.füllen(l.zeilen[size_t(daten - 1)], rs, false);
            ++l.bsStart;
            ++l.pos;
        }
    } else {
        rs.moveNext();
        ++l.markZeile;
        ++l.pos;
    }
    l.zeilen[size_t(l.markZeile - 1)]->setBackColor(ZelModul::FarbeMarkiert);
    nachSchritt(l);
}

// A long way of the mark in one go, ending as the row steps end: the mark
// on its row, the rows shifted as often as the page would shift, each text
// shown once. A text that moved with the page went through the copy of a
// step (texteKopieren), the last one filled is shown as filled. Only where
// every record on the way is there and the list agrees with its recordset;
// false leaves the way to the row steps.
namespace {
bool sprung(Liste& l, qint32 ziel) {
    db::Recordset& rs = *l.abfrage;
    const int daten = int(l.zeilen.size());
    if (std::abs(ziel - l.pos) < 2 || ziel < 1 || ziel > rs.recordCount() || rs.eof() || rs.bof() ||
        rs.absolutePosition() != l.pos || l.markZeile < 1 || l.markZeile > daten ||
        l.bsStart != l.pos - l.markZeile + 1)
        return false;
    const qint32 schritte = ziel - l.pos;
    const qint32 alteMarke = l.markZeile;
    const qint32 marke = std::clamp(alteMarke + schritte, 1, daten);
    const qint32 verschoben = alteMarke + schritte - marke;  // > 0 down, < 0 up
    const qint32 start = l.bsStart + verschoben;
    auto füllen = [&](int zeile, bool kopiert) {
        rs.setAbsolutePosition(start + zeile);
        l.füllen(l.zeilen[size_t(zeile)], rs, false);
        if (kopiert) texteKopieren(l.zeilen[size_t(zeile)], l.zeilen[size_t(zeile)]);
    };
    if (verschoben > 0) {
        const int neu = std::min(daten, verschoben);
        for (int i = 0; i < daten - neu; ++i)
            texteKopieren(l.zeilen[size_t(i + verschoben)], l.zeilen[size_t(i)]);
        for (int i = daten - neu; i < daten; ++i) füllen(i, i < daten - 1);
    } else if (verschoben < 0) {
        const int neu = std::min(daten, -verschoben);
        for (int i = daten - 1; i >= neu; --i)
            texteKopieren(l.zeilen[size_t(i + verschoben)], l.zeilen[size_t(i)]);
        for (int i = neu - 1; i >= 0; --i) füllen(i, i > 0);
    }
    for (int z = std::min(alteMarke, marke); z <= std::max(alteMarke, marke); ++z)
        l.zeilen[size_t(z - 1)]->setBackColor(ZelModul::FarbeTabelle);
    l.zeilen[size_t(marke - 1)]->setBackColor(ZelModul::FarbeMarkiert);
    rs.setAbsolutePosition(ziel);
    l.markZeile = marke;
    l.bsStart = start;
    l.pos = ziel;
    nachSchritt(l);
    return true;
}
}  // namespace

void scrollSetzen(Liste& l, qint32 wert) {
    l.scrollEn = false;
    l.scroll->setValue(wert);
    l.scrollEn = true;
}

void zumScrollWert(Liste& l, bool kappen) {
    QScrollBar* s = l.scroll;
    if (!(kappen && l.pos > s->maximum())) sprung(l, s->value());
    while (s->value() != l.pos) {
        if (kappen && l.pos > s->maximum()) l.pos = s->maximum();
        const qint32 vorher = l.pos;
        if (s->value() < l.pos)
            zeileHoch(l);
        else if (s->value() > l.pos)
            zeileRunter(l);
        if (l.pos == vorher) break;
    }
}

qint16 zurZeile(Liste& l, qint16 index) {
    if (l.bsStart + index > l.anzahl) index = qint16(l.anzahl - l.bsStart);
    while (l.pos != l.bsStart + index) {
        const qint32 vorher = l.pos;
        if (l.bsStart + index < l.pos)
            zeileHoch(l);
        else
            zeileRunter(l);
        if (l.pos == vorher) break;
    }
    return index;
}

void einrichten(Liste& l) {
    if (!hatZeilen(l.abfrage)) {
        l.anzahl = 0;
        l.scroll->setEnabled(false);
        l.scrollEn = false;
        return;
    }
    l.anzahl = l.abfrage->recordCount();
    l.abfrage->moveFirst();
    l.scrollEn = false;
    l.markZeile = 1;
    l.pos = 1;
    l.bsStart = 1;
    QScrollBar* s = l.scroll;
    s->setMinimum(1);
    s->setMaximum(l.anzahl);
    s->setPageStep(std::max(1, l.anzahl / 10));
    s->setSingleStep(1);
    s->setValue(1);
    s->setEnabled(true);
    l.scrollEn = true;
}

void blattFüllen(Liste& l, bool zeigen) {
    const QString leer = QStringLiteral(" ");
    for (ZeilenSteuerung* z : l.zeilen) {
        z->setEnabled(true);
        for (int k = 0; k < z->zellenAnzahl(); ++k) z->setText(k, leer);
        z->setBackColor(ZelModul::FarbeTabelle);
    }
    if (!zeigen || !hatAktuelle(l.abfrage)) return;
    db::Recordset& rs = *l.abfrage;
    const auto hier = rs.bookmark();
    // The page is painted once when the handler ends; painting each row at
    // once here would only paint it twice.
    for (size_t i = 0; i < l.zeilen.size() && !rs.eof(); ++i) {
        l.füllen(l.zeilen[i], rs, true);
        rs.moveNext();
    }
    rs.setBookmark(hier);
    if (l.markZeile >= 1 && l.markZeile <= qint32(l.zeilen.size()))
        l.zeilen[size_t(l.markZeile - 1)]->setBackColor(ZelModul::FarbeMarkiert);
}

void springen(Liste& l, qint32 n, bool markOben) {
    if (markOben) l.markZeile = 1;
    l.pos = n;
    l.bsStart = n;
    scrollSetzen(l, n);
}

bool tippSprung(Liste& l, const QString& spalte, QString& kette) {
    if (spalte.isEmpty() || kette.isEmpty() || !hatAktuelle(l.abfrage)) return false;
    bool vorbei = false;
    const qint32 n = tippSuche(*l.abfrage, spalte, kette, vorbei);
    if (n > 0) {
        springen(l, n, true);
        return true;
    }
    if (vorbei) kette.chop(1);
    return false;
}

void scrollVerbinden(QObject* kontext, Liste& l, std::function<void()> change,
                     std::function<void()> scroll) {
    QScrollBar* s = l.scroll;
    QObject::connect(s, &QScrollBar::valueChanged, kontext, [s, change, scroll] {
        still([&] { s->isSliderDown() ? scroll() : change(); });
    });
    QObject::connect(s, &QScrollBar::sliderPressed, kontext, [s, &l] { l.zugStart = s->value(); });
    QObject::connect(s, &QScrollBar::sliderReleased, kontext, [s, &l, change] {
        if (s->value() != l.zugStart) still(change);
    });
}

void radSchritt(QScrollBar* s, int wParam) {
    const int schritt = MsgHook::wheelDistance(wParam) < 0 ? s->singleStep() : -s->singleStep();
    s->setValue(std::clamp(s->value() + schritt, s->minimum(), s->maximum()));
}

}  // namespace kol::listen
