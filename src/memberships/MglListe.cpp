// The membership list of the memberships window: loading with the home-club
// rule, the rows, the cursor, clicks and keys, editing in place, and adding,
// deleting and making a membership the home club.
#include <QApplication>
#include <QDateTime>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTimer>

#include "lists/ListenHilfen.h"
#include "memberships/Meldungen.h"
#include "memberships/MglZeile.h"
#include "memberships/MitgliedschaftenDaten.h"
#include "memberships/SelVereinDiszi.h"
#include "memberships/StBZeile.h"
#include "memberships/ZelMitgliedStartListe.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Waits.h"
#include "platform/widgets/WindowChain.h"
#include "state/ZelModulDaten.h"
#include "state/ZelModulUhr.h"
#include "store/Loeschen.h"
#include "text/TextHelfer.h"

namespace {

// The shooter's memberships whose club exists, by abbreviation.
const QString mglSql = QStringLiteral(
    "SELECT Mgl_ID, Mgl_Schütze_ID, Mgl_Verein_ID, Mgl_MglNr, Mgl_Eintritt, Mgl_Stamm, "
    "VereinsAbk FROM Mitgliedschaft INNER JOIN Vereinsliste ON "
    "Mitgliedschaft.Mgl_Verein_ID = Vereinsliste.VereinsID "
    "WHERE Mgl_Schütze_ID = ? ORDER BY VereinsAbk COLLATE JET, Mgl_ID");

// Shown for every failed write: by schreiben, and when the automatic home-club choice in
// MglTabÖffnen fails.
const QString aenderungFehlgeschlagen =
    QStringLiteral("Die Änderung konnte nicht gespeichert werden.");

}  // namespace

using kol::listen::still;
namespace daten = kol::mitglieder;

// Reloads the list for SchützeID, notes in hatStamm_ whether any membership is the home club,
// fills the rows and reloads the start rights of the current membership. Every write that changes
// memberships is followed by this.
void ZelMitgliedStart::MglTabÖffnen() {
    Liste& l = *mgl_;
    hatStamm_ = false;
    try {
        if (listeÖffnen(l, mglSql, SchützeID)) {
            db::Recordset& rs = *l.rs;
            const int stamm = rs.fieldIndex(QStringLiteral("Mgl_Stamm"));
            // The scan stops at the first home-club row. moveFirst then puts the recordset back on
            // the first membership, which the sole-membership rule below takes as the current one.
            for (; !rs.eof() && !hatStamm_; rs.moveNext())
                if (rs.value(stamm).toBool()) hatStamm_ = true;
            rs.moveFirst();
        }
    } catch (const std::exception& e) {
        // After a failed read the list is closed and marked not live, so the scroll handlers
        // ignore it until the next load succeeds.
        listeSchließen(l);
        l.live = false;
        l.scroll->setEnabled(false);
        daten::datenbankFehler(QStringLiteral("Die Mitgliedschaften konnten nicht gelesen werden."),
                               e);
    }
    // A sole membership is the home club.
    if (l.anzahl == 1 && !hatStamm_) {
        try {
            daten::stammvereinSetzen(*ZelModul::Verbindung, SchützeID, AktuelleMglID());
            hatStamm_ = true;
        } catch (const std::exception& e) {
            daten::datenbankFehler(aenderungFehlgeschlagen, e);
        }
    }
    MglZeilenFuellen();
    StBTabÖffnen();
}

void ZelMitgliedStart::MglZeilenFuellen() { zeilenFuellen(*mgl_); }

// With leer, each of the four cells gets one blank. Otherwise the cells come from the recordset's
// current record, so the caller positions it first. The home-club cell shows "J" or nothing, and a
// null entry date leaves its cell empty.
void ZelMitgliedStart::mglZeileSetzen(int zeile, bool leer) {
    ::MglZeile* z = MglZeile[zeile];
    if (leer) {
        const QString blank(u' ');
        z->setVerein(blank);
        z->setStamm(blank);
        z->setMglNr(blank);
        z->setEintritt(blank);
        return;
    }
    db::Recordset& rs = *mgl_->rs;
    z->setVerein(rs.text("VereinsAbk"));
    z->setStamm(rs.value("Mgl_Stamm").toBool() ? QStringLiteral("J") : QString());
    z->setMglNr(rs.text("Mgl_MglNr"));
    const QVariant& eintritt = rs.value("Mgl_Eintritt");
    z->setEintritt(eintritt.isNull() ? QString()
                                     : eintritt.toDate().toString(QStringLiteral("dd.MM.yyyy")));
}

