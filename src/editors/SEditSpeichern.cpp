// Saving a new or a changed shooter.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "editors/SEdit.h"
#include "editors/SchuetzeRegeln.h"
#include "lists/ListenHilfen.h"
#include "platform/db/Recordset.h"
#include "state/ZelModulDaten.h"
#include "state/ZelModulListen.h"
#include "state/ZelModulZustand.h"
#include "store/MitgliedDaten.h"
#include "store/MitgliedEinfuegen.h"
#include "text/TextHelfer.h"

namespace {

// Every stored text is the trimmed text plus one blank, so none is empty.
QVariant datum(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); }

// A date cell; an empty one stands for no date.
QDate zellenDatum(const QString& text) {
    // An empty cell gives an invalid QDate, which datum() stores as null.
    return text.trimmed().isEmpty() ? QDate() : ZelModul::DatumAusText(text);
}

// The person columns of the write rule, in this order.
const char* const personSpalten[] = {
    "M_Titel", "M_Name", "M_Vorname", "M_GebDat",   "M_Weiblich", "M_Straße", "M_Plz",
    "M_Ort",   "M_Tel",  "M_Mail",    "M_Hochmeld", "M_Bemerk",   "M_Bild",   "M_Hilfsmittel"};

// Must pair by position with personSpalten, because both the INSERT and the UPDATE join columns
// and values in that order. M_Bild is built here: an empty path stores one blank, any other path
// is stored untrimmed with one blank after it.
db::Params personWerte(const MitgliedDaten& d) {
    return {ZelModul::Gespeichert(d.Titel),
            ZelModul::Gespeichert(d.Name),
            ZelModul::Gespeichert(d.Vorname),
            datum(d.GebDat),
            d.Weiblich,
            ZelModul::Gespeichert(d.Strasse),
            ZelModul::Gespeichert(d.Plz),
            ZelModul::Gespeichert(d.Ort),
            ZelModul::Gespeichert(d.Tel),
            ZelModul::Gespeichert(d.Mail),
            ZelModul::Gespeichert(d.Hochmeld),
            ZelModul::Gespeichert(d.Bemerk),
            d.Bild.isEmpty() ? QStringLiteral(" ") : d.Bild + u' ',
            ZelModul::Gespeichert(d.Hilfsmittel)};
}

}  // namespace

// VereinID is set only when a current club row can be read. The birth date goes through
// DatumAusText directly; only the entry date turns an empty cell into no date.
MitgliedDaten SEdit::daten() const {
    MitgliedDaten d;
    kol::listen::still([&] {
        if (kol::listen::hatAktuelle(ZelModul::VereinAbfrage))
            d.VereinID = ZelModul::VereinAbfrage->value("VereinsID").toInt();
    });
    d.Titel = Anz[1]->text().trimmed();
    d.Name = Anz[2]->text().trimmed();
    d.Vorname = Anz[3]->text().trimmed();
    d.GebDat = ZelModul::DatumAusText(Anz[4]->text());
    d.Weiblich = ChkWeiblich->isChecked();
    d.Hochmeld = kol::schuetze::hochmeldungNummer(Anz[6]->text());
    d.Hilfsmittel = Anz[7]->text().trimmed();
    d.Bemerk = Anz[8]->text().trimmed();
    d.Strasse = Anz[9]->text().trimmed();
    d.Plz = Anz[10]->text().trimmed();
    d.Ort = Anz[11]->text().trimmed();
    d.Tel = Anz[12]->text().trimmed();
    d.Mail = Anz[13]->text().trimmed();
    d.MglNr = Anz[14]->text().trimmed();
    d.Eintritt = zellenDatum(Anz[15]->text());
    d.Bild = BildPfad;
    d.Pass = ChkPass->isChecked();
    return d;
}

