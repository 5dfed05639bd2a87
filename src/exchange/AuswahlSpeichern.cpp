#include "exchange/AuswahlSpeichern.h"

#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <array>
#include <optional>

#include "exchange/AustauschHilfen.h"
#include "platform/db/FileOps.h"
#include "platform/db/LockFile.h"
#include "platform/db/NewFile.h"
#include "platform/db/Statement.h"
#include "platform/db/TempFiles.h"
#include "platform/db/WriteProtection.h"
#include "platform/ui/DialogService.h"
#include "platform/vb/VbError.h"
#include "state/ZelModulDaten.h"
#include "state/ZelModulPfade.h"
#include "state/ZelModulZustand.h"
#include "store/KolDatei.h"
#include "store/KolSchema.h"

namespace kol {
namespace {

// "INSERT INTO t (text columns, other columns) VALUES (?, ...)".
template <size_t N>
QString einfügenSql(const char* tabelle, const austausch::Spalte (&texte)[N],
                    const QStringList& andere) {
    QStringList namen;
    for (const austausch::Spalte& s : texte) namen << QString::fromUtf8(s.name);
    namen << andere;
    QStringList platz;
    for (qsizetype i = 0; i < namen.size(); ++i) platz << QStringLiteral("?");
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(QString::fromUtf8(tabelle), namen.join(u", "), platz.join(u", "));
}

// A source value's text (empty for Null); from a statement without the
// QVariant, read for every column of every row.
QString text(db::Recordset& quelle, int i) { return quelle.value(i).toString(); }
QString text(const db::Statement& quelle, int i) { return quelle.text(i); }

// The stored text of a column of `länge` characters.
template <typename Quelle>
QString gespeichert(Quelle& quelle, int i, int länge) {
    const QString t = text(quelle, i);
    return austausch::gespeichert(t, t, länge);
}

// The stored texts of a copy; `index` holds each column's place in the
// source row.
template <size_t N, typename Quelle>
db::Params texte(const std::array<int, N>& index, const std::vector<int>& längen, Quelle& quelle) {
    db::Params werte;
    werte.reserve(N + 4);
    for (size_t i = 0; i < N; ++i) werte.emplace_back(gespeichert(quelle, index[i], längen[i]));
    return werte;
}

// The copy: every source row goes over once, under a new id; links follow
// the ids (source id -> new id), never names.
class Speicherung {
  public:
    Speicherung(db::Connection& quelle, db::Connection& ziel, austausch::HinweisLauf& hinweis)
        : quelle_(quelle),
          ziel_(ziel),
          hinweis_(hinweis),
          vereinLängen_(austausch::spaltenLängen(ziel, "Vereinsliste", austausch::kVereinSpalten)),
          schützenLängen_(
              austausch::spaltenLängen(ziel, "Schuetzendaten", austausch::kSchützenSpalten)),
          mglNrLänge_(austausch::spaltenLänge(ziel, "Mitgliedschaft", "Mgl_MglNr")),
          nrLänge_(austausch::spaltenLänge(ziel, "StartBerecht", "StB_SpO_Nr")),
          bezLänge_(austausch::spaltenLänge(ziel, "StartBerecht", "StB_SpO_Bez")) {
        // The columns' places, looked up once in a query of the same text.
        db::Query zeilen(quelle_, zeilenSql(), {0});
        const auto s = [&zeilen](const char* name) {
            return zeilen.columnIndex(QString::fromUtf8(name));
        };
        sp_ = {s("M_GebDat"),     s("M_Weiblich"), s("Mgl_Verein_ID"), s("Mgl_MglNr"),
               s("Mgl_Eintritt"), s("Mgl_Stamm"),  s("Mgl_Pass"),      s("Mgl_ID")};
        schützenIndex_ = austausch::spaltenIndex(austausch::kSchützenSpalten, zeilen);
    }

    qint32 ausführen(db::Recordset& liste) {
        qint32 vereine = 0;
        for (liste.moveFirst(); !liste.eof(); liste.moveNext()) {
            hinweis_.zeile(1, ++vereine, QStringLiteral("Vereine"));
            const qint64 verein = liste.value(QStringLiteral("VereinsID")).toLongLong();
            // Every shown club is in the file, also one without members.
            vereinZiel(verein);
            db::Query mitglieder(quelle_,
                                 QStringLiteral("SELECT Mgl_Schütze_ID FROM Mitgliedschaft WHERE "
                                                "Mgl_Verein_ID = ? ORDER BY Mgl_ID"),
                                 {verein});
            while (mitglieder.next()) {
                const qint64 schütze = mitglieder.value(0).toLongLong();
                // Met before: written then with all his memberships.
                if (erledigt_.contains(schütze)) continue;
                erledigt_.insert(schütze);
                schützeSchreiben(schütze);
            }
        }
        return vereine;
    }