// Gives 0 when the list has no current membership.
int ZelMitgliedStart::AktuelleMglID() const {
    int id = 0;
    if (mgl_->hatAktuelle()) still([&] { id = mgl_->rs->value("Mgl_ID").toInt(); });
    return id;
}

bool ZelMitgliedStart::aktuellStamm() {
    bool stamm = false;
    if (mgl_->hatAktuelle()) still([&] { stamm = mgl_->rs->value("Mgl_Stamm").toBool(); });
    return stamm;
}

void ZelMitgliedStart::MglZeileHoch() { zeileHoch(*mgl_); }
void ZelMitgliedStart::MglZeileRunter() { zeileRunter(*mgl_); }

// changeAktiv keeps a valueChanged raised while the cursor moves from running this again. Unlike
// MglScroll_Scroll, a finished change also reloads the start rights and puts focus on row 0.
void ZelMitgliedStart::MglScroll_Change() {
    Liste& l = *mgl_;
    if (!l.live || l.changeAktiv) return;
    l.changeAktiv = true;
    cursorNach(l, MglScroll->value());
    StBTabÖffnen();
    MglZeile[0]->setFocus();
    l.changeAktiv = false;
}

// While the thumb is dragged only the cursor follows. The start rights wait for MglScroll_Change.
void ZelMitgliedStart::MglScroll_Scroll() {
    Liste& l = *mgl_;
    if (!l.live || l.scrollAktiv) return;
    l.scrollAktiv = true;
    cursorNach(l, MglScroll->value());
    l.scrollAktiv = false;
}

// Row 0 takes no clicks. Row Index maps to list position top + Index - 1, capped at the count:
// with top 3, a click on row 2 goes to position 4.
void ZelMitgliedStart::MglZeile_Click(int Index, qint16&) {
    Liste& l = *mgl_;
    if (Index == 0 || l.anzahl == 0 || l.klickAktiv) return;
    l.klickAktiv = true;
    cursorNach(l, std::min(l.top + Index - 1, l.anzahl));
    StBTabÖffnen();
    MglZeile[1]->setFocus();
    scrollNachCursor(l);
    l.klickAktiv = false;
}

// Columns run 1..4. Column 2 makes this membership the home club, 3 edits the member number and 4
// the entry date; the club column does nothing.
void ZelMitgliedStart::MglZeile_DblClick(int Index, qint16& Spalte) {
    if (Index == 0 || mgl_->anzahl == 0) return;
    switch (Spalte) {
        case 2:
            CmdMglStamm_Click();
            break;
        case 3:
        case 4:
            markSpalte_ = Spalte;
            MarkiertesFeldBearbeiten();
            break;
        default:
            break;
    }
}

// markSpalte_ 4 opens the date box; any other value opens the number box.
void ZelMitgliedStart::MarkiertesFeldBearbeiten() {
    if (markSpalte_ == 4)
        EintrittBearbeiten();
    else
        MglNrBearbeiten();
}

// Up and Down step only within position 1 and the bar's maximum, then reload the start rights;
// handlePending is called after each step. Left or Right moves focus to the start-rights list when
// it has rows. Every other key brings focus back to row 0.
void ZelMitgliedStart::MglZeile_KeyDown(int, qint16& KeyCode, qint16&) {
    Liste& l = *mgl_;
    if (l.anzahl == 0) return;
    // Enter or F2 opens the marked cell's field, as in the editors.
    if (KeyCode == ui::vk::Return || KeyCode == ui::vk::F2) {
        KeyCode = 0;
        MarkiertesFeldBearbeiten();
        return;
    }
    const bool seitlich = KeyCode == ui::vk::Left || KeyCode == ui::vk::Right;
    if (KeyCode == ui::vk::Up && l.pos > 1) {
        MglZeileHoch();
        StBTabÖffnen();
        ui::handlePending();
    } else if (KeyCode == ui::vk::Down && l.pos < MglScroll->maximum()) {
        MglZeileRunter();
        StBTabÖffnen();
        ui::handlePending();
    } else if (seitlich && stb_->anzahl > 0) {
        StBZeile[1]->setFocus();
    }
    scrollNachCursor(l);
    if (!seitlich) MglZeile[0]->setFocus();
}

