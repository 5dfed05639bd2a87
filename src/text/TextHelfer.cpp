/*
 * Turns typed or stored texts into dates and into the cleaned, trimmed forms that stored text
 * columns get. Date parts are read with the vb conversion helpers, and a vb::VbError is turned
 * into a default value rather than passed on. The text clean-ups each make one pass over the
 * characters. Bereinigt chooses one of them by a column's Regel.
 */
#include "text/TextHelfer.h"

#include <QStringList>

#include "platform/vb/Conversion.h"
#include "platform/vb/DateSerial.h"
#include "platform/vb/Text.h"
#include "platform/vb/VbError.h"
#include "text/DatumFormular.h"

namespace ZelModul {

namespace {

// When reading or converting the part raises a vb::VbError, `vorgabe` stands in for it.
int teilLesen(const QString& teil, int vorgabe) {
    try {
        return vb::CInt(vb::Val(teil));
    } catch (const vb::VbError&) {
        return vorgabe;
    }
}

bool istZiffer(QChar c) { return c >= u'0' && c <= u'9'; }

}  // namespace

// Example: "7.2021" splits at its only dot into day 7 and the rest "2021". With no second dot the
// month stays 1, so the date is 7.1.2021.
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

// The first character the form refuses ends the loop with a null date, so no partly typed prefix
// is ever read as a date.
QDate GetipptesDatum(const QString& text) {
    DatumFormular form;
    int cursor = 0;
    for (QChar c : text.trimmed())
        if (!form.zeichen(c, cursor)) return {};
    return form.datum();
}

QString HochkommaErsetzen(const QString& text) {
    QString t = text;
    t.replace(u'\'', u'_');
    return vb::Trim(t);
}

// Example: "/089-12 3" becomes "089 123". The leading "/" comes before any digit and is dropped,
// and a later "-" or blank adds nothing once one blank is written. A text with no digits gives "".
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
    // Example: "a  -  b" becomes "a - b". The hyphen chops only the blank just before it, and only
    // the first blank after it is skipped.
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
        // Testing the result rather than the previous input character keeps exactly one blank of
        // each run.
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
        // Wert leaves the switch and returns the text unchanged.
        case Regel::Wert:
            break;
    }
    return text;
}

QString gespeichert(const QString& text) { return vb::Trim(text) + u' '; }

}  // namespace ZelModul
