// The main window's menu bar: the tree with its initial states, the
// top-level clicks, and the rule set that brings the states up to date.
#include <QMenu>
#include <QMenuBar>
#include <algorithm>

#include "app/Kolvadin.h"
#include "platform/widgets/KontextBox.h"
#include "platform/widgets/Untermenue.h"
#include "state/ZelModulDaten.h"
#include "state/ZelModulVerzeichnisse.h"
#include "state/ZelModulZustand.h"
#include "store/Startrechte.h"

namespace {

// Gives the menu and its entry in the parent the same object name, so the entry, which carries the
// menu's state, can be found under the menu's name.
QMenu* menue(QWidget* parent, const QString& titel, const char* name) {
    auto* m = new QMenu(titel, parent);
    m->setObjectName(name);
    // The entry in the bar or in the parent menu carries the menu's state.
    m->menuAction()->setObjectName(name);
    return m;
}

// Appends an entry, names it, sets its initial enabled state and connects triggered to the member
// function h of k. The connection uses k as context, so it ends when k is destroyed.
template <typename Handler>
QAction* eintrag(QMenu* m, const QString& titel, const char* name, Kolvadin* k, Handler h,
                 bool an = true) {
    QAction* a = m->addAction(titel);
    a->setObjectName(name);
    a->setEnabled(an);
    QObject::connect(a, &QAction::triggered, k, [k, h] { (k->*h)(); });
    return a;
}

// Separators are named too, like every other entry.
QAction* trenner(QMenu* m, const char* name) {
    QAction* a = m->addSeparator();
    a->setObjectName(name);
    return a;
}

// Adds the submenu and reconciles it now and whenever one of its entries changes enabled state.
// Only entries present at this call are connected, so all entries must be added before it. The
// parent entry is returned for storing in a member.
QAction* untermenue(QMenu* m, QMenu* unter) {
    m->addMenu(unter);
    for (QAction* a : unter->actions())
        QObject::connect(a, &QAction::enabledChanged, unter,
                         [unter] { untermenueAbgleichen(unter); });
    untermenueAbgleichen(unter);
    return unter->menuAction();
}

// Every entry of a submenu; the submenu follows.
void eintraegeSetzen(QAction* unter, bool an) {
    // Enabling the items, not the submenu entry, lets the connections made in untermenue decide
    // the submenu's own state.
    for (QAction* a : unter->menu()->actions()) a->setEnabled(an);
}

}  // namespace