// ---------------------------------------------------------------- in place

void ZelMitgliedStart::MglNrBearbeiten() {
    // The box is laid over the member-number cell of the current row and sized to it.
    if (!mgl_->hatAktuelle()) return;
    ZeilenZelle* zelle = MglZeile[mgl_->zeile]->zelle(2);
    const QPoint oben = zelle->mapTo(this, QPoint(0, 0));
    Eingabe->setGeometry(oben.x(), oben.y(), zelle->width(), MglZeile[0]->height());
    if (editorAktiv_) return;  // only placed anew
    QString nr;
    still([&] { nr = mgl_->rs->value("Mgl_MglNr").toString(); });
    Eingabe->setText(nr);
    // Wholly selected, as the editors' fields open: what is typed replaces it.
    Eingabe->selectAll();
    Eingabe->show();
    Eingabe->raise();
    Eingabe->setEnabled(true);
    editorAktiv_ = true;
    Eingabe->setFocus();
}

// Placed like the number box, but over the date cell. The font family is copied from the number
// box so the two editors match. The box opens with the stored date as dd.MM.yyyy, or empty.
void ZelMitgliedStart::EintrittBearbeiten() {
    if (!mgl_->hatAktuelle()) return;
    ZeilenZelle* zelle = MglZeile[mgl_->zeile]->zelle(3);
    const QPoint oben = zelle->mapTo(this, QPoint(0, 0));
    EinDatum->setGeometry(oben.x(), oben.y(), zelle->width(), MglZeile[mgl_->zeile]->height());
    if (editorAktiv_) return;
    QFont f = EinDatum->font();
    f.setFamily(Eingabe->font().family());
    EinDatum->setFont(f);
    QString datum;
    still([&] {
        const QVariant& d = mgl_->rs->value("Mgl_Eintritt");
        if (!d.isNull()) datum = d.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    });
    EinDatum->öffnen(datum);
    EinDatum->show();
    EinDatum->raise();
    EinDatum->setEnabled(true);
    editorAktiv_ = true;
    EinDatum->setFocus();
}

// Steps between the two in-place fields. richtung 1 from the number opens the date, and -1 from
// the date opens the number; any other combination only saves. A box still shown after the save
// holds a date that could not be read, so the clerk is told and stays in it.
void ZelMitgliedStart::feldSchritt(QLineEdit* editor, int richtung) {
    const bool nummer = editor == Eingabe;
    nummer ? MglNrSpeichern(false) : EintrittSpeichern(false);
    if (editor->isVisible()) {
        datumMelden();
        return;
    }
    if (richtung == 1 && nummer) {
        markSpalte_ = 4;
        EintrittBearbeiten();
    } else if (richtung == -1 && !nummer) {
        markSpalte_ = 3;
        MglNrBearbeiten();
    }
}

void ZelMitgliedStart::datumMelden() {
    // A date that cannot be read is named, and its box stays open with what
    // was typed, for the clerk to correct.
    {
        // datumFrage_ stays true while the message is open, so datumNachher raises no second
        // message for the focus change the box causes.
        const QScopedValueRollback<bool> frage(datumFrage_, true);
        ui::msgBox(QStringLiteral("Das Eintrittsdatum bitte in der Form TT.MM.JJJJ eingeben"),
                   ui::Buttons::Ok, ui::Icon::Information, QStringLiteral("Hinweis"));
    }
    if (editorAktiv_ && EinDatum->isVisible()) {
        EinDatum->setFocus();
        EinDatum->selectAll();
    }
}

namespace {

// Mouse buttons on `fenster` go nowhere while this lives.
class KlickSperre : public QObject {
  public:
    explicit KlickSperre(QWidget* fenster) : QObject(fenster), fenster_(fenster) {
        // Filters the whole application, because a click is delivered to the child widget under
        // the mouse, not to fenster_ itself.
        qApp->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        const QEvent::Type art = e->type();
        if (art != QEvent::MouseButtonPress && art != QEvent::MouseButtonRelease &&
            art != QEvent::MouseButtonDblClick)
            return false;
        // Swallows the event only for mouse buttons on widgets whose top-level window is fenster_.
        return o->isWidgetType() && static_cast<QWidget*>(o)->window() == fenster_;
    }

