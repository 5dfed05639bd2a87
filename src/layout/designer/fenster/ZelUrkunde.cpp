/*
 * Main window of the certificate layout designer, built around one `Designer` model `modell` that
 * the free layout functions read and change. Menu entries are registered by object name in
 * `eintraege_`, and their handlers in `klicks_`. `BefehlAusfuehren` runs a handler and then
 * `anzeigen`, which copies the model's title, menu states, page, panels and scroll bar values into
 * the widgets. Scroll bars, the mouse wheel and resizing feed positions into the model and move
 * the canvas to `UrkundeLeft`/`UrkundeTop`. `closeEvent` runs the save steps and can refuse to
 * close.
 */
#include "layout/designer/fenster/ZelUrkunde.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QHelpEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

#include "common/UmwandelnHinweis.h"
#include "common/ZelModulHilfe.h"
#include "layout/designer/BildEigenschaften.h"
#include "layout/designer/DesignAuswahl.h"
#include "layout/designer/DesignDatei.h"
#include "layout/designer/DesignDateiMenue.h"
#include "layout/designer/DesignFenster.h"
#include "layout/designer/DesignHintergrund.h"
#include "layout/designer/DesignSeite.h"
#include "layout/designer/DesignSeitenansicht.h"
#include "layout/designer/DesignTasten.h"
#include "layout/designer/DesignZeichnen.h"
#include "layout/designer/DesignZoom.h"
#include "layout/designer/MenueStatus.h"
#include "layout/designer/fenster/DesignBefehleFenster.h"
#include "layout/designer/fenster/DesignMausFenster.h"
#include "layout/designer/fenster/SeitenEinstellung.h"
#include "layout/designer/fenster/ZelBildEinstell.h"
#include "layout/engine/LayoutDatei.h"
#include "platform/print/Fonts.h"
#include "platform/ui/Twips.h"
#include "platform/ui/VbColor.h"
#include "platform/widgets/KeyPreview.h"
#include "platform/widgets/MsgHook.h"
#include "platform/widgets/PreviewPage.h"
#include "platform/widgets/ProgramEnd.h"
#include "platform/widgets/Untermenue.h"
#include "platform/widgets/WindowChain.h"
#include "state/ZelModulFarben.h"
#include "state/ZelModulZustand.h"

namespace {

// Becomes null when the window, which deletes itself on close, is destroyed, so `laden` then
// builds a new one.
QPointer<ZelUrkunde> einzigeUrkunde;

// The canvas: the recorded page, and the tooltip of the field under the
// mouse (fields are painted, not widgets).
class Leinwand : public print::PreviewPage {
  public:
    Leinwand(QWidget* parent, const Designer& d) : print::PreviewPage(parent), d_(d) {}

  protected:
    bool event(QEvent* e) override {
        // The tooltip position is turned into twips and the field under it is looked up in the
        // model. The event is taken in either case, so an empty text hides any tooltip and the
        // base never shows one of its own.
        if (e->type() != QEvent::ToolTip) return print::PreviewPage::event(e);
        auto* hilfe = static_cast<QHelpEvent*>(e);
        const QPointF p(ui::pixelsToTwipsX(hilfe->pos().x()), ui::pixelsToTwipsY(hilfe->pos().y()));
        QString text;
        if (const FeldSteuerung* s = Steuerung(d_, FeldUnterMaus(d_, p.x(), p.y())))
            text = s->ToolTipText;
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(hilfe->globalPos(), text, this);
        return true;
    }

    // The sheet's edge, so the page stands apart from the area around it.
    void paintEvent(QPaintEvent* e) override {
        // The frame is drawn after the base page so it lies on top. Shrinking the rectangle by one
        // pixel keeps the right and bottom lines inside the widget.
        print::PreviewPage::paintEvent(e);
        QPainter p(this);
        p.setPen(QColor(Qt::darkGray));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }

  private:
    const Designer& d_;
};

}  // namespace

ZelUrkunde* ZelUrkunde::geladen() { return einzigeUrkunde.data(); }

// Builds the window only when none exists, and does not show it.
ZelUrkunde* ZelUrkunde::laden() {
    if (!einzigeUrkunde) einzigeUrkunde = new ZelUrkunde();
    return einzigeUrkunde.data();
}