  private:
    static QString zeilenSql() {
        return QStringLiteral(
            "SELECT * FROM Schuetzendaten INNER JOIN Mitgliedschaft ON "
            "Schuetzendaten.M_ID = Mitgliedschaft.Mgl_Schütze_ID WHERE M_ID = ? ORDER BY Mgl_ID");
    }

    qint64 vereinZiel(qint64 quellId) {
        if (auto it = vereine_.constFind(quellId); it != vereine_.cend()) return *it;
        // A membership whose club is missing finds no current record here.
        db::Recordset verein(
            quelle_, QStringLiteral("SELECT * FROM Vereinsliste WHERE VereinsID = ?"), {quellId});
        db::Params werte = texte(austausch::spaltenIndex(austausch::kVereinSpalten, verein),
                                 vereinLängen_, verein);
        werte.emplace_back(false);
        static const QString sql =
            einfügenSql("Vereinsliste", austausch::kVereinSpalten, {QStringLiteral("V_update")});
        ziel_.execute(sql, werte);
        const qint64 id = ziel_.lastInsertId();
        vereine_.insert(quellId, id);
        return id;
    }

    // The shooter with all his memberships; one that no longer exists has
    // no rows and is passed over.
    void schützeSchreiben(qint64 quellId) {
        zeilen_.run(quellId);
        qint64 schütze = 0;
        while (zeilen_.next()) {
            if (!schütze) {
                db::Params werte = texte(schützenIndex_, schützenLängen_, zeilen_);
                werte.push_back(zeilen_.value(sp_.gebDat));
                werte.push_back(zeilen_.value(sp_.weiblich));
                werte.emplace_back(false);
                static const QString sql =
                    einfügenSql("Schuetzendaten", austausch::kSchützenSpalten,
                                {QStringLiteral("M_GebDat"), QStringLiteral("M_Weiblich"),
                                 QStringLiteral("M_update")});
                ziel_.execute(sql, werte);
                schütze = ziel_.lastInsertId();
                hinweis_.zeile(2, ++schützen_, QStringLiteral("Schützen"));
            }
            const qint64 verein = vereinZiel(zeilen_.value(sp_.verein).toLongLong());
            ziel_.execute(
                QStringLiteral("INSERT INTO Mitgliedschaft (Mgl_Schütze_ID, Mgl_Verein_ID, "
                               "Mgl_MglNr, Mgl_Eintritt, Mgl_Stamm, Mgl_Pass, Mgl_update) "
                               "VALUES (?, ?, ?, ?, ?, ?, 0)"),
                {schütze, verein, gespeichert(zeilen_, sp_.mglNr, mglNrLänge_),
                 zeilen_.value(sp_.eintritt), zeilen_.value(sp_.stamm), zeilen_.value(sp_.pass)});
            const qint64 mitgliedschaft = ziel_.lastInsertId();
            hinweis_.zeile(3, ++mitgliedschaften_, QStringLiteral("Mitgliedschaften"));

            rechte_.run(zeilen_.value(sp_.mglId).toLongLong());
            while (rechte_.next())
                ziel_.execute(QStringLiteral("INSERT INTO StartBerecht (StB_Mgl_ID, StB_SpO_Nr, "
                                             "StB_SpO_Bez, StB_update) VALUES (?, ?, ?, 0)"),
                              {mitgliedschaft, gespeichert(rechte_, 0, nrLänge_),
                               gespeichert(rechte_, 1, bezLänge_)});
        }
        // Lets go of the source's rows.
        zeilen_.reset();
        rechte_.reset();
    }

