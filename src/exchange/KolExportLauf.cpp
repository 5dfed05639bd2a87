/*
 * Writes the member report for one run: each of three exporters gives the shared frame teil a
 * lambda that opens its query and one that handles a row, and teil logs the head and summary,
 * creates the part's file only when the query has rows, and loops until the rows end or an abort
 * is asked. ExportLaufen owns the run's files and log, lends them to the Lauf through pointers
 * cleared on any exit, runs the chosen parts in order and adds up their problems. Datensatz counts
 * lines written and records with problems for the part's Zaehler. Roh, zahl, ja, VereinsNummern
 * and tagText read cells without a QVariant or a copy per row.
 */
#include "exchange/KolExportLauf.h"

#include <QDate>
#include <QHash>
#include <algorithm>
#include <memory>
#include <vector>

#include "exchange/Nummern.h"
#include "platform/Ending.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/vb/Text.h"
#include "text/TextHelfer.h"

namespace kol::meldung {
namespace {

// Per-part log texts; marke is handed to Laufdateien::bericht to name the part's file.
struct TeilTexte {
    const char* kopf;
    const char* keineDaten;
    const char* marke;
    const char* beendet;
    const char* abgebrochen;
    const char* einheit;
};

const TeilTexte vereinTexte{
    " - Export Vereinsliste",      " - keine Vereinsdaten vorhanden", ".V.",
    " - Vereinsexport beendet - ", " - Vereinsexport abgebrochen - ", " Vereine; "};
const TeilTexte mitgliedTexte{
    " - Export Mitgliederliste",      " - keine Mitgliederdaten vorhanden", ".M.",
    " - Mitgliederexport beendet - ", " - Mitgliederexport abgebrochen - ", " Mitglieder; "};
const TeilTexte startrechtTexte{" - Export Startberechtigungen",
                                " - keine Exportdaten vorhanden",
                                ".Z.",
                                " - Export der Startberechtigungen beendet - ",
                                " - Export der Startberechtigungen abgebrochen - ",
                                " Startberechtigungen; "};

// One record's lines and problems; a record counts once however many
// problems it has.
class Datensatz {
  public:
    // Built anew for each row in teil, so gezaehlt_ resets for every record while the counter is
    // the part's own.
    Datensatz(Lauf& l, Meldedatei& datei, Zaehler& z) : l_(l), datei_(datei), z_(z) {}
    // Every problem is logged, but only the first per record counts: a member with no street and
    // no town gives two log lines and one problem.
    void problem(const QString& text) {
        l_.protokoll->zeile(text);
        if (gezaehlt_) return;
        gezaehlt_ = true;
        ++z_.probleme;
        l_.anzeigen(z_);
    }
    // Each line written counts as a record, so a person with three start rights in second clubs
    // adds three.
    void zeile(const QStringList& felder) {
        datei_.zeile(felder);
        gezaehlt();
    }
    void zeile(const Meldezeile& z) {
        datei_.zeile(z);
        gezaehlt();
    }

