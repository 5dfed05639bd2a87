/*
 * Connects the designer window's widgets to the model's field commands. The constructor binds
 * named menu commands to model functions. It fills the page and field menus that w->Maus created,
 * and it builds the stacking and binding panels. Each entry click goes to the model and then
 * either opens the window the model names or shows the model again. The event filter turns a real
 * focus loss into closing: the editor ends its edit, and four of the panels clear their visibility
 * flag in the model. zeigen copies the model's places, visibility, enabled states and check marks
 * onto the widgets built in the constructor.
 */
#include "layout/designer/fenster/DesignBefehleFenster.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QPainter>

#include "layout/designer/AnkerBefehle.h"
#include "layout/designer/Ebenen.h"
#include "layout/designer/FeldBefehle.h"
#include "layout/designer/KontextMenues.h"
#include "layout/designer/MenueStatus.h"
#include "layout/designer/TextEingabe.h"
#include "layout/designer/fenster/DesignMausFenster.h"
#include "layout/designer/fenster/ZelUrkunde.h"
#include "platform/ui/Twips.h"
#include "platform/widgets/KontextBox.h"
#include "platform/widgets/PreviewPage.h"
#include "state/ZelModulFarben.h"

namespace {

// The grey the photo and protocol-sheet panels keep as designed.
constexpr qint32 Grau = 0xC0C0C0;

// Unmarked entries get the menu and text colours, the marked one the marked-menu and table
// colours; -1 is passed wherever no entry is to be marked.
void markieren(KontextBox* box, qint16 index) {
    box->markieren(index, {ZelModul::FarbeMenue, ZelModul::FarbeSchrift},
                   {ZelModul::FarbeMenueMarkiert, ZelModul::FarbeTabelle});
}

void platzieren(KontextBox* box, const Tafel& ort, bool sichtbar) {
    box->Zeigen(sichtbar, int(ort.Left), int(ort.Top));
}

// A focus change that is a click or key elsewhere in the window (not the
// window losing activation, not a menu opening).
bool fokusVerloren(QEvent* e) {
    if (e->type() != QEvent::FocusOut) return false;
    const Qt::FocusReason r = static_cast<QFocusEvent*>(e)->reason();
    // Losing the focus because another window became active or a popup opened leaves the editor
    // and the panels as they are; any other reason, such as a click or Tab, counts as leaving.
    return r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason;
}

}  // namespace

void DesignBefehleFenster::eintraegeAnlegen(KontextBox* box, const TafelAufbau& a,
                                            qint16 nieMarkiert) {
    for (const TafelEintrag& e : a.eintraege) {
        KontextEintrag* l = box->eintragAnlegen(e.index, e.text, e.top);
        l->setAlignment(e.ausrichtung);
        // Sizes come in twips. A width of 0 or less keeps the width the label already has, while
        // the height is always taken from the entry.
        const int breite = e.breite > 0 ? ui::twipsToPixelsX(e.breite) : l->width();
        l->setGeometry(ui::twipsToPixelsX(e.left), l->y(), breite, ui::twipsToPixelsY(e.hoehe));
        // Only entries taller than one standard row wrap their text.
        if (e.hoehe > KontextBox::EintragHoehe) l->setWordWrap(true);
        // Hidden before the entry's command runs, which may open a dialog.
        connect(l, &KontextEintrag::Click, box, &QWidget::hide);
        // Hovering marks the entry under the mouse while the box is shown; the entry given as
        // nieMarkiert (the field menu's anchor entry) clears the mark instead.
        connect(l, &KontextEintrag::MouseMove, box, [box, nieMarkiert](qint16 i) {
            if (box->isVisible()) markieren(box, i == nieMarkiert ? qint16(-1) : i);
        });
    }
    markieren(box, -1);
    box->setBackColor(ZelModul::FarbeMenue);
    // Strong focus lets the box take the focus, so its FocusOut reaches eventFilter below, which
    // closes it.
    box->setFocusPolicy(Qt::StrongFocus);
    box->installEventFilter(this);
}

KontextBox* DesignBefehleFenster::tafelAnlegen(const TafelAufbau& a) {
    auto* box = new KontextBox(a.name, a.eintragName, a.breite, a.hoehe, w_->centralWidget());
    eintraegeAnlegen(box, a);
    return box;
}

