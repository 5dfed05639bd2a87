// The main window's passage between "no database" and "one club database
// open": opening with conversion, backup and clean-up, closing with
// compaction, and the file commands "&neu" and "ö&ffnen".
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QScrollBar>
#include <optional>

#include "app/Kolvadin.h"
#include "common/UmwandelnHinweis.h"
#include "platform/db/FileOps.h"
#include "platform/db/LockFile.h"
#include "platform/db/Recordset.h"
#include "platform/db/Replaceable.h"
#include "platform/db/TempFiles.h"
#include "platform/db/WriteProtection.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ErrorMessage.h"
#include "platform/vb/VbError.h"
#include "state/ZelModulDaten.h"
#include "state/ZelModulPfade.h"
#include "state/ZelModulVerzeichnisse.h"
#include "state/ZelModulZustand.h"
#include "store/DateiUmwandeln.h"
#include "store/KolDatei.h"
#include "store/KolSchema.h"

namespace {

// The main window's one file dialog keeps the name of its last use.
QString& letzterDateiName() {
    static QString name;
    return name;
}

// The open file itself, resolved once at its opening: a link the user
// chose stays a link, and the file it pointed to then is the one locked,
// compacted and replaced (`genannt` the name it was opened by).
struct Geöffnet {
    QString genannt, selbst;
};
Geöffnet& geöffnet() {
    static Geöffnet g;
    return g;
}

void geöffnetMerken(const QString& pfad) { geöffnet() = {pfad, db::fileItself(pfad)}; }

// The file itself of `pfad` while it is the one open, else `pfad`.
QString selbst(const QString& pfad) {
    return geöffnet().genannt == pfad && !pfad.isEmpty() ? geöffnet().selbst : pfad;
}

// A file whose lock file this login may not even read is open read-only:
// said once at its opening, naming the lock file.
void nurLesenMelden(const QString& pfad) {
    if (!db::lockFileUnreadable(selbst(pfad))) return;
    ui::msgBox(QStringLiteral("Die Datei >") + pfad +
                   QStringLiteral("< wird nur zum Lesen geöffnet: Ihre Sperrdatei >") +
                   db::lockPath(selbst(pfad)) +
                   QStringLiteral("< darf dieser Benutzer nicht lesen. Ohne sie sähen andere "
                                  "Programme nicht, dass die Datei hier geöffnet ist, und könnten "
                                  "sie ersetzen; Änderungen gingen dabei verloren."),
               ui::Buttons::Ok, ui::Icon::Information, QStringLiteral("Kolvadinwerk - Hinweis"));
}

void verbindungSchließen() {
    if (ZelModul::VereinAbfrage) ZelModul::VereinAbfrage->close();
    ZelModul::VereinAbfrage.reset();
    if (ZelModul::Verbindung) ZelModul::Verbindung->close();
    ZelModul::Verbindung.reset();
}

void öffnenFehlgeschlagen(const QString& pfad, const QString& fehler) {
    ui::msgBox(QStringLiteral("Datei >") + pfad +
                   QStringLiteral("< konnte nicht geöffnet werden!") + fehler,
               ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("Zelvon - Datenbankfehler"));
}

// The opening message for a file that is missing (or a folder) or no club
// database.
void keineVereinsdateiMelden(const QString& pfad) {
    if (QFileInfo(pfad).isFile())
        öffnenFehlgeschlagen(
            pfad, ui::errorSuffix(db::err::NotADatabase,
                                  QStringLiteral("Die Datei ist keine Vereinsdatenbank dieses "
                                                 "Programms.")));
    else
        öffnenFehlgeschlagen(
            pfad, ui::errorSuffix(db::err::FileNotFound,
                                  db::brokenLink(pfad).value_or(
                                      QStringLiteral("Die Datei wurde nicht gefunden."))));
}

}  // namespace