  private:
    void gezaehlt() {
        ++z_.saetze;
        l_.anzeigen(z_);
    }
    Lauf& l_;
    Meldedatei& datei_;
    Zaehler& z_;
    bool gezaehlt_ = false;
};

// The frame every part shares: head, query, no-data line or report file,
// the records while no abort is asked, summary and the one-blank line.
template <typename Oeffnen, typename Arbeit>
Zaehler teil(Lauf& l, const TeilTexte& t, Oeffnen oeffnen, Arbeit arbeit) {
    Protokoll& log = *l.protokoll;
    Zaehler z;
    log.mitZeit(QString::fromUtf8(t.kopf));
    std::unique_ptr<db::Query> q = oeffnen();
    // The first row is fetched here; with no rows the part logs the no-data line and returns zero
    // counts with no file, no summary and no blank line.
    if (!q->next()) {
        log.mitZeit(QString::fromUtf8(t.keineDaten));
        return z;
    }
    const QString pfad = l.dateien->bericht(QString::fromUtf8(t.marke));
    log.mitZeit(QStringLiteral(" - Exportdatei: ") + pfad);
    // The report is written to the path that unfertig gives for the part's file, not to pfad
    // directly.
    Meldedatei datei(l.dateien->unfertig(pfad));
    // A do-while because the first row was already fetched above.
    do {
        // The program ends: the run stops at this record, and its files go.
        platform::stopWhenEnding();
        // Checked before each record, so a record is never written in part; the fetched row is
        // left unhandled.
        if (l.abgebrochen()) break;
        Datensatz d(l, datei, z);
        arbeit(*q, d);
        // Runs for skipped rows too, so Abbruch and repainting stay responsive through long runs
        // of rows that write nothing.
        l.nachDatensatz();
    } while (q->next());
    // For example 12 clubs with 3 problems give " - Vereinsexport beendet -  12 Vereine;  3
    // Probleme", the extra blanks coming from the texts.
    log.mitZeit(QString::fromUtf8(l.abgebrochen() ? t.abgebrochen : t.beendet) + u' ' +
                QString::number(z.saetze) + QString::fromUtf8(t.einheit) + u' ' +
                QString::number(z.probleme) + QStringLiteral(" Probleme"));
    log.zeile(QStringLiteral(" "));
    // Closed only on the normal path; when RunStopped leaves the loop, the file is left to
    // Laufdateien::verwerfen.
    datei.schliessen();
    return z;
}

// Column indices looked up once per query.
struct Spalten {
    const db::Query& q;
    // Names match case-insensitively; since lookups run in the open lambda before the first row, a
    // missing column stops the part with a DbError before any line is written.
    int operator()(const char* name) const {
        const QString gesucht = QString::fromUtf8(name);
        for (int i = 0; i < q.columnCount(); ++i)
            if (q.columnName(i).compare(gesucht, Qt::CaseInsensitive) == 0) return i;
        throw db::DbError(3265, QStringLiteral("Das Feld '%1' ist nicht vorhanden.").arg(gesucht));
    }
};

// The value as stored (untrimmed; empty for Null).
template <typename Zeilen>
QString gespeichert(const Zeilen& q, int i) {
    return q.text(i);
}
template <typename Zeilen>
QString getrimmt(const Zeilen& q, int i) {
    return vb::Trim(gespeichert(q, i));
}

// Only an ASCII digit counts; rows whose number starts otherwise, or is empty, are skipped without
// counting.
bool mitZifferVorn(const QString& s) { return !s.isEmpty() && s[0] >= u'0' && s[0] <= u'9'; }

// A stored text as the engine hands it out, UTF-8 without a copy (a value
// of another kind as its text, Null empty). Trimming and tests for blank go
// on the bytes; a text to work with is decoded as a whole, as before.
class Roh {
  public:
    // Text and bytes are viewed in place, so a Roh must not outlive the row it came from; other
    // kinds are converted into kopie_, and Null leaves the view empty.
    explicit Roh(const db::Cell& c) {
        // Bytes read as text are decoded as UTF-8 as well.
        if (c.kind == db::Cell::Text || c.kind == db::Cell::Bytes) {
            utf8_ = QByteArrayView(c.data, c.size);
        } else if (c.kind != db::Cell::Null) {
            kopie_ = c.toText().toUtf8();
            utf8_ = kopie_;
        }
    }
    // Copying is refused because utf8_ may point into kopie_, and a copy would still point into
    // the original's buffer.
    Roh(const Roh&) = delete;
    Roh& operator=(const Roh&) = delete;
    QByteArrayView utf8() const { return utf8_; }
    QString text() const { return QString::fromUtf8(utf8_); }
    // Blank once trimmed of blanks (vb::Trim(text()).isEmpty()).
    bool leer() const { return getrimmt().isEmpty(); }
    // Only ASCII spaces are trimmed, e.g. "  12 " becomes "12"; a view into the same bytes is
    // returned.
    QByteArrayView getrimmt() const {
        qsizetype von = 0, bis = utf8_.size();
        while (bis > 0 && utf8_[bis - 1] == ' ') --bis;
        while (von < bis && utf8_[von] == ' ') ++von;
        return utf8_.sliced(von, bis - von);
    }
    // Testing the first byte is enough because UTF-8 encodes the digits as single bytes.
    bool mitZifferVorn() const { return !utf8_.isEmpty() && utf8_[0] >= '0' && utf8_[0] <= '9'; }

