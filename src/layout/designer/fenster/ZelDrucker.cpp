/*
 * The printer dialog: one instance at a time, laid out in twips, filled once at construction from
 * the printer in use and a single query to the print server, and applied only when it closes after
 * "Einstellen". `oeffnen` builds a new window, shows it as a child of the caller and then runs
 * `Activate`, which sets the list and options from `DruckerNr`, `DruckerPapier` and
 * `DruckerAusrichtung`. A pick in the list updates those fields from `angeboten_`, while paper and
 * orientation are read from the option buttons only in `anwenden`. `closeEvent`, guarded by
 * `entladen_`, applies at most once and hands control back to `AufrufForm`.
 */
#include "layout/designer/fenster/ZelDrucker.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "common/ZelModulHilfe.h"
#include "platform/print/PaperSizes.h"
#include "platform/print/PdfOutput.h"
#include "platform/print/Printers.h"
#include "platform/print/SystemPrinter.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ErrorMessage.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Twips.h"
#include "platform/ui/VbColor.h"
#include "platform/vb/VbError.h"
#include "platform/widgets/KeyPreview.h"
#include "platform/widgets/WindowChain.h"
#include "platform/widgets/WindowOwner.h"
#include "state/ZelModulDrucker.h"
#include "state/ZelModulFarben.h"

namespace {

// Guarded pointer: the window deletes itself on close, and this then reads null, so `geladen`
// returns null once the dialog is gone.
QPointer<ZelDrucker> einziges;

constexpr int DruckerPapiere[3] = {8, 9, 11};  // A3, A4, A5

// Parents, names and places a control from a twip rectangle, and returns it with its own type so
// the caller can keep using it as a QLabel, QComboBox and so on.
template <class W>
W* an(W* w, QWidget* in, const char* name, const QRect& twips) {
    w->setParent(in);
    w->setObjectName(QString::fromUtf8(name));
    w->setGeometry(ui::twipsToPixels(twips));
    return w;
}

// The printers to offer besides the printer in use, `aktuell`. The print
// server is asked once, within its deadline. Only the system printer prints
// through it: `stumm`, it did not answer (it is not there, silent, its
// connection broke off or it wants a login: `antwort` says which), and the
// printer in use is all there is to offer of its printers. "PDF-Datei" is
// always offered, last: every message that names it as the way to print
// without the server can be followed.
QList<print::PrinterInfo> angebot(const print::PrinterSurface& drucker,
                                  const print::PrinterInfo& aktuell, bool& stumm,
                                  print::cups::Reply& antwort) {
    // The "PDF-Datei" entry, on A4 and orientation 1, is appended below only when the server's
    // list does not already contain that name.
    const print::PrinterInfo pdf{print::PdfPrinterName, print::PaperA4, 1};
    const auto* system = dynamic_cast<const print::SystemPrinter*>(&drucker);
    print::InstalledPrinters dienst;
    // A system printer without a name has just waited for the server in
    // vain: it is not asked a second time.
    if (!system || !aktuell.name.isEmpty()) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        dienst = print::askInstalledPrinters();
        QGuiApplication::restoreOverrideCursor();
    } else {
        dienst.reply = system->unsettled();
    }
    antwort = dienst.reply;
    // Only a `SystemPrinter` can be reported silent; any other printer surface leaves `stumm`
    // false, whatever the reply says.
    stumm = system && !dienst.serverAnswered();
    QList<print::PrinterInfo> liste = dienst.printers;
    // With the server silent, the named printer in use is added so the list can still show it; an
    // unnamed one is not added.
    if (stumm && !aktuell.name.isEmpty()) liste << aktuell;
    bool da = false;
    // The loop does not stop at the first match; it only records whether some entry already has
    // the PDF name, which avoids adding it twice.
    for (const print::PrinterInfo& p : liste) da = da || p.name == pdf.name;
    if (!da) liste << pdf;
    return liste;
}

}  // namespace

ZelDrucker* ZelDrucker::geladen() { return einziges.data(); }

// Any open instance is closed first, which runs its own `closeEvent` and returns control to its
// caller, before the pointer is replaced. `Activate` runs after the show so the list reflects
// `DruckerNr`.
ZelDrucker* ZelDrucker::oeffnen(QWidget* aufruf) {
    if (einziges) einziges->close();
    einziges = new ZelDrucker();
    einziges->AufrufForm = aufruf;
    ui::showChild(aufruf, einziges);
    einziges->Activate();
    return einziges.data();
}

