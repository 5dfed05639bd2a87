#include "store/DateiUmwandeln.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <optional>

#include "platform/db/DbError.h"
#include "platform/db/FileNames.h"
#include "platform/db/FileOps.h"
#include "platform/db/LockFile.h"
#include "platform/db/NewFile.h"
#include "platform/db/TempFiles.h"
#include "platform/db/WriteProtection.h"
#include "platform/jet/MdbReader.h"
#include "platform/ui/DialogService.h"
#include "platform/vb/Conversion.h"
#include "platform/vb/Text.h"
#include "platform/vb/VbError.h"
#include "store/JetUmwandeln.h"
#include "store/KolDatei.h"
#include "store/KolSchema.h"
#include "store/MitgliedEinfuegen.h"
#include "text/TextHelfer.h"

namespace kol {

std::function<void(const QString& schritt)> umwandelnFaultHook;

QString umwandelnKopiePfad(const QString& pfad) {
    QString kopie = db::sidePath(pfad, QStringLiteral("kon"));
    // A file that itself ends in ".kon" must not be built over itself.
    if (QFileInfo(kopie).absoluteFilePath() == QFileInfo(pfad).absoluteFilePath())
        kopie = db::fittedName(pfad, QStringLiteral(".kon"));
    return kopie;
}

}  // namespace kol

namespace {

using kol::Ebene;

void schritt(const char* name) {
    if (kol::umwandelnFaultHook) kol::umwandelnFaultHook(QString::fromUtf8(name));
}

class WarteZeiger {
  public:
    explicit WarteZeiger(kol::UmwandelnAnzeige& a) : a_(a) { a_.warteZeiger(true); }
    ~WarteZeiger() { a_.warteZeiger(false); }

  private:
    kol::UmwandelnAnzeige& a_;
};

bool hatSpalte(db::Connection& c, const QString& tabelle, const QString& spalte) {
    return c.columns(tabelle).contains(spalte, Qt::CaseInsensitive);
}

// The layout from the tables and columns alone.
Ebene spaltenEbene(db::Connection& c) {
    schritt("VNummer");
    if (!hatSpalte(c, QStringLiteral("Vereinsliste"), QStringLiteral("VNummer")))
        return Ebene::Ebene1;
    schritt("Schuetzendaten");
    if (!c.hasTable(QStringLiteral("Schuetzendaten"))) return Ebene::Ebene2;
    schritt("M_Bild");
    if (!hatSpalte(c, QStringLiteral("Schuetzendaten"), QStringLiteral("M_Bild")))
        return Ebene::Ebene3;
    schritt("Mgl_Nummer");
    if (hatSpalte(c, QStringLiteral("Schuetzendaten"), QStringLiteral("Mgl_Nummer")))
        return Ebene::Ebene8;
    return Ebene::Aktuell;
}

// The layout from the file's tables and columns; nothing when it has no club
// table. Errors are thrown: a table that cannot be read is not a missing
// one, and taking it for one would rebuild the file without its shooters.
// `ohneVereine` tells a file without clubs: it is rebuilt only when its
// layout needs it; one in the current layout (the empty file the program
// ships) is opened as it is, also by several programs at once.
std::optional<Ebene> ebeneErmitteln(db::Connection& c, bool& ohneVereine) {
    schritt("Vereinsliste");
    if (!c.hasTable(QStringLiteral("Vereinsliste"))) return std::nullopt;
    ohneVereine = !c.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM Vereinsliste)")).toBool();
    const Ebene ebene = spaltenEbene(c);
    return ohneVereine && ebene != Ebene::Aktuell ? Ebene::Leer : ebene;
}

using ZelModul::gespeichert;

// The cleaned text stored when it fits the new file's column `spalte`,
// else the old text as it was.
QString gespeichert(const QString& bereinigt, const QString& alt, const char* spalte) {
    return gespeichert(bereinigt, alt, kol::textLänge(spalte));
}

// The registration value as the number it starts with; "0" for none.
QString hochmeldung(const QVariant& alt) {
    const double n = alt.isNull() ? 0.0 : vb::Val(alt.toString());
    if (n == 0.0 || !std::isfinite(n)) return QStringLiteral("0");
    if (n == std::floor(n) && std::fabs(n) < 1e15) return QString::number(qint64(n));
    return QString::number(n, 'g', 15);
}