// Builds the bar menu by menu, and entries appear in call order. The entries kept in members are
// the ones MenuesAktualisieren switches later.
void Kolvadin::MenueAnlegen() {
    QMenuBar* leiste = menuBar();
    // A top-level handler is tied to aboutToShow, so it runs each time the menu drops down, not on
    // an entry click.
    auto oben = [&](const QString& titel, const char* name, void (Kolvadin::*klick)()) {
        QMenu* m = menue(leiste, titel, name);
        leiste->addMenu(m);
        connect(m, &QMenu::aboutToShow, this, [this, klick] { (this->*klick)(); });
        return m;
    };

    QMenu* datei = oben(QStringLiteral("&Datei"), "MnuDatei", &Kolvadin::MnuDatei_Click);
    eintrag(datei, QStringLiteral("&neu"), "MnuDateiNeu", this, &Kolvadin::MnuDateiNeu_Click);
    eintrag(datei, QStringLiteral("ö&ffnen"), "MnuDateiÖffnen", this,
            &Kolvadin::MnuDateiÖffnen_Click);
    trenner(datei, "MnuDateiTrenn1");
    // Entries that depend on an open file or on data start disabled; MenuesAktualisieren enables
    // them.
    MnuSelSpeich = eintrag(datei, QStringLiteral("Auswahl Speichern"), "MnuSelSpeich", this,
                           &Kolvadin::MnuSelSpeich_Click, false);
    MnuDatAn = eintrag(datei, QStringLiteral("Datei anhängen"), "MnuDatAn", this,
                       &Kolvadin::MnuDatAn_Click, false);
    trenner(datei, "MnuTrenn2");
    eintrag(datei, QStringLiteral("&Ende"), "MnuDateiEnde", this, &Kolvadin::MnuDateiEnde_Click);

    QMenu* anzeige = oben(QStringLiteral("&Anzeige"), "MnuAnzeigen", &Kolvadin::MnuAnzeigen_Click);
    // The menu's own entry is stored, so menueSetzen can switch the whole menu at once.
    MnuAnzeigen = anzeige->menuAction();
    MnuAnzeigeAlle = eintrag(anzeige, QStringLiteral("&alle"), "MnuAnzeigeAlle", this,
                             &Kolvadin::MnuAnzeigeAlle_Click, false);
    MnuAnzeigeSucheV = eintrag(anzeige, QStringLiteral("suche &Verein"), "MnuAnzeigeSucheV", this,
                               &Kolvadin::MnuAnzeigeSucheV_Click, false);
    MnuAnzeigeSuchS = eintrag(anzeige, QStringLiteral("suche &Schütze"), "MnuAnzeigeSuchS", this,
                              &Kolvadin::MnuAnzeigeSuchS_Click, false);

    QMenu* bearb =
        oben(QStringLiteral("&Bearbeiten"), "MnuBearbeiten", &Kolvadin::MnuBearbeiten_Click);
    MnuBearbeiten = bearb->menuAction();
    MnuBearbVAktuell = eintrag(bearb, QStringLiteral("&aktueller Verein"), "MnuBearbVAktuell", this,
                               &Kolvadin::MnuBearbVAktuell_Click, false);
    MnuBearbVNeu = eintrag(bearb, QStringLiteral("&neuer Verein"), "MnuBearbVNeu", this,
                           &Kolvadin::MnuBearbVNeu_Click, false);
    MnuBearbSchAktuell = eintrag(bearb, QStringLiteral("aktueller &Schütze"), "MnuBearbSchAktuell",
                                 this, &Kolvadin::MnuBearbSchAktuell_Click, false);
    MnuBearbSchNeu = eintrag(bearb, QStringLiteral("ne&uer Schütze"), "MnuBearbSchNeu", this,
                             &Kolvadin::MnuBearbSchNeu_Click, false);
    trenner(bearb, "MnuBearbTrenn");
    MnuResetStB = eintrag(bearb, QStringLiteral("Startberechtigungen &löschen"), "MnuResetStB",
                          this, &Kolvadin::MnuResetStB_Click, false);
    // The pass submenus' entries start disabled and are not stored. MenuesAktualisieren reaches
    // them through the stored submenu entry.
    QMenu* resetPass =
        menue(bearb, QStringLiteral("\"Ausweis erhalten\" rücksetzen"), "MnuResetPass");
    eintrag(resetPass, QStringLiteral("alle"), "MnuResetPassAlle", this,
            &Kolvadin::MnuResetPassAlle_Click, false);
    eintrag(resetPass, QStringLiteral("aktueller Verein"), "MnuResetPassVerein", this,
            &Kolvadin::MnuResetPassVerein_Click, false);
    MnuResetPass = untermenue(bearb, resetPass);
    QMenu* setPass = menue(bearb, QStringLiteral("\"Ausweis erhalten\" setzen"), "MnuSetPass");
    eintrag(setPass, QStringLiteral("alle"), "MnuSetPassAlle", this,
            &Kolvadin::MnuSetPassAlle_Click, false);
    eintrag(setPass, QStringLiteral("aktueller Verein"), "MnuSetPassVerein", this,
            &Kolvadin::MnuSetPassVerein_Click, false);
    MnuSetPass = untermenue(bearb, setPass);

    // Never shown and without behaviour.
    QMenu* uebernehmen = menue(leiste, QStringLiteral("Über&nehmen"), "MnuÜbernehmen");
    uebernehmen->addAction(QStringLiteral("&Verein"))->setObjectName("MnuÜbernehmenVerein");
    uebernehmen->addAction(QStringLiteral("&Schütze"))->setObjectName("MnuÜbernehmenSchütze");
    leiste->addMenu(uebernehmen);
    MnuÜbernehmen = uebernehmen->menuAction();
    // Hidden and switched off here, and MenuesAktualisieren switches it off again on every run.
    MnuÜbernehmen->setVisible(false);
    menueSetzen(MnuÜbernehmen, false);

    QMenu* druck = oben(QStringLiteral("D&rucken"), "MnuDruck", &Kolvadin::MnuDruck_Click);
    eintrag(druck, QStringLiteral("&Fragebogen Verein"), "MnuDruckLeer", this,
            &Kolvadin::MnuDruckLeer_Click);
    MnuDruckVerein = eintrag(druck, QStringLiteral("&Vereinsangaben"), "MnuDruckVerein", this,
                             &Kolvadin::MnuDruckVerein_Click, false);
    MnuDruckVListe = eintrag(druck, QStringLiteral("Vereins&liste"), "MnuDruckVListe", this,
                             &Kolvadin::MnuDruckVListe_Click, false);
    MnuDruckSListe = eintrag(druck, QStringLiteral("&Schützenliste"), "MnuDruckSListe", this,
                             &Kolvadin::MnuDruckSListe_Click, false);
    MnuDruckAusweis = eintrag(druck, QStringLiteral("&Ausweis"), "MnuDruckAusweis", this,
                              &Kolvadin::MnuDruckAusweis_Click, false);
    QMenu* wkPass = menue(druck, QStringLiteral("&Wettkampfpass"), "MnuDruckWkPass");
    // The three pass entries are stored one by one because the current-shooter entry follows a
    // stricter rule than the other two.
    MnuDruckWkPassSchütze =
        eintrag(wkPass, QStringLiteral("aktueller Schütze"), "MnuDruckWkPassSchütze", this,
                &Kolvadin::MnuDruckWkPassSchütze_Click, false);
    MnuDruckWkPassVerein =
        eintrag(wkPass, QStringLiteral("aktueller Verein"), "MnuDruckWkPassVerein", this,
                &Kolvadin::MnuDruckWkPassVerein_Click, false);
    MnuDruckWkPassAlle = eintrag(wkPass, QStringLiteral("alle"), "MnuDruckWkPassAlle", this,
                                 &Kolvadin::MnuDruckWkPassAlle_Click, false);
    MnuDruckWkPass = untermenue(druck, wkPass);
    MnuDruckAdrSchuetze = eintrag(druck, QStringLiteral("A&dresse Schütze"), "MnuDruckAdrSchuetze",
                                  this, &Kolvadin::MnuDruckAdrSchuetze_Click, false);
    MnuDruckAdrVerein = eintrag(druck, QStringLiteral("Adresse V&erein"), "MnuDruckAdrVerein", this,
                                &Kolvadin::MnuDruckAdrVerein_Click, false);
    trenner(druck, "MnuDruckTrenn1");
    QMenu* ziel = menue(druck, QStringLiteral("Ausgabeziel für Statistiken"), "MnuDruckStatZiel");
    MnuDruckStatZielVorschau =
        eintrag(ziel, QStringLiteral("Seitenansicht"), "MnuDruckStatZielVorschau", this,
                &Kolvadin::MnuDruckStatZielVorschau_Click);
    MnuDruckStatZielPrinter =
        eintrag(ziel, QStringLiteral("Druckausgabe"), "MnuDruckStatZielPrinter", this,
                &Kolvadin::MnuDruckStatZielPrinter_Click);
    // Preview starts checked, and the two click handlers keep the pair acting as one choice.
    MnuDruckStatZielVorschau->setCheckable(true);
    MnuDruckStatZielPrinter->setCheckable(true);
    MnuDruckStatZielVorschau->setChecked(true);
    // Its entries start enabled and no rule changes them, so its entry is not stored.
    untermenue(druck, ziel);
    trenner(druck, "MnuDruckTrenn2");
    QMenu* mehrMgl =
        menue(druck, QStringLiteral("Liste der Mehrfachmitgliedschaften"), "MnuDruckMehrfachMgl");
    eintrag(mehrMgl, QStringLiteral("für alle Vereine"), "MnuDruckMehrMglAlle", this,
            &Kolvadin::MnuDruckMehrMglAlle_Click, false);
    eintrag(mehrMgl, QStringLiteral("für aktuellen Verein"), "MnuDruckMehrMglVerein", this,
            &Kolvadin::MnuDruckMehrMglVerein_Click, false);
    MnuDruckMehrfachMgl = untermenue(druck, mehrMgl);
    QMenu* stb = menue(druck, QStringLiteral("Liste der Startberechtigungen"), "MnuDruckStB");
    eintrag(stb, QStringLiteral("für alle Vereine"), "MnuDruckStBAlle", this,
            &Kolvadin::MnuDruckStBAlle_Click, false);
    eintrag(stb, QStringLiteral("für aktuellen Verein"), "MnuDruckStBVerein", this,
            &Kolvadin::MnuDruckStBVerein_Click, false);
    MnuDruckStB = untermenue(druck, stb);
    QMenu* stat = menue(druck, QStringLiteral("Statistik"), "MnuDruckStat");
    eintrag(stat, QStringLiteral("für alle Vereine"), "MnuDruckStatAlle", this,
            &Kolvadin::MnuDruckStatAlle_Click, false);
    eintrag(stat, QStringLiteral("für die angezeigten Vereine"), "MnuDruckStatSel", this,
            &Kolvadin::MnuDruckStatSel_Click, false);
    eintrag(stat, QStringLiteral("für aktuellen Verein"), "MnuDruckStatVerein", this,
            &Kolvadin::MnuDruckStatVerein_Click, false);
    MnuDruckStat = untermenue(druck, stat);

    QMenu* einstell =
        oben(QStringLiteral("&Einstellungen"), "MnuEinstell", &Kolvadin::MnuEinstell_Click);
    QMenu* formulare = menue(einstell, QStringLiteral("&Formulare"), "MnuEinstellFormula");
    const QString formTitel[] = {QStringLiteral("&Ausweis"), QStringLiteral("&Wettkampfpass"),
                                 QStringLiteral("A&dresse Schütze"),
                                 QStringLiteral("Adresse &Verein")};
    // Four form entries, indices 0 to 3, are named MnuEinForm_0 to MnuEinForm_3. i is captured by
    // value, so each entry passes its own index.
    for (qint16 i = 0; i < 4; ++i) {
        QAction* a = formulare->addAction(formTitel[i]);
        a->setObjectName(QStringLiteral("MnuEinForm_%1").arg(i));
        connect(a, &QAction::triggered, this, [this, i] { MnuEinForm_Click(i); });
    }
    untermenue(einstell, formulare);
    eintrag(einstell, QStringLiteral("&Disziplinen/Klassen"), "MnuEinstellAK", this,
            &Kolvadin::MnuEinstellAK_Click);
    eintrag(einstell, QStringLiteral("&Verzeichnisse"), "MnuEinstellVerzeichnis", this,
            &Kolvadin::MnuEinstellVerzeichnis_Click);
    MnuEinstellFarbe = eintrag(einstell, QStringLiteral("Far&ben"), "MnuEinstellFarbe", this,
                               &Kolvadin::MnuEinstellFarbe_Click);
    eintrag(einstell, QStringLiteral("Drucker &wechseln"), "MenüEinstellDrucker", this,
            &Kolvadin::MenüEinstellDrucker_Click);

    // A top-level entry without a submenu.
    MnuEx = leiste->addAction(QStringLiteral("E&xport"));
    MnuEx->setObjectName("MnuEx");
    // Hidden and disabled until MenuesAktualisieren finds an export file.
    MnuEx->setVisible(false);
    MnuEx->setEnabled(false);
    // Connected directly, not through eintrag, since the entry sits in the bar itself.
    connect(MnuEx, &QAction::triggered, this, &Kolvadin::MnuEx_Click);

    QMenu* info = oben(QStringLiteral("&?"), "MnuInfo", &Kolvadin::MnuInfo_Click);
    eintrag(info, QStringLiteral("Info"), "MnuInfoInfo", this, &Kolvadin::MnuInfoInfo_Click);
    eintrag(info, QStringLiteral("Hilfe"), "MnuInfoHelp", this, &Kolvadin::MnuInfoHelp_Click);

    KontextAnlegen();
}