    db::Connection& quelle_;
    db::Connection& ziel_;
    austausch::HinweisLauf& hinweis_;
    QHash<qint64, qint64> vereine_;  // source VereinsID -> new VereinsID
    QSet<qint64> erledigt_;          // source M_ID met
    qint32 schützen_ = 0;
    qint32 mitgliedschaften_ = 0;
    // Sizes of the new file's text columns.
    const std::vector<int> vereinLängen_, schützenLängen_;
    const int mglNrLänge_, nrLänge_, bezLänge_;
    // A shooter's rows and a membership's start rights, prepared once.
    db::Statement zeilen_{quelle_, zeilenSql()};
    db::Statement rechte_{quelle_, QStringLiteral("SELECT StB_SpO_Nr, StB_SpO_Bez FROM "
                                                  "StartBerecht WHERE StB_Mgl_ID = ? "
                                                  "ORDER BY StB_ID")};
    struct {
        int gebDat, weiblich, verein, mglNr, eintritt, stamm, pass, mglId;
    } sp_{};
    std::array<int, std::size(austausch::kSchützenSpalten)> schützenIndex_{};
};

// A file another program has open, one this user may not write or lock,
// or one whose rights a new file of this user's could not keep, is never
// replaced; told before the work begins, with its reason.
void nichtGesperrt(const QString& pfad) {
    db::requireWritable(pfad);
    const db::SoleLock probe(pfad);
    probe.require();
    db::requireReplaceable(pfad);
}

// A name beside `ziel` that no file has yet, listed for the clean-up and
// taken at once, so that a folder the file cannot be made in is told now.
QString temporärerName(const QString& ziel, db::TempFiles& temp) {
    const QFileInfo fi(ziel);
    const QString name =
        temp.addFree(fi.absolutePath() + u'/' + fi.completeBaseName() + QStringLiteral("-Auswahl-"),
                     QStringLiteral(".tmp"));
    const int fd = temp.create(name);
    if (fd < 0)
        throw db::DbError(db::err::FileNotFound,
                          QStringLiteral("Im Ordner '%1' kann keine Datei angelegt werden.")
                              .arg(fi.absolutePath()));
    // The new file is written through this very file, held from now on.
    db::holdMade(name, fd);
    return name;
}

}  // namespace

qint32 AuswahlSpeichern(db::Recordset& Vereine, db::Connection& Quelle, const QString& gewählt,
                        UmwandelnAnzeige& Anzeige) {
    // Through a link the file it points to is replaced, the new file built
    // beside it; the link stays.
    const QString Ziel = db::fileItself(gewählt);
    // What killed runs left goes first: a second name one gave the target
    // is none of the user's.
    db::removeLeftovers();
    nichtGesperrt(Ziel);
    // The notice is up and painted before any of the work begins.
    std::optional<austausch::HinweisLauf> hinweis(std::in_place, Anzeige, QString());
    // The new file is built beside the target; it, its journal and its lock
    // file go at the end, or after a kill with the next run or start.
    db::TempFiles temp(QStringLiteral("Auswahl"));
    const QString neu = temporärerName(Ziel, temp);

    DatenbankErstellen(neu);
    qint32 vereine = 0;
    {
        auto ziel = db::Connection::open(neu, db::FileKind::ClubDatabase);
        const austausch::GrosserCache quellCache(Quelle), zielCache(*ziel);
        db::Transaction transaktion(*ziel);
        Speicherung speicherung(Quelle, *ziel, *hinweis);
        vereine = speicherung.ausführen(Vereine);
        hinweis->nachziehen();
        transaktion.commit();
        ziel->close();
    }
    hinweis.reset();
    // Under the target's lock alone: refused while another program has it
    // open, and none opens it until the new file has its name.
    db::replaceDatabase(neu, Ziel);
    temp.done(neu);
    return vereine;
}

bool AuswahlSpeichernMenue(const QString& DateiName, UmwandelnAnzeige& Anzeige) {
    if (ZelModul::VereinAnzahl == 0 || !ZelModul::VereinAbfrage || !ZelModul::Verbindung) {
        ui::msgBox(QStringLiteral("Ihre aktuelle Auswahl enthält keine Daten zum Speichern!"),
                   ui::Buttons::Ok, ui::Icon::None, QStringLiteral("Kolvadinwerk - Hinweis"));
        return false;
    }
    const QString pfad = ui::dialogs().saveFile(
        QStringLiteral("Auswahl speichern"), QStringLiteral("Kolvadinwerk (*.kol)|*.kol"),
        ZelModul::DateiPfad(DateiName), QStringLiteral("*.kol"));
    if (pfad.trimmed().isEmpty()) return false;
    if (db::sameFile(pfad, DateiName)) {
        ui::msgBox(QStringLiteral("Die anzulegende Datei darf nicht den gleichen Namen wie die "
                                  "geöffnete Datei haben!\r\nBitte wählen Sie einen anderen "
                                  "Dateinamen bzw. einen anderen Ordner zum Speichern der "
                                  "Auswahl!"),
                   ui::Buttons::Ok, ui::Icon::None, QStringLiteral("Hinweis"));
        return false;
    }
    if (QFileInfo::exists(pfad) &&
        ui::msgBox(QStringLiteral("Vorhandene Datei ") + pfad + QStringLiteral(" überschreiben?"),
                   ui::Buttons::YesNo, ui::Icon::None,
                   QStringLiteral("Kolvadinwerk - Sicherheitsabfrage"),
                   ui::Answer::No) != ui::Answer::Yes)
        return false;

    QString fehler;
    try {
        const qint32 vereine =
            AuswahlSpeichern(*ZelModul::VereinAbfrage, *ZelModul::Verbindung, pfad, Anzeige);
        ui::msgBox(QString::number(vereine) + QStringLiteral(" Vereine erfolgreich gespeichert."),
                   ui::Buttons::Ok, ui::Icon::None, QStringLiteral("Kolvadinwerk - Hinweis"));
        return true;
    } catch (const platform::RunStopped&) {
        // The program ends: nothing was saved, and that needs no word.
        return true;
    } catch (const platform::NumberedError& e) {
        fehler = errorSuffix(e);
    }
    ui::msgBox(QStringLiteral("Fehler beim Export der Datensätze ") + pfad + fehler,
               ui::Buttons::Ok, ui::Icon::None, QStringLiteral("Datenbankfehler"));
    return true;
}

}  // namespace kol