ZelUrkunde::ZelUrkunde() {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("ZelUrkunde"));
    setWindowTitle(QStringLiteral("Urkundenlayout"));
    resize(ui::twipsToPixels(QSize(9750, 8535)));

    auto* mitte = new QWidget(this);
    mitte->setObjectName(QStringLiteral("Fensterflaeche"));
    setCentralWidget(mitte);
    Urkunde = new Leinwand(mitte, modell);
    Urkunde->setObjectName(QStringLiteral("Urkunde"));
    Urkunde->setFocusPolicy(Qt::StrongFocus);
    HScroll = new QScrollBar(Qt::Horizontal, mitte);
    HScroll->setObjectName(QStringLiteral("HScroll"));
    VScroll = new QScrollBar(Qt::Vertical, mitte);
    VScroll->setObjectName(QStringLiteral("VScroll"));
    VScroll->setFocusPolicy(Qt::NoFocus);
    HScroll->setFocusPolicy(Qt::NoFocus);
    Ecke = new QWidget(mitte);
    Ecke->setObjectName(QStringLiteral("Ecke"));
    Ecke->setAutoFillBackground(true);
    Ecke->resize(ui::twipsToPixels(QSize(255, 255)));

    // `zeigtModell_` is set while `rollbalkenZeigen` writes model values into the bars. Without
    // it, those programmatic `valueChanged` signals would be fed back into the model as if the
    // user had scrolled.
    auto rollen = [this](QScrollBar* r, void (*regel)(Designer&, qint32)) {
        connect(r, &QScrollBar::valueChanged, this, [this, regel](int wert) {
            if (zeigtModell_) return;
            regel(modell, wert);
            Urkunde->move(ui::twipsToPixelsX(modell.UrkundeLeft),
                          ui::twipsToPixelsY(modell.UrkundeTop));
            Urkunde->setFocus();
        });
    };
    rollen(HScroll, &HScrollGeaendert);
    rollen(VScroll, &VScrollGeaendert);

    // The mouse on the page and the panels it opens.
    Maus = new DesignMausFenster(Urkunde, mitte, modell, [this] { anzeigen(); });
    // A click beside the page or on a scroll bar closes the panels too.
    for (QWidget* w : {mitte, static_cast<QWidget*>(HScroll), static_cast<QWidget*>(VScroll), Ecke})
        w->installEventFilter(this);

    menueLeisteBauen();
    Befehle = new DesignBefehleFenster(this);
    tasten_ = new ui::KeyPreview(this);
    tasten_->keyDown = [this](int& code, int shift) { Form_KeyDown(code, shift); };
    // Key releases go straight to the model, with no `anzeigen` afterwards.
    tasten_->keyUp = [this](int& code, int) { KeyUp(modell, code); };

    // Load.
    DesignerLaden(modell);
    QPalette p = palette();
    p.setColor(QPalette::Window, ui::vbColor(ZelModul::FarbeHintergrund));
    p.setColor(QPalette::WindowText, ui::vbColor(ZelModul::FarbeSchrift));
    setPalette(p);
    // A missing font changes the program-wide `SchriftName` to "Arial", not just this window's
    // font.
    if (!print::fontAvailable(ZelModul::SchriftName))
        ZelModul::SchriftName = QStringLiteral("Arial");
    QFont schrift(print::installedFamily(ZelModul::SchriftName));
    schrift.setPointSizeF(9.75);
    setFont(schrift);
    // The page is white paper, apart from the window's colour around it.
    Urkunde->setBackColor(0xFFFFFF);
    // The wheel hook is installed only when the wheel setting is on; otherwise `Msg` stays unset.
    if (ZelModul::MausradAktiv) {
        Msg = new MsgHook(this);
        connect(Msg, &MsgHook::Before, this, &ZelUrkunde::Msg_Before);
        Msg->Hook(this, {MsgHook::MouseWheel});
    }
    // A save that is waiting keeps its own copy of this: it must not call a
    // window that is gone.
    KompdateiWartenSetzen([fenster = QPointer<ZelUrkunde>(this)](bool wartet) {
        if (fenster) fenster->speichernWarten(wartet);
    });
    anzeigen();
    setWindowState(Qt::WindowMaximized);
}