// Each top-level handler only closes the context boxes, so none stays open over a dropped-down
// menu.
void Kolvadin::MnuDatei_Click() { KontextmenuesAusblenden(); }
void Kolvadin::MnuAnzeigen_Click() { KontextmenuesAusblenden(); }
void Kolvadin::MnuBearbeiten_Click() { KontextmenuesAusblenden(); }
void Kolvadin::MnuDruck_Click() { KontextmenuesAusblenden(); }
void Kolvadin::MnuEinstell_Click() { KontextmenuesAusblenden(); }
void Kolvadin::MnuInfo_Click() { KontextmenuesAusblenden(); }

// Derives three flags (an open file, at least one club, at least one shooter) and switches each
// entry by its rule. For example, an open file with one club and no shooters enables new shooter
// but not current shooter. It also leaves the multiple-membership and start-right lists off, since
// those need two clubs.
void Kolvadin::MenuesAktualisieren() {
    using namespace ZelModul;
    const bool offen = DatenbankOffen;
    const bool vereine = VereinAnzahl > 0;
    const bool schuetzen = SchuetzenAnzahl > 0;
    // A layout entry needs both a layout path and the data it prints.
    auto gesetzt = [](const QString& pfad) { return !pfad.isEmpty(); };

    menueSetzen(MnuAnzeigen, offen);
    MnuAnzeigeAlle->setEnabled(vereine);
    MnuAnzeigeSucheV->setEnabled(vereine);
    MnuAnzeigeSuchS->setEnabled(vereine);
    menueSetzen(MnuBearbeiten, offen);
    MnuBearbVAktuell->setEnabled(vereine);
    MnuBearbVNeu->setEnabled(offen);
    MnuBearbSchAktuell->setEnabled(schuetzen);
    MnuBearbSchNeu->setEnabled(vereine);
    // A rule on a submenu holds for its entries; the submenu follows them.
    eintraegeSetzen(MnuResetPass, vereine);
    eintraegeSetzen(MnuSetPass, vereine);
    MnuResetStB->setEnabled(vereine);
    MnuDatAn->setEnabled(offen);
    MnuSelSpeich->setEnabled(vereine);
    MnuDruckVerein->setEnabled(vereine);
    MnuDruckVListe->setEnabled(vereine);
    MnuDruckAdrVerein->setEnabled(gesetzt(LayoutAdrVerein) && vereine);
    MnuDruckAdrSchuetze->setEnabled(gesetzt(LayoutAdrSchuetze) && schuetzen);
    MnuDruckAusweis->setEnabled(gesetzt(LayoutAusweis) && schuetzen);
    const bool wkPass = gesetzt(LayoutWkPass) && schuetzen;
    // The start-right test runs also when the other conditions fail.
    const bool druckbar = WkPassDruckbar();
    // The Verein and Alle entries need only the layout and a shooter; the current-shooter entry
    // also needs the start-right check.
    MnuDruckWkPassSchütze->setEnabled(wkPass && druckbar);
    MnuDruckWkPassVerein->setEnabled(wkPass);
    MnuDruckWkPassAlle->setEnabled(wkPass);
    MnuDruckSListe->setEnabled(schuetzen);
    // Both lists need at least two clubs, so with VereinAnzahl 1 they stay off while the other
    // club entries are on.
    eintraegeSetzen(MnuDruckMehrfachMgl, VereinAnzahl > 1);
    eintraegeSetzen(MnuDruckStB, VereinAnzahl > 1);
    eintraegeSetzen(MnuDruckStat, vereine);
    menueSetzen(MnuÜbernehmen, false);
    // Context entries copy the state just set on their menu counterparts, so both follow one rule.
    // Entry 4 of the shooter box and entry 3 of the club box are always off.
    KontextSchütze->Eintrag(1)->setEnabled(MnuDruckAusweis->isEnabled());
    KontextSchütze->Eintrag(2)->setEnabled(MnuDruckAdrSchuetze->isEnabled());
    KontextSchütze->Eintrag(4)->setEnabled(false);
    KontextSchütze->Eintrag(6)->setEnabled(MnuDruckWkPassSchütze->isEnabled());
    KontextVerein->Eintrag(1)->setEnabled(MnuDruckAdrVerein->isEnabled());
    KontextVerein->Eintrag(3)->setEnabled(false);
    // The colours entry is made visible on every run.
    MnuEinstellFarbe->setVisible(true);
    // The export entry is shown only with an export file, and enabled only if there is also a
    // club.
    MnuEx->setVisible(ExportDateiVorhanden);
    MnuEx->setEnabled(vereine && ExportDateiVorhanden);
}