  private:
    QWidget* fenster_;  // the parent: this goes with it
};

}  // namespace

void ZelMitgliedStart::datumVerlassen() {
    // Another window took the focus: the box waits as it is for the clerk
    // to come back.
    const QWidget* neu = QApplication::focusWidget();
    // When focus goes to a widget in this window, clicks are blocked until the next event-loop
    // turn, when datumNachher may name the unread date.
    if (!neu || neu->window() != this) return;
    // A click in this window: it does not act, and the date is named.
    datumNachher(new KlickSperre(this));
}

// The zero-delay timer runs the lambda after the events under way. The QPointer is null if the
// lock already went with its parent, and deleting null does nothing. A message comes only while
// the date box is open and no message is up.
void ZelMitgliedStart::datumNachher(QObject* sperre) {
    const QPointer<QObject> s(sperre);
    QTimer::singleShot(0, this, [this, s] {
        delete s.data();
        if (editorAktiv_ && EinDatum->isVisible() && !datumFrage_) datumMelden();
    });
}

// Gives true when no editor stays open after both fields are stored. It gives false only when the
// date box stays open with an unreadable date; the message then follows on a later event-loop
// turn.
bool ZelMitgliedStart::editorVerlassen() {
    if (!editorAktiv_) return true;
    if (Eingabe->isVisible()) MglNrSpeichern(true);
    if (EinDatum->isVisible()) EintrittSpeichern(true);
    if (!editorAktiv_ || !EinDatum->isVisible()) return true;
    datumNachher(nullptr);
    return false;
}

void ZelMitgliedStart::editorSchließen(QLineEdit* editor) {
    // Cleared first: hiding takes the focus away, which would store again.
    editorAktiv_ = false;
    editor->setEnabled(false);
    editor->hide();
    MglZeile[0]->setFocus();
}

// Text, id and row are read before the box closes, because closing moves focus to row 0. On
// success only the cell is updated; on failure schreiben has already reloaded the whole list.
void ZelMitgliedStart::MglNrSpeichern(bool) {
    if (!editorAktiv_ || !Eingabe->isVisible()) return;
    const QString text = Eingabe->text();
    const int id = AktuelleMglID();
    const int zeile = mgl_->zeile;
    editorSchließen(Eingabe);
    if (schreiben([&] { daten::mglNrSpeichern(*ZelModul::Verbindung, id, text); }))
        MglZeile[zeile]->setMglNr(text);
}

// Same order as MglNrSpeichern. An invalid date returns before closing, so editorAktiv_ stays set
// and the box stays shown.
void ZelMitgliedStart::EintrittSpeichern(bool) {
    if (!editorAktiv_ || !EinDatum->isVisible()) return;
    // A date the shooter editor would not take is not stored: its box stays
    // open, and the caller names it.
    const QDate datum = EinDatum->datum();
    if (!datum.isValid()) return;
    const int id = AktuelleMglID();
    const int zeile = mgl_->zeile;
    editorSchließen(EinDatum);
    // The cell shows the date stored, as the list shows it when filled.
    if (schreiben([&] { daten::eintrittSpeichern(*ZelModul::Verbindung, id, datum); }))
        MglZeile[zeile]->setEintritt(datum.toString(QStringLiteral("dd.MM.yyyy")));
}

// ---------------------------------------------------------------- changes

bool ZelMitgliedStart::schreiben(const std::function<void()>& schritt) {
    // Runs one write. Without an open connection a DbError with code 0 is raised and shown like
    // any other failure. After a failure the list is reloaded from the database, so the rows drop
    // edits that were not stored. Gives true only when the step finished.
    try {
        if (!ZelModul::Verbindung)
            throw db::DbError(0, QStringLiteral("Keine Datenbank geöffnet."));
        schritt();
        return true;
    } catch (const std::exception& e) {
        daten::datenbankFehler(aenderungFehlgeschlagen, e);
    }
    MglTabÖffnen();
    return false;
}

// vListe true asks for a club, false for a discipline. The answer fields are cleared first, so a
// chooser closed without answering reads as cancelled. The call returns once this window is
// enabled again.
bool ZelMitgliedStart::auswählen(bool vListe) {
    auto* wahl = new SelVereinDiszi();
    wahl->AufrufForm = this;
    wahl->Antwort = this;
    wahl->VListe = vListe;
    AntwortKette.clear();
    AntwortNummer.clear();
    AntwortID = 0;
    ui::showChild(this, wahl);
    ui::waitUntilEnabled(this);
    return !AntwortKette.isEmpty();
}