QDate datumOder(const QVariant& alt, const QDate& ersatz) {
    const QDate d = alt.isNull() ? QDate() : alt.toDate();
    return d.isValid() ? d : ersatz;
}

// The new club row from an old one.
db::Params vereinWerte(db::Query& v, Ebene ebene) {
    using namespace ZelModul;
    auto t = [&](const char* spalte) { return v.value(QString::fromUtf8(spalte)).toString(); };
    auto bindestrich = [&](const char* spalte) {
        return gespeichert(BindestrichBereinigen(t(spalte)), t(spalte), spalte);
    };
    auto leerzeichen = [&](const char* spalte) {
        return gespeichert(LeerzeichenBereinigen(t(spalte)), t(spalte), spalte);
    };
    auto telefon = [&](const char* spalte) {
        return gespeichert(TelefonFormatieren(t(spalte)), t(spalte), spalte);
    };
    auto wert = [&](const char* spalte) { return gespeichert(t(spalte), t(spalte), spalte); };

    QVariant vNummer;
    if (ebene != Ebene::Ebene1) {
        vNummer = v.value(QStringLiteral("VNummer"));
        // The empty text cannot be stored; it means no number.
        if (!vNummer.isNull() && vNummer.toString().isEmpty()) vNummer = QVariant();
    } else {
        vNummer = QStringLiteral(" ");
    }
    const QString gName = ebene == Ebene::Ebene8 ? bindestrich("GName") : QStringLiteral(" ");

    return {wert("Ort"),
            leerzeichen("VereinsName"),
            leerzeichen("VereinsAbk"),
            bindestrich("Vorsitzender"),
            bindestrich("GStraße"),
            bindestrich("GPlz"),
            bindestrich("GOrt"),
            telefon("GTel"),
            wert("GeMail"),
            bindestrich("GHomePage"),
            bindestrich("AName"),
            wert("AFunktion"),
            bindestrich("AStraße"),
            bindestrich("APlz"),
            wert("AOrt"),
            telefon("ATel"),
            wert("AeMail"),
            vNummer,
            gName};
}