ZelUrkunde::~ZelUrkunde() { KompdateiWartenSetzen(nullptr); }

void ZelUrkunde::speichernWarten(bool wartet) {
    kol::UmwandelnHinweis::warten(warteHinweis_, this, wartet,
                                  QStringLiteral("Ein anderes Programm speichert gerade"),
                                  QStringLiteral("ein Layout in diesen Ordner."));
}

// A null menu puts the entry straight on the menu bar. Every entry is stored under its object
// name, the same key `anzeigen` looks up in `modell.Menue`. An entry without a handler gets no
// connection here.
QAction* ZelUrkunde::befehl(QMenu* m, const QString& text, const char* name,
                            std::function<void()> klick) {
    QAction* a = m ? m->addAction(text) : menuBar()->addAction(text);
    const QString n = QString::fromUtf8(name);
    a->setObjectName(n);
    eintraege_.insert(n, a);
    if (klick) befehlSetzen(n, std::move(klick));
    return a;
}

void ZelUrkunde::befehlSetzen(const QString& name, std::function<void()> klick) {
    // The connection looks the handler up by name when triggered, so the latest one stored for
    // that name is what runs.
    klicks_.insert(name, std::move(klick));
    if (QAction* a = eintraege_.value(name))
        connect(a, &QAction::triggered, this, [this, name] { BefehlAusfuehren(name); });
}

void ZelUrkunde::BefehlAusfuehren(const QString& name) {
    // The handler is copied first, so it stays valid even if it replaces its own entry in
    // `klicks_` while running.
    const std::function<void()> klick = klicks_.value(name);
    if (!klick) return;
    klick();
    // A handler that closed the window, such as "&Beenden", has set `entladen_`, so nothing is
    // refreshed afterwards.
    if (!entladen_) anzeigen();
}