void ZelMitgliedStart::CmdMglStamm_Click() {
    // The current home membership cannot be chosen again.
    if (!mgl_->hatAktuelle() || aktuellStamm()) return;
    if (ui::msgBox(QStringLiteral("Neuen Stammverein festlegen?"), ui::Buttons::YesNo,
                   ui::Icon::Question,
                   QStringLiteral("Kolvadin - Sicherheitsabfrage")) != ui::Answer::Yes)
        return;
    const int id = AktuelleMglID();
    // On failure schreiben has already reloaded the list, hence the plain return.
    if (!schreiben([&] { daten::stammvereinSetzen(*ZelModul::Verbindung, SchützeID, id); })) return;
    MglTabÖffnen();
}

// The check and the insert run in one schreiben call. When the club is already held, ziel stays 0:
// nothing is inserted and the cursor is not moved. A new membership becomes current with its
// member-number column marked.
void ZelMitgliedStart::CmdMglNeu_Click() {
    if (!auswählen(true)) return;
    const int verein = AntwortID;
    int ziel = 0;
    bool gehalten = false;
    const bool geschrieben = schreiben([&] {
        gehalten = daten::vereinGehalten(*ZelModul::Verbindung, SchützeID, verein);
        if (!gehalten)
            ziel = daten::mitgliedschaftAnlegen(*ZelModul::Verbindung, SchützeID, verein,
                                                QDateTime(ZelModul::Heute(), QTime::currentTime()));
    });
    if (!geschrieben) return;
    // A new membership is filled in from its number on.
    if (ziel != 0) markSpalte_ = 3;
    if (gehalten)
        ui::msgBox(QStringLiteral("Mitgliedschaft in diesem Verein bereits erfasst!"),
                   ui::Buttons::Ok, ui::Icon::Information, QStringLiteral("Hinweis"));
    MglTabÖffnen();
    if (ziel != 0) cursorAuf(*mgl_, "Mgl_ID", ziel);
    StBTabÖffnen();
    MglZeile[0]->setFocus();
    scrollNachCursor(*mgl_);
}

void ZelMitgliedStart::CmdMglLöschen_Click() {
    Liste& l = *mgl_;
    // The home membership is never deleted here. The bookmark brings the recordset back after the
    // look at the neighbour. With three memberships and the cursor on the third, the second is
    // shown afterwards. When no neighbour exists, nachbar stays 0 and the reloaded list keeps its
    // first row.
    if (!l.hatAktuelle() || aktuellStamm()) return;
    const int id = AktuelleMglID();
    // The membership shown afterwards: the next, or the previous after the last.
    int nachbar = 0;
    still([&] {
        const auto hier = l.rs->bookmark();
        l.pos < l.anzahl ? l.rs->moveNext() : l.rs->movePrevious();
        if (!l.rs->eof() && !l.rs->bof()) nachbar = l.rs->value("Mgl_ID").toInt();
        l.rs->setBookmark(hier);
    });
    if (!schreiben([&] { kol::deleteMembership(*ZelModul::Verbindung, id); })) return;
    MglTabÖffnen();
    if (nachbar != 0) cursorAuf(l, "Mgl_ID", nachbar);
    StBTabÖffnen();
    MglZeile[0]->setFocus();
    scrollNachCursor(l);
}

// Delete and home-club are off for the home membership itself. A start right can be added only to
// another membership, and only while the shooter has a home club. Deleting start rights needs at
// least one in the list.
void ZelMitgliedStart::KnoepfeSetzen() {
    const bool mitglied = mgl_->hatAktuelle();
    const bool stamm = mitglied && aktuellStamm();
    CmdMglLöschen->setEnabled(mitglied && !stamm);
    CmdMglStamm->setEnabled(mitglied && !stamm);
    CmdStbNeu->setEnabled(mitglied && !stamm && hatStamm_);
    CmdStbLöschen->setEnabled(stb_->anzahl > 0);
    CmdStbAlleLöschen->setEnabled(stb_->anzahl > 0);
    CmdMglNeu->setEnabled(true);
    CmdHelp->setEnabled(true);
    CmdEnde->setEnabled(true);
}
