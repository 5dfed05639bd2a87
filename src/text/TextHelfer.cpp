#include "text/TextHelfer.h"

#include <QStringList>

#include "platform/vb/Conversion.h"
#include "platform/vb/DateSerial.h"
#include "platform/vb/Text.h"
#include "platform/vb/VbError.h"

namespace ZelModul {

namespace {

int teilLesen(const QString& teil, int vorgabe) {
    try {
        return vb::CInt(vb::Val(teil));
    } catch (const vb::VbError&) {
        return vorgabe;
    }
}

bool istZiffer(QChar c) { return c >= u'0' && c <= u'9'; }

}  // namespace

QDate DatumAusText(const QString& text) {
    int tag = 1, monat = 1;
    QString rest = text;
    qsizetype punkt = rest.indexOf(u'.');
    if (punkt >= 0) {
        tag = teilLesen(rest.left(punkt), 1);
        rest = rest.mid(punkt + 1);
    }
    punkt = rest.indexOf(u'.');
    if (punkt >= 0) {
        monat = teilLesen(rest.left(punkt), 1);
        rest = rest.mid(punkt + 1);
    }
    const int jahr = teilLesen(rest, 1990);
    try {
        return vb::DateSerial(jahr, monat, tag);
    } catch (const vb::VbError&) {
        return vb::zeroDate();
    }
}

QDate GetipptesDatum(const QString& text) {
    // A prompt left by Backspace inside a part ("13._4.1980") is no digit.
    QString ohne = text;
    ohne.remove(u'_');
    const QStringList teile = ohne.split(u'.');
    if (teile.size() != 3) return {};
    // Each part is digits only; blanks around it count as nothing.
    int wert[3] = {};
    qsizetype ziffern[3] = {};
    for (int i = 0; i < 3; ++i) {
        qsizetype a = 0, e = teile[i].size();
        while (a < e && teile[i][a] == u' ') ++a;
        while (e > a && teile[i][e - 1] == u' ') --e;
        ziffern[i] = e - a;
        for (qsizetype k = a; k < e; ++k) {
            if (!istZiffer(teile[i][k])) return {};
            wert[i] = wert[i] * 10 + (teile[i][k].unicode() - u'0');
            if (wert[i] > 9999) return {};
        }
    }
    if (ziffern[0] < 1 || ziffern[0] > 2 || ziffern[1] < 1 || ziffern[1] > 2) return {};
    // A year of two digits follows the two-digit rule; one, three or five
    // digits are a year typed wrong.
    int jahr = wert[2];
    if (ziffern[2] == 2)
        jahr += jahr < 30 ? 2000 : 1900;
    else if (ziffern[2] != 4)
        return {};
    // Stored as typed: no day or month carries over, no year is read as
    // another.
    const QDate getippt(jahr, wert[1], wert[0]);
    return getippt.isValid() && DatumAusText(ohne) == getippt ? getippt : QDate();
}

QString HochkommaErsetzen(const QString& text) {
    QString t = text;
    t.replace(u'\'', u'_');
    return vb::Trim(t);
}

QString TelefonFormatieren(const QString& text) {
    if (vb::Trim(text).isEmpty()) return {};
    QString ergebnis;
    bool zifferGesehen = false, trennerGeschrieben = false;
    for (QChar c : text) {
        if (istZiffer(c)) {
            ergebnis += c;
            zifferGesehen = true;
        } else if ((c == u'/' || c == u'-' || c == u' ') && zifferGesehen && !trennerGeschrieben) {
            ergebnis += u' ';
            trennerGeschrieben = true;
        }
    }
    return ergebnis;
}

QString BindestrichBereinigen(const QString& text) {
    if (text.size() <= 1) return text;
    // One pass: the result so far is the text before the current hyphen,
    // so a blank before a hyphen is the last character written.
    QString t;
    t.reserve(text.size());
    bool nachStrich = false;
    for (QChar c : text) {
        if (c == u'-') {
            if (!t.isEmpty() && t.back() == u' ') t.chop(1);
            t += c;
            nachStrich = true;
            continue;
        }
        const bool weg = nachStrich && c == u' ';
        nachStrich = false;
        if (!weg) t += c;
    }
    return LeerzeichenBereinigen(t);
}

QString LeerzeichenBereinigen(const QString& text) {
    if (text.size() <= 1) return text;
    QString ergebnis;
    ergebnis.reserve(text.size());
    for (QChar c : text) {
        if (c == u' ' && ergebnis.endsWith(u' ')) continue;
        ergebnis += c;
    }
    return ergebnis;
}

QString Bereinigt(const QString& text, Regel regel) {
    switch (regel) {
        case Regel::Bindestrich:
            return BindestrichBereinigen(text);
        case Regel::Leerzeichen:
            return LeerzeichenBereinigen(text);
        case Regel::Telefon:
            return TelefonFormatieren(text);
        case Regel::Wert:
            break;
    }
    return text;
}

QString gespeichert(const QString& text) { return vb::Trim(text) + u' '; }

}  // namespace ZelModul
