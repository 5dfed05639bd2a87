/*
 * A record editor window built from a layout in twips: it places and scales its labels, display
 * cells and buttons, and lays one shared line edit over a display cell to edit that cell's field.
 * The window is in browse mode while the Ende button is enabled; Bearbeitungsmodus and
 * CmdNeu_Click switch the buttons to editing, knoepfeBlaettern back to browsing. The arrow buttons
 * move the recordset held in liste_ together with its position counter, and DatensatzAnzeigen then
 * draws the current record. A close is refused while an edit is in progress; in browse mode the
 * first close hands back to the caller once and emits geschlossen.
 */
#include "editors/EditorFenster.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>

#include "common/HilfeFenster.h"
#include "common/ZelModulHilfe.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Twips.h"
#include "platform/ui/VbColor.h"
#include "platform/ui/Waits.h"
#include "platform/widgets/FocusFrame.h"
#include "platform/widgets/KeyPreview.h"
#include "platform/widgets/ProgramEnd.h"
#include "platform/widgets/WindowChain.h"
#include "platform/widgets/WindowOwner.h"
#include "state/ZelModulFarben.h"
#include "store/KolDatei.h"

AnzeigeFeld::AnzeigeFeld(QWidget* parent, const QString& name) : QLabel(parent) {
    setObjectName(name);
    // Plain text, so a stored value is shown as typed and never read as markup.
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    // A cell that Tab reached shows it by a dotted frame.
    ui::showFocusFrame(this);
}

// The base handler runs first; only the left button emits Click, whether or not the cell is
// enabled.
void AnzeigeFeld::mousePressEvent(QMouseEvent* e) {
    QLabel::mousePressEvent(e);
    if (e->button() == Qt::LeftButton) emit Click();
}

void AnzeigeFeld::mouseDoubleClickEvent(QMouseEvent* e) {
    QLabel::mouseDoubleClickEvent(e);
    if (e->button() == Qt::LeftButton) emit DblClick();
}

namespace {

QPushButton* knopf(QWidget* fenster, const char* name, const QString& text, const QString& tipp) {
    auto* k = new QPushButton(text, fenster);
    k->setObjectName(QString::fromUtf8(name));
    k->setToolTip(tipp);
    k->setAutoDefault(false);
    return k;
}

}  // namespace

