// The memberships window as a whole: controls, colours, sizing, opening and
// closing, help and the mouse wheel. The two lists live in
// MglListe.cpp and StBListe.cpp.
#include "memberships/ZelMitgliedStart.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>

#include "common/ZelModulHilfe.h"
#include "lists/ListenFokus.h"
#include "lists/ListenHilfen.h"
#include "lists/SuchFensterHilfen.h"
#include "memberships/MglZeile.h"
#include "memberships/StBZeile.h"
#include "memberships/ZelMitgliedStartListe.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Twips.h"
#include "platform/widgets/DesignScaler.h"
#include "platform/widgets/KeyPreview.h"
#include "platform/widgets/WindowChain.h"
#include "platform/widgets/WindowOwner.h"
#include "state/ZelModulFarben.h"
#include "state/ZelModulPfade.h"
#include "state/ZelModulVerzeichnisse.h"
#include "state/ZelModulZustand.h"
#include "store/WkAkLesen.h"

namespace {

constexpr double DesignBreite = 11040, DesignHoehe = 4425;
constexpr int MinBreite = 11160, MinHoehe = 4935;

const QString startHilfeSeite = QStringLiteral("Mitgliedschaften_Startberecht.html");

// Places a control at a design rectangle (twips) times the factors.
void platz(QWidget* w, double fx, double fy, double links, double oben, double breite,
           double hoehe) {
    const int x0 = ui::twipsToPixelsX(links * fx), y0 = ui::twipsToPixelsY(oben * fy);
    w->setGeometry(x0, y0, ui::twipsToPixelsX((links + breite) * fx) - x0,
                   ui::twipsToPixelsY((oben + hoehe) * fy) - y0);
}

void schriftGroesse(QWidget* w, double punkte) {
    if (punkte < 1) return;
    QFont f = w->font();
    f.setPointSizeF(punkte);
    w->setFont(f);
}

// A frame looks the same enabled or not (the scheme's caption colour holds
// for every state), so an enabled change repaints nothing, not every row
// inside, while the window waits for a child.
class Rahmen : public QGroupBox {
  public:
    using QGroupBox::QGroupBox;

  protected:
    void changeEvent(QEvent* event) override {
        if (!ui::enabledChangeWithoutRepaint(this, event)) QGroupBox::changeEvent(event);
    }
};

}  // namespace

using kol::suche::Farbteil;

ZelMitgliedStart::ZelMitgliedStart()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      mgl_(std::make_unique<Liste>()),
      stb_(std::make_unique<Liste>()) {
    setObjectName("ZelMitgliedStart");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Mitgliedschaften und Startberechtigungen"));
    // Fixed before the controls exist: each font a control takes asks for
    // the screen, which Qt otherwise searches by position every time.
    setScreen(screen());
    anlegen();
    verbinden();
    Form_Load();
}

ZelMitgliedStart::~ZelMitgliedStart() {
    // Nothing typed is stored by the window's going.
    editorAktiv_ = false;
    ui::releaseFocus(this);
}