const QString kVereinEinfügen = QStringLiteral(
    "INSERT INTO Vereinsliste (Ort, Vereinsname, VereinsAbk, Vorsitzender, GStraße, GPlz, GOrt, "
    "GTel, "
    "GeMail, GHomePage, AName, AFunktion, AStraße, APlz, AOrt, ATel, AeMail, VNummer, GName) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

// Fills the record from one old shooter row of a club.
void schützeLesen(db::Query& s, Ebene ebene, qint32 vereinId, MitgliedDaten& d) {
    using namespace ZelModul;
    auto t = [&](const char* spalte) { return s.value(QString::fromUtf8(spalte)).toString(); };
    auto wert = [&](const char* spalte) { return gespeichert(t(spalte), t(spalte), spalte); };
    auto bindestrich = [&](const char* spalte) {
        return gespeichert(BindestrichBereinigen(t(spalte)), t(spalte), spalte);
    };
    const QDate stichtag(1990, 1, 1);

    d.VereinID = vereinId;
    d.Titel = wert("M_Titel");
    d.Vorname = bindestrich("M_Vorname");
    d.Name = bindestrich("M_Name");
    d.GebDat = datumOder(s.value(QStringLiteral("M_GebDat")), QDate());
    d.Weiblich = s.value(QStringLiteral("M_Weiblich")).toBool();
    d.Strasse = bindestrich("M_Straße");
    d.Ort = bindestrich("M_Ort");
    d.Plz = gespeichert(LeerzeichenBereinigen(t("M_Plz")), t("M_Plz"), "M_Plz");
    d.Tel = gespeichert(TelefonFormatieren(t("M_Tel")), t("M_Tel"), "M_Tel");
    d.Mail = wert("M_Mail");
    d.Bemerk = wert("M_Bemerk");
    d.Hilfsmittel = QStringLiteral(" ");
    d.Pass = false;
    if (ebene == Ebene::Ebene8) {
        d.Hochmeld = hochmeldung(s.value(QStringLiteral("M_Hochmeld")));
        d.Bild = wert("M_Bild");
        d.MglNr = gespeichert(t("Mgl_Nummer"), t("Mgl_Nummer"), "Mgl_MglNr");
        d.Eintritt = datumOder(s.value(QStringLiteral("M_Eintritt")), stichtag);
    } else {
        d.Hochmeld = QStringLiteral("0");
        d.Bild = QStringLiteral(" ");
        d.MglNr = QStringLiteral(" ");
        d.Eintritt = stichtag;
    }
}

const QString kEnthältKeineDaten = QStringLiteral("Die Datei enthält keine Daten!");

void nichtGesperrt(const QString& pfad) {
    if (db::lockedByOther(pfad)) throw db::inUseError(pfad);
}

void umwandelnInKopie(db::Connection& alt, const QString& kopie, Ebene ebene,
                      kol::UmwandelnAnzeige& a) {
    DatenbankErstellen(kopie);
    if (ebene == Ebene::Leer) {
        a.meldung(kEnthältKeineDaten, ui::Buttons::Ok, ui::Icon::Information,
                  QStringLiteral("Hinweis"));
        return;
    }
    auto neu = db::Connection::open(kopie, db::FileKind::ClubDatabase);
    // One transaction: fast, and a failure leaves nothing half-written.
    db::Transaction t(*neu);
    const bool mitSchützen = ebene == Ebene::Ebene3 || ebene == Ebene::Ebene8;
    int vereine = 0, personen = 0;
    MitgliedDaten daten;
    db::Query v(alt, QStringLiteral("SELECT * FROM Vereinsliste"));
    while (v.next()) {
        neu->execute(kVereinEinfügen, vereinWerte(v, ebene));
        const qint64 neueId = neu->lastInsertId();
        a.hinweisZeile(2, QString::number(++vereine) + QStringLiteral(" Vereine"));
        if (!mitSchützen) continue;
        db::Query s(alt, QStringLiteral("SELECT * FROM Schuetzendaten WHERE M_Verein = ?"),
                    {v.value(QStringLiteral("VereinsID"))});
        while (s.next()) {
            schützeLesen(s, ebene, qint32(neueId), daten);
            if (MitgliedEinfuegen(daten, *neu)) {
                a.hinweisZeile(3, QString::number(++personen) + QStringLiteral(" Schützen"));
                a.ereignisseVerarbeiten();
            }
        }
    }
    a.hinweisNachziehen();
    t.commit();
    neu->close();
}

void fehlerMelden(const QString& fehler, kol::UmwandelnAnzeige& a) {
    a.meldung(QStringLiteral("Beim Konvertieren der Datei ist ein Fehler aufgetreten!") + fehler,
              ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("Zelvon - Fehler"));
}

// Rebuilds the file through the conversion copy. False when it failed or
// the user kept an existing file of the copy's name (then told why); the
// old file is then as it was and no copy of this run is left.
bool umwandeln(const QString& genannt, db::ConnectionPtr alt, Ebene ebene,
               kol::UmwandelnAnzeige& a) {
    // Through a link the file it points to is converted, its copy made
    // beside it; the link stays.
    const QString pfad = db::fileItself(genannt);
    const QString kopie = kol::umwandelnKopiePfad(pfad);
    // The run holds the file alone: a copy of another run of this file is
    // never taken for a leftover, and the copy of a run that was killed is
    // removed with the run's other temporary files.
    const db::SoleLock allein(pfad);
    if (!allein.held()) {
        alt->close();
        fehlerMelden(kol::errorSuffix(allein.error()), a);
        return false;
    }
    if (QFileInfo::exists(kopie)) {
        if (a.meldung(
                QStringLiteral("Die vorhandene Datei\r\n") + kopie + QStringLiteral("\r\nlöschen?"),
                ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("Löschen bestätigen"),
                ui::Answer::No) != ui::Answer::Yes) {
            alt->close();
            a.meldung(QStringLiteral("Die Datei >") + genannt +
                          QStringLiteral("< wird nicht geöffnet: Sie hat ein älteres Format, und "
                                         "ihre Umwandlung braucht den Namen der vorhandenen "
                                         "Datei\r\n") +
                          kopie +
                          QStringLiteral("\r\nBitte benennen Sie diese Datei um oder verschieben "
                                         "Sie sie, dann wird die Datei beim nächsten Öffnen "
                                         "umgewandelt."),
                      ui::Buttons::Ok, ui::Icon::Information, QStringLiteral("Zelvon - Hinweis"));
            return false;
        }
    }
    db::TempFiles temp(QStringLiteral("Umwandeln"));
    temp.addHeld(kopie, pfad);

    a.hinweisBeginnen(QStringLiteral("Datei umwandeln"));
    QString fehler;
    try {
        // A file marked read-only stays as it is, also for a user the system
        // would let write.
        if (db::writeProtected(pfad))
            throw db::DbError(db::err::NotUpdatable,
                              QStringLiteral("Die Datei '%1' ist schreibgeschützt.").arg(pfad));
        db::requireReplaceable(pfad);
        umwandelnInKopie(*alt, kopie, ebene, a);
        alt->close();
        db::verifyDatabase(kopie);
        schritt("ersetzen");
        nichtGesperrt(pfad);
        // In one step, and without the logs another program left beside the
        // old file, which the engine would take for the new file's.
        db::replaceDatabase(kopie, pfad);
        temp.done(kopie);
        a.hinweisBeenden();
        return true;
    } catch (const std::exception& e) {
        fehler = kol::errorSuffix(e);
    }
    alt->close();
    db::removeMade(kopie);
    fehlerMelden(fehler, a);
    a.hinweisBeenden();
    return false;
}

}  // namespace