// The window is top-level with no parent and deletes itself on close; AufrufKOl is null when no
// caller is given.
EditorFenster::EditorFenster(EditorAufruf* aufruf, const QString& name, const QString& titel,
                             Entwurf entwurf, Liste liste)
    : QWidget(nullptr, Qt::Window),
      AufrufKOl(aufruf ? aufruf->aufrufFenster() : nullptr),
      Eingabefeld(new QLineEdit(this)),
      AnzID(new QLabel(this)),
      CmdAnfang(knopf(this, "CmdAnfang", QStringLiteral("|<"), QStringLiteral("erster Datensatz"))),
      CmdBack(
          knopf(this, "CmdBack", QStringLiteral("<"), QStringLiteral("einen Datensatz nach vorn"))),
      CmdNext(knopf(this, "CmdNext", QStringLiteral(">"),
                    QStringLiteral("einen Datensatz nach hinten"))),
      CmdLetzter(
          knopf(this, "CmdLetzter", QStringLiteral(">|"), QStringLiteral("letzter Datensatz"))),
      CmdÜbernehmen(knopf(this, "CmdÜbernehmen", QStringLiteral("ü&bernehmen"),
                          QStringLiteral("Eingaben in Datenbank übernehmen"))),
      CmdAbbruch(knopf(this, "CmdAbbruch", QStringLiteral("&verwerfen"),
                       QStringLiteral("Änderungen nicht übernehmen"))),
      CmdNeu(knopf(this, "CmdNeu", QStringLiteral("&neu"), QString())),
      CmdEnde(knopf(this, "CmdEnde", QStringLiteral("&Ende"), QStringLiteral("Eingabe beenden"))),
      skalierer_(entwurf.innen),
      entwurf_(std::move(entwurf)),
      liste_(liste) {
    aufruf_ = aufruf;
    setObjectName(name);
    setWindowTitle(titel);
    setAttribute(Qt::WA_DeleteOnClose);
    // With a caller, the window takes the caller's font.
    if (AufrufKOl) setFont(AufrufKOl->font());

    Eingabefeld->setObjectName(QStringLiteral("Eingabefeld"));
    // The box starts hidden and disabled; eingabeOeffnen places it over a cell when a field opens.
    Eingabefeld->hide();
    Eingabefeld->setEnabled(false);
    farbe(Eingabefeld, ZelModul::FarbeTabelle);
    // A change counts only while the box is enabled: the window's own
    // placing of a text happens while it is disabled.
    connect(Eingabefeld, &QLineEdit::textChanged, this, [this] {
        if (Eingabefeld->isEnabled()) Eingabefeld_Change();
    });
    // The filter turns Enter, Tab and Shift+Tab in the box into Eingabefeld_Enter and FeldZurueck.
    Eingabefeld->installEventFilter(this);
    ui::escapeDrops(Eingabefeld, [this] { FeldVerwerfen(); });

    AnzID->setObjectName(QStringLiteral("AnzID"));
    AnzID->setToolTip(QStringLiteral("Datensatz Nummer / von Anzahl Datensätzen"));
    AnzID->setFrameShape(QFrame::Box);
    AnzID->setAlignment(Qt::AlignCenter);
    AnzID->setTextFormat(Qt::PlainText);
    farbe(AnzID, ZelModul::FarbeInaktiv);
    // The counter is registered with the scaler at font size 11.
    platzieren(AnzID, entwurf_.anzID, 11);

    farbe(this, ZelModul::FarbeHintergrund);
    for (QPushButton* k :
         {CmdAnfang, CmdBack, CmdNext, CmdLetzter, CmdÜbernehmen, CmdAbbruch, CmdNeu, CmdEnde})
        schrift(k);

    connect(CmdAnfang, &QPushButton::clicked, this, [this] { navigieren(Schritt::Anfang); });
    connect(CmdBack, &QPushButton::clicked, this, [this] { navigieren(Schritt::Zurueck); });
    connect(CmdNext, &QPushButton::clicked, this, [this] { navigieren(Schritt::Weiter); });
    connect(CmdLetzter, &QPushButton::clicked, this, [this] { navigieren(Schritt::Letzter); });
    connect(CmdÜbernehmen, &QPushButton::clicked, this, [this] { CmdÜbernehmen_Click(); });
    connect(CmdAbbruch, &QPushButton::clicked, this, [this] { CmdAbbruch_Click(); });
    connect(CmdNeu, &QPushButton::clicked, this, [this] { CmdNeu_Click(); });
    connect(CmdEnde, &QPushButton::clicked, this, [this] { close(); });
    // Outside an open field Escape is "Ende", which an edit in progress disables.
    ui::escapeActsAs(this, CmdEnde);

    tasten_ = new ui::KeyPreview(this);
    // Keys reach Form_KeyDown through the preview; only F1 is acted on there.
    tasten_->keyDown = [this](int& code, int shift) { Form_KeyDown(code, shift); };

    // The size is set last, once every widget is made and placed.
    fensterGroesseSetzen();
}

EditorFenster::~EditorFenster() = default;

// Browse mode is read from the Ende button: knoepfeBlaettern enables it, Bearbeitungsmodus and
// CmdNeu_Click disable it.
bool EditorFenster::Blaettermodus() const { return CmdEnde->isEnabled(); }