void ZelMitgliedStart::anlegen() {
    // The window's and the frames' colours and font are set before their
    // controls exist: the controls take them on as they are made, instead
    // of every change passing through all of them.
    setFont(QFont(QStringLiteral("Arial"), 10));
    kol::suche::farbenSetzen(this, Farbteil::Hintergrund);
    auto label = [this](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(name);
        l->setFrameShape(QFrame::Box);
        l->setTextFormat(Qt::PlainText);
        return l;
    };
    AnzName = label("AnzName");
    AnzVorName = label("AnzVorName");
    AnzGebDat = label("AnzGebDat");
    auto knopf = [](QWidget* eltern, const char* name, const QString& text) {
        auto* b = new QPushButton(text, eltern);
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    };
    MglRahmen = new Rahmen(QStringLiteral(" Mitgliedschaften "), this);
    MglRahmen->setObjectName("MglRahmen");
    StBRahmen = new Rahmen(QStringLiteral(" Startberechtigungen "), this);
    StBRahmen->setObjectName("StBRahmen");
    for (QGroupBox* r : {MglRahmen, StBRahmen}) kol::suche::farbenSetzen(r, Farbteil::Hintergrund);
    for (int i = 0; i <= 10; ++i) {
        auto* m = new ::MglZeile(MglRahmen);
        m->setObjectName(QStringLiteral("MglZeile_%1").arg(i));
        m->setEnabled(true);
        MglZeile[i] = m;
        mgl_->zeilen[i] = m;
        auto* s = new ::StBZeile(StBRahmen);
        s->setObjectName(QStringLiteral("StBZeile_%1").arg(i));
        s->setStBNr(QString());
        s->setStBBez(QString());
        StBZeile[i] = s;
        stb_->zeilen[i] = s;
    }
    MglZeile[0]->setVerein(QStringLiteral("Verein"));
    MglZeile[0]->setStamm(QStringLiteral("St.V."));
    MglZeile[0]->setMglNr(QStringLiteral("Mgl-Nummer"));
    MglZeile[0]->setEintritt(QStringLiteral("Eintritt"));
    StBZeile[0]->setStBNr(QStringLiteral("Spo-Nr."));
    StBZeile[0]->setStBBez(QStringLiteral("Disziplin"));
    MglScroll = new QScrollBar(Qt::Vertical, MglRahmen);
    MglScroll->setObjectName("MglScroll");
    StBScroll = new QScrollBar(Qt::Vertical, StBRahmen);
    StBScroll->setObjectName("StBScroll");
    mgl_->scroll = MglScroll;
    stb_->scroll = StBScroll;
    mgl_->setzen = &ZelMitgliedStart::mglZeileSetzen;
    stb_->setzen = &ZelMitgliedStart::stbZeileSetzen;
    // Each button has a letter of its own in the window.
    CmdMglStamm = knopf(MglRahmen, "CmdMglStamm", QStringLiteral("neuer &Stammv."));
    CmdMglNeu = knopf(MglRahmen, "CmdMglNeu", QStringLiteral("&neu"));
    CmdMglLöschen = knopf(MglRahmen, "CmdMglLöschen", QStringLiteral("&löschen"));
    CmdStbNeu = knopf(StBRahmen, "CmdStbNeu", QStringLiteral("ne&u"));
    CmdStbLöschen = knopf(StBRahmen, "CmdStbLöschen", QStringLiteral("lös&chen"));
    CmdStbAlleLöschen = knopf(StBRahmen, "CmdStbAlleLöschen", QStringLiteral("&alle löschen"));
    CmdHelp = knopf(this, "CmdHelp", QStringLiteral("&Hilfe"));
    CmdEnde = knopf(this, "CmdEnde", QStringLiteral("&Ende"));
    Eingabe = new QLineEdit(this);
    Eingabe->setObjectName("Eingabe");
    Eingabe->setMaxLength(20);
    EinDatum = new DatumEingabe(this, DatumEingabe::Art::Frei);
    EinDatum->setObjectName("EinDatum");
    for (QLineEdit* e : {Eingabe, static_cast<QLineEdit*>(EinDatum)}) {
        e->hide();
        e->setEnabled(false);
    }
    for (QScrollBar* s : {MglScroll, StBScroll}) {
        s->setFocusPolicy(Qt::NoFocus);
        s->setEnabled(false);
    }
    // Each list is one Tab stop, on the row its keys give the focus to. An
    // empty list frames its first row.
    mgl_->fokus = new ListenFokus({mgl_->zeilen, mgl_->zeilen + 11}, MglZeile[0], [this] {
        return mgl_->hatAktuelle() ? MglZeile[mgl_->zeile]->zelle(markSpalte_ - 1)
                                   : static_cast<QWidget*>(MglZeile[1]);
    });
    stb_->fokus = new ListenFokus({stb_->zeilen, stb_->zeilen + 11}, StBZeile[1], [this] {
        return static_cast<QWidget*>(StBZeile[stb_->hatAktuelle() ? stb_->zeile : 1]);
    });
    tabFolgeSetzen();
}

void ZelMitgliedStart::tabFolgeSetzen() {
    // As the window reads: the memberships and their buttons, the start
    // rights and theirs, then help and end.
    QWidget* const folge[] = {MglZeile[0], CmdMglStamm, CmdMglNeu,     CmdMglLöschen,
                              StBZeile[1], CmdStbNeu,   CmdStbLöschen, CmdStbAlleLöschen,
                              CmdHelp,     CmdEnde};
    for (size_t i = 0; i + 1 < std::size(folge); ++i) setTabOrder(folge[i], folge[i + 1]);
}