void ZelUrkunde::menueLeisteBauen() {
    auto oben = [this](const QString& text, const char* name) {
        QMenu* m = menuBar()->addMenu(text);
        const QString n = QString::fromUtf8(name);
        m->setObjectName(n);
        m->menuAction()->setObjectName(n);
        menues_.insert(n, m);
        eintraege_.insert(n, m->menuAction());
        // A top menu closes the context menus before it opens.
        connect(m, &QMenu::aboutToShow, this, [this] { KontextMenuesSchliessen(); });
        return m;
    };
    // Submenus also go into `untermenues_`, so `anzeigen` can adjust their entries and their
    // enabled state.
    auto unter = [this](QMenu* in, const QString& text, const char* name) {
        QMenu* m = in->addMenu(text);
        const QString n = QString::fromUtf8(name);
        m->setObjectName(n);
        m->menuAction()->setObjectName(n);
        menues_.insert(n, m);
        untermenues_.append(m);
        eintraege_.insert(n, m->menuAction());
        return m;
    };
    auto trenner = [this](QMenu* m, const char* name) {
        QAction* a = m->addSeparator();
        a->setObjectName(QString::fromUtf8(name));
        eintraege_.insert(a->objectName(), a);
    };

    QMenu* datei = oben(QStringLiteral("&Datei"), "MenüUrkunde");
    // The file commands refresh the menu state: names and kinds change there.
    auto dateiBefehl = [this, datei](const QString& text, const char* name,
                                     std::function<void(Designer&)> regel) {
        // The rule runs first and the menu state is recomputed after it. `BefehlAusfuehren` then
        // runs `anzeigen`.
        befehl(datei, text, name, [this, regel] {
            regel(modell);
            ::MenueStatusSetzen(modell);
        });
    };
    dateiBefehl(QStringLiteral("&Neu"), "MenüUrkundeNeu", &::MenüUrkundeNeu_Click);
    dateiBefehl(QStringLiteral("&Laden"), "MenüUrkundeLaden", &::MenüUrkundeLaden_Click);
    dateiBefehl(QStringLiteral("&Speichern"), "MenüUrkundeSpeichern",
                &::MenüUrkundeSpeichern_Click);
    dateiBefehl(QStringLiteral("Seichern &unter"), "MenüUrkundeSpeichernUnter",
                &::MenüUrkundeSpeichernUnter_Click);
    trenner(datei, "MenüUrkundeTrenn1");
    const std::pair<const char*, int> arten[] = {
        {"&Einzel", 1},     {"&Mannschaft", 2},    {"&Verein", 3},          {"&Hochformat", 8},
        {"&Querformat", 9}, {"&ProbeScheibe", 11}, {"&Wertungsscheibe", 12}};
    for (const auto& [text, art] : arten) {
        // The entry name comes from `ArtEintrag` so it matches the model's menu key for that kind;
        // each entry switches to its own kind.
        const QByteArray name = ArtEintrag(art).toUtf8();
        dateiBefehl(QString::fromUtf8(text), name.constData(),
                    [art](Designer& d) { ArtWechseln(d, art); });
    }
    trenner(datei, "MenüUrkundeTrenn2");
    befehl(datei, QStringLiteral("&Beenden"), "MenüUrkundeBeenden", [this] { close(); });

    QMenu* einst = oben(QStringLiteral("&Einstellungen"), "MenüEinstellung");
    befehl(einst, QStringLiteral("Seite einrichten"), "MenüEinstSeite",
           [this] { SeiteEinrichten(this, modell); });
    befehl(einst, QStringLiteral("Hintergrundbild"), "MenüEinstBild",
           [this] { HintergrundWaehlen(modell); });
    befehl(einst, QStringLiteral("Hintergr. löschen"), "MenüEinstLöschen",
           [this] { HintergrundLoeschen(modell); });
    QMenu* zoom = unter(einst, QStringLiteral("&Zoom"), "MenüEinstellZoom");
    const QStringList stufen{"50%", "75%", "100%", "150%", "200%", "300%"};
    for (int k = 0; k < stufen.size(); ++k) {
        const QByteArray name = QStringLiteral("MenüEinstZoomFaktor_%1").arg(k).toUtf8();
        // The handler receives the list index `k` (0 to 5), not the percentage.
        befehl(zoom, stufen[k], name.constData(), [this, k] { MenüEinstZoomFaktor_Click(k); });
    }

    QMenu* bearb = oben(QStringLiteral("&Bearbeiten"), "MenüBearbeiten");
    // These entries have no handler here; `befehlSetzen` can attach one later under the same name.
    befehl(bearb, QStringLiteral("&Kopieren"), "MenüBearbKopie");
    befehl(bearb, QStringLiteral("&Einfügen"), "MenüBearbEinfüg");
    befehl(bearb, QStringLiteral("&Löschen"), "MenüBearbLösch");
    befehl(bearb, QStringLiteral("&Alles auswählen"), "MenüBearbAlles");

    QMenu* feld = oben(QStringLiteral("&Felder"), "MenüFeld");
    QMenu* neu = unter(feld, QStringLiteral("&Neu"), "MenuNeu");
    befehl(neu, QStringLiteral("neues &Textfeld"), "MenüNeuText");
    befehl(neu, QStringLiteral("neues &Bildfeld"), "MenüNeuBild");
    QMenu* text = unter(feld, QStringLiteral("&Text"), "MenüText");
    befehl(text, QStringLiteral("&Text eingeben"), "MenüTextEin");
    befehl(text, QStringLiteral("&Schriftart"), "MenüTextSchriftart");
    befehl(text, QStringLiteral("&Farbe"), "MenüTextFarbe");
    QMenu* bild = unter(feld, QStringLiteral("&Bild"), "MenüBild");
    befehl(bild, QStringLiteral("&laden"), "MenüBildLaden", [this] { AktBildLaden(modell); });
    befehl(bild, QStringLiteral("&proportional"), "MenüBildProp",
           [this] { BildPropUmschalten(modell); });
    befehl(bild, QStringLiteral("&transparent"), "MenüBildTransp",
           [this] { BildTranspUmschalten(modell); });
    befehl(bild, QStringLiteral("&Eigenschaften"), "MenüBildEinst",
           [this] { BildEigenschaftenOeffnen(this, modell, [this] { anzeigen(); }); });
    befehl(feld, QStringLiteral("Bin&dung"), "MenüFeldBindung");
    QMenu* anker = unter(feld, QStringLiteral("&Anker"), "MenüAnker");
    befehl(anker, QStringLiteral("links-oben"), "MenüAnkerLO");
    befehl(anker, QStringLiteral("links-unten"), "MenüAnkerLU");
    befehl(anker, QStringLiteral("Zentrum-oben"), "MenüAnkerZO");
    befehl(anker, QStringLiteral("Zentrum-unten"), "MenüAnkerZU");
    befehl(anker, QStringLiteral("rechts-oben"), "MenüAnkerRO");
    befehl(anker, QStringLiteral("rechts-unten"), "MenüAnkerRU");
    QMenu* pos = unter(feld, QStringLiteral("&Position"), "MenüPosition");
    befehl(pos, QStringLiteral("rechts"), "MenüPositionRechts");
    befehl(pos, QStringLiteral("links"), "MenüPositionLinks");
    befehl(pos, QStringLiteral("zentriert"), "MenüPositionZentriert");
    befehl(pos, QStringLiteral("frei"), "MenüPositionFrei");
    QMenu* ebene = unter(feld, QStringLiteral("&anordnen"), "MenüFeldEbene");
    befehl(ebene, QStringLiteral("in den Hintergrund"), "MenüFeldEbeneHintergrund");
    befehl(ebene, QStringLiteral("eins nach hinten"), "MenüFeldEbene1hinter");
    befehl(ebene, QStringLiteral("eins nach vorn"), "MenüFeldEbene1vor");
    befehl(ebene, QStringLiteral("in den Vordergrund"), "MenüFeldEbeneVordergrund");
    befehl(ebene, QStringLiteral("Bilder in den Hintergrund"), "MenüFeldEbeneBilderHinter");

    befehl(nullptr, QStringLiteral("Seiten&ansicht"), "MenüSeitenansicht", [this] {
        ::MenüSeitenansicht_Click(modell, *Urkunde);
        Urkunde->setFocus();
    });
    befehl(nullptr, QStringLiteral("D&rucken"), "MenüDrucken", [this] {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        // Off while it prints: the printer may let the window's events run.
        eintrag(QStringLiteral("MenüDrucken"))->setEnabled(false);
        ::MenüDrucken_Click(modell);
        QGuiApplication::restoreOverrideCursor();
    });
    befehl(nullptr, QStringLiteral("&Nächste"), "MenüNächste",
           [this] { ::MenüNächste_Click(modell); });
    befehl(nullptr, QStringLiteral("&Schließen"), "MenüSchließen",
           [this] { ::MenüSchließen_Click(modell); });
    befehl(nullptr, QStringLiteral("&?"), "MenüInfo", [this] {
        KontextMenuesSchliessen();
        ZelModul::HilfeZeigen(HilfeSeite(modell));
    });
}