// Up to 15360 by 11520 twips of screen the design size entwurf_.aussen holds; on a larger screen
// that dimension becomes the screen's share by entwurf_.grossSchirm, e.g. a screen 19200 twips
// wide and a grossSchirm width of 12000 give 19200*12000/15360 = 15000 twips. The product is taken
// in qint64 so large screens cannot overflow it.
void EditorFenster::fensterGroesseSetzen() {
    QSize groesse = entwurf_.aussen;
    const QScreen* bildschirm = QGuiApplication::primaryScreen();
    if (bildschirm) {
        const QSize schirm = ui::pixelsToTwips(bildschirm->size());
        if (schirm.width() > 15360)
            groesse.setWidth(int(qint64(schirm.width()) * entwurf_.grossSchirm.width() / 15360));
        if (schirm.height() > 11520)
            groesse.setHeight(int(qint64(schirm.height()) * entwurf_.grossSchirm.height() / 11520));
    }
    resize(ui::twipsToPixels(groesse));
}

// The colour goes to both Window and Base, so labels and line edits alike show it, and the font
// colour to both WindowText and Text.
void EditorFenster::farbe(QWidget* w, qint32 hinten) {
    QPalette p = w->palette();
    const QColor f = ui::vbColor(hinten), s = ui::vbColor(ZelModul::FarbeSchrift);
    p.setColor(QPalette::Window, f);
    p.setColor(QPalette::Base, f);
    p.setColor(QPalette::WindowText, s);
    p.setColor(QPalette::Text, s);
    w->setPalette(p);
    w->setAutoFillBackground(true);
    schrift(w);
}

void EditorFenster::schrift(QWidget* w) {
    QFont f = w->font();
    f.setFamily(ZelModul::SchriftName);
    w->setFont(f);
}

// Geometry is given in twips; the scaler keeps the design rectangle and font size so that
// Form_Resize can rescale the widget.
void EditorFenster::platzieren(QWidget* w, const QRect& platz, double schriftGroesse) {
    w->setGeometry(ui::twipsToPixels(platz));
    skalierer_.add(w, platz, schriftGroesse);
}

AnzeigeFeld* EditorFenster::anzeige(const QString& name, const QRect& platz, qint32 hinten) {
    auto* f = new AnzeigeFeld(this, name);
    farbe(f, hinten);
    platzieren(f, platz);
    return f;
}

QLabel* EditorFenster::bezeichnung(const QString& text, const QRect& platz,
                                   Qt::Alignment ausrichtung, bool fett) {
    auto* l = new QLabel(text, this);
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(ausrichtung);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, ui::vbColor(ZelModul::FarbeSchrift));
    l->setPalette(p);
    QFont f = l->font();
    f.setFamily(ZelModul::SchriftName);
    f.setBold(fett);
    l->setFont(f);
    platzieren(l, platz);
    return l;
}

// A field cell is reached only by Tab; the map ties it to its field number, which eventFilter
// opens on Enter or F2.
void EditorFenster::feldZelle(AnzeigeFeld* zelle, qint16 feld) {
    zelle->setFocusPolicy(Qt::TabFocus);
    feldZellen_.insert(zelle, feld);
    zelle->installEventFilter(this);
}

// textBeimOeffnen_ keeps the text the field opened with.
void EditorFenster::eingabeOeffnen(QWidget* zelle, int maxLaenge, const QString& text) {
    textBeimOeffnen_ = text;
    // Disabled while the text is set, so the textChanged handler does not count it as an edit.
    Eingabefeld->setEnabled(false);
    Eingabefeld->setMaxLength(maxLaenge);
    // A stored text longer than the field is taken whole; the length only
    // limits what is typed.
    if (text.size() > maxLaenge) Eingabefeld->setMaxLength(int(text.size()));
    Eingabefeld->setText(text);
    // The limit stays at the larger of the two, e.g. maxLaenge 20 and a stored text of 25
    // characters leave 25.
    Eingabefeld->setMaxLength(std::max(maxLaenge, int(text.size())));
    Eingabefeld->setGeometry(zelle->x(), zelle->y(), zelle->width(), zelle->height());
    Eingabefeld->show();
    Eingabefeld->raise();
    // Enabled again only after the text is in place; the whole text is selected so that typing
    // replaces it.
    Eingabefeld->setEnabled(true);
    Eingabefeld->setSelection(0, int(text.size()));
    Eingabefeld->setFocus();
}