// Reruns only the current-shooter pass rule and its context entry, the same rule as in
// MenuesAktualisieren, without touching the other entries.
void Kolvadin::WkPassSchützeAktualisieren() {
    const bool druckbar = WkPassDruckbar();
    MnuDruckWkPassSchütze->setEnabled(!ZelModul::LayoutWkPass.isEmpty() &&
                                      ZelModul::SchuetzenAnzahl > 0 && druckbar);
    KontextSchütze->Eintrag(6)->setEnabled(MnuDruckWkPassSchütze->isEnabled());
}

// True only when the shooter list is open, a current row exists, its Mgl_Stamm is true and the
// store reports start rights for its Mgl_Schütze_ID.
bool Kolvadin::WkPassDruckbar() {
    if (!sListeOffen || !ZelModul::SchuetzenAbfrage || !ZelModul::Verbindung) return false;
    try {
        db::Recordset& rs = *ZelModul::SchuetzenAbfrage;
        // The position test comes before any value is read, so an empty or finished query never
        // reads a field.
        if (rs.eof() || rs.bof() || !rs.value("Mgl_Stamm").toBool()) return false;
        return kol::hatStartrechte(*ZelModul::Verbindung, rs.value("Mgl_Schütze_ID"));
    } catch (const std::exception&) {
        // A count that cannot be made offers no pass.
        return false;
    }
}