// A fixed dialog: its buttons are named, so none but the close button is
// asked of the window manager.
ZelDrucker::ZelDrucker()
    : QWidget(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                           Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint) {
    // Each close destroys the window, so every `oeffnen` starts from a fresh load.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("ZelDrucker"));
    setWindowTitle(QStringLiteral("Zelvon - Druckereinstellung"));
    setFixedSize(ui::twipsToPixels(QSize(6120, 3195)));

    BezDrucker =
        an(new QLabel(QStringLiteral("Drucker:")), this, "BezDrucker", QRect(120, 150, 900, 255));
    DruckerListe = an(new QComboBox, this, "DruckerListe", QRect(1020, 90, 4860, 315));
    DruckerListe->setToolTip(QStringLiteral("Liste aller vorhandenen Drucker"));
    Papierrahmen = an(new QGroupBox(QStringLiteral("Papiergröße")), this, "Papierrahmen",
                      QRect(120, 600, 2760, 1560));
    const char* groessen[3] = {"A3", "A4", "A5"};
    for (int i = 0; i < 3; ++i)
        OptGröße[i] = an(new QRadioButton(QString::fromUtf8(groessen[i])), Papierrahmen,
                         QStringLiteral("OptGröße_%1").arg(i).toUtf8().constData(),
                         QRect(240, 330 + 390 * i, 2300, 315));
    // A4 is the default. If the printer's paper is none of the three sizes, `Activate` checks no
    // other button and A4 stays checked.
    OptGröße[1]->setChecked(true);
    Ausrichtungsrahmen = an(new QGroupBox(QStringLiteral("Ausrichtung")), this,
                            "Ausrichtungsrahmen", QRect(3120, 600, 2760, 1560));
    const char* lagen[2] = {"Hochformat", "Querformat"};
    for (int i = 0; i < 2; ++i)
        OptAusrichtung[i] = an(new QRadioButton(QString::fromUtf8(lagen[i])), Ausrichtungsrahmen,
                               QStringLiteral("OptAusrichtung_%1").arg(i).toUtf8().constData(),
                               QRect(240, 330 + 390 * i, 2300, 315));
    OptAusrichtung[0]->setChecked(true);
    CmdOK = an(new QPushButton(QStringLiteral("Einstellen")), this, "CmdOK",
               QRect(1320, 2280, 1455, 435));
    CmdOK->setToolTip(QStringLiteral("Einstellungen übernehmen"));
    CmdAbbruch = an(new QPushButton(QStringLiteral("Abbrechen")), this, "CmdAbbruch",
                    QRect(3360, 2280, 1455, 435));
    CmdAbbruch->setToolTip(QStringLiteral("Einstellungen verwerfen"));

    // The colour scheme.
    QPalette p = palette();
    p.setColor(QPalette::Window, ui::vbColor(ZelModul::FarbeHintergrund));
    p.setColor(QPalette::Button, ui::vbColor(ZelModul::FarbeHintergrund));
    p.setColor(QPalette::WindowText, ui::vbColor(ZelModul::FarbeSchrift));
    p.setColor(QPalette::ButtonText, ui::vbColor(ZelModul::FarbeSchrift));
    p.setColor(QPalette::Base, ui::vbColor(ZelModul::FarbeTabelle));
    p.setColor(QPalette::Text, ui::vbColor(ZelModul::FarbeSchrift));
    setPalette(p);
    setAutoFillBackground(true);
    QFont schrift = font();
    schrift.setFamily(ZelModul::SchriftName);
    setFont(schrift);

    // `Bestaetigt` must be set before `close()`, because `closeEvent` reads it to decide whether
    // to apply.
    connect(CmdOK, &QPushButton::clicked, this, [this] {
        Bestaetigt = true;
        close();
    });
    connect(CmdAbbruch, &QPushButton::clicked, this, [this] { close(); });
    ui::escapeActsAs(this, CmdAbbruch);
    // `activated` comes only from the user, so `setCurrentIndex` in `Activate` does not reach
    // `DruckerListe_Click`.
    connect(DruckerListe, &QComboBox::activated, this, [this](int i) { DruckerListe_Click(i); });
    auto* tasten = new ui::KeyPreview(this);
    // F1 is consumed (its code is set to 0) so nothing else handles it, and the help page opens
    // instead.
    tasten->keyDown = [](int& code, int) {
        if (code != ui::vk::F1) return;
        code = 0;
        ZelModul::HilfeZeigen(QStringLiteral("Druckereinstellungen.html"));
    };

    // Load: the current printer and the installed ones.
    const print::PrinterSurface& drucker = print::Printer();
    DruckerPapier = drucker.PaperSize();
    DruckerAusrichtung = drucker.Orientation();
    // Orientation 1 checks "Hochformat"; any other value checks "Querformat".
    OptAusrichtung[DruckerAusrichtung == 1 ? 0 : 1]->setChecked(true);
    // `inGebrauch_` is fixed here, and `anwenden` compares the final choice against it.
    GewaehlterDrucker = inGebrauch_ = drucker.DeviceName();
    Bestaetigt = false;
    // While the list is disabled, `DruckerListe_Click` returns at once, so filling the list cannot
    // change the choice.
    DruckerListe->setEnabled(false);
    bool stumm = false;
    print::cups::Reply antwort;
    angeboten_ =
        angebot(drucker, print::PrinterInfo{inGebrauch_, DruckerPapier, DruckerAusrichtung}, stumm,
                antwort);
    bool gefunden = false;
    // Items are added in the order of `angeboten_`, so list index and vector index match. If the
    // name occurs twice, the last match wins.
    for (int i = 0; i < angeboten_.size(); ++i) {
        if (angeboten_[i].name == inGebrauch_) {
            DruckerNr = qint16(i);
            gefunden = true;
        }
        DruckerListe->addItem(angeboten_[i].name);
    }
    if (stumm) {
        // The printer still waiting for the server prints as "PDF-Datei"
        // does, and shows it.
        if (!gefunden) {
            // Only an unnamed printer in use can be missing here, since a named one was appended
            // while the server was silent. The last entry is chosen, which is "PDF-Datei" whenever
            // `angebot` appended it, and the paper and orientation already read are kept.
            DruckerNr = qint16(angeboten_.size() - 1);
            GewaehlterDrucker = angeboten_[DruckerNr].name;
        }
        QString warum;
        switch (antwort.reach) {
            case print::cups::Reach::NotRunning:
                warum = QStringLiteral(
                    "Es läuft kein Druckdienst. Die anderen Drucker stehen erst "
                    "wieder zur Wahl, wenn er läuft.");
                break;
            case print::cups::Reach::UnknownName:
                warum = QStringLiteral(
                            "Der Druckdienst „%1“ ist nicht zu finden: sein Name ist nicht "
                            "bekannt. Die anderen Drucker stehen erst wieder zur Wahl, wenn er "
                            "gefunden wird.")
                            .arg(antwort.server);
                break;
            case print::cups::Reach::NoNameService:
                warum = print::cups::noNameServiceOff(antwort.server) +
                        QStringLiteral(
                            ". Die anderen Drucker stehen erst wieder zur Wahl, wenn er "
                            "antwortet.");
                break;
            case print::cups::Reach::Unreachable:
                warum = print::cups::unreachableOff(antwort.server) +
                        QStringLiteral(
                            ". Die anderen Drucker stehen erst wieder zur Wahl, wenn er "
                            "erreichbar ist.");
                break;
            case print::cups::Reach::Broken:
                warum = QStringLiteral(
                    "Die Verbindung zum Druckdienst brach ab. Die anderen Drucker stehen erst "
                    "wieder zur Wahl, wenn er antwortet.");
                break;
            case print::cups::Reach::TooLarge:
                warum = QStringLiteral(
                    "Die Antwort des Druckdienstes war zu groß. Die anderen Drucker stehen erst "
                    "wieder zur Wahl, wenn er antwortet.");
                break;
            case print::cups::Reach::Login:
                warum = QStringLiteral(
                            "Der Druckdienst „%1“ verlangt eine Anmeldung, die dieses "
                            "Programm nicht geben kann. Die anderen Drucker stehen "
                            "erst wieder zur Wahl, wenn er ohne Anmeldung antwortet.")
                            .arg(antwort.server);
                break;
            // Any other reach value gets the generic "does not answer" text.
            default:
                warum = QStringLiteral(
                    "Der Druckdienst antwortet nicht. Die anderen Drucker "
                    "stehen erst wieder zur Wahl, wenn er antwortet.");
        }
        ui::msgBox(warum, ui::Buttons::Ok, ui::Icon::Information,
                   QStringLiteral("Zelvon - Hinweis"));
    } else if (!gefunden && !angeboten_.isEmpty()) {
        DruckerNr = 0;
        GewaehlterDrucker = angeboten_[0].name;
        DruckerPapier = angeboten_[0].paperSize;
        DruckerAusrichtung = angeboten_[0].orientation;
    }
    DruckerListe->setEnabled(true);
}

