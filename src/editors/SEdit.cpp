// The shooter editor's frame: controls and their places, opening, the
// buttons, navigation, the memberships button and closing.
#include "editors/SEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

#include "lists/ListenAbfragen.h"
#include "lists/ListenHilfen.h"
#include "lists/NamenZeile.h"
#include "lists/Sl_Zeile.h"
#include "platform/db/Recordset.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Twips.h"
#include "platform/widgets/WindowChain.h"
#include "platform/widgets/WindowOwner.h"
#include "state/ZelModulDaten.h"
#include "state/ZelModulFarben.h"
#include "state/ZelModulListen.h"
#include "state/ZelModulVerzeichnisse.h"
#include "state/ZelModulZustand.h"

namespace {

// One field of the editor: the object name of its cell, the greatest length the input box takes
// for it, and its design place in twips; `felder` holds one of these per field number.
struct Feld {
    const char* anzeige;
    int laenge;  // 0: no text input
    QRect platz;
};

// H is the height in twips of every cell and label row; L is the left edge of the cells in the
// first column, so the labels before them fit between x 60 and L - 60.
constexpr int H = 285;
constexpr int L = 1500;

// The rows of the upper fields leave the button row above the found-names
// frame whole.
int oben(int zeile) { return 60 + zeile * 315; }

// Indexed by field number: entry 0 is unused, and entry 5 is empty because field 5 is the
// "weiblich" check box and has no cell. Fields with length 0 (4, 6, 15) take no typed text, so
// feldLaenge gives 0 for them. For example, oben(1) = 60 + 315 = 375, so AnzName stands at y 375.
const Feld felder[SEdit::FeldAnzahl + 1] = {
    {"", 0, {}},
    {"AnzTitel", 20, {L, oben(0), 2220, H}},
    {"AnzName", 20, {L, oben(1), 2220, H}},
    {"AnzVorName", 20, {L, oben(2), 2220, H}},
    {"AnzGebDat", 0, {L, oben(3), 1200, H}},
    {"", 0, {}},
    {"AnzHochMeld", 0, {L, 2160, 1700, H}},
    {"AnzHilfsMittel", 70, {4440, 2160, 3480, H}},
    {"AnzBemerk", 50, {L, 2490, 6420, H}},
    {"AnzStraße", 40, {L, 2820, 4020, H}},
    {"AnzPlz", 10, {L, 3150, 800, H}},
    {"AnzOrt", 40, {2820, 3150, 2700, H}},
    {"AnzTel", 60, {L, 3480, 4020, H}},
    {"AnzMail", 60, {L, 3810, 4020, H}},
    {"AnzMglNummer", 20, {5400, oben(0), 2520, H}},
    {"AnzEintritt", 0, {5400, oben(1), 1200, H}},
};

// The label place before a field's cell: from x 60 on the cell's row, 1380 twips wide, ending 60
// twips before the cell at L. vor(2) gives {60, 375, 1380, 285}.
QRect vor(int feld) { return {60, felder[feld].platz.y(), L - 120, H}; }

}  // namespace

// Any number outside 1..FeldAnzahl gives 0, so 0, 16 or the "no field" value that EingabeVerwerfen
// sets all read as fields without text input.
int SEdit::feldLaenge(int feld) {
    return feld >= 1 && feld <= FeldAnzahl ? felder[feld].laenge : 0;
}