// Runs inside the caller's transaction. Returns the new membership's ID; the person ID is either
// the stored person's or the new one's. With 14 person columns the INSERT gets 14 placeholders.
qint32 SEdit::SchuetzeAnlegen(const MitgliedDaten& Daten, db::Connection& Verbindung) {
    const QString name = Daten.Name.trimmed(), vorname = Daten.Vorname.trimmed();
    // The same person is reused as stored; what was typed about it is dropped.
    qint64 id = PersonSuchen(Verbindung, name, vorname, Daten.GebDat);
    if (id == 0) {
        QStringList spalten;
        for (const char* s : personSpalten) spalten << QString::fromUtf8(s);
        Verbindung.execute(
            QStringLiteral("INSERT INTO Schuetzendaten (%1) VALUES (%2)")
                .arg(spalten.join(QStringLiteral(", ")),
                     QStringList(spalten.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
            personWerte(Daten));
        id = Verbindung.lastInsertId();
    }
    // The new membership is never marked as Mgl_Stamm.
    Verbindung.execute(
        QStringLiteral("INSERT INTO Mitgliedschaft (Mgl_Schütze_ID, Mgl_Verein_ID, Mgl_MglNr, "
                       "Mgl_Eintritt, Mgl_Stamm, Mgl_Pass) VALUES (?, ?, ?, ?, ?, ?)"),
        {id, Daten.VereinID, ZelModul::Gespeichert(Daten.MglNr), datum(Daten.Eintritt), false,
         Daten.Pass});
    return qint32(Verbindung.lastInsertId());
}

// Both keys come from the list's current row. When either UPDATE touches no row, the throw leaves
// the save before its commit.
void SEdit::DatensatzSpeichern() {
    db::Recordset& rs = *ZelModul::SchuetzenAbfrage;
    AktMglID = rs.value("Mgl_ID").toInt();
    const qint32 mID = rs.value("M_ID").toInt();
    const MitgliedDaten d = daten();
    db::Connection& c = *ZelModul::Verbindung;
    QStringList spalten;
    for (const char* s : personSpalten) spalten << QString::fromUtf8(s) + QStringLiteral(" = ?");
    db::Params werte = personWerte(d);
    // M_ID comes last, for the WHERE clause after the 14 SET values.
    werte.push_back(mID);
    const int personen = c.execute(
        QStringLiteral("UPDATE Schuetzendaten SET %1 WHERE M_ID = ?").arg(spalten.join(u',')),
        werte);
    const int mitglieder = c.execute(
        QStringLiteral("UPDATE Mitgliedschaft SET Mgl_Verein_ID = ?, Mgl_MglNr = ?, "
                       "Mgl_Eintritt = ?, Mgl_Pass = ? WHERE Mgl_ID = ?"),
        {d.VereinID, ZelModul::Gespeichert(d.MglNr), datum(d.Eintritt), d.Pass, AktMglID});
    if (personen == 0 || mitglieder == 0)
        throw db::DbError(
            db::err::RowDeleted,
            QStringLiteral("Der Datensatz wurde von einem anderen Benutzer gelöscht."));
}

// Commits the open editor, then checks name, first name and birth date in that order; the first
// one that fails has its field opened, and nothing is saved.
void SEdit::CmdÜbernehmen_Click() {
    FeldBearbeiten(0);
    // A date the commit refused has opened its field again: no save with
    // the date the cell held before.
    if (AktFeld == 4 || AktFeld == 15) return;
    if (Anz[2]->text().trimmed().isEmpty()) {
        FeldBearbeiten(2);
        return;
    }
    if (Anz[3]->text().trimmed().isEmpty()) {
        FeldBearbeiten(3);
        return;
    }
    if (!kol::schuetze::DatumPruefen(Anz[4]->text())) {
        FeldBearbeiten(4);
        return;
    }
    if (!ZelModul::Verbindung) return;
    db::Connection& c = *ZelModul::Verbindung;
    const bool neu = NeuModus;
    qint32 neueMglID = 0;
    // Both writes run in one transaction, committed only when the lambda reaches t.commit().
    const bool ok = mitMeldung(QStringLiteral("Der Schütze konnte nicht gespeichert werden."), [&] {
        db::Transaction t(c);
        if (neu)
            neueMglID = SchuetzeAnlegen(daten(), c);
        else
            DatensatzSpeichern();
        t.commit();
    });
    // A failed save keeps edit mode and every cell as typed.
    if (!ok) return;
    if (neu) {
        AktMglID = neueMglID;
        NeuModus = false;
        // The list read anew; its count is the new list's. When the filter
        // hides the new row the editor shows the row the list stands on.
        const bool gefunden = kol::listen::still([&] {
            if (!listeAufMitglied(neueMglID)) throw std::runtime_error("");
        });
        if (gefunden)
            AnzID->setText(QStringLiteral("%1 / %2")
                               .arg(ZelModul::SchuetzenPos)
                               .arg(ZelModul::SchuetzenAnzahl));
        else
            DatensatzAnzeigen();
    }
    // After a save every editor is closed and no field is current.
    KnoepfeSetzen();
    Eingabefeld->setEnabled(false);
    Eingabefeld->hide();
    EinGebDat->setEnabled(false);
    EinGebDat->hide();
    HochListe->hide();
    AktFeld = 0;
}