// The list is disabled around `setCurrentIndex` for the same reason as at load. Only orientation 2
// checks "Querformat".
void ZelDrucker::Activate() {
    DruckerListe->setEnabled(false);
    DruckerListe->setCurrentIndex(DruckerNr);
    DruckerListe->setEnabled(true);
    for (int i = 0; i < 3; ++i)
        if (DruckerPapier == DruckerPapiere[i]) OptGröße[i]->setChecked(true);
    OptAusrichtung[DruckerAusrichtung == 2 ? 1 : 0]->setChecked(true);
}

void ZelDrucker::DruckerListe_Click(int index) {
    if (!DruckerListe->isEnabled()) return;
    // Out-of-range indices, including -1 from an emptied list, are ignored.
    if (index < 0 || index >= angeboten_.size()) return;
    DruckerNr = qint16(index);
    GewaehlterDrucker = angeboten_[index].name;
    DruckerPapier = angeboten_[index].paperSize;
    DruckerAusrichtung = angeboten_[index].orientation;
}

// Null means another application took the focus: the dialog stays open. A different window of this
// program closes it unapplied, because `Bestaetigt` is still false.
void ZelDrucker::Deaktiviert(QWidget* jetztAktiv) {
    // Another application taking the focus leaves no active window here.
    if (!jetztAktiv || jetztAktiv == this) return;
    close();
}