bool Kolvadin::DateiConnect(bool vomBenutzer) {
    kol::UmwandelnHinweis anzeige(this);
    const QString pfad = DateiName;
    geöffnetMerken(pfad);
    // The file's lock from the conversion check to the open connection: no
    // other program replaces the file in between, and one that is replacing
    // it now is waited for.
    std::optional<db::HeldLock> sperre;
    QString fehler;
    if (!pfad.isEmpty() && !ui::succeeds([&] { sperre.emplace(pfad); }, fehler)) {
        öffnenFehlgeschlagen(pfad, fehler);
        DateiZurücksetzen();
        return false;
    }
    const kol::Umwandlung ergebnis = DateiUmwandeln(DateiName, &anzeige);
    if (DateiName.isEmpty()) {
        // A file the user named that cannot be read is said so; one taken
        // from the settings stays silent. A failed conversion has spoken.
        if (vomBenutzer && ergebnis != kol::Umwandlung::Fehlgeschlagen)
            keineVereinsdateiMelden(pfad);
        return false;
    }
    bool ok = ui::succeeds(
        [this] {
            // A file that turns out unreadable does not replace the backup.
            // The copy is taken while the file is opened and read, and the
            // lists need not wait for the backup to reach the disk.
            kol::Sicherung sicherung(selbst(DateiName), db::Flush::Later);
            setWindowTitle(QStringLiteral("Kolvadinwerk (") + DateiName + u')');
            try {
                ZelModul::Verbindung = db::Connection::open(DateiName, db::FileKind::ClubDatabase);
                VereineBereinigen([&sicherung] { sicherung.kopiert(); });
            } catch (...) {
                // A failed copy is the error of the opening: it comes first.
                sicherung.kopiert();
                throw;
            }
            sicherung.behalten();
        },
        fehler);
    if (ok) {
        nurLesenMelden(DateiName);
        return true;
    }
    öffnenFehlgeschlagen(DateiName, fehler);
    verbindungSchließen();
    DateiZurücksetzen();
    return false;
}

void Kolvadin::VereineBereinigen(const std::function<void()>& vorDemSchreiben) {
    if (DateiName.isEmpty()) return;
    ZelModul::DatenbankOffen = true;
    kol::cleanUpClubs(*ZelModul::Verbindung, vorDemSchreiben);
}

void Kolvadin::DatenbankKomprimieren() {
    if (DateiName.isEmpty()) return;
    if (auto fehler = kol::compactDatabase(selbst(DateiName)))
        ui::msgBox(
            QStringLiteral("Fehler beim Komprimieren der Datenbank!") + kol::errorSuffix(*fehler),
            ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("Kolvadinwerk"));
}

void Kolvadin::DateiZurücksetzen() {
    DateiName.clear();
    ZelModul::VereinAnzahl = 0;
    ZelModul::SchuetzenAnzahl = 0;
    ZelModul::DatenbankOffen = false;
    Ausblatt();
    AusSBlatt();
    setWindowTitle(QStringLiteral("Kolvadinwerk (unbenannt)"));
    if (VScroll) VScroll->setEnabled(false);
    if (SchScroll) SchScroll->setEnabled(false);
}

void Kolvadin::DatenbankErstellen(const QString& DName) { ::DatenbankErstellen(DName); }

void Kolvadin::sperreWarten(bool wartet) {
    kol::UmwandelnHinweis::warten(sperreHinweis_, this, wartet,
                                  QStringLiteral("Ein anderes Programm schreibt gerade"),
                                  QStringLiteral("diese Datenbank neu."));
}

// Closes the open database (lists, connection), compacts it and returns to
// the state without a database.
void Kolvadin::DateiAbschließen() {
    if (DateiName.isEmpty()) return;
    // The connection's lock is kept until the compaction has ended: no
    // other program opens the file between the close and the compaction,
    // and the lock file is not made anew for it.
    const db::HeldLock sperre(selbst(DateiName), true);
    STabSchließen();
    verbindungSchließen();
    DatenbankKomprimieren();
    DateiZurücksetzen();
}