// The record counter sits on the button row at y 5070, with its four arrows packed around it. The
// editor browses the shooter list through the recordset, position and count kept in ZelModul.
SEdit::SEdit(EditorAufruf* aufruf)
    : EditorFenster(
          aufruf, QStringLiteral("SEdit"), QStringLiteral("Schütze - Detail"),
          {QSize(8025, 5490), QSize(8115, 6000), QSize(8115, 6000), QSize(7815, 6000),
           QStringLiteral("Schuetze_bearbeiten.html"), QRect(810, 5070, 1400, 375)},
          {&ZelModul::SchuetzenAbfrage, &ZelModul::SchuetzenPos, &ZelModul::SchuetzenAnzahl}) {
    // Geladen stays false while the controls are built, so a resize run by the scaler before
    // construction ends does not measure the picture box or draw a picture.
    Geladen = false;
    AktFeld = 0;
    CmdNeu->setText(QStringLiteral("&Neu"));
    CmdNeu->setToolTip(QStringLiteral("Neuen Schützen anlegen"));

    // The labels are indexed 0..14 in their own order, not by field number. "Verein:" labels
    // AnzVerein, which is no field.
    const std::pair<const char*, QRect> texte[15] = {
        {"Titel:", vor(1)},
        {"Name:", vor(2)},
        {"Vorname:", vor(3)},
        {"geboren am:", vor(4)},
        {"Verein:", {60, oben(4), L - 120, H}},
        {"Hochmeldung:", vor(6)},
        {"Bemerkung:", vor(8)},
        {"Straße:", vor(9)},
        {"PLZ:", vor(10)},
        {"Ort:", {2340, 3150, 420, H}},
        {"Telefon:", vor(12)},
        {"e-Mail:", vor(13)},
        {"Mitgl.-Nummer:", {3840, oben(0), 1500, H}},
        {"Eintritt:", {3840, oben(1), 1500, H}},
        {"Hilfsmittel:", {3240, 2160, 1170, H}},
    };
    for (int i = 0; i < 15; ++i) {
        BezFeld[size_t(i)] = bezeichnung(QString::fromUtf8(texte[i].first), texte[i].second);
        BezFeld[size_t(i)]->setObjectName(QStringLiteral("BezFeld_%1").arg(i));
    }
    // Field 5 is skipped, so Anz[5] stays nullptr, and arbeitsKopie passes over it. Each cell
    // opens its field on a click, and feldZelle gives it Tab, Enter and F2.
    for (int n = 1; n <= FeldAnzahl; ++n) {
        if (n == 5) continue;
        AnzeigeFeld* f =
            anzeige(QString::fromUtf8(felder[n].anzeige), felder[n].platz, ZelModul::FarbeTabelle);
        connect(f, &AnzeigeFeld::Click, this, [this, n] { FeldBearbeiten(qint16(n)); });
        feldZelle(f, qint16(n));
        Anz[size_t(n)] = f;
    }

    ChkWeiblich = new QCheckBox(QStringLiteral("weiblich"), this);
    ChkWeiblich->setObjectName(QStringLiteral("ChkWeiblich"));
    platzieren(ChkWeiblich, {2780, oben(3), 1000, H});
    // The age-class and club cells are built with anzeige but not registered with feldZelle and
    // have no click handler, so they only show values.
    AnzAkString =
        anzeige(QStringLiteral("AnzAkString"), {3840, oben(3), 4080, H}, ZelModul::FarbeInaktiv);
    AnzVerein = anzeige(QStringLiteral("AnzVerein"), {L, oben(4), 6420, H}, ZelModul::FarbeInaktiv);
    CmdDruckPass = new QPushButton(QStringLiteral("Pass &drucken"), this);
    CmdDruckPass->setObjectName(QStringLiteral("CmdDruckPass"));
    platzieren(CmdDruckPass, {3840, oben(2) - 15, 1500, 315});
    ChkPass = new QCheckBox(QStringLiteral("Pass ausgegeben"), this);
    ChkPass->setObjectName(QStringLiteral("ChkPass"));
    platzieren(ChkPass, {5400, oben(2), 2400, H});
    CmdVereineStartber =
        new QPushButton(QStringLiteral("&weitere Mitgliedschaften / Startberechtigungen"), this);
    CmdVereineStartber->setObjectName(QStringLiteral("CmdVereineStartber"));
    platzieren(CmdVereineStartber, {L, 1620, 4200, 300});
    AnzBild = anzeige(QStringLiteral("AnzBild"), {5700, 2820, 2220, 1755}, ZelModul::FarbeTabelle);
    AnzBild->setToolTip(QStringLiteral("Klicken zum Hinzufügen / Ändern des Bildes"));
    AnzBild->setScaledContents(true);
    for (QWidget* w : {static_cast<QWidget*>(ChkWeiblich), static_cast<QWidget*>(ChkPass)})
        farbe(w, ZelModul::FarbeHintergrund);
    for (QPushButton* k : {CmdDruckPass, CmdVereineStartber}) k->setAutoDefault(false);
    schrift(CmdDruckPass);

    // The date input starts hidden and disabled. It is laid over a cell only when its field opens,
    // and its disabled state is what the textChanged handler below uses to ignore text the window
    // sets itself.
    EinGebDat = new DatumEingabe(this);
    EinGebDat->setObjectName(QStringLiteral("EinGebDat"));
    farbe(EinGebDat, ZelModul::FarbeTabelle);
    EinGebDat->hide();
    EinGebDat->setEnabled(false);
    HochListe = new QComboBox(this);
    HochListe->setObjectName(QStringLiteral("HochListe"));
    HochListe->setEditable(false);
    farbe(HochListe, ZelModul::FarbeTabelle);
    HochListe->hide();

    // The found-names frame starts at y 1920, where the memberships button above it ends (1620 +
    // 300), and ends at 5020, just above the button row at 5070.
    FundRahmen = new QGroupBox(QStringLiteral(" vorhandene Schützen "), this);
    FundRahmen->setObjectName(QStringLiteral("FundRahmen"));
    farbe(FundRahmen, ZelModul::FarbeHintergrund);
    platzieren(FundRahmen, {60, 1920, 7860, 3100}, 8);
    // Column headers sit inside the frame at y 180, 240 twips high, directly above the first found
    // row at y 420.
    auto kopf = [this](const char* name, const QString& text, int links, int breite) {
        auto* k = new QLabel(text, FundRahmen);
        k->setObjectName(QString::fromUtf8(name));
        k->setFrameShape(QFrame::Box);
        k->setAlignment(Qt::AlignCenter);
        farbe(k, ZelModul::FarbeKopf);
        platzieren(k, {links, 180, breite, 240});
        return k;
    };
    // Over the visible parts of the row cells (0, 2640, 5280 to 7335), with
    // the borders shared as the cells share theirs.
    TkName = kopf("TkName", QStringLiteral("Name"), 60, 2655);
    TkVorname = kopf("TkVorname", QStringLiteral("Vorame"), 2700, 2655);
    TkGebDat = kopf("TkGebDat", QStringLiteral("geboren am"), 5340, 2055);
    // Eleven rows of 240 twips from y 420: the last one, i = 10, ends at 420 + 2640 = 3060. That
    // is also where the scroll bar, starting at 180, ends. Each handler captures its row index by
    // value.
    for (int i = 0; i < 11; ++i) {
        auto* z = new NamenZeile(FundRahmen);
        z->setObjectName(QStringLiteral("FundZeile_%1").arg(i));
        z->setBackColor(ZelModul::FarbeTabelle);
        z->setForeColor(ZelModul::FarbeSchrift);
        z->setFontName(ZelModul::SchriftName);
        platzieren(z, {60, 420 + 240 * i, 7335, 240}, 0);
        const auto index = qint16(i);
        connect(z, &ZeilenSteuerung::Click, this, [this, index] { FundZeile_Click(index); });
        connect(z, &ZeilenSteuerung::DblClick, this, [this, index] { FundZeile_DblClick(index); });
        FundZeile[size_t(i)] = z;
    }
    // The scroll bar starts disabled and never takes the focus, so keys stay with the open input
    // while the list is shown.
    ScrollNamen = new QScrollBar(Qt::Vertical, FundRahmen);
    ScrollNamen->setObjectName(QStringLiteral("ScrollNamen"));
    platzieren(ScrollNamen, {7395, 180, 255, 2880}, 0);
    ScrollNamen->setEnabled(false);
    ScrollNamen->setFocusPolicy(Qt::NoFocus);
    FundRahmen->hide();

    // The buttons line up with the record counter's row, 80 twips apart: 3120 + 1180 + 80 = 4380,
    // 4380 + 1180 + 80 = 5640, 5640 + 1100 + 80 = 6820. The last one ends at 7920, the right edge
    // of the widest cells (1500 + 6420).
    const int unten = 5070;
    platzieren(CmdÜbernehmen, {3120, unten, 1180, 375});
    platzieren(CmdAbbruch, {4380, unten, 1180, 375});
    platzieren(CmdNeu, {5640, unten, 1100, 375});
    platzieren(CmdEnde, {6820, unten, 1100, 375});

    connect(CmdVereineStartber, &QPushButton::clicked, this,
            [this] { CmdVereineStartber_Click(); });
    connect(CmdDruckPass, &QPushButton::clicked, this, [this] { CmdDruckPass_Click(); });
    connect(AnzBild, &AnzeigeFeld::DblClick, this, [this] { AnzBild_DblClick(); });

    // Only the user's own changes count: the window disables a control
    // while it sets it.
    connect(EinGebDat, &QLineEdit::textChanged, this, [this] {
        if (EinGebDat->isEnabled()) Bearbeitungsmodus();
    });
    connect(HochListe, &QComboBox::currentIndexChanged, this, [this] {
        if (HochListe->isEnabled()) Bearbeitungsmodus();
    });
    connect(ChkWeiblich, &QCheckBox::clicked, this, [this] {
        if (ChkWeiblich->isEnabled()) ChkWeiblich_Click();
    });
    connect(ChkPass, &QCheckBox::clicked, this, [this] {
        if (ChkPass->isEnabled()) ChkPass_Click();
    });
    // A value change made while the slider is held down goes to ScrollNamen_Scroll; any other
    // change, from arrows, paging or code, goes to ScrollNamen_Change.
    connect(ScrollNamen, &QScrollBar::valueChanged, this,
            [this] { ScrollNamen->isSliderDown() ? ScrollNamen_Scroll() : ScrollNamen_Change(); });
    // The filter lets these three inputs move through the fields with Tab, Shift+Tab and Enter
    // (see eventFilter below).
    for (QWidget* w : {static_cast<QWidget*>(EinGebDat), static_cast<QWidget*>(HochListe),
                       static_cast<QWidget*>(ChkWeiblich)})
        w->installEventFilter(this);
    for (QWidget* w : {static_cast<QWidget*>(EinGebDat), static_cast<QWidget*>(HochListe)})
        ui::escapeDrops(w, [this] { FeldVerwerfen(); });

    // Passport printing needs a non-blank layout path naming an existing file. This is checked
    // once here, so a layout file that appears later counts only in a newly built editor.
    const QString ausweis = ZelModul::LayoutAusweis.trimmed();
    PassDruckMoeglich = !ausweis.isEmpty() && QFileInfo(ausweis).isFile();
    FundAnzahl = 0;
    KnoepfeSetzen();
    // The mouse wheel hook is installed only when the setting enables it. Msg_Before sees wheel
    // messages first, and zurueckgeben removes the hook.
    if (ZelModul::MausradAktiv) {
        Msg = std::make_unique<MsgHook>();
        connect(Msg.get(), &MsgHook::Before, this, &SEdit::Msg_Before);
        Msg->Hook(this, {MsgHook::MouseWheel});
    }
    Geladen = true;
}

