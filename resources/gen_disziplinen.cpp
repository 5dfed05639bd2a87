// Writes the default disciplines/classes file "wkakAllgem.pro" into the
// program folder from the table resources/disziplinen.txt.
#include <QFile>
#include <QStringList>
#include <cstdio>

#include "platform/db/Connection.h"
#include "platform/ui/SilentDialogs.h"
#include "platform/vb/VbError.h"
#include "store/Klassen.h"
#include "store/WkAkDatei.h"
#include "store/WkAkLesen.h"
#include "store/WkAkUmwandeln.h"

using namespace ZelModul;

namespace {

// Each parser throws this; tabelleLesen prefixes the line number, and main prints the message and
// returns 1.
struct Fehler {
    QString text;
};

// The whole field must parse as an integer in min..max inclusive; "3a" or a value outside the
// range throws with the field and the bounds.
int zahl(const QString& feld, int min, int max) {
    bool ok = false;
    const int n = feld.toInt(&ok);
    if (!ok || n < min || n > max)
        throw Fehler{QStringLiteral("%1 ist keine Zahl von %2 bis %3").arg(feld).arg(min).arg(max)};
    return n;
}

// Only the exact lowercase words are accepted; "Ja" throws.
bool jaNein(const QString& feld) {
    if (feld == QLatin1String("ja")) return true;
    if (feld == QLatin1String("nein")) return false;
    throw Fehler{QStringLiteral("%1 ist weder ja noch nein").arg(feld)};
}

// Returns the field unchanged if it has 1 to größe-1 characters; with größe 20, a 19-character
// field passes and a 20-character one throws.
QString text(const QString& feld, int größe) {
    // The file keeps one blank after the text.
    if (feld.isEmpty() || feld.size() > größe - 1)
        throw Fehler{
            QStringLiteral("\"%1\" ist leer oder länger als %2 Zeichen").arg(feld).arg(größe - 1)};
    return feld;
}

DisziplinSatz disziplin(const QStringList& f) {
    if (f.size() != 6) throw Fehler{QStringLiteral("eine Disziplin hat 6 Felder")};
    DisziplinSatz d;
    d.SpoNr = text(f[0], 20);
    d.Name = text(f[1], 40);
    d.SerienAnzahl = std::uint8_t(zahl(f[2], 1, 12));
    d.SchußProSerie = std::uint8_t(zahl(f[3], 1, 25));
    // The bounds above allow up to 12 * 25 = 300; for example, 10 series of 13 shots (130) is
    // refused.
    if (d.SerienAnzahl * d.SchußProSerie > 125)
        throw Fehler{QStringLiteral("mehr als 125 Schüsse")};
    d.ZwSuNachSer = std::uint8_t(zahl(f[4], 0, 12));
    // The row is kept only when ZwSuNachSerRegel returns the given value unchanged for this series
    // count.
    if (ZwSuNachSerRegel(d.SerienAnzahl, d.ZwSuNachSer) != d.ZwSuNachSer)
        throw Fehler{QStringLiteral("die Zwischensumme teilt die Serien nicht")};
    d.Zehntel = jaNein(f[5]);
    // Fields the table does not carry get fixed values here, including the labels S1..S12 and
    // ZS1..ZS6.
    d.WertungsOption = 1;
    d.FinalTeilnehmer = 8;
    d.FinalSchüsse = 10;
    for (int n = 0; n < 12; ++n) d.BezSer[size_t(n)] = QStringLiteral("S%1").arg(n + 1);
    for (int n = 0; n < 6; ++n) d.BezZwSu[size_t(n)] = QStringLiteral("ZS%1").arg(n + 1);
    ScheibenErsatz(SpoNrSchlüssel(d.SpoNr), d);
    return d;
}

KlassenSatz klasse(const QStringList& f) {
    if (f.size() != 6) throw Fehler{QStringLiteral("eine Klasse hat 6 Felder")};
    KlassenSatz k;
    k.KlassenNr = text(f[0], 22);
    // The number "0" is refused because the error text reserves it for "no class".
    if (k.KlassenNr == QLatin1String("0"))
        throw Fehler{QStringLiteral("die Klassennummer 0 heißt \"keine Klasse\"")};
    k.Name = text(f[1], 30);
    k.KlasseVon = std::int16_t(zahl(f[2], 0, 32767));
    // The lower bound of this range is KlasseVon, so a row with 18 as its first bound needs 18 to
    // 32767 here.
    k.KlasseBis = std::int16_t(zahl(f[3], k.KlasseVon, 32767));
    k.KlasseWeibl = jaNein(f[4]);
    k.KlassenRang = std::int16_t(zahl(f[5], -32768, 100));
    return k;
}

void tabelleLesen(const QString& pfad) {
    QFile datei(pfad);
    if (!datei.open(QIODevice::ReadOnly)) throw Fehler{QStringLiteral("nicht lesbar")};
    // Splits on \n only; the trimmed() below also drops a trailing \r from CRLF lines.
    const QStringList zeilen = QString::fromUtf8(datei.readAll()).split(u'\n');
    std::vector<DisziplinSatz> disziplinen;
    std::vector<KlassenSatz> klassen;
    QString abschnitt;
    for (int i = 0; i < zeilen.size(); ++i) {
        const QString zeile = zeilen[i].trimmed();
        if (zeile.isEmpty() || zeile.startsWith(u'#')) continue;
        try {
            // A bracketed line sets the section; under an unknown section name, every following
            // row throws.
            if (zeile.startsWith(u'[')) {
                abschnitt = zeile;
                continue;
            }
            QStringList felder = zeile.split(u'|');
            for (QString& f : felder) f = f.trimmed();
            if (abschnitt == QLatin1String("[Disziplinen]"))
                disziplinen.push_back(disziplin(felder));
            else if (abschnitt == QLatin1String("[Klassen]"))
                klassen.push_back(klasse(felder));
            else
                throw Fehler{QStringLiteral("Zeile außerhalb von [Disziplinen] und [Klassen]")};
        } catch (const Fehler& f) {
            // Rethrows with the 1-based line number, so the first bad row stops the whole run.
            throw Fehler{QStringLiteral("Zeile %1: %2").arg(i + 1).arg(f.text)};
        }
    }
    if (disziplinen.empty() || klassen.empty())
        throw Fehler{QStringLiteral("keine Disziplinen oder keine Klassen")};
    // The globals change only after every row has parsed, so a failing table leaves them as they
    // were.
    DisziplinenAnzahl = std::int16_t(disziplinen.size());
    KlassenAnzahl = std::int16_t(klassen.size());
    Disziplinen = std::move(disziplinen);
    Klassen = std::move(klassen);
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: gen_disziplinen <program folder> <resources folder>\n");
        return 2;
    }
    // No one answers at build time: every message is an error.
    ui::SilentDialogs dialoge(true);
    ui::setDialogs(&dialoge);
    const QString programm = QString::fromLocal8Bit(argv[1]);
    const QString tabelle = QString::fromLocal8Bit(argv[2]) + QStringLiteral("/disziplinen.txt");
    const QString ziel = programm + QStringLiteral("/wkakAllgem.pro");
    // The output is built under a .neu name, so a run that fails while writing or checking leaves
    // an earlier wkakAllgem.pro untouched.
    QString neu = ziel + QStringLiteral(".neu");
    try {
        tabelleLesen(tabelle);
        // Clears a leftover from an earlier run before creating the file.
        QFile::remove(neu);
        if (!WkAkAnlegen(neu, programm)) return 1;
        {
            // The inner block ends the connection before the file is read back.
            auto c = db::Connection::open(neu, db::FileKind::Disciplines);
            WkAkTabellenSchreiben(*c);
            c->close();
        }
        // The program must load what was written, without a question.
        const auto disziplinen = DisziplinenAnzahl, klassen = KlassenAnzahl;
        QString geprüft = neu;
        WkAkLesen(geprüft, programm);
        if (dialoge.messageCount() > 0 || DisziplinenAnzahl != disziplinen ||
            KlassenAnzahl != klassen)
            throw Fehler{QStringLiteral("die geschriebene Datei lädt nicht vollständig")};
        // QFile::rename does not overwrite an existing file, so the target is removed first.
        QFile::remove(ziel);
        if (!QFile::rename(neu, ziel))
            throw Fehler{QStringLiteral("%1 kann nicht ersetzt werden").arg(ziel)};
    } catch (const Fehler& f) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(tabelle), qPrintable(f.text));
        // Both handlers delete the .neu file, so a failed run leaves no partial output behind.
        QFile::remove(neu);
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(tabelle), e.what());
        QFile::remove(neu);
        return 1;
    }
    return 0;
}