  private:
    QByteArray kopie_;
    QByteArrayView utf8_;
};

// Whole numbers and Yes/No without the QVariant: one of each per record.
qint64 zahl(const db::Cell& c) {
    // Integer and Yes/No cells read their number directly; others go through QVariant, where text
    // such as "42" gives 42 and text that is no number gives 0.
    return c.kind == db::Cell::Int || c.kind == db::Cell::Bool ? c.number
                                                               : c.toVariant().toLongLong();
}
bool ja(const db::Cell& c) {
    return c.kind == db::Cell::Int || c.kind == db::Cell::Bool ? c.number != 0
                                                               : c.toVariant().toBool();
}

// The bytes of a stored text in a buffer kept from record to record.
void kopieren(QByteArray& nach, QByteArrayView von) {
    // Copies the bytes so they outlive the row their view pointed into.
    nach.resize(0);
    nach.append(von);
}

// Club numbers normalized once per stored number: every member and start
// right carries one of a few hundred.
class VereinsNummern {
  public:
    explicit VereinsNummern(const QString& praefix) : praefix_(praefix) {}
    // Keyed by the untrimmed bytes, so " 12" and "12" are separate entries that normalize alike;
    // the lookup wraps the bytes without copying, and only a new key is copied when stored.
    const QString& operator()(QByteArrayView gespeichert) {
        const auto it =
            normiert_.constFind(QByteArray::fromRawData(gespeichert.data(), gespeichert.size()));
        if (it != normiert_.cend()) return *it;
        return *normiert_.insert(
            gespeichert.toByteArray(),
            ZelModul::VereinsNrNormieren(praefix_, vb::Trim(QString::fromUtf8(gespeichert))));
    }