void ZelMitgliedStart::verbinden() {
    using kol::listen::EreignisFilter;
    using kol::listen::still;
    for (int i = 0; i <= 10; ++i) {
        ::MglZeile* m = MglZeile[i];
        connect(m, &::MglZeile::Click, this, [this, i](qint16& s) { MglZeile_Click(i, s); });
        connect(m, &::MglZeile::DblClick, this, [this, i](qint16& s) { MglZeile_DblClick(i, s); });
        connect(m, &::MglZeile::KeyDown, this,
                [this, i](qint16& k, qint16& s) { MglZeile_KeyDown(i, k, s); });
        connect(m, &::MglZeile::MouseMove, this, [this] { radZiel_ = MglScroll; });
        ::StBZeile* s = StBZeile[i];
        connect(s, &::StBZeile::Click, this, [this, i] { StBZeile_Click(i); });
        connect(s, &::StBZeile::KeyDown, this,
                [this, i](qint16& k, qint16& sh) { StBZeile_KeyDown(i, k, sh); });
        connect(s, &::StBZeile::MouseMove, this, [this] { radZiel_ = StBScroll; });
    }
    // A change is an arrow, a page or a value set; a thumb drag scrolls and
    // changes once when it ends.
    struct Bar {
        QScrollBar* s;
        void (ZelMitgliedStart::*change)();
        void (ZelMitgliedStart::*scroll)();
    };
    for (const Bar& b :
         {Bar{MglScroll, &ZelMitgliedStart::MglScroll_Change, &ZelMitgliedStart::MglScroll_Scroll},
          Bar{StBScroll, &ZelMitgliedStart::StBScroll_Change,
              &ZelMitgliedStart::StBScroll_Scroll}}) {
        // The wheel reaches the lists through Msg_Before only. The list
        // moves under an open box only once the box is left.
        new EreignisFilter(b.s, [this, s = b.s](QEvent* e) {
            const QEvent::Type art = e->type();
            if (art == QEvent::Wheel) return true;
            return s == MglScroll &&
                   (art == QEvent::MouseButtonPress || art == QEvent::MouseButtonDblClick) &&
                   !editorVerlassen();
        });
        connect(b.s, &QScrollBar::valueChanged, this,
                [this, b] { (this->*(b.s->isSliderDown() ? b.scroll : b.change))(); });
        connect(b.s, &QScrollBar::sliderReleased, this, [this, b] { (this->*b.change)(); });
    }
    connect(CmdMglStamm, &QPushButton::clicked, this, &ZelMitgliedStart::CmdMglStamm_Click);
    connect(CmdMglNeu, &QPushButton::clicked, this, &ZelMitgliedStart::CmdMglNeu_Click);
    connect(CmdMglLöschen, &QPushButton::clicked, this, &ZelMitgliedStart::CmdMglLöschen_Click);
    connect(CmdStbNeu, &QPushButton::clicked, this, &ZelMitgliedStart::CmdStbNeu_Click);
    connect(CmdStbLöschen, &QPushButton::clicked, this, &ZelMitgliedStart::CmdStbLöschen_Click);
    connect(CmdStbAlleLöschen, &QPushButton::clicked, this,
            &ZelMitgliedStart::CmdStbAlleLöschen_Click);
    connect(CmdHelp, &QPushButton::clicked, this, &ZelMitgliedStart::CmdHelp_Click);
    connect(CmdEnde, &QPushButton::clicked, this, &ZelMitgliedStart::CmdEnde_Click);
    ui::escapeActsAs(this, CmdEnde);

    auto* tasten = new ui::KeyPreview(this);
    tasten->keyDown = [this](int& code, int shift) { Form_KeyDown(code, shift); };
    // Enter, Tab or leaving stores, Escape drops the edit.
    struct Editor {
        QLineEdit* e;
        void (ZelMitgliedStart::*speichern)(bool);
    };
    for (const Editor& ed : {Editor{Eingabe, &ZelMitgliedStart::MglNrSpeichern},
                             Editor{EinDatum, &ZelMitgliedStart::EintrittSpeichern}}) {
        new EreignisFilter(ed.e, [this, ed](QEvent* e) {
            if (e->type() == QEvent::FocusOut) {
                // The date's message takes the focus for a while: the box
                // waits for it. So does its context menu, which works on it.
                if (editorAktiv_ && ed.e->isVisible() && !datumFrage_ &&
                    static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason) {
                    (this->*ed.speichern)(true);
                    if (ed.e->isVisible()) datumVerlassen();
                }
                return false;
            }
            if (e->type() != QEvent::KeyPress) return false;
            const auto* taste = static_cast<QKeyEvent*>(e);
            if (ui::vbKeyCode(*taste) == ui::vk::Return) {
                feldSchritt(ed.e, 0);
                return true;
            }
            const int tab = ui::tabStep(*taste);
            if (tab != 0) feldSchritt(ed.e, tab);
            return tab != 0;
        });
        ui::escapeDrops(ed.e, [this, ed] { editorSchließen(ed.e); });
    }
}