SEdit::~SEdit() = default;

// Gives nullptr, with no window built, when no database is open or there is no caller. A new
// shooter needs a current club row, and browsing needs a non-empty shooter list.
SEdit* SEdit::öffnen(EditorAufruf* aufruf, bool neu) {
    if (!ZelModul::DatenbankOffen || !aufruf) return nullptr;
    // A new shooter becomes a member of the current club: there must be one.
    if (neu ? !kol::listen::hatAktuelle(ZelModul::VereinAbfrage) : ZelModul::SchuetzenAnzahl == 0)
        return nullptr;
    auto* fenster = new SEdit(aufruf);
    fenster->anzeigen(neu);
    return fenster;
}

QList<QWidget*> SEdit::fensterKnoepfe() const { return {CmdVereineStartber, CmdDruckPass}; }

// Cell texts in field order without field 5, then both check states as "1" or "0", then the
// picture path. Edit mode compares this list with the copy taken when it began, to tell an edit
// that came back to where it started.
QStringList SEdit::arbeitsKopie() const {
    QStringList kopie;
    for (int n = 1; n <= FeldAnzahl; ++n)
        if (Anz[size_t(n)]) kopie << Anz[size_t(n)]->text();
    for (const QCheckBox* k : {ChkWeiblich, ChkPass}) kopie << QString::number(k->isChecked());
    kopie << BildPfad;
    return kopie;
}

