#include "exchange/KolExportLauf.h"

#include <QDate>
#include <algorithm>
#include <memory>
#include <vector>

#include "exchange/Nummern.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/vb/Text.h"
#include "text/TextHelfer.h"

namespace kol::meldung {
namespace {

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
    Datensatz(Lauf& l, Meldedatei& datei, Zaehler& z) : l_(l), datei_(datei), z_(z) {}
    void problem(const QString& text) {
        l_.protokoll->zeile(text);
        if (gezaehlt_) return;
        gezaehlt_ = true;
        ++z_.probleme;
        l_.anzeigen(z_);
    }
    void zeile(const QStringList& felder) {
        datei_.zeile(felder);
        ++z_.saetze;
        l_.anzeigen(z_);
    }

  private:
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
    if (!q->next()) {
        log.mitZeit(QString::fromUtf8(t.keineDaten));
        return z;
    }
    const QString pfad = l.dateien->bericht(QString::fromUtf8(t.marke));
    log.mitZeit(QStringLiteral(" - Exportdatei: ") + pfad);
    Meldedatei datei(l.dateien->unfertig(pfad));
    do {
        if (l.abgebrochen()) break;
        Datensatz d(l, datei, z);
        arbeit(*q, d);
        l.nachDatensatz();
    } while (q->next());
    log.mitZeit(QString::fromUtf8(l.abgebrochen() ? t.abgebrochen : t.beendet) + u' ' +
                QString::number(z.saetze) + QString::fromUtf8(t.einheit) + u' ' +
                QString::number(z.probleme) + QStringLiteral(" Probleme"));
    log.zeile(QStringLiteral(" "));
    datei.schliessen();
    return z;
}

// Column indices looked up once per query.
struct Spalten {
    const db::Query& q;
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

bool mitZifferVorn(const QString& s) { return !s.isEmpty() && s[0] >= u'0' && s[0] <= u'9'; }

// "dd.MM.yyyy", written digit by digit: a date for every member.
QString tagText(const QDate& tag) {
    const int jahr = tag.year();
    if (jahr < 1000 || jahr > 9999) return tag.toString(QStringLiteral("dd.MM.yyyy"));
    const auto ziffer = [](int n) { return QChar(char16_t(u'0' + n)); };
    const QChar text[10] = {
        ziffer(tag.day() / 10),   ziffer(tag.day() % 10),   u'.',
        ziffer(tag.month() / 10), ziffer(tag.month() % 10), u'.',
        ziffer(jahr / 1000),      ziffer(jahr / 100 % 10),  ziffer(jahr / 10 % 10),
        ziffer(jahr % 10)};
    return QString(text, 10);
}

}  // namespace

Zaehler VereineExportieren(Lauf& l) {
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
            if (gStrasse.isEmpty()) d.problem(QStringLiteral("keine Straße für ") + abkGespeichert);
            if (gPlz.isEmpty())
                d.problem(QStringLiteral("keine Postleitzahl für ") + abkGespeichert);
            if (gOrt.isEmpty()) d.problem(QStringLiteral("kein Ort für ") + abkGespeichert);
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
    db::Statement verein(*l.verbindung, QStringLiteral("SELECT VNummer, VereinsAbk FROM "
                                                       "Vereinsliste WHERE VereinsID = ?"));
    // The club of the last look-up.
    qint64 vereinId = 0;
    QString vereinCode, vereinAbk;
    const QDate ohneDatum(1900, 1, 1);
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
            const qint64 id = q.value(sp.verein).toLongLong();
            if (id != vereinId || vereinCode.isEmpty()) {
                // A membership whose club is gone reads as a club without
                // a number.
                verein.run({id});
                const bool da = verein.next();
                vereinId = id;
                vereinCode =
                    da ? ZelModul::VereinsNrNormieren(l.einstellung.praefix, getrimmt(verein, 0))
                       : QString();
                vereinAbk = da ? getrimmt(verein, 1) : QString();
            }
            const QString mglNr = gespeichert(q, sp.mglNr);
            if (!mitZifferVorn(mglNr)) return;
            const QString vorname = gespeichert(q, sp.vorname), name = gespeichert(q, sp.name);
            // Only a problem line names the member.
            const auto personNr = [&] { return vorname + name + mglNr; };
            if (vereinCode.isEmpty())
                d.problem(QStringLiteral("keine Vereinsnummer für ") + vorname + name);
            const QVariant gebDat = q.value(sp.gebDat);
            QString geboren;
            if (!gebDat.isNull()) {
                const QDate tag = gebDat.toDate();
                if (tag == ohneDatum)
                    d.problem(QStringLiteral("kein Geburtsdatum für ") + personNr());
                else if (tag.isValid())
                    geboren = tagText(tag);
            }
            const QString strasse = getrimmt(q, sp.strasse), plz = getrimmt(q, sp.plz),
                          ort = getrimmt(q, sp.ort);
            if (strasse.isEmpty()) d.problem(QStringLiteral("keine Straße für ") + personNr());
            if (plz.isEmpty()) d.problem(QStringLiteral("keine Postleitzahl für ") + personNr());
            if (ort.isEmpty()) d.problem(QStringLiteral("kein Ort für ") + personNr());
            const QString titel = getrimmt(q, sp.titel);
            const QString hochmeld = getrimmt(q, sp.hochmeld);
            d.zeile(
                {l.einstellung.absender, vereinCode, vereinCode.isEmpty() ? QString() : vereinAbk,
                 ZelModul::MitgliedsNrNormieren(vb::Trim(mglNr)),
                 (titel.isEmpty() ? QString() : titel + u' ') + vb::Trim(name), vorname, geboren,
                 q.value(sp.weiblich).toBool() ? QStringLiteral("w") : QStringLiteral("m"),
                 QString(), hochmeld == QLatin1String("0") ? QString() : hochmeld,
                 gespeichert(q, sp.hilfsmittel), QStringLiteral("0"), strasse, QString(), plz, ort,
                 vb::Trim(ZelModul::TelefonFormatieren(gespeichert(q, sp.tel)))});
        });
}

