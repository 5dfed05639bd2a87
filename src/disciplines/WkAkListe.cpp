/*
 * The window's frame, activation and closing. The constructor builds the buttons, both page frames
 * and their controls, loads the tables from the file and remembers the loaded counts. It then
 * appends a placeholder class and sets up the disciplines page. Aufrufen shows the window over its
 * caller and switches to the classes page. closeEvent saves when Geändert is set; otherwise it
 * cuts the tables back to the loaded counts, and in either case it returns control to the caller.
 */
#include "disciplines/WkAkListe.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <exception>

#include "common/ZelModulHilfe.h"
#include "disciplines/FensterHilfen.h"
#include "disciplines/VoreinstellungSpeichern.h"
#include "lists/ListenHilfen.h"
#include "lists/SuchFensterHilfen.h"
#include "platform/print/Printers.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Twips.h"
#include "platform/widgets/KeyPreview.h"
#include "platform/widgets/WindowChain.h"
#include "platform/widgets/WindowOwner.h"
#include "state/ZelModulFarben.h"
#include "state/ZelModulPfade.h"
#include "state/ZelModulVerzeichnisse.h"
#include "store/Klassen.h"
#include "store/WkAkLesen.h"

using kol::listen::still;
using kol::suche::farbenSetzen;
using kol::suche::Farbteil;
using kol::wkak::beschriftungEinpassen;
using kol::wkak::twips;

WkAkListe::WkAkListe()
    : QWidget(nullptr, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                           Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName("WkAkListe");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Voreinstellung Disziplinen / Klassen"));
    // The fixed size is given in twips and converted to pixels, like every geometry in this
    // window.
    setFixedSize(ui::twipsToPixels(QSize(6960, 9945)));

    const auto knopf = [this](const char* name, const QString& text, const QRect& platz) {
        auto* k = new QPushButton(text, this);
        k->setObjectName(name);
        k->setGeometry(platz);
        // Buttons take the focus only by Tab, not by a click.
        k->setFocusPolicy(Qt::TabFocus);
        return k;
    };
    CmdDisziplinen =
        knopf("CmdDisziplinen", QStringLiteral("Disziplinen"), twips(120, 0, 1335, 375));
    CmdAltersklassen =
        knopf("CmdAltersklassen", QStringLiteral("Klassen"), twips(1440, 0, 1335, 375));
    CmdHelp = knopf("CmdHelp", QStringLiteral("?"), twips(6120, 0, 375, 375));
    connect(CmdDisziplinen, &QPushButton::clicked, this, &WkAkListe::CmdDisziplinen_Click);
    connect(CmdAltersklassen, &QPushButton::clicked, this, &WkAkListe::CmdAltersklassen_Click);
    connect(CmdHelp, &QPushButton::clicked, this, &WkAkListe::CmdHelp_Click);

    RahmenDisziplin = new QGroupBox(QStringLiteral(" Disziplinen "), this);
    RahmenDisziplin->setObjectName("RahmenDisziplin");
    RahmenDisziplin->setGeometry(twips(120, 480, 6735, 9375));
    RahmenAltersklasse = new QGroupBox(QStringLiteral(" Wettkampfklassen "), this);
    RahmenAltersklasse->setObjectName("RahmenAltersklasse");
    RahmenAltersklasse->setGeometry(twips(120, 480, 6735, 9375));
    // Both pages are built before FarbenSetzen, which colours their controls.
    KlassenSeiteAufbauen();
    DisziplinSeiteAufbauen();

    auto* tasten = new ui::KeyPreview(this);
    tasten->keyDown = [this](int& code, int shift) { Form_KeyDown(code, shift); };
    // As the close box: saves a change first, and may stay open.
    ui::escapeCloses(this);

    // Form_Load
    FarbenSetzen();
    ZelModul::WkAkLesen(ZelModul::DateiWkAk, ZelModul::DatenPfad);
    // The counts are taken before the placeholder is appended. AufGeladeneKürzen can then drop it
    // when the window closes unchanged.
    geladeneKlassen_ = ZelModul::KlassenAnzahl;
    geladeneDisziplinen_ = ZelModul::DisziplinenAnzahl;
    // The classes grid starts with a placeholder row numbered "0".
    kol::wkak::KlassenPlatzhalterAnhängen(QStringLiteral("0"));

    RahmenAltersklasse->hide();
    RahmenDisziplin->show();
    Eingabe->hide();
    DisziplinListeFüllen();
    // The first discipline is shown and its scoring options filled before any user input.
    AktDisziplin = 0;
    still([&] {
        const DisziplinSatz& d = ZelModul::Disziplinen[0];
        WertOptBoxFüllen(d.SerienAnzahl, d.WertungsOption);
    });
    AktZeile = 0;
    AktSpalte = 0;
    still([&] { DisziplinZeigen(); });
    still([] {
        print::PrinterSurface& p = print::Printer();
        p.setFontName(ZelModul::SchriftName);
        p.setFontSize(9.75);
        p.setFontBold(true);
    });
    // Filling the controls may have set the flag, so the window starts as unchanged.
    Geändert = false;
}