  private:
    const QString praefix_;
    QHash<QByteArray, QString> normiert_;
};

// "dd.MM.yyyy", written digit by digit: a date for every member.
QString tagText(const QDate& tag) {
    int jahr = 0, monat = 0, tagImMonat = 0;
    tag.getDate(&jahr, &monat, &tagImMonat);
    // Years outside 1000 to 9999 fall back to QDate::toString, since four digits are written.
    if (jahr < 1000 || jahr > 9999) return tag.toString(QStringLiteral("dd.MM.yyyy"));
    const auto ziffer = [](int n) { return QChar(char16_t(u'0' + n)); };
    // Each digit is taken by division, e.g. year 1987 gives 1987/1000=1, 1987/100%10=9,
    // 1987/10%10=8, 1987%10=7.
    const QChar text[10] = {
        ziffer(tagImMonat / 10), ziffer(tagImMonat % 10), u'.',
        ziffer(monat / 10),      ziffer(monat % 10),      u'.',
        ziffer(jahr / 1000),     ziffer(jahr / 100 % 10), ziffer(jahr / 10 % 10),
        ziffer(jahr % 10)};
    return QString(text, 10);
}

}  // namespace

Zaehler VereineExportieren(Lauf& l) {
    // Column indices set by the open lambda and read by the row lambda, both capturing by
    // reference.
    int nummer = 0, name = 0, abk = 0, strasse = 0, plz = 0, ort = 0;
    return teil(
        l, vereinTexte,
        [&] {
            auto q = std::make_unique<db::Query>(
                *l.verbindung,
                QStringLiteral(
                    "SELECT * FROM Vereinsliste ORDER BY VNummer COLLATE JET, VereinsID"));
            Spalten s{*q};
            nummer = s("VNummer");
            name = s("Vereinsname");
            abk = s("VereinsAbk");
            strasse = s("GStraße");
            plz = s("GPlz");
            ort = s("GOrt");
            return q;
        },
        [&](const db::Query& q, Datensatz& d) {
            const QString vNummer = gespeichert(q, nummer);
            if (!mitZifferVorn(vNummer)) return;
            const QString abkGespeichert = gespeichert(q, abk);
            QString gStrasse = getrimmt(q, strasse), gPlz = getrimmt(q, plz),
                    gOrt = getrimmt(q, ort);
            // Missing address parts are problems but the line is still written: three empty fields
            // give three log lines, one problem and one record.
            if (gStrasse.isEmpty()) d.problem(QStringLiteral("keine Straße für ") + abkGespeichert);
            if (gPlz.isEmpty())
                d.problem(QStringLiteral("keine Postleitzahl für ") + abkGespeichert);
            if (gOrt.isEmpty()) d.problem(QStringLiteral("kein Ort für ") + abkGespeichert);
            // Eleven fields; the empty strings keep the columns the club file does not fill.
            d.zeile({l.einstellung.absender,
                     ZelModul::VereinsNrNormieren(l.einstellung.praefix, vb::Trim(vNummer)),
                     gespeichert(q, name), abkGespeichert, QString(), QString(), QString(),
                     gStrasse, QString(), gPlz, gOrt});
        });
}

Zaehler MitgliederExportieren(Lauf& l) {
    struct {
        int verein, mglNr, titel, name, vorname, gebDat, weiblich, hochmeld, hilfsmittel, strasse,
            plz, ort, tel;
    } sp{};
    // The club of a membership is looked up per row, but only when the club ID changes or the last
    // look-up gave no number.
    db::Statement verein(*l.verbindung, QStringLiteral("SELECT VNummer, VereinsAbk FROM "
                                                       "Vereinsliste WHERE VereinsID = ?"));
    // The club of the last look-up.
    qint64 vereinId = 0;
    QString vereinCode;
    // Copied because the view points into the statement's row, which the next run replaces.
    QByteArray vereinAbk;  // as stored
    VereinsNummern nummern(l.einstellung.praefix);
    // This stored date counts as missing and is logged as a problem; other valid dates are
    // written, while Null or invalid ones leave the field empty without a problem.
    const QDate ohneDatum(1900, 1, 1);
    // Reused for every member; neu clears it at the start of each record.
    Meldezeile zeile;
    return teil(
        l, mitgliedTexte,
        [&] {
            auto q = std::make_unique<db::Query>(
                *l.verbindung,
                QStringLiteral("SELECT * FROM Schuetzendaten INNER JOIN Mitgliedschaft ON "
                               "Schuetzendaten.M_ID = Mitgliedschaft.Mgl_Schütze_ID "
                               "ORDER BY Mgl_MglNr COLLATE JET, Mgl_ID"));
            Spalten s{*q};
            sp = {s("Mgl_Verein_ID"), s("Mgl_MglNr"), s("M_Titel"),    s("M_Name"),
                  s("M_Vorname"),     s("M_GebDat"),  s("M_Weiblich"), s("M_Hochmeld"),
                  s("M_Hilfsmittel"), s("M_Straße"),  s("M_Plz"),      s("M_Ort"),
                  s("M_Tel")};
            return q;
        },
        [&](const db::Query& q, Datensatz& d) {
            const qint64 id = zahl(q.cell(sp.verein));
            if (id != vereinId || vereinCode.isEmpty()) {
                // A membership whose club is gone reads as a club without
                // a number.
                verein.run(id);
                const bool da = verein.next();
                vereinId = id;
                vereinCode = da ? nummern(Roh(verein.textCell(0)).utf8()) : QString();
                kopieren(vereinAbk, da ? Roh(verein.textCell(1)).utf8() : QByteArrayView());
            }
            const Roh mglNr(q.textCell(sp.mglNr));
            // Members whose number does not start with a digit are skipped without a line or a
            // count.
            if (!mglNr.mitZifferVorn()) return;
            const Roh vorname(q.textCell(sp.vorname)), name(q.textCell(sp.name));
            // Only a problem line names the member.
            const auto personNr = [&] { return vorname.text() + name.text() + mglNr.text(); };
            // The line is still written, with empty club fields; the abbreviation is left out
            // whenever the code is empty.
            if (vereinCode.isEmpty())
                d.problem(QStringLiteral("keine Vereinsnummer für ") + vorname.text() +
                          name.text());
            const QVariant gebDat = q.value(sp.gebDat);
            QString geboren;
            if (!gebDat.isNull()) {
                const QDate tag = gebDat.toDate();
                if (tag == ohneDatum)
                    d.problem(QStringLiteral("kein Geburtsdatum für ") + personNr());
                else if (tag.isValid())
                    geboren = tagText(tag);
            }
            const Roh strasse(q.textCell(sp.strasse)), plz(q.textCell(sp.plz)),
                ort(q.textCell(sp.ort));
            if (strasse.leer()) d.problem(QStringLiteral("keine Straße für ") + personNr());
            if (plz.leer()) d.problem(QStringLiteral("keine Postleitzahl für ") + personNr());
            if (ort.leer()) d.problem(QStringLiteral("kein Ort für ") + personNr());
            const Roh titel(q.textCell(sp.titel)), hochmeld(q.textCell(sp.hochmeld)),
                hilfsmittel(q.textCell(sp.hilfsmittel)), tel(q.textCell(sp.tel));
            // The line trims every value of blanks itself.
            zeile.neu();
            zeile.feld(l.einstellung.absender)
                .feld(vereinCode)
                .feldUtf8(vereinCode.isEmpty() ? QByteArrayView() : vereinAbk)
                .feld(ZelModul::MitgliedsNrNormieren(mglNr.text()));
            // A title is written in front of the name, both trimmed, in the one name field.
            if (titel.leer())
                zeile.feldUtf8(name.utf8());
            else
                zeile.feld(vb::Trim(titel.text()) + u' ' + vb::Trim(name.text()));
            zeile.feldUtf8(vorname.utf8())
                .feld(geboren)
                .feld(ja(q.cell(sp.weiblich)) ? u"w" : u"m")
                .feld({})
                .feldUtf8(hochmeld.getrimmt() == QByteArrayView("0") ? QByteArrayView()
                                                                     : hochmeld.utf8())
                .feldUtf8(hilfsmittel.utf8())
                .feld(u"0")
                .feldUtf8(strasse.utf8())
                .feld({})
                .feldUtf8(plz.utf8())
                .feldUtf8(ort.utf8())
                .feld(tel.leer() ? QString() : vb::Trim(ZelModul::TelefonFormatieren(tel.text())));
            // Seventeen fields in all; this counts as one record.
            d.zeile(zeile);
        });
}

Zaehler StartrechteExportieren(Lauf& l) {
    // The inner join drops memberships whose club row is missing.
    db::Statement mitgliedschaften(
        *l.verbindung,
        QStringLiteral("SELECT Mgl_ID, Mgl_Stamm, Mgl_MglNr, VNummer FROM Mitgliedschaft "
                       "INNER JOIN Vereinsliste ON Mitgliedschaft.Mgl_Verein_ID = "
                       "Vereinsliste.VereinsID WHERE Mgl_Schütze_ID = ? ORDER BY Mgl_ID"));
    db::Statement rechte(*l.verbindung,
                         QStringLiteral("SELECT StB_SpO_Nr, StB_SpO_Bez FROM StartBerecht "
                                        "WHERE StB_Mgl_ID = ? ORDER BY StB_ID"));
    // A person's memberships, the list kept from person to person: most
    // persons are members once and need none of the texts.
    struct Mitgliedschaft {
        qint64 id;
        bool stamm;
        QByteArray nummer, verein;  // as stored, UTF-8
    };
    // Kept across persons and grown only when needed; only the first anzahl entries belong to the
    // current person, the rest are stale.
    std::vector<Mitgliedschaft> liste;
    const auto getrimmtUtf8 = [](const QByteArray& utf8) {
        return vb::Trim(QString::fromUtf8(utf8));
    };
    Meldezeile kopf, zeile;
    const QString& praefix = l.einstellung.praefix;
    VereinsNummern nummern(praefix);
    return teil(
        l, startrechtTexte,
        [&] {
            return std::make_unique<db::Query>(
                *l.verbindung,
                QStringLiteral("SELECT M_ID, M_Name, M_Vorname FROM Schuetzendaten ORDER BY M_ID"));
        },
        [&](const db::Query& q, Datensatz& d) {
            size_t anzahl = 0;
            mitgliedschaften.run(zahl(q.cell(0)));
            while (mitgliedschaften.next()) {
                if (anzahl == liste.size()) liste.emplace_back();
                Mitgliedschaft& m = liste[anzahl++];
                m.id = zahl(mitgliedschaften.cell(0));
                m.stamm = ja(mitgliedschaften.cell(1));
                kopieren(m.nummer, Roh(mitgliedschaften.textCell(2)).utf8());
                kopieren(m.verein, Roh(mitgliedschaften.textCell(3)).utf8());
            }
            // A person with fewer than two memberships writes nothing and has no problem.
            if (anzahl < 2) return;
            const auto ende = liste.begin() + qsizetype(anzahl);
            const auto name = [&] {
                return getrimmt(q, 1) + QStringLiteral(", ") + getrimmt(q, 2);
            };
            // The first membership in Mgl_ID order with the home flag set counts as the home club.
            auto stamm =
                std::find_if(liste.begin(), ende, [](const Mitgliedschaft& m) { return m.stamm; });
            // Without a home club the person gets one problem and no lines.
            if (stamm == ende) {
                d.problem(QStringLiteral("keinen Stammverein gefunden für ") + name());
                return;
            }
            const QString stammVerein = getrimmtUtf8(stamm->verein),
                          stammNummer = getrimmtUtf8(stamm->nummer);
            // Both checks run so each gap is logged, though the person counts as one problem.
            if (stammVerein.isEmpty() || stammNummer.isEmpty()) {
                if (stammVerein.isEmpty())
                    d.problem(QStringLiteral("keine Vereinsnummer für Stammverein für ") + name());
                if (stammNummer.isEmpty())
                    d.problem(QStringLiteral("keine Mitgliedsnummer im Stammverein für ") + name());
                return;
            }
            const QString vereinStamm = ZelModul::VereinsNrNormieren(praefix, stammVerein);
            const QString nummerStamm = ZelModul::MitgliedsNrNormieren(stammNummer);
            // Each right of a non-home membership becomes one line: second clubs with two rights
            // and one right give three lines.
            for (auto m = liste.begin(); m != ende; ++m) {
                if (m->stamm) continue;
                rechte.run(m->id);
                // The fields before the right, once for all rights of the membership.
                bool kopfDa = false;
                while (rechte.next()) {
                    if (!kopfDa) {
                        kopf.neu();
                        kopf.feld(l.einstellung.absender)
                            .feld(vereinStamm)
                            .feld(nummerStamm)
                            .feld(nummern(m->verein))
                            .feld(ZelModul::MitgliedsNrNormieren(getrimmtUtf8(m->nummer)));
                        kopfDa = true;
                    }
                    // Each line starts from the header fields and adds only the right's number.
                    zeile.neu(kopf);
                    zeile.feldUtf8(Roh(rechte.textCell(0)).utf8());
                    d.zeile(zeile);
                }
            }
        });
}

int ExportLaufen(Lauf& l, const std::function<bool(int)>& gewaehlt,
                 const std::function<void(int, const Zaehler&)>& fertig) {
    Laufdateien dateien(l.ordner, l.einstellung.absender, l.datum);
    // The log is written to the path that unfertig gives for the protocol file.
    Protokoll log(dateien.unfertig(dateien.protokoll()));
    l.protokoll = &log;
    l.dateien = &dateien;
    // Clears the borrowed pointers on every exit, exceptions included, so the Lauf never keeps
    // pointers to these locals.
    struct Loesen {
        Lauf& l;
        ~Loesen() {
            l.protokoll = nullptr;
            l.dateien = nullptr;
        }
    } loesen{l};
    log.start();
    // The order fixes the part indices passed to gewaehlt and fertig.
    Zaehler (*const schreiber[])(Lauf&) = {VereineExportieren, MitgliederExportieren,
                                           StartrechteExportieren};
    int probleme = 0;
    try {
        for (int i = 0; i < 3; ++i) {
            // After an abort the remaining parts are skipped without asking gewaehlt.
            if (l.abgebrochen() || !gewaehlt(i)) continue;
            const Zaehler z = schreiber[i](l);
            fertig(i, z);
            probleme += z.probleme;
        }
    } catch (const platform::RunStopped&) {
        // A stop from program shutdown discards the run's files before passing the stop on.
        dateien.verwerfen();
        throw;
    }
    // Also reached after Abbruch, so the parts written so far are kept.
    log.ende();
    log.schliessen();
    dateien.fertig();
    // The sum over the parts that ran, e.g. 3 club problems and 5 member problems give 8.
    return probleme;
}

}  // namespace kol::meldung