void EditorFenster::eingabeSchliessen() {
    Eingabefeld->setEnabled(false);
    Eingabefeld->hide();
}

void EditorFenster::FeldVerwerfen() {
    // The field number is taken before EingabeVerwerfen, so its cell can get the focus afterwards.
    const qint16 feld = AktFeld;
    EingabeVerwerfen();
    // The dropped field was the only change: nothing is left to store.
    if (!NeuModus && CmdÜbernehmen->isEnabled() && arbeitsKopie() == kopieBeimBearbeiten_)
        KnoepfeSetzen();
    // The focus stays on the field's cell, where Enter or F2 opens it again;
    // nothing typed next lands in another control, and Alt and a button's
    // letter and Escape still reach the window.
    if (QObject* zelle = feldZellen_.key(feld))
        static_cast<QWidget*>(zelle)->setFocus();
    else
        setFocus();
}

// A field is open exactly while the shared box is visible.
bool EditorFenster::feldOffen() const { return Eingabefeld->isVisible(); }

// With mitZeile false the four arrows stay disabled, as for an empty list; Neu and Ende are
// enabled either way.
void EditorFenster::knoepfeBlaettern(bool mitZeile) {
    CmdAbbruch->setEnabled(false);
    CmdÜbernehmen->setEnabled(false);
    for (QPushButton* k : {CmdAnfang, CmdBack, CmdNext, CmdLetzter}) k->setEnabled(mitZeile);
    CmdNeu->setEnabled(true);
    CmdEnde->setEnabled(true);
}

void EditorFenster::Bearbeitungsmodus() {
    // A second call during an edit returns at once, so kopieBeimBearbeiten_ keeps the copy from
    // the edit's start, against which FeldVerwerfen checks whether anything is left to store.
    if (CmdÜbernehmen->isEnabled()) return;
    kopieBeimBearbeiten_ = arbeitsKopie();
    CmdAbbruch->setEnabled(true);
    CmdÜbernehmen->setEnabled(true);
    for (QPushButton* k : {CmdAnfang, CmdBack, CmdNext, CmdLetzter, CmdNeu, CmdEnde})
        k->setEnabled(false);
    for (QWidget* k : fensterKnoepfe()) k->setEnabled(false);
}

// The window is shown through ui::showChild and pending events are handled before a new record is
// started, which happens on request and also when the list has no current row.
void EditorFenster::anzeigen(bool neu) {
    ui::showChild(AufrufKOl, this, ui::CallerWaits::Hidden);
    if (neu) CmdNeu->setFocus();
    ui::handlePending();
    if (neu || !listeHatZeile()) CmdNeu_Click();
}

// A row is current only in an open recordset with records that stands neither before the first nor
// after the last.
bool EditorFenster::listeHatZeile() const {
    const auto& rs = *liste_.abfrage;
    return rs && rs->isOpen() && rs->recordCount() > 0 && !rs->eof() && !rs->bof();
}

// Fields are cleared and field 1 opened; only Abbruch is enabled, and with Übernehmen still off
// closeEvent reads the new record as one where nothing was typed.
void EditorFenster::CmdNeu_Click() {
    EingabeVerwerfen();
    FelderLeeren();
    FeldBearbeiten(1);
    CmdAbbruch->setEnabled(true);
    for (QPushButton* k : {CmdÜbernehmen, CmdAnfang, CmdBack, CmdNext, CmdLetzter, CmdNeu, CmdEnde})
        k->setEnabled(false);
    for (QWidget* k : fensterKnoepfe()) k->setEnabled(false);
    NeuModus = true;
}

void EditorFenster::CmdAbbruch_Click() {
    // A new record is cleared and new mode left before the current record is drawn again.
    if (NeuModus) {
        FelderLeeren();
        NeuModus = false;
    }
    DatensatzAnzeigen();
    Eingabefeld->hide();
    AktFeld = 0;
    KnoepfeSetzen();
}