WkAkListe::~WkAkListe() { ui::releaseFocus(this); }

WkAkListe* WkAkListe::Aufrufen(QWidget* caller, bool zelvon) {
    auto* fenster = new WkAkListe();
    fenster->AufrufForm = caller;
    fenster->Zelvon = zelvon;
    // Centres the window on the caller's frame.
    if (caller) fenster->move(caller->frameGeometry().center() - fenster->rect().center());
    ui::showChild(caller, fenster);
    // Offscreen platforms may not report the activation.
    fenster->Form_Activate();
    // The window opens on the classes page, even when activation already switched to it.
    fenster->CmdAltersklassen_Click();
    return fenster;
}

void WkAkListe::FarbenSetzen() {
    QFont schrift = font();
    schrift.setFamily(ZelModul::SchriftName);
    schrift.setPointSizeF(9.75);
    setFont(schrift);
    // The disciplines page's captions are smaller than its cells: at the
    // cells' size the longer ones do not fit before their value cells.
    for (QLabel* l : Bezeichner) beschriftungEinpassen(l, 8.25);
    beschriftungEinpassen(ChkZehntel, 8.25);
    for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(RahmenDisziplin),
                       static_cast<QWidget*>(RahmenAltersklasse)})
        farbenSetzen(w, Farbteil::Hintergrund);
    for (QPushButton* k : findChildren<QPushButton*>()) farbenSetzen(k, Farbteil::Knopf);
    for (QLabel* k : KlassenKopf) farbenSetzen(k, Farbteil::Kopf);
    for (QWidget* w : {static_cast<QWidget*>(WkListe), static_cast<QWidget*>(WertOptBox),
                       static_cast<QWidget*>(Eingabe)})
        farbenSetzen(w, Farbteil::Tabelle);
    farbenSetzen(EinAk, Farbteil::Tabelle);
    DisziplinSeiteFärben();
}

void WkAkListe::Form_Activate() {
    // Runs once per opening. closeEvent resets Aktiviert.
    if (Aktiviert) return;
    // Without Zelvon only the classes page is offered: the disciplines button is disabled.
    if (!Zelvon) {
        CmdAltersklassen_Click();
        CmdDisziplinen->setEnabled(false);
    }
    Aktiviert = true;
}

void WkAkListe::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Each activation reaches Form_Activate, which acts only the first time.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) Form_Activate();
}

void WkAkListe::Form_KeyDown(int& KeyCode, int) {
    if (KeyCode != ui::vk::F1) return;
    // A code of 0 tells the key preview that F1 was used.
    KeyCode = 0;
    ZelModul::HilfeZeigen(QStringLiteral("Voreinstellung_Disziplinen_Klassen.html"));
}