// Draws a tick 255 twips square; the pen is an eighth of the pixel width, but at least 1.5, so a
// 16-pixel tick gets 2 and an 8-pixel one 1.5. The label lets mouse events through to the entry
// beneath it.
QLabel* DesignBefehleFenster::haekchen(const char* name, qint16 eintrag) {
    KontextEintrag* e = KontextFeld->Eintrag(eintrag);
    auto* l = new QLabel(KontextFeld);
    l->setObjectName(QString::fromUtf8(name));
    const QSize groesse = ui::twipsToPixels(QSize(255, 255));
    QPixmap bild(groesse);
    bild.fill(Qt::transparent);
    QPainter p(&bild);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, qMax(1.5, groesse.width() / 8.0)));
    const double w = groesse.width(), h = groesse.height();
    p.drawPolyline(QPolygonF{{w * 0.15, h * 0.55}, {w * 0.4, h * 0.8}, {w * 0.85, h * 0.2}});
    p.end();
    l->setPixmap(bild);
    l->setScaledContents(true);
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    // In the blank gap of "Bild      …" after its first word.
    const int links = e->fontMetrics().horizontalAdvance(QStringLiteral("Bild  "));
    // It sits one pixel below the entry's top, at the width of "Bild  " in the entry's own font.
    l->setGeometry(e->x() + links, e->y() + 1, groesse.width(), groesse.height());
    return l;
}

DesignBefehleFenster::DesignBefehleFenster(ZelUrkunde* w) : QObject(w), w_(w) {
    struct Befehl {
        const char* name;
        void (*befehl)(Designer&);
    };
    // Each name is bound by befehlSetzen to a call of its function on the model. Anchor codes 1 to
    // 6 and position codes 0 to 3 are passed as written.
    static const Befehl befehle[] = {
        {"MenüNeuText", MenüNeuText_Click},
        {"MenüNeuBild", MenüNeuBild_Click},
        {"MenüBearbKopie", MenüBearbKopie_Click},
        {"MenüBearbEinfüg", MenüBearbEinfüg_Click},
        {"MenüBearbLösch", FelderLoeschen},
        {"MenüBearbAlles", MenüBearbAlles_Click},
        {"MenüAnkerLO", [](Designer& d) { AnkerSetzen(d, 1); }},
        {"MenüAnkerLU", [](Designer& d) { AnkerSetzen(d, 2); }},
        {"MenüAnkerZO", [](Designer& d) { AnkerSetzen(d, 3); }},
        {"MenüAnkerZU", [](Designer& d) { AnkerSetzen(d, 4); }},
        {"MenüAnkerRO", [](Designer& d) { AnkerSetzen(d, 5); }},
        {"MenüAnkerRU", [](Designer& d) { AnkerSetzen(d, 6); }},
        {"MenüPositionFrei", [](Designer& d) { PositionSetzen(d, 0); }},
        {"MenüPositionLinks", [](Designer& d) { PositionSetzen(d, 1); }},
        {"MenüPositionRechts", [](Designer& d) { PositionSetzen(d, 2); }},
        {"MenüPositionZentriert", [](Designer& d) { PositionSetzen(d, 3); }},
        {"MenüFeldEbeneHintergrund", MenüFeldEbeneHintergrund_Click},
        {"MenüFeldEbene1hinter", MenüFeldEbene1hinter_Click},
        {"MenüFeldEbene1vor", MenüFeldEbene1vor_Click},
        {"MenüFeldEbeneVordergrund", MenüFeldEbeneVordergrund_Click},
        {"MenüFeldEbeneBilderHinter", MenüFeldEbeneBilderHinter_Click},
        {"MenüFeldBindung", MenüFeldBindung_Click},
        {"MenüTextEin", MenüTextEin_Click},
        {"MenüTextSchriftart", MenüTextSchriftart_Click},
        {"MenüTextFarbe", MenüTextFarbe_Click},
    };
    for (const Befehl& b : befehle) {
        auto* f = b.befehl;
        w->befehlSetzen(QString::fromUtf8(b.name), [this, f] { f(w_->modell); });
    }

    // The page and field menus.
    KontextUrkunde = w->Maus->KontextUrkunde;
    KontextFeld = w->Maus->KontextFeld;
    eintraegeAnlegen(KontextUrkunde, KontextUrkundeAufbau());
    eintraegeAnlegen(KontextFeld, KontextFeldAufbau(), KontFeldAnker);
    // Empty slots in the entry list are skipped. The clicked index goes to KontUrk_Click, and the
    // window name it returns decides what follows.
    for (KontextEintrag* e : KontextUrkunde->Eintraege())
        if (e)
            connect(e, &KontextEintrag::Click, this,
                    [this](qint16 i) { eintragGeklickt(KontUrk_Click(w_->modell, i)); });
    for (KontextEintrag* e : KontextFeld->Eintraege())
        if (e)
            connect(e, &KontextEintrag::Click, this,
                    [this](qint16 i) { eintragGeklickt(KontFeld_Click(w_->modell, i)); });
    // Check marks on entries 18 and 19 of the field menu; zeigen shows or hides them.
    AnzProp = haekchen("AnzProp", 18);
    AnzTrans = haekchen("AnzTrans", 19);

    // The stacking panel.
    KontextEbene = tafelAnlegen(KontextEbeneAufbau());
    for (KontextEintrag* e : KontextEbene->Eintraege())
        connect(e, &KontextEintrag::Click, this, [this](qint16 i) {
            KontOrd_Click(w_->modell, i);
            // Stacking commands name no window, so the model is only shown again.
            eintragGeklickt({});
        });

    // The binding panels; the photo and protocol-sheet panels keep their grey,
    // the photo entries too until the mouse marks one.
    for (BindungsMenue t : BindungsTafeln) {
        KontextBox* box = tafelAnlegen(BindungsTafelAufbau(t));
        Bindungstafeln[t] = box;
        if (t == BindungsMenue::Foto || t == BindungsMenue::Protokoll) box->setBackColor(Grau);
        if (t == BindungsMenue::Foto) box->markieren(-1, {Grau, 0}, {Grau, 0});
        for (KontextEintrag* e : box->Eintraege()) {
            if (!e) continue;
            // The photo panel's clicks go to KontBindPass_Click; every other panel passes its kind
            // and the index to TextBindungWaehlen.
            connect(e, &KontextEintrag::Click, this, [this, t](qint16 i) {
                if (t == BindungsMenue::Foto)
                    KontBindPass_Click(w_->modell, i);
                else
                    TextBindungWaehlen(w_->modell, t, i);
                eintragGeklickt({});
            });
        }
    }

    // The in-place editor.
    QLineEdit* eingabe = w->Maus->EingabeFeld;
    connect(eingabe, &QLineEdit::textChanged, this, [this](const QString& text) {
        // textChanged also fires when zeigen fills the box by setText, so the text reaches the
        // field only while the model says an edit is open.
        if (!w_->modell.EingabeFeld) return;
        EingabeFeld_Change(w_->modell, text);
        w_->anzeigen();
    });
    connect(eingabe, &QLineEdit::returnPressed, this, [this] {
        EingabeFeld_Ende(w_->modell);
        w_->anzeigen();
        // Ending clears the model's edit flag first, so the FocusOut that moving the focus may
        // cause finds it cleared and does not end the edit a second time.
        w_->Urkunde->setFocus();
    });
    // The filter catches the editor losing the focus, which ends the edit like Enter.
    eingabe->installEventFilter(this);
}