QAction* ZelUrkunde::eintrag(const QString& name) const { return eintraege_.value(name); }
QMenu* ZelUrkunde::menue(const QString& name) const { return menues_.value(name); }

void ZelUrkunde::anzeigen() {
    setWindowTitle(modell.Titel);
    // Model keys with no matching entry are skipped. Submenu entries go through `menueSetzen`. An
    // entry is only ever made checkable here, never made uncheckable again.
    for (auto it = modell.Menue.cbegin(); it != modell.Menue.cend(); ++it) {
        QAction* a = eintraege_.value(it.key());
        if (!a) continue;
        if (a->menu())
            menueSetzen(a, it->enabled);
        else
            a->setEnabled(it->enabled);
        if (it->checked) a->setCheckable(true);
        if (a->isCheckable()) a->setChecked(it->checked);
        a->setVisible(it->visible);
    }
    // The entries of a submenu the rules turn off go off with it, and a
    // submenu is enabled exactly when one of its entries is.
    for (QMenu* m : untermenues_) {
        // For example, with the submenu's own entry disabled, every action in it is disabled;
        // otherwise each action follows its own entry.
        const bool an = Eintrag(modell, m->objectName()).enabled;
        for (QAction* a : m->actions())
            if (!a->isSeparator()) a->setEnabled(an && Eintrag(modell, a->objectName()).enabled);
        untermenueAbgleichen(m);
    }
    // During the page preview, the page is not redrawn from the design.
    if (!modell.SeitenansichtAktiv) SeiteZeichnen(modell, *Urkunde);
    if (Maus) Maus->zeigen();
    if (Befehle) Befehle->zeigen();
    Urkunde->move(ui::twipsToPixelsX(modell.UrkundeLeft), ui::twipsToPixelsY(modell.UrkundeTop));
    rollbalkenZeigen();
}