void Kolvadin::MnuDateiNeu_Click() {
    QString fehler;
    bool ok = ui::succeeds(
        [this] {
            DateiAbschließen();
            QString start = ZelModul::VereinsDatei.trimmed().isEmpty()
                                ? QString()
                                : ZelModul::DateiPfad(ZelModul::VereinsDatei);
            QString pfad = ui::dialogs().saveFile(QStringLiteral("Datenbank anlegen"),
                                                  QStringLiteral("Kolvadinwerk|*.kol"), start);
            if (pfad.isEmpty()) return;
            letzterDateiName() = QFileInfo(pfad).fileName();
            if (QFileInfo::exists(pfad)) {
                if (ui::msgBox(QStringLiteral("Die vorhandene Datei\r\n") + pfad +
                                   QStringLiteral("\r\nlöschen?"),
                               ui::Buttons::YesNo, ui::Icon::Question,
                               QStringLiteral("Löschen bestätigen"),
                               ui::Answer::No) != ui::Answer::Yes)
                    return;
            }
            {
                // The new file is made beside the old one and takes its name
                // in one step while this program holds the name alone: a
                // database another program has open is never replaced, none
                // opens the new file before it is complete, and a run killed
                // at any step leaves the old file or the new one.
                geöffnetMerken(pfad);
                const QString datei = selbst(pfad);
                // What killed runs left goes before this program holds the
                // file alone (a second name a killed conversion gave it is
                // none of the user's), as the clean-up waits for a lock held.
                db::removeLeftovers();
                db::requireWritable(datei);
                const db::SoleLock allein(datei);
                allein.require();
                kol::neueDatenbank(datei);
                DateiName = pfad;
                setWindowTitle(QStringLiteral("Kolvadinwerk ") + pfad);
                ZelModul::Verbindung = db::Connection::open(datei, db::FileKind::ClubDatabase);
            }
            ZelModul::VereinAbfrage = std::make_unique<db::Recordset>(
                db::Recordset::table(*ZelModul::Verbindung, "Vereinsliste"));
            ZelModul::DatenbankOffen = true;
            ZelModul::VereinAnzahl = 0;
            ZelModul::SchuetzenAnzahl = 0;
            SuchFilterLeeren();
            MnuBearbVNeu_Click();
            MenuesAktualisieren();
        },
        fehler);
    if (ok) return;
    ui::msgBox(QStringLiteral("Fehler beim Anlegen der Datei ") + fehler, ui::Buttons::Ok,
               ui::Icon::Critical, QStringLiteral("Fehler"));
    // A connection opened before the error is closed again.
    verbindungSchließen();
    DateiZurücksetzen();
}

void Kolvadin::MnuDateiÖffnen_Click() {
    QString fehler;
    bool ok = ui::succeeds(
        [this] {
            QString ordner =
                DateiName.trimmed().isEmpty() ? QString() : ZelModul::DateiPfad(DateiName);
            DateiAbschließen();
            QString pfad = ui::dialogs().openFile(QStringLiteral("Datenbank öffnen"),
                                                  QStringLiteral("Kolvadinwerk (*.kol)|*.kol"),
                                                  ordner, letzterDateiName());
            SuchFilterLeeren();
            if (pfad.isEmpty()) return;
            letzterDateiName() = QFileInfo(pfad).fileName();
            DateiName = pfad;
            if (DateiConnect(true))
                DateiÖffnen();
            else
                DateiZurücksetzen();
        },
        fehler);
    if (ok) return;
    ui::msgBox(QStringLiteral("Fehler beim Öffnen der Datei ") + fehler, ui::Buttons::Ok,
               ui::Icon::Critical, QStringLiteral("Datenbankfehler"));
    try {
        STabSchließen();
    } catch (...) {
    }
    verbindungSchließen();
    DateiZurücksetzen();
}