void ZelMitgliedStart::Form_Load() {
    // Start size from the screen, as a share of a 1024 x 768 screen's twips.
    if (QScreen* s = screen()) {
        const QSize tw = ui::pixelsToTwips(s->size());
        QSize aussen = ui::twipsToPixels(QSize(MinBreite, MinHoehe));
        if (tw.width() > 15360) aussen.setWidth(ui::twipsToPixelsX(tw.width() * 11160 / 15360));
        if (tw.height() > 11520) aussen.setHeight(ui::twipsToPixelsY(tw.height() * 4935 / 11520));
        resize(aussen);
    }
    farbenSetzen();
    if (ZelModul::MausradAktiv) {
        radZiel_ = MglScroll;
        Msg = std::make_unique<MsgHook>();
        connect(Msg.get(), &MsgHook::Before, this, &ZelMitgliedStart::Msg_Before);
        Msg->Hook(this, {MsgHook::MouseWheel});
    }
    // The discipline chooser offers the disciplines of the file as it is now.
    ZelModul::WkAkLesen(ZelModul::DateiWkAk, ZelModul::DatenPfad);
}

void ZelMitgliedStart::farbenSetzen() {
    using kol::suche::farbenSetzen;
    for (QPushButton* b : {CmdMglStamm, CmdMglNeu, CmdMglLöschen, CmdStbNeu, CmdStbLöschen,
                           CmdStbAlleLöschen, CmdHelp, CmdEnde})
        farbenSetzen(b, Farbteil::Knopf);
    for (QWidget* w :
         std::initializer_list<QWidget*>{AnzName, AnzVorName, AnzGebDat, Eingabe, EinDatum})
        farbenSetzen(w, Farbteil::Tabelle);
    for (int i = 0; i <= 10; ++i) {
        const qint32 hinten = i == 0 ? ZelModul::FarbeKopf : ZelModul::FarbeTabelle;
        for (ZeilenSteuerung* z : {static_cast<ZeilenSteuerung*>(MglZeile[i]),
                                   static_cast<ZeilenSteuerung*>(StBZeile[i])}) {
            z->setBackColor(hinten);
            z->setForeColor(ZelModul::FarbeSchrift);
            z->setFontName(ZelModul::SchriftName);
        }
    }
}

void ZelMitgliedStart::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Offscreen and some window managers never activate the window.
    Form_Activate();
}

void ZelMitgliedStart::changeEvent(QEvent* event) {
    // The window's own face is its background, the same enabled or not.
    if (!ui::enabledChangeWithoutRepaint(this, event)) QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) Form_Activate();
}

void ZelMitgliedStart::Form_Activate() {
    AnzName->setText(u' ' + S_Name);
    AnzVorName->setText(u' ' + S_Vorname);
    AnzGebDat->setText(u' ' + S_GebDat.toString(QStringLiteral("dd.MM.yyyy")));
}

void ZelMitgliedStart::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Form_Resize();
}