// pos is the 1-based position counter shared through liste_; with a closed or empty recordset the
// buttons stay as they are and only the record is drawn.
void EditorFenster::navigieren(Schritt schritt) {
    EingabeVerwerfen();
    db::Recordset* liste = liste_.abfrage->get();
    qint32& pos = *liste_.pos;
    const qint32 anzahl = *liste_.anzahl;
    if (liste && liste->isOpen() && liste->recordCount() > 0) {
        switch (schritt) {
            case Schritt::Anfang:
                liste->moveFirst();
                pos = 1;
                CmdBack->setEnabled(false);
                CmdNext->setEnabled(true);
                CmdLetzter->setEnabled(true);
                break;
            case Schritt::Zurueck:
                liste->movePrevious();
                // Stepping back from the first row reaches bof: the cursor returns to the first
                // row and pos is left, e.g. at pos 1 of 3 Zurueck keeps pos 1 and disables
                // CmdBack.
                if (liste->bof()) {
                    liste->moveFirst();
                    CmdBack->setEnabled(false);
                } else {
                    --pos;
                    CmdBack->setEnabled(true);
                }
                CmdNext->setEnabled(true);
                CmdLetzter->setEnabled(true);
                break;
            case Schritt::Weiter:
                liste->moveNext();
                // Stepping past the last row reaches eof: the cursor returns to the last row and
                // pos stays.
                if (liste->eof()) {
                    liste->moveLast();
                    CmdNext->setEnabled(false);
                } else {
                    ++pos;
                    CmdNext->setEnabled(true);
                }
                CmdBack->setEnabled(true);
                CmdLetzter->setEnabled(true);
                break;
            case Schritt::Letzter:
                liste->moveLast();
                // The last position is taken from *liste_.anzahl, not from the recordset's count.
                pos = anzahl;
                CmdNext->setEnabled(false);
                CmdBack->setEnabled(true);
                CmdLetzter->setEnabled(true);
                break;
        }
    }
    DatensatzAnzeigen();
}

void EditorFenster::fehlerMelden(const QString& satz, const std::exception& e) {
    // A db::DbError gives its own suffix; any other exception is reported with code 0 and its
    // what() text.
    const auto* d = dynamic_cast<const db::DbError*>(&e);
    const QString teil =
        d ? kol::errorSuffix(*d) : kol::errorSuffix(0, QString::fromLocal8Bit(e.what()));
    ui::msgBox(satz + teil, ui::Buttons::Ok, ui::Icon::Critical,
               QStringLiteral("Zelvon - Datenbankfehler"));
}

void EditorFenster::Form_Activate() {
    if (Blaettermodus()) DatensatzAnzeigen();
}

void EditorFenster::Form_Deactivate(QWidget* aktiv) {
    // Nothing happens when this window, nothing or a window of its own is active, for modal
    // windows, popups, tooltips and the help window.
    if (!isVisible()) return;
    if (!aktiv || aktiv == this || aktiv->window() == this) return;
    if (aktiv->isModal() || QApplication::activeModalWidget()) return;
    if (aktiv->windowType() == Qt::Popup || aktiv->windowType() == Qt::ToolTip) return;
    if (aktiv == HilfeFenster::offen() || eigenesFenster(aktiv)) return;
    // Otherwise a browsing editor closes, while an editing one takes the activation back and
    // refocuses an open field, so an edit is not left behind another window.
    if (Blaettermodus()) {
        close();
        return;
    }
    raise();
    activateWindow();
    if (Eingabefeld->isVisible()) Eingabefeld->setFocus();
}