// The memberships button needs a row; passport printing also needs a usable layout.
void SEdit::KnoepfeSetzen() {
    const bool zeile = listeHatZeile();
    knoepfeBlaettern(zeile);
    CmdVereineStartber->setEnabled(zeile);
    CmdDruckPass->setEnabled(zeile && PassDruckMoeglich);
}

// The value set here lies outside 1..FeldAnzahl, so no field counts as open afterwards.
void SEdit::EingabeVerwerfen() {
    if (Eingabefeld->isVisible()) eingabeSchliessen();
    AktFeld = 22;
}

// In new mode the found-names search follows the name cells, so after the typed name is put back
// the search runs again. The date input and the list are disabled before they are hidden, so later
// changes by code do not start edit mode.
void SEdit::FeldVerwerfen() {
    // A new shooter's name went into its cell as it was typed.
    if (NeuModus && (AktFeld == 2 || AktFeld == 3) && Eingabefeld->isVisible()) {
        Anz[size_t(AktFeld)]->setText(textBeimOeffnen());
        NamenSuchen();
    }
    FundRahmen->hide();
    for (QWidget* w : {static_cast<QWidget*>(EinGebDat), static_cast<QWidget*>(HochListe)}) {
        w->setEnabled(false);
        w->hide();
    }
    EditorFenster::FeldVerwerfen();
}

