// The list of stored shooters whose names begin with what is typed for a
// new shooter: eleven rows over a result set, the mark moving one shooter
// at a time.
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QScrollBar>

#include "editors/SEdit.h"
#include "editors/SchuetzeRegeln.h"
#include "lists/ListenHilfen.h"
#include "lists/NamenZeile.h"
#include "platform/db/Recordset.h"
#include "platform/db/TextCompare.h"
#include "state/ZelModulDaten.h"
#include "state/ZelModulFarben.h"

using kol::listen::still;

namespace {

// The number of NamenZeile rows shown. FundMarkZeile counts them 1 to 11, FundZeile from 0;
// FundPos is the marked shooter's place in the list and FundBsStart the place of the top row, so
// FundPos = FundBsStart + FundMarkZeile - 1.
constexpr int Zeilen = 11;

// The list holds only the keys of the shooters found, in name order; a
// shooter is read when his row is shown or taken over.
db::Recordset zeileLesen(db::Recordset& liste) {
    // Reads the shooter at the list's current position; the result is at its end when that shooter
    // is gone.
    return db::Recordset(*ZelModul::Verbindung,
                         QStringLiteral("SELECT M_Name, M_Vorname, M_GebDat, M_Weiblich FROM "
                                        "Schuetzendaten WHERE M_ID = ?"),
                         {liste.value("M_ID")});
}

// Each column is set on its own, so one that cannot be read leaves the others; a shooter gone
// meanwhile leaves the row's earlier texts.
void texte(NamenZeile* z, db::Recordset& liste) {
    db::Recordset rs;
    still([&] { rs = zeileLesen(liste); });
    if (rs.eof()) return;  // deleted meanwhile
    still([&] { z->setF_Name(rs.text("M_Name")); });
    still([&] { z->setF_VorName(rs.text("M_Vorname")); });
    still([&] { z->setF_GebDat(kol::schuetze::datumText(rs.value("M_GebDat").toDate())); });
}

// Scrolling shifts rows by copying their texts instead of reading the database again.
void kopieren(NamenZeile* von, NamenZeile* nach) {
    nach->setF_Name(von->F_Name());
    nach->setF_VorName(von->F_VorName());
    nach->setF_GebDat(von->F_GebDat());
}

}  // namespace

// A close that fails is ignored; the list is dropped and the count zeroed in any case.
void SEdit::FundListeSchliessen() {
    still([this] {
        if (FundListe) FundListe->close();
    });
    FundListe.reset();
    FundAnzahl = 0;
}

// With both names blank nothing is searched, and a list already shown stays as it is.
void SEdit::NamenSuchen() {
    const QString name = Anz[2]->text(), vorname = Anz[3]->text();
    if (name.trimmed().isEmpty() && vorname.trimmed().isEmpty()) return;
    const kol::schuetze::FundAbfrage abfrage = kol::schuetze::fundNamenAbfrage(name, vorname);
    if (FundAnzahl != 0) FundListeSchliessen();
    if (ZelModul::Verbindung) {
        still([&] {
            FundListe =
                std::make_unique<db::Recordset>(*ZelModul::Verbindung, abfrage.sql, abfrage.werte);
        });
    }
    // A missing connection, a query that fails and a search without hits all end with the list
    // closed.
    if (!FundListe || FundListe->recordCount() == 0) {
        FundListeSchliessen();
    } else {
        // The move to the last row and back comes before the count is read and leaves the list on
        // its first shooter.
        FundListe->moveLast();
        FundListe->moveFirst();
        FundAnzahl = FundListe->recordCount();
    }
    if (FundAnzahl == 0) {
        FundRahmen->hide();
        ScrollNamen->setEnabled(false);
        FundScrollEn = false;
    } else {
        FundRahmen->show();
        FundRahmen->raise();
        FundListeFuellen();
    }
}

// Blanks all eleven rows, then fills as many as there are finds from the current shooter on and
// returns to it. Scroll following is off while the bar is set up. Page step example: 25 finds give
// 2, 5 finds give max(1, 0) = 1.
void SEdit::FundListeFuellen() {
    for (NamenZeile* z : FundZeile) {
        z->setEnabled(true);
        z->setF_Name(QStringLiteral(" "));
        z->setF_VorName(QStringLiteral(" "));
        z->setF_GebDat(QStringLiteral(" "));
        z->setBackColor(ZelModul::FarbeTabelle);
    }
    if (FundAnzahl <= 0 || !FundListe) {
        ScrollNamen->setEnabled(false);
        FundScrollEn = false;
        return;
    }
    db::Recordset& rs = *FundListe;
    const auto hier = rs.bookmark();
    // Fills the rows from the current shooter on, stopping at the list's end.
    for (int i = 0; i < Zeilen && !rs.eof(); ++i, rs.moveNext()) texte(FundZeile[size_t(i)], rs);
    rs.setBookmark(hier);
    FundScrollEn = false;
    ScrollNamen->setEnabled(false);
    FundMarkZeile = 1;
    FundZeile[0]->setBackColor(ZelModul::FarbeMarkiert);
    FundPos = 1;
    FundBsStart = 1;
    ScrollNamen->setMinimum(1);
    ScrollNamen->setMaximum(FundAnzahl);
    ScrollNamen->setPageStep(std::max(1, FundAnzahl / 10));
    ScrollNamen->setSingleStep(1);
    ScrollNamen->setValue(1);
    ScrollNamen->setEnabled(true);
    FundScrollEn = true;
}

// Colours the row of FundMarkZeile as marked or as plain.
void SEdit::fundMarkieren(bool an) {
    FundZeile[size_t(FundMarkZeile - 1)]->setBackColor(an ? ZelModul::FarbeMarkiert
                                                          : ZelModul::FarbeTabelle);
}