void ZelMitgliedStart::Form_Resize() {
    if (resizeAktiv_ || isMinimized()) return;
    resizeAktiv_ = true;
    ui::keepMinimumSize(this, MinBreite, MinHoehe);
    const double fx = ui::pixelsToTwipsX(width()) / DesignBreite;
    const double fy = ui::pixelsToTwipsY(height()) / DesignHoehe;
    const double schrift = 10 * std::min(fx, fy);

    platz(AnzName, fx, fy, 240, 120, 2175, 255);
    platz(AnzVorName, fx, fy, 2400, 120, 2175, 255);
    platz(AnzGebDat, fx, fy, 4560, 120, 2175, 255);
    platz(MglRahmen, fx, fy, 120, 480, 6375, 3495);
    platz(StBRahmen, fx, fy, 6480, 480, 4455, 3495);
    for (int i = 0; i <= 10; ++i) {
        MglZeile[i]->Move(120 * fx, (240 + 240 * i) * fy, 5895 * fx, 255 * fy);
        StBZeile[i]->Move(120 * fx, (240 + 240 * i) * fy, 4215 * fx, 255 * fy);
    }
    platz(MglScroll, fx, fy, 5980, 240, 255, 2655);
    platz(StBScroll, fx, fy, 4185, 240, 240, 2655);
    // The list buttons sit a little lower and flatter than the rest scale to.
    platz(CmdMglStamm, fx, fy, 120, 3037, 1935, 300);
    platz(CmdMglNeu, fx, fy, 2220, 3037, 1935, 300);
    platz(CmdMglLöschen, fx, fy, 4320, 3037, 1935, 300);
    platz(CmdStbNeu, fx, fy, 120, 3037, 1335, 300);
    platz(CmdStbLöschen, fx, fy, 1625, 3037, 1335, 300);
    platz(CmdStbAlleLöschen, fx, fy, 3000, 3037, 1335, 300);
    platz(CmdHelp, fx, fy, 120, 4020, 1215, 375);
    platz(CmdEnde, fx, fy, 9705, 4020, 1215, 375);
    for (QWidget* w : std::initializer_list<QWidget*>{
             AnzName, AnzVorName, AnzGebDat, Eingabe, EinDatum, CmdMglStamm, CmdMglNeu,
             CmdMglLöschen, CmdStbNeu, CmdStbLöschen, CmdStbAlleLöschen, CmdHelp, CmdEnde})
        schriftGroesse(w, schrift);
    for (QGroupBox* r : {MglRahmen, StBRahmen}) schriftGroesse(r, schrift - 1);
    // An open editor follows its cell.
    if (Eingabe->isVisible()) MglNrBearbeiten();
    if (EinDatum->isVisible()) EintrittBearbeiten();
    resizeAktiv_ = false;
}

void ZelMitgliedStart::Form_KeyDown(int& KeyCode, int) {
    if (KeyCode != ui::vk::F1) return;
    KeyCode = 0;
    ZelModul::HilfeZeigen(startHilfeSeite);
}

void ZelMitgliedStart::CmdHelp_Click() { ZelModul::HilfeZeigen(startHilfeSeite); }

void ZelMitgliedStart::CmdEnde_Click() { close(); }

void ZelMitgliedStart::Msg_Before(int&, int& wParam, int&, int&) {
    QScrollBar* s = radZiel_;
    if (!s || !s->isEnabled() || (s == MglScroll && !editorVerlassen())) return;
    const int schritt = MsgHook::wheelDistance(wParam) < 0 ? s->singleStep() : -s->singleStep();
    s->setValue(std::clamp(s->value() + schritt, s->minimum(), s->maximum()));
}

void ZelMitgliedStart::closeEvent(QCloseEvent* event) {
    // A chooser is open and this window waits for its answer.
    if (!isEnabled()) {
        event->ignore();
        return;
    }
    editorAktiv_ = false;
    listeSchließen(*stb_);
    listeSchließen(*mgl_);
    Msg.reset();
    ui::returnToCaller(AufrufForm);
    event->accept();
}

int ZelMitgliedStart::MglAnzahl() const { return mgl_->anzahl; }
int ZelMitgliedStart::MglPos() const { return mgl_->pos; }
int ZelMitgliedStart::MglTop() const { return mgl_->top; }
int ZelMitgliedStart::StBAnzahl() const { return stb_->anzahl; }
int ZelMitgliedStart::StBPos() const { return stb_->pos; }

ZelMitgliedStart* MitgliedschaftenÖffnen(QWidget* aufruf, const MitgliedEingaben& eingaben) {
    auto* fenster = new ZelMitgliedStart();
    fenster->AufrufForm = aufruf;
    fenster->SchützeID = eingaben.SchützeID;
    fenster->VereinID = eingaben.VereinID;
    fenster->S_Name = eingaben.S_Name;
    fenster->S_Vorname = eingaben.S_Vorname;
    fenster->S_GebDat = eingaben.S_GebDat;
    ui::showOwned(fenster, aufruf);
    fenster->MglTabÖffnen();
    return fenster;
}

void MitgliedschaftenZeigen(QWidget* aufruf, const MitgliedEingaben& eingaben) {
    MitgliedschaftenÖffnen(aufruf, eingaben);
    if (!aufruf) return;
    aufruf->setEnabled(false);
    ui::waitUntilEnabled(aufruf);
}