bool SEdit::feldOffen() const {
    return EditorFenster::feldOffen() || EinGebDat->isVisible() || HochListe->isVisible();
}

// Reads the shown row without a message of its own; a failed read opens nothing. With title "Dr."
// and name "Name", S_Name becomes "Dr. Name"; without a title it is the name alone. The editor
// disables itself while the memberships window is open and calls ui::waitUntilEnabled on itself.
void SEdit::CmdVereineStartber_Click() {
    if (!mitgliedschaftenÖffnen || !listeHatZeile()) return;
    MitgliedschaftenAufruf a;
    const bool gelesen = kol::listen::still([&] {
        db::Recordset& rs = *ZelModul::SchuetzenAbfrage;
        a.SchützeID = rs.value("Mgl_Schütze_ID").toInt();
        a.VereinID = rs.value("Mgl_Verein_ID").toInt();
        const QString titel = rs.text("M_Titel");
        a.S_Name = (titel.isEmpty() ? QString() : titel + u' ') + rs.text("M_Name");
        a.S_Vorname = rs.text("M_Vorname");
        a.S_GebDat = rs.value("M_GebDat").toDate();
    });
    if (!gelesen) return;
    mitgliedschaften_ = mitgliedschaftenÖffnen(this, a);
    if (!mitgliedschaften_) return;
    setEnabled(false);
    ui::waitUntilEnabled(this);
}

bool SEdit::eigenesFenster(QWidget* aktiv) const {
    // The window system may report the memberships window active once more
    // after it has closed and given the editor back.
    return mitgliedschaften_ && (mitgliedschaften_->isVisible() || aktiv == mitgliedschaften_);
}