void ZelUrkunde::rollbalkenZeigen() {
    // The bars' signals are ignored while this flag is set.
    zeigtModell_ = true;
    for (auto [balken, r] :
         {std::pair{HScroll, &modell.HScroll}, std::pair{VScroll, &modell.VScroll}}) {
        // The maximum is clamped to at least the minimum: with Min 0 and Max -5 the range becomes
        // 0..0.
        balken->setRange(r->Min, qMax(r->Min, r->Max));
        balken->setSingleStep(r->SmallChange);
        balken->setPageStep(r->LargeChange);
        balken->setValue(r->Value);
    }
    // Only the horizontal bar's enabled state comes from the model.
    HScroll->setEnabled(modell.HScroll.Enabled);
    zeigtModell_ = false;
    // Raised so the bars and the corner stay above the page, which can be moved underneath them.
    HScroll->raise();
    VScroll->raise();
    Ecke->raise();
}

bool ZelUrkunde::DateiLesen(QString& DateiName, int Layout, bool Übernahme) {
    const bool ok = ::DateiLesen(modell, DateiName, Layout, Übernahme);
    anzeigen();
    return ok;
}

void ZelUrkunde::KopfSchreiben(const QString& Name, int Layout) {
    ::KopfSchreiben(modell, Name, Layout);
    // Only the title is refreshed, not the full display.
    setWindowTitle(modell.Titel);
}

void ZelUrkunde::SeiteAusgeben() {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    ::SeiteAusgeben(modell);
    QGuiApplication::restoreOverrideCursor();
    anzeigen();
}

void ZelUrkunde::MenueStatusSetzen() {
    ::MenueStatusSetzen(modell);
    anzeigen();
}

void ZelUrkunde::KontextMenuesSchliessen() {
    ::KontextMenuesSchliessen(modell);
    // The context menus and the in-place editor, once built, hide here.
    for (const char* name : {"KontextUrkunde", "KontextFeld", "EingabeFeld", "KontextBindung",
                             "KontextSDb", "KontextKOl", "KontextEbene", "KontextPassbild"})
        if (auto* w = findChild<QWidget*>(QString::fromUtf8(name))) w->hide();
}

void ZelUrkunde::DruckSperren(bool an) {
    ::DruckSperren(modell, an);
    anzeigen();
}

void ZelUrkunde::Activate() {
    DesignerAktivieren(modell);
    anzeigen();
}

void ZelUrkunde::Msg_Before(int& uMsg, int& wParam, int&, int&) {
    if (uMsg != MsgHook::MouseWheel) return;
    // `Mausrad` says whether the model moved the page; only then are the canvas and bars updated.
    if (!Mausrad(modell, wParam)) return;
    Urkunde->move(ui::twipsToPixelsX(modell.UrkundeLeft), ui::twipsToPixelsY(modell.UrkundeTop));
    rollbalkenZeigen();
}

bool ZelUrkunde::eventFilter(QObject* watched, QEvent* event) {
    // Only mouse presses made while a menu panel is open are handled here.
    if (event->type() != QEvent::MouseButtonPress || !MenueTafelOffen(modell))
        return QMainWindow::eventFilter(watched, event);
    // A press that an entry, a panel or the page passed on is theirs.
    if (watched == centralWidget() &&
        centralWidget()->childAt(static_cast<QMouseEvent*>(event)->position().toPoint()))
        return false;
    // The return value is false, so the press still reaches its target after the panels close.
    MenueTafelnSchliessen(modell);
    anzeigen();
    return false;
}