void EditorFenster::Form_Resize() {
    // imResize_ keeps a resize caused inside this method from running it again; a minimized window
    // is not laid out.
    if (imResize_ || isMinimized()) return;
    imResize_ = true;
    ui::keepMinimumSize(this, entwurf_.mindestAussen.width(), entwurf_.mindestAussen.height());
    const ui::DesignScaler::Factors f = skalierer_.apply(size());
    // The arrows pack against the record counter on its row.
    const int b = ui::twipsToPixelsX(375 * f.x), h = ui::twipsToPixelsY(375 * f.y);
    const QRect id = AnzID->geometry();
    const int y = id.y();
    CmdBack->setGeometry(id.x() - b, y, b, h);
    CmdAnfang->setGeometry(id.x() - 2 * b, y, b, h);
    CmdNext->setGeometry(id.x() + id.width(), y, b, h);
    CmdLetzter->setGeometry(id.x() + id.width() + b, y, b, h);
    for (QPushButton* k : {CmdAnfang, CmdBack, CmdNext, CmdLetzter}) {
        QFont font = k->font();
        font.setPointSizeF(10 * f.font());
        k->setFont(font);
    }
    QFont font = Eingabefeld->font();
    font.setPointSizeF(10 * f.font());
    Eingabefeld->setFont(font);
    nachSkalieren(f);
    // FeldBearbeiten runs last, after every cell has its new geometry.
    FeldBearbeiten(AktFeld);
    imResize_ = false;
}

void EditorFenster::Form_KeyDown(int& KeyCode, int) {
    // F1 is consumed by setting KeyCode to 0 and opens the layout's help page; other keys pass on
    // untouched.
    if (KeyCode != ui::vk::F1) return;
    KeyCode = 0;
    ZelModul::HilfeZeigen(entwurf_.hilfeSeite);
}

void EditorFenster::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Activation changes become Form_Activate or Form_Deactivate, the latter given the window now
    // active.
    if (event->type() != QEvent::ActivationChange) return;
    if (isActiveWindow())
        Form_Activate();
    else
        Form_Deactivate(QApplication::activeWindow());
}

void EditorFenster::closeEvent(QCloseEvent* event) {
    // A new record in which nothing was typed yet loses nothing: it gives
    // way when the main window closes the program.
    const bool nichtsGetippt = NeuModus && !CmdÜbernehmen->isEnabled();
    // ui::terminating() ends any edit; a program end ends only a new record with nothing typed.
    if (!Blaettermodus() && (ui::terminating() || (ui::programEnding() && nichtsGetippt))) {
        // The program ends as "Datei → Ende" does: the open field answers
        // as its Escape, and what is not stored stays so.
        if (feldOffen()) FeldVerwerfen();
        // FeldVerwerfen may already have brought back browse mode, so Abbruch is pressed only when
        // it has not.
        if (!Blaettermodus()) CmdAbbruch_Click();
    }
    // An edit in progress is neither saved nor dropped by a close. A request
    // to close with a field open acts as Escape there, so it never goes
    // without a word; the window stays.
    if (!Blaettermodus()) {
        if (feldOffen()) FeldVerwerfen();
        event->ignore();
        return;
    }
    // zurueckgegeben_ makes the hand-back and the geschlossen signal happen once, even when close
    // events repeat.
    if (!zurueckgegeben_) {
        zurueckgegeben_ = true;
        zurueckgeben();
        emit geschlossen();
    }
    event->accept();
}

void EditorFenster::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Form_Resize();
}

void EditorFenster::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Offscreen and slow window systems may report the activation late:
    // the current row is shown as the window appears.
    Form_Activate();
}

bool EditorFenster::eventFilter(QObject* watched, QEvent* event) {
    // Enter, keypad Enter or F2 with no modifier but the keypad flag opens the cell's field, and
    // the key goes no further.
    if (event->type() == QEvent::KeyPress && feldZellen_.contains(watched)) {
        const auto* k = static_cast<QKeyEvent*>(event);
        const bool oeffnen =
            k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_F2;
        if (oeffnen && !(k->modifiers() & ~Qt::KeypadModifier)) {
            FeldBearbeiten(feldZellen_.value(watched));
            return true;
        }
    }
    if (watched == Eingabefeld && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        const int tab = ui::tabStep(*k);
        // A tab step of 1 counts as Enter; -1 goes back to the previous field.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || tab == 1) {
            Eingabefeld_Enter();
            return true;
        }
        if (tab == -1) {
            FeldZurueck();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
