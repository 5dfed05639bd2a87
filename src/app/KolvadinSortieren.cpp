// Sorting the lists by a click on a head cell, the type-ahead search and the
// right-button press that opens a list's popup.
#include <QScrollBar>

#include "app/Kolvadin.h"
#include "lists/ListenAbfragen.h"
#include "lists/ListenHilfen.h"
#include "state/ZelModulDaten.h"
#include "state/ZelModulListen.h"
#include "state/ZelModulZustand.h"

using namespace kol::listen;

namespace {

constexpr int SortierKopf = 20;
constexpr qint16 RechteTaste = 2;

// A press on a list row: the right button over a data row opens the list's
// popup, any other press closes the popups. Returns the head cell pressed,
// or -1 for a data row or the head row's background.
int kopfZelle(Kolvadin* k, qint16 Index, qint16 Button, float X,
              void (Kolvadin::*popupZeigen)(int, float)) {
    if (Index < SortierKopf && Button == RechteTaste) {
        (k->*popupZeigen)(Index, X);
        return -1;
    }
    k->KontextmenuesAusblenden();
    if (Index < SortierKopf) return -1;
    return (X == 0 || X == 1 || X == 2) ? int(X) : -1;
}

// Appends the character of a type-ahead key to a chain.
void TippZeichenAnhängen(QString& Kette, int KeyCode) {
    switch (KeyCode) {
        case 186:
            Kette += QStringLiteral("Ü");
            return;
        case 192:
            Kette += QStringLiteral("Ö");
            return;
        case 219:
            Kette += QStringLiteral("ß");
            return;
        case 222:
            Kette += QStringLiteral("Ä");
            return;
        default:
            break;
    }
    if (KeyCode >= 96 && KeyCode <= 105)
        Kette += QChar(u'0' + (KeyCode - 96));
    else if (KeyCode == 32 || (KeyCode >= 48 && KeyCode <= 95))
        Kette += QChar(char16_t(KeyCode));
}

}  // namespace

void Kolvadin::Vl_Zeile_MouseDown(qint16& Index, qint16& Button, qint16&, float& X, float&) {
    const int zelle = kopfZelle(this, Index, Button, X, &Kolvadin::KontextVereinZeigen);
    if (zelle < 0) return;
    const QString spalte = kol::vereinSortSpalte(zelle);
    if (SortNach == spalte) {
        if (zelle == 0 && ZelModul::VereinAnzahl < 2)
            Sl_Zeile[0]->setFocus();
        else
            Vl_Zeile[0]->setFocus();
        return;
    }
    SortNach = spalte;
    Vl_Zeile[SortierKopf]->Sp_Aktiv(qint16(zelle));
    if (!ZelModul::DatenbankOffen) return;
    DateiSchließen();
    DateiÖffnen();
    if (ZelModul::VereinAnzahl >= 2)
        Vl_Zeile[0]->setFocus();
    else if (ZelModul::VereinAnzahl == 1)
        Sl_Zeile[0]->setFocus();
}

void Kolvadin::Sl_Zeile_MouseDown(qint16& Index, qint16& Button, qint16&, float& X, float&) {
    const int zelle = kopfZelle(this, Index, Button, X, &Kolvadin::KontextSchützeZeigen);
    if (zelle < 0) return;
    const QString spalte = kol::schuetzenSortSpalte(zelle);
    if (sSortNach != spalte) {
        sSortNach = spalte;
        Sl_Zeile[SortierKopf]->Sp_Aktiv(qint16(zelle));
        if (ZelModul::DatenbankOffen && sListeOffen) {
            STabSchließen();
            STabÖffnen();
        }
    }
    Sl_Zeile[0]->setFocus();
}

bool Kolvadin::SuchEintrag(kol::listen::Liste& liste, const QString& sortNach, QString& Kette,
                           int KeyCode) {
    TippZeichenAnhängen(Kette, KeyCode);
    return tippSprung(liste, kol::tippSpalte(sortNach), Kette);
}

void Kolvadin::SuchKettenTimer_Timer() {
    if (vTippZeit > 0 && --vTippZeit == 0) vTippKette.clear();
    if (sTippZeit > 0 && --sTippZeit == 0) sTippKette.clear();
}