void ZelUrkunde::Form_KeyDown(int& keyCode, int shift) {
    const TastenFolge folge = KeyDown(modell, keyCode, shift);
    // The model may answer a key with a help page name to open.
    if (!folge.hilfe.isEmpty()) ZelModul::HilfeZeigen(folge.hilfe);
    anzeigen();
}

// No `anzeigen` here: when called from the menu, `BefehlAusfuehren` refreshes afterwards.
void ZelUrkunde::MenüEinstZoomFaktor_Click(int Index) {
    KontextMenuesSchliessen();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    ::MenüEinstZoomFaktor_Click(modell, Index);
    QGuiApplication::restoreOverrideCursor();
}

void ZelUrkunde::VorbereitenSeitenansicht() {
    ::VorbereitenSeitenansicht(modell);
    // The canvas is cleared before the preview is drawn.
    Urkunde->Cls();
    anzeigen();
}

void ZelUrkunde::SeiteZeigen(QSet<QString>* gemeldeteSchriften) {
    ::SeiteZeigen(modell, *Urkunde, gemeldeteSchriften);
    anzeigen();
}

bool ZelUrkunde::SchliessSchritte() { return BeendenSchritte(modell); }

void ZelUrkunde::closeEvent(QCloseEvent* event) {
    // Ending the program during a print run only sets `AusgabeBeendet` and refuses the close. The
    // run stops after its current sheet and unloads the window itself.
    if (!entladen_ && modell.DruckLauf && !ZelModul::AusgabeBeendet && ui::programEnding()) {
        // The program may not end under a print run: the run stops after
        // its sheet and unloads the window itself; the program goes on.
        ZelModul::AusgabeBeendet = true;
        event->ignore();
        return;
    }
    if (!entladen_) {
        // `AusgabeBeendet` is set even when the save steps then refuse the close.
        ZelModul::AusgabeBeendet = true;
        if (!SchliessSchritte()) {
            // The layout could not be saved: the window stays with it.
            anzeigen();
            event->ignore();
            return;
        }
        // Set before the callbacks run, so a close reached from them passes straight through, and
        // `BefehlAusfuehren` skips its refresh.
        entladen_ = true;
        if (entladen) entladen();
        emit geschlossen();
        if (AufrufForm) ui::returnToCaller(AufrufForm);
    }
    event->accept();
}

void ZelUrkunde::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // `resize()` below triggers this method again; `ResizeAktiv` makes that nested call do nothing
    // beyond the base resize.
    if (ResizeAktiv) return;
    ResizeAktiv = true;
    if (!isMinimized()) {
        double b = ui::pixelsToTwipsX(width()), h = ui::pixelsToTwipsY(height());
        // `MindestGroesse` may raise `b` and `h` in place; a true result resizes the window to
        // those twip values.
        if (MindestGroesse(b, h)) resize(ui::twipsToPixelsX(b), ui::twipsToPixelsY(h));
        QWidget* mitte = centralWidget();
        const double sb = ui::pixelsToTwipsX(mitte->width());
        const double sh = ui::pixelsToTwipsY(mitte->height());
        const int dicke = ui::twipsToPixelsX(RollbalkenDicke);
        const int dickeY = ui::twipsToPixelsY(RollbalkenDicke);
        // The bars run along the bottom and right edges and stop one bar's thickness short, so the
        // square corner at their crossing is left for `Ecke`.
        HScroll->setGeometry(0, mitte->height() - dickeY, mitte->width() - dicke, dickeY);
        VScroll->setGeometry(mitte->width() - dicke, 0, dicke, mitte->height() - dickeY);
        Ecke->move(HScroll->width(), VScroll->height());
        // The model gets the central area's size in twips and recomputes the page position and
        // scroll ranges from it.
        FensterGroesse(modell, sb, sh);
        Urkunde->move(ui::twipsToPixelsX(modell.UrkundeLeft),
                      ui::twipsToPixelsY(modell.UrkundeTop));
        rollbalkenZeigen();
    }
    ResizeAktiv = false;
}

void ZelUrkunde::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Each time the window gains activation, the model is re-activated and the display refreshed.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) Activate();
}