Zaehler StartrechteExportieren(Lauf& l) {
    db::Statement mitgliedschaften(
        *l.verbindung,
        QStringLiteral("SELECT Mgl_ID, Mgl_Stamm, Mgl_MglNr, VNummer FROM Mitgliedschaft "
                       "INNER JOIN Vereinsliste ON Mitgliedschaft.Mgl_Verein_ID = "
                       "Vereinsliste.VereinsID WHERE Mgl_Schütze_ID = ? ORDER BY Mgl_ID"));
    db::Statement rechte(*l.verbindung,
                         QStringLiteral("SELECT StB_SpO_Nr, StB_SpO_Bez FROM StartBerecht "
                                        "WHERE StB_Mgl_ID = ? ORDER BY StB_ID"));
    struct Mitgliedschaft {
        qint64 id;
        bool stamm;
        QString nummer, verein;  // trimmed
    };
    std::vector<Mitgliedschaft> liste;
    const QString& praefix = l.einstellung.praefix;
    return teil(
        l, startrechtTexte,
        [&] {
            return std::make_unique<db::Query>(
                *l.verbindung,
                QStringLiteral("SELECT M_ID, M_Name, M_Vorname FROM Schuetzendaten ORDER BY M_ID"));
        },
        [&](const db::Query& q, Datensatz& d) {
            liste.clear();
            mitgliedschaften.run({q.value(0)});
            while (mitgliedschaften.next())
                liste.push_back({mitgliedschaften.value(0).toLongLong(),
                                 mitgliedschaften.value(1).toBool(), getrimmt(mitgliedschaften, 2),
                                 getrimmt(mitgliedschaften, 3)});
            if (liste.size() < 2) return;
            const QString name = getrimmt(q, 1) + QStringLiteral(", ") + getrimmt(q, 2);
            auto stamm = std::find_if(liste.begin(), liste.end(),
                                      [](const Mitgliedschaft& m) { return m.stamm; });
            if (stamm == liste.end()) {
                d.problem(QStringLiteral("keinen Stammverein gefunden für ") + name);
                return;
            }
            if (stamm->verein.isEmpty() || stamm->nummer.isEmpty()) {
                if (stamm->verein.isEmpty())
                    d.problem(QStringLiteral("keine Vereinsnummer für Stammverein für ") + name);
                if (stamm->nummer.isEmpty())
                    d.problem(QStringLiteral("keine Mitgliedsnummer im Stammverein für ") + name);
                return;
            }
            const QString stammVerein = ZelModul::VereinsNrNormieren(praefix, stamm->verein);
            const QString stammNummer = ZelModul::MitgliedsNrNormieren(stamm->nummer);
            for (const Mitgliedschaft& m : liste) {
                if (m.stamm) continue;
                rechte.run({m.id});
                while (rechte.next())
                    d.zeile({l.einstellung.absender, stammVerein, stammNummer,
                             ZelModul::VereinsNrNormieren(praefix, m.verein),
                             ZelModul::MitgliedsNrNormieren(m.nummer), getrimmt(rechte, 0)});
            }
        });
}

int ExportLaufen(Lauf& l, const std::function<bool(int)>& gewaehlt,
                 const std::function<void(int, const Zaehler&)>& fertig) {
    Laufdateien dateien(l.ordner, l.einstellung.absender, l.datum);
    Protokoll log(dateien.unfertig(dateien.protokoll()));
    l.protokoll = &log;
    l.dateien = &dateien;
    struct Loesen {
        Lauf& l;
        ~Loesen() {
            l.protokoll = nullptr;
            l.dateien = nullptr;
        }
    } loesen{l};
    log.start();
    Zaehler (*const schreiber[])(Lauf&) = {VereineExportieren, MitgliederExportieren,
                                           StartrechteExportieren};
    int probleme = 0;
    for (int i = 0; i < 3; ++i) {
        if (l.abgebrochen() || !gewaehlt(i)) continue;
        const Zaehler z = schreiber[i](l);
        fertig(i, z);
        probleme += z.probleme;
    }
    log.ende();
    log.schliessen();
    dateien.fertig();
    return probleme;
}

}  // namespace kol::meldung