// On the top row the list scrolls by one: the rows shift down and the top row is read. Before the
// first shooter the list returns to it and all counters reset to 1.
void SEdit::FundZeileHoch() {
    if (!FundListe) return;
    db::Recordset& rs = *FundListe;
    fundMarkieren(false);
    if (FundMarkZeile == 1) {
        rs.movePrevious();
        if (rs.bof()) {
            rs.moveFirst();
            FundPos = 1;
            FundBsStart = 1;
        } else {
            for (int i = Zeilen - 1; i > 0; --i)
                kopieren(FundZeile[size_t(i - 1)], FundZeile[size_t(i)]);
            texte(FundZeile[0], rs);
            --FundBsStart;
            --FundPos;
        }
    } else {
        rs.movePrevious();
        --FundMarkZeile;
        --FundPos;
    }
    fundMarkieren(true);
    if (Eingabefeld->isVisible()) Eingabefeld->setFocus();
}

// On the bottom row the list scrolls up by one and the new bottom row is read; past the last
// shooter it stays where it was.
void SEdit::FundZeileRunter() {
    if (!FundListe) return;
    db::Recordset& rs = *FundListe;
    fundMarkieren(false);
    if (FundMarkZeile == Zeilen) {
        rs.moveNext();
        if (rs.eof()) {
            rs.moveLast();
        } else {
            for (int i = 0; i < Zeilen - 1; ++i)
                kopieren(FundZeile[size_t(i + 1)], FundZeile[size_t(i)]);
            texte(FundZeile[Zeilen - 1], rs);
            ++FundBsStart;
            ++FundPos;
        }
    } else {
        rs.moveNext();
        ++FundMarkZeile;
        ++FundPos;
    }
    fundMarkieren(true);
    if (Eingabefeld->isVisible()) Eingabefeld->setFocus();
}

// Index counts the rows from 0. Example: 5 finds, top row 1, a click on Index 8 aims at place 9,
// which is more than 5, so Index becomes 4 and the mark moves to place 5. The mark moves one
// shooter at a time and stops when a step no longer moves it.
void SEdit::FundZeile_Click(qint16 Index) {
    if (fundKlickAktiv_ || FundAnzahl == 0) return;
    fundKlickAktiv_ = true;
    // A blank row below the last shooter marks the last shooter.
    if (FundBsStart + Index > FundAnzahl) Index = qint16(FundAnzahl - FundBsStart);
    while (FundBsStart + Index != FundPos) {
        const qint32 vorher = FundPos;
        if (FundBsStart + Index < FundPos)
            FundZeileHoch();
        else
            FundZeileRunter();
        if (FundPos == vorher) break;
    }
    fundKlickAktiv_ = false;
    // The bar is set with following off, so it does not move the mark a second time.
    FundScrollEn = false;
    ScrollNamen->setValue(FundPos);
    FundScrollEn = true;
    if (Eingabefeld->isVisible()) Eingabefeld->setFocus();
}

// Takes over the shooter at the list's current position, which is the marked one; Index is only
// checked to lie within the finds. A null column leaves its cell as it was.
void SEdit::FundZeile_DblClick(qint16 Index) {
    if (FundAnzahl == 0 || FundBsStart + Index > FundAnzahl || !FundListe) return;
    db::Recordset rs;
    still([&] { rs = zeileLesen(*FundListe); });
    still([&] {
        if (!rs.isNull("M_Name")) Anz[2]->setText(rs.text("M_Name"));
    });
    still([&] {
        if (!rs.isNull("M_Vorname")) Anz[3]->setText(rs.text("M_Vorname"));
    });
    still([&] {
        if (!rs.isNull("M_GebDat"))
            Anz[4]->setText(kol::schuetze::datumText(rs.value("M_GebDat").toDate()));
    });
    still([&] {
        const bool weiblich = rs.value("M_Weiblich").toBool();
        mitHaken(ChkWeiblich, [&] { ChkWeiblich->setChecked(weiblich); });
    });
    // The class shown belongs to the taken-over person; the Hochmeldung
    // list is built from it.
    klasseZeigen(Anz[4]->text());
    FundRahmen->hide();
    // With AktFeld 0 the next call commits nothing, so the typed name does not overwrite the one
    // taken over; field 6 opens next.
    AktFeld = 0;
    FeldBearbeiten(6);
}

// Moves the mark step by step to the bar's value. wache keeps each handler from re-entering
// itself, and the loop stops at either end of the list.
void SEdit::scrollFolgen(bool& wache) {
    if (!FundScrollEn || wache) return;
    wache = true;
    while (ScrollNamen->value() != FundPos) {
        const qint32 vorher = FundPos;
        if (ScrollNamen->value() < FundPos)
            FundZeileHoch();
        else
            FundZeileRunter();
        if (FundPos == vorher) break;
    }
    wache = false;
}

void SEdit::ScrollNamen_Change() { scrollFolgen(fundChangeAktiv_); }

void SEdit::ScrollNamen_Scroll() { scrollFolgen(fundScrollAktiv_); }

// A negative wheel distance moves the bar down by one step, any other distance moves it up; the
// value is kept between minimum and maximum, for example 11 of 11 stays 11.
void SEdit::Msg_Before(int& uMsg, int& wParam, int&, int&) {
    if (uMsg != MsgHook::MouseWheel || !ScrollNamen->isEnabled()) return;
    const int schritt = ScrollNamen->singleStep();
    const int wert = MsgHook::wheelDistance(wParam) < 0 ? ScrollNamen->value() + schritt
                                                        : ScrollNamen->value() - schritt;
    ScrollNamen->setValue(std::clamp(wert, ScrollNamen->minimum(), ScrollNamen->maximum()));
}