void DesignBefehleFenster::eintragGeklickt(QString fenster) {
    // A non-empty name is a window to open; an empty one only shows the model again.
    if (!fenster.isEmpty())
        w_->BefehlAusfuehren(fenster);
    else
        w_->anzeigen();
}

bool DesignBefehleFenster::eventFilter(QObject* o, QEvent* e) {
    if (!fokusVerloren(e)) return false;
    Designer& d = w_->modell;
    if (o == w_->Maus->EingabeFeld) {
        if (d.EingabeFeld) {
            EingabeFeld_Ende(d);
            w_->anzeigen();
        }
        // False lets the editor handle its own FocusOut as well.
        return false;
    }
    auto* box = qobject_cast<KontextBox*>(o);
    // Its entries take no focus: the focus left the panel.
    if (!box || !box->isVisible()) return false;
    // The page, field, certificate and protocol-sheet menus hide when they
    // lose the focus; the others stay until a click or the next closing.
    bool* sichtbar = nullptr;
    if (box == KontextUrkunde)
        sichtbar = &d.KontextUrkunde;
    else if (box == KontextFeld)
        sichtbar = &d.KontextFeld;
    else if (box == Bindungstafeln[BindungsMenue::Urkunde])
        sichtbar = &d.KontextBindung;
    else if (box == Bindungstafeln[BindungsMenue::Protokoll])
        sichtbar = &d.KontextProtBlatt;
    // The stacking panel, the photo panel and any other binding panel keep their flag and stay
    // open.
    if (!sichtbar) return false;
    *sichtbar = false;
    w_->anzeigen();
    // False even when a menu closed, so the box still gets its focus event.
    return false;
}

void DesignBefehleFenster::zeigen() {
    Designer& d = w_->modell;
    platzieren(KontextEbene, d.KontextEbeneOrt, d.KontextEbene);
    // Every binding panel goes to the same place; TafelSichtbar decides which of them shows.
    for (auto& [t, box] : Bindungstafeln) platzieren(box, d.BindungsOrt, TafelSichtbar(d, t));
    // Entries take the menu state by their names ("KontFeld_13").
    for (KontextBox* box : {KontextUrkunde, KontextFeld, KontextEbene})
        for (KontextEintrag* e : box->Eintraege())
            if (e) e->setEnabled(Eintrag(d, e->objectName()).enabled);
    // Of the binding panels, only the certificate panel's entries follow the model's enabled
    // states.
    for (KontextEintrag* e : Bindungstafeln[BindungsMenue::Urkunde]->Eintraege())
        if (e) e->setEnabled(Eintrag(d, e->objectName()).enabled);
    AnzProp->setVisible(Eintrag(d, QStringLiteral("AnzProp")).visible);
    AnzTrans->setVisible(Eintrag(d, QStringLiteral("AnzTrans")).visible);
}