// The date input takes the width of the birth date cell but a height of 375 twips, scaled, and all
// inputs and found rows get the 10-point font scaled. Once loaded, the picture box's new size in
// twips becomes the fitting box for the photo.
void SEdit::nachSkalieren(const ui::DesignScaler::Factors& f) {
    const QSize feld = Anz[4]->size();
    EinGebDat->resize(feld.width(), ui::twipsToPixelsY(375 * f.y));
    QFont font = EinGebDat->font();
    font.setPointSizeF(10 * f.font());
    EinGebDat->setFont(font);
    HochListe->setFont(font);
    for (NamenZeile* z : FundZeile) z->setFontSize(float(10 * f.font()));
    if (Geladen) {
        BildBreite = qint16(ui::pixelsToTwipsX(AnzBild->width()));
        BildHoehe = qint16(ui::pixelsToTwipsY(AnzBild->height()));
        // The picture was reported when its row was shown; a resize only
        // fits it anew.
        if (!BildPfad.isEmpty()) passbildZeigen(BildPfad, false);
    }
}

// While the caller is still there, the main window is given back standing on the shown membership
// (AktMglID) with its first row focused. An open found list is closed and the wheel hook removed
// in any case.
void SEdit::zurueckgeben() {
    if (EditorAufruf* k = aufruf()) {
        ui::returnToCaller(k->aufrufFenster());
        ListePositionieren(AktMglID);
        k->ersteZeileFokussieren(true);
    }
    if (FundAnzahl > 0) FundListeSchliessen();
    if (Msg) Msg->Unhook();
}

void SEdit::ListePositionieren(qint32 ID) {
    EditorAufruf* k = aufruf();
    if (!k) return;
    k->STabÖffnen();
    // Not found: the list stands on its first row, drawn from there.
    if (!k->SSuchID(ID)) k->AusSBlatt();
}

// Needs the caller, a connection and a current club. The position starts at 1, or 0 for an empty
// list. A row whose ID cannot be read counts as no match, and the walk goes on. A match in the
// third row stops with SchuetzenPos = 3 and the recordset on that row; no match leaves it on the
// first row.
bool SEdit::listeAufMitglied(qint32 MglID) {
    EditorAufruf* k = aufruf();
    if (!k || !ZelModul::Verbindung || !kol::listen::hatAktuelle(ZelModul::VereinAbfrage))
        return false;
    const qint32 verein = ZelModul::VereinAbfrage->value("VereinsID").toInt();
    ZelModul::SchuetzenAbfrage =
        kol::schuetzenListeÖffnen(*ZelModul::Verbindung, verein, k->schützenFilter().bedingung,
                                  k->schützenFilter().werte, k->schützenSortierung());
    db::Recordset& rs = *ZelModul::SchuetzenAbfrage;
    ZelModul::SchuetzenAnzahl = rs.recordCount();
    ZelModul::SchuetzenPos = rs.recordCount() > 0 ? 1 : 0;
    qint32 n = 1;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext(), ++n) {
        bool gleich = false;
        if (kol::listen::still([&] { gleich = rs.value("Mgl_ID").toInt() == MglID; }) && gleich) {
            ZelModul::SchuetzenPos = n;
            return true;
        }
    }
    if (rs.recordCount() > 0) rs.moveFirst();
    return false;
}

// Shift+Tab in any of the three inputs goes to the field before it. Enter, or Tab forward, moves
// on: from the date input, field 4 leads to the check box (5) and any other date field back to
// field 1; from the check box to 6; from the list to 7. Every other event goes to the base filter.
bool SEdit::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress &&
        (watched == EinGebDat || watched == ChkWeiblich || watched == HochListe)) {
        const int tab = ui::tabStep(*static_cast<QKeyEvent*>(event));
        if (tab == -1) {
            FeldZurueck();
            return true;
        }
        const int taste = static_cast<QKeyEvent*>(event)->key();
        if (taste == Qt::Key_Return || taste == Qt::Key_Enter || tab == 1) {
            if (watched == EinGebDat) {
                FeldBearbeiten(AktFeld == 4 ? 5 : 1);
                return true;
            }
            if (watched == ChkWeiblich) {
                FeldBearbeiten(6);
                return true;
            }
            if (watched == HochListe) {
                FeldBearbeiten(7);
                return true;
            }
        }
    }
    return EditorFenster::eventFilter(watched, event);
}