void WkAkListe::CmdHelp_Click() {
    // The help topic follows the visible page.
    ZelModul::HilfeZeigen(RahmenDisziplin->isHidden()
                              ? QStringLiteral("Voreinstellung_Wettkampfklassen.html")
                              : QStringLiteral("Voreinstellung_Disziplinen.html"));
}

void WkAkListe::CmdAltersklassen_Click() {
    RahmenDisziplin->hide();
    RahmenDisziplin->setEnabled(false);
    RahmenAltersklasse->show();
    RahmenAltersklasse->setEnabled(true);
    Eingabe->hide();
    WkListe->setEnabled(false);
    // The grid goes back to its first row and class, keeping AktKlasse = AkBsStart + AktZeile.
    AktZeile = AktSpalte = AkBsStart = AktKlasse = 0;
    EinAk->hide();
    KlassenZeigen();
    KlassenScrollSetzen();
}

void WkAkListe::CmdDisziplinen_Click() { DisziplinSeiteZeigen(0); }

void WkAkListe::DisziplinSeiteZeigen(int disziplin) {
    RahmenAltersklasse->hide();
    RahmenAltersklasse->setEnabled(false);
    RahmenDisziplin->show();
    RahmenDisziplin->setEnabled(true);
    Eingabe->hide();
    WkListe->setEnabled(false);
    // WkListe_Click returns while the list is disabled, so selecting the entry here is not taken
    // as a choice.
    WkListe->setCurrentIndex(disziplin);
    WkListe->show();
    WkListe->setEnabled(true);
    AktDisziplin = disziplin;
    AktZeile = AktSpalte = 0;
    DisziplinZeigen();
}

kol::wkak::SpeicherErgebnis WkAkListe::VoreinstellungSpeichern() {
    const kol::wkak::SpeicherErgebnis e =
        kol::wkak::VoreinstellungSchreiben(ZelModul::DateiWkAk, ZelModul::DatenPfad);
    // Only a completed save clears the change flag; the other outcomes keep the edits marked.
    if (e.wie == kol::wkak::Gespeichert::Ja) Geändert = false;
    return e;
}

void WkAkListe::closeEvent(QCloseEvent* event) {
    using kol::wkak::Gespeichert;
    if (Geändert) {
        const kol::wkak::SpeicherErgebnis e = VoreinstellungSpeichern();
        if (e.wie == Gespeichert::Abgebrochen) {
            // The user keeps the faulty discipline to mend it: the window
            // stays open with every edit and shows that discipline.
            event->ignore();
            DisziplinSeiteZeigen(e.disziplin);
            return;
        }
        // The unread file stays as it was; memory drops the placeholders and nameless entries as a
        // save would.
        if (e.wie == Gespeichert::Verworfen) kol::wkak::UngespeichertesEntfernen();
        if (e.wie == Gespeichert::Fehler) {
            ui::msgBox(
                QStringLiteral("Die Änderungen konnten nicht gespeichert werden!\r\nBitte stellen "
                               "Sie sicher, dass die Datei ") +
                    ZelModul::DateiWkAk +
                    QStringLiteral(" nicht schreibgeschützt ist\r\nund der Vollzugriff für diese "
                                   "Datei und das Verzeichnis eingestellt sind!"),
                ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("Zelvon - Fehler"));
            // After the error, memory is trimmed the same way, since nothing was written.
            kol::wkak::UngespeichertesEntfernen();
        }
    } else {
        // Unchanged: the placeholder rows appended since the load are removed.
        kol::wkak::AufGeladeneKürzen(geladeneKlassen_, geladeneDisziplinen_);
    }
    // The next opening runs Form_Activate's once-only step again.
    Aktiviert = false;
    // The shared printer's font settings are set back for other users of it.
    still([] {
        print::PrinterSurface& p = print::Printer();
        p.setFontName(QStringLiteral("Times New Roman"));
        p.setFontItalic(false);
        p.setForeColor(0);
    });
    // The caller is enabled again before the close is accepted.
    ui::returnToCaller(AufrufForm, false);
    event->accept();
}
