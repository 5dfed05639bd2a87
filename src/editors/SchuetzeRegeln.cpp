/*
 * Window-free rules of the shooter editor. They build the "number - name" texts for a class and a
 * Hochmeldung, turn such a text back into its number, list the Hochmeldung choices and pick the
 * one to select. They also format dates, give the placeholder picture's path and build the surname
 * and first-name search query. hochmeldungNummer and hochmeldungListe split a text at its first "
 * -", and hochmeldungAuswahl compares leading numbers through vb::Val. The class tables and counts
 * are read from ZelModul state.
 */
#include "editors/SchuetzeRegeln.h"

#include <vector>

#include "platform/db/TextCompare.h"
#include "platform/vb/Conversion.h"
#include "state/ZelModulPfade.h"
#include "state/ZelModulZustand.h"
#include "store/KlasseErmitteln.h"
#include "store/Klassen.h"
#include "text/TextHelfer.h"

namespace kol::schuetze {

namespace {

// The number is trimmed, the name is not: KlassenNr " 12" with name "Herren" gives "12 - Herren".
QString eintrag(const KlassenSatz& k) {
    return k.KlassenNr.trimmed() + QStringLiteral(" - ") + k.Name;
}

}  // namespace

QString klasseText(const QDate& gebDat, bool weiblich) {
    QString nr, name;
    // KlasseErmitteln fills nr and name through its reference arguments; ZelModul::AktJahr is
    // passed as the last argument.
    ZelModul::KlasseErmitteln(gebDat, weiblich, nr, name, ZelModul::AktJahr);
    return nr + QStringLiteral(" - ") + name;
}

QString hochmeldungText(const QString& hochmeld) {
    const QString nr = hochmeld.trimmed();
    // The leading blank makes this text equal to the first entry of hochmeldungListe.
    if (nr == QStringLiteral("0")) return QStringLiteral(" 0 - keine");
    return nr + QStringLiteral(" - ") + ZelModul::KlassenName(nr);
}

QString hochmeldungNummer(const QString& text) {
    // Example: " 12 - Herren" gives p = 3, and " 12" trims to "12"; " 0 - keine" gives "0".
    const qsizetype p = text.indexOf(QStringLiteral(" -"));
    if (p < 0) return QStringLiteral("0");
    return text.left(p).trimmed();
}

QStringList hochmeldungListe(const QString& klassenText, bool weiblich) {
    QStringList liste{QStringLiteral(" 0 - keine")};
    const qsizetype p = klassenText.indexOf(QStringLiteral(" -"));
    // A text without " -" is taken whole as the own class number.
    const QString eigene = (p < 0 ? klassenText : klassenText.left(p)).trimmed();
    const std::vector<KlassenSatz>& klassen =
        weiblich ? ZelModul::KlassenWeibl : ZelModul::KlassenOffen;
    // The stated count is capped by the vector's size, so the index below never runs past the
    // vector.
    const int anzahl =
        std::min<int>(weiblich ? ZelModul::KlassenWeiblAnzahl : ZelModul::KlassenOffenAnzahl,
                      int(klassen.size()));
    int i = 0;
    while (i < anzahl && klassen[size_t(i)].KlassenNr.trimmed() != eigene) ++i;
    // When the own class is not found (i == anzahl) or has rank 0, no neighbours are added; the
    // own class itself is never added.
    if (i < anzahl && klassen[size_t(i)].KlassenRang != 0) {
        const bool positiv = klassen[size_t(i)].KlassenRang > 0;
        // Towards rank 0; a class of the other sign ends the walk too, so
        // that it ends where the list holds no class of rank 0.
        for (int j = i + (positiv ? 1 : -1); j >= 0 && j < anzahl; j += positiv ? 1 : -1) {
            const int rang = klassen[size_t(j)].KlassenRang;
            if (rang != 0 && (rang > 0) != positiv) break;
            liste << eintrag(klassen[size_t(j)]);
            if (rang == 0) break;
        }
    }
    // The whole class table, capped the same way, is scanned whatever the sex.
    const int alle = std::min<int>(ZelModul::KlassenAnzahl, int(ZelModul::Klassen.size()));
    for (int k = 0; k < alle; ++k)
        if (ZelModul::Klassen[size_t(k)].KlassenRang > 100)
            liste << eintrag(ZelModul::Klassen[size_t(k)]);
    return liste;
}

int hochmeldungAuswahl(const QStringList& liste, const QString& gezeigt) {
    const double wert = vb::Val(gezeigt);
    int gewaehlt = 0;
    // Each matching entry overwrites gewaehlt, so the last match wins; with no match entry 0 stays
    // selected.
    for (int i = 0; i < liste.size(); ++i)
        if (vb::Val(liste[i]) == wert) gewaehlt = i;
    return gewaehlt;
}

QString datumText(const QDate& d) {
    // A null or invalid date gives an empty text, not a formatted one.
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

QString platzhalterBild() { return ZelModul::ProgrammPfad + QStringLiteral("/NoPassBild.bmp"); }

FundAbfrage fundNamenAbfrage(const QString& name, const QString& vorname) {
    // Each typed character matches only itself. A typed surname reads only
    // the ranges of the name index that its first letters allow (their case
    // variants); the LIKE decides within them.
    QStringList teile;
    // a.werte must follow the order of the "?" placeholders: each range's from and to, then the
    // LIKE value.
    FundAbfrage a;
    if (!name.isEmpty()) {
        QStringList bereiche;
        for (const db::TextRange& b : db::likePrefixRanges(name)) {
            bereiche << QStringLiteral("M_Name >= ? AND M_Name < ?");
            a.werte.push_back(b.from);
            a.werte.push_back(b.to);
        }
        // The ranges are ORed inside parentheses, so the following AND applies to all of them.
        if (!bereiche.isEmpty()) teile << u'(' + bereiche.join(QStringLiteral(" OR ")) + u')';
        teile << QStringLiteral("M_Name LIKE ? ESCAPE '\\'");
        // The escaped text with "%" appended matches only names that begin with it.
        a.werte.push_back(db::likeEscape(name) + u'%');
    }
    if (!vorname.isEmpty()) {
        // The first name gets no index ranges, only the LIKE.
        teile << QStringLiteral("M_Vorname LIKE ? ESCAPE '\\'");
        a.werte.push_back(db::likeEscape(vorname) + u'%');
    }
    // The key last: shooters of the same name stay in the order they were added.
    a.sql = QStringLiteral("SELECT M_ID FROM Schuetzendaten WHERE ") +
            teile.join(QStringLiteral(" AND ")) +
            QStringLiteral(" ORDER BY M_Name COLLATE JET, M_Vorname COLLATE JET, M_ID");
    return a;
}

}  // namespace kol::schuetze