void ZelDrucker::anwenden() {
    print::PrinterSurface& drucker = print::Printer();
    // An out-of-range `DruckerNr` falls back to the printer in use, which then is not selected
    // again.
    const QString name =
        DruckerNr >= 0 && DruckerNr < angeboten_.size() ? angeboten_[DruckerNr].name : inGebrauch_;
    // The printer in use is not made anew: that would ask the server again.
    // "PDF-Datei" asks nobody and always takes effect, whatever the printer
    // in use is called: from then on no print asks the server.
    if (name != inGebrauch_ || name == print::PdfPrinterName) {
        try {
            drucker.selectDevice(name);
        } catch (const vb::VbError& e) {
            // Gone meanwhile, or the server stopped answering: the printer
            // in use stays, with its settings.
            ui::showError(QStringLiteral("Der Drucker „%1“ konnte nicht gewählt werden.").arg(name),
                          e, QStringLiteral("Zelvon - Fehler"));
            // A failed selection ends the whole apply step, so paper and orientation are not
            // changed either.
            return;
        }
        // Chosen on purpose among others: where its files go, said once
        // per run, is told now.
        if (name == print::PdfPrinterName && angeboten_.size() > 1 &&
            print::takeFirstOutputNotice())
            ui::msgBox(QStringLiteral("Die Ausdrucke werden als PDF-Dateien im Ordner „%1“ "
                                      "gespeichert.")
                           .arg(QDir::toNativeSeparators(print::outputFolder())),
                       ui::Buttons::Ok, ui::Icon::Information, QStringLiteral("Zelvon - Hinweis"));
    }
    bool verweigert = false;
    // Each step is tried on its own, so a refused orientation still lets the paper and the re-read
    // be tried. Any refusal leads to a single message.
    auto versuch = [&](auto&& schritt) {
        try {
            schritt();
        } catch (const vb::VbError&) {
            verweigert = true;
        }
    };
    // "Hochformat" sends 1 and "Querformat" sends 2; the paper sends the code of the checked size
    // button.
    versuch([&] { drucker.setOrientation(OptAusrichtung[0]->isChecked() ? 1 : 2); });
    versuch([&] {
        drucker.setPaperSize(OptGröße[0]->isChecked()   ? DruckerPapiere[0]
                             : OptGröße[1]->isChecked() ? DruckerPapiere[1]
                                                        : DruckerPapiere[2]);
    });
    versuch([] { ZelModul::DruckerLesen(); });
    if (!verweigert) return;
    ui::msgBox(QStringLiteral("Die gewünschte Einstellung wird vom derzeitig gewählten Drucker "
                              "nicht unterstützt!"),
               ui::Buttons::Ok, ui::Icon::None, QStringLiteral("Zelvon - Fehler"));
    // The second read runs after the message, and its failure is swallowed.
    try {
        ZelModul::DruckerLesen();
    } catch (const vb::VbError&) {
        // The metrics stay as last read.
    }
}

void ZelDrucker::closeEvent(QCloseEvent* event) {
    // A second close finds `entladen_` already set and only accepts the event, so applying and
    // returning to the caller happen once.
    if (!entladen_) {
        entladen_ = true;
        if (Bestaetigt) anwenden();
        if (AufrufForm) ui::returnToCaller(AufrufForm);
    }
    event->accept();
}

void ZelDrucker::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // On losing activation, the window that became active, or null, is passed to `Deaktiviert`.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        Deaktiviert(QApplication::activeWindow());
}