kol::Umwandlung DateiUmwandeln(QString& DateiName, kol::UmwandelnAnzeige* anzeige) {
    static kol::UmwandelnAnzeige ohneAnzeige;
    kol::UmwandelnAnzeige& a = anzeige ? *anzeige : ohneAnzeige;
    WarteZeiger warten(a);
    const QString pfad = DateiName;
    // The copy of a conversion that was killed goes before anything asks
    // about it.
    if (QFileInfo::exists(kol::umwandelnKopiePfad(pfad))) db::removeLeftovers();
    // A file of the old program is copied into this program's format first.
    if (jet::isJetFile(pfad)) return JetUmwandeln(DateiName, a);

    db::ConnectionPtr alt;
    std::optional<Ebene> ebene;
    const auto nichtGeöffnet = [&](const db::DbError& e) {
        DateiName.clear();
        a.meldung(QStringLiteral("Datei >") + pfad +
                      QStringLiteral("< konnte nicht geöffnet werden!") + kol::errorSuffix(e),
                  ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("Zelvon - Datenbankfehler"));
        return kol::Umwandlung::Fehlgeschlagen;
    };
    try {
        alt = db::Connection::open(pfad);
    } catch (const db::DbError& e) {
        // Held alone by another program past the wait: in use, and said so;
        // so is a file this user may not read.
        if (e.number() == db::err::FileLocked || e.number() == db::err::NoPermission)
            return nichtGeöffnet(e);
        // Missing, or no database at all: not a club database.
        DateiName.clear();
        return QFileInfo(pfad).isFile() ? kol::Umwandlung::KeineVereinsdatei
                                        : kol::Umwandlung::NichtGefunden;
    }
    bool ohneVereine = false;
    try {
        ebene = ebeneErmitteln(*alt, ohneVereine);
    } catch (const db::DbError& e) {
        alt->close();
        return nichtGeöffnet(e);
    }
    if (!ebene) {
        DateiName.clear();
        return kol::Umwandlung::KeineVereinsdatei;
    }
    if (*ebene == Ebene::Aktuell) {
        // Told as before, but nothing is rebuilt: the file needs no change.
        if (ohneVereine)
            a.meldung(kEnthältKeineDaten, ui::Buttons::Ok, ui::Icon::Information,
                      QStringLiteral("Hinweis"));
        return kol::Umwandlung::Bereit;
    }
    if (umwandeln(pfad, alt, *ebene, a)) return kol::Umwandlung::Bereit;
    DateiName.clear();
    return kol::Umwandlung::Fehlgeschlagen;
}
