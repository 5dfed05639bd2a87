/*
 * Edits the folder and start-file settings that are kept line by line in a settings file under
 * EinstellPfad. The constructor builds twelve rows from two tables paired by index: entwurf holds
 * the texts and plaetze holds the places and chooser kinds. It then reads the file into each row's
 * dateiWert. The first activation fills the boxes from the shared settings or the file, and
 * compacts the layout when Zelvon is false. Saving writes all fifteen lines, copies the boxes into
 * the shared settings and hands control back to AufrufForm on close.
 */
#include "app/ZelDirSel.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <exception>

#include "common/ZelModulHilfe.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Twips.h"
#include "platform/ui/VbColor.h"
#include "platform/vb/Text.h"
#include "platform/vb/VbError.h"
#include "platform/widgets/KeyPreview.h"
#include "platform/widgets/WindowChain.h"
#include "platform/widgets/WindowOwner.h"
#include "state/EinstellungenDatei.h"
#include "state/ZelModulDateisystem.h"
#include "state/ZelModulFarben.h"
#include "state/ZelModulPfade.h"
#include "state/ZelModulVerzeichnisse.h"
#include "store/WkAkLesen.h"

using namespace ZelModul;

namespace {

// The window's designed size in twips, and the button height and button top used by the compact
// layout.
constexpr int designBreite = 13335;
constexpr int designHoehe = 7380;
constexpr int knopfHoehe = 375;
constexpr int knopfObenKompakt = 5800;

// The runtime's text for a file that could not be opened or written.
const QString zugriffsFehler = QStringLiteral("Fehler beim Zugriff auf Pfad/Datei");

// The texts of one row. Entry i of entwurf belongs to entry i of plaetze, so the two tables must
// stay in the same order.
struct ZeilenEntwurf {
    const char* name;  // Bez<name> / Ein<name> / button
    const char* knopf;
    const char* beschriftung;
    const char* einTipp;
    const char* knopfTipp;
};

const ZeilenEntwurf entwurf[] = {
    {"WkPfad", "CmdWkSuch", "Wettkampfdateien:", "Verzeichnispfad eingeben / ändern",
     "Verzeichnis suchen"},
    {"LayoutPfad", "CmdLayoutSuch", "Layoutdateien:", "Layoutpfad eingeben / ändern",
     "Verzeichnis suchen"},
    {"UrkundenPfad", "CmdUrkundeSuch", "gescannte Urkunden:", "Verzeichnispfad eingeben / ändern",
     "Verzeichnis suchen"},
    {"GrafikPfad", "CmdGrafikSuch", "Grafikdateien:", "Grafikverzeichnis eingeben / ändern",
     "Grafikverzeichnis suchen"},
    {"PassbildPfad", "CmdPassbildSuch", "Passbilder:", "Paßbildverzeichnis eingeben / ändern",
     "Passbildverzeichnis suchen"},
    {"Hilfe", "CmdSuchHilfe", "Hilfedatei:", "Hilfedatei eingeben / ändern",
     "Hilfedatei einstellen"},
    {"Kolvadin", "CmdKolvadinSuch", "Kolvadinwerk:",
     "Verzeichnispfad und Name der Kolvadinwerk eingeben / ändern", "Kolvadinwerk einstellen"},
    {"WkAk", "CmdWkAkSuch",
     "Disziplinen / Klassen:", "Datenbank mit Disziplinen und Altersklassen eingeben / ändern",
     "Datenbank mit Disziplinen und Klassen einstellen"},
    {"LayAusweis", "CmdSuchAuswLay", "Ausweislayout:", "Ausweislayout eingeben / ändern",
     "Ausweislayout einstellen"},
    {"LayWkPass", "CmdSuchWkPassLay", "Layout WK-Pass:",
     "Layout für Wettkampfpass eingeben / ändern", "Layout für Wettkampfpass einstellen"},
    {"LayVAdr", "CmdSuchLayVAdr", "Layout Vereinsadr.:",
     "Layout für Vereinsadresse eingeben / ändern", "Layout für Vereinsadresse einstellen"},
    {"LaySAdr", "CmdSuchLaySAdr", "Layout Schützenadr.:",
     "Layout für Schützenadresse eingeben / ändern", "Layout für Schützenadresse einstellen"},
};

// The one path used by both reading and saving.
QString verzDatei() { return EinstellPfad + QLatin1Char('/') + VerzDateiName; }

// The file name of a path, without its folder part.
QString namensTeil(const QString& pfad) { return pfad.mid(DateiPfad(pfad).size()); }

// Shows the text in an OK box with the error title.
void fehler(const QString& text) {
    ui::msgBox(text, ui::Buttons::Ok, ui::Icon::None, QStringLiteral("Zelvon - Fehler"));
}

// A VbError gives its own description; any other exception shows what().
QString beschreibung(const std::exception& e) {
    if (const auto* vbFehler = dynamic_cast<const vb::VbError*>(&e)) return vbFehler->description();
    return QString::fromStdString(e.what());
}

}  // namespace

ZelDirSel::ZelDirSel()
    : QWidget(nullptr, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                           Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      Label1_(new QLabel(QStringLiteral("Startverzeichnisse:"), this)),
      Label2_(new QLabel(QStringLiteral("Startdateien:"), this)),
      CmdOk_(new QPushButton(QStringLiteral("übernehmen"), this)),
      CmdAbbruch_(new QPushButton(QStringLiteral("Abbruch"), this)) {
    setObjectName("ZelDirSel");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Verzeichnisse einstellen"));
    setFixedSize(ui::twipsToPixels(QSize(designBreite, designHoehe)));

    // One row's file line, designed top, compact top (-1 hides the row), chooser kind and its art.
    // Each art must be unique within its kind, because zeileMit finds rows by that pair.
    struct Platz {
        int dateiZeile;
        int oben, obenKompakt;
        Wahl wahl;
        int art;
    };
    const Platz plaetze[] = {
        {1, 480, -1, Wahl::Ordner, 5},      {2, 960, 480, Wahl::Ordner, 4},
        {3, 1440, -1, Wahl::Ordner, 1},     {10, 1920, 960, Wahl::Ordner, 2},
        {11, 2400, 1440, Wahl::Ordner, 3},  {4, 3360, 2400, Wahl::Hilfe, 0},
        {5, 3840, 2880, Wahl::Kolvadin, 0}, {6, 4320, 3360, Wahl::WkAk, 0},
        {12, 4800, 3840, Wahl::Layout, 1},  {15, 5280, 4320, Wahl::Layout, 2},
        {13, 5760, 4800, Wahl::Layout, 3},  {14, 6240, 5280, Wahl::Layout, 4},
    };

    QFont gross(QStringLiteral("Arial"));
    gross.setPointSizeF(12);
    // Twelve is the length of both tables.
    for (int i = 0; i < 12; ++i) {
        const ZeilenEntwurf& e = entwurf[i];
        const Platz& p = plaetze[i];
        // wert points at the shared setting for this file line, as given by VerzDateiText.
        Zeile z{new QLabel(QString::fromUtf8(e.beschriftung), this),
                new QLineEdit(this),
                new QPushButton(QStringLiteral("..."), this),
                p.dateiZeile,
                VerzDateiText(p.dateiZeile),
                p.oben,
                p.obenKompakt,
                p.wahl,
                p.art,
                QString()};
        z.Bez->setObjectName(QStringLiteral("Bez") + e.name);
        z.Ein->setObjectName(QStringLiteral("Ein") + e.name);
        z.Cmd->setObjectName(QString::fromUtf8(e.knopf));
        z.Ein->setToolTip(QString::fromUtf8(e.einTipp));
        z.Cmd->setToolTip(QString::fromUtf8(e.knopfTipp));
        z.Cmd->setFont(gross);
        // Filled at the first activation, which enables them.
        z.Ein->setEnabled(false);
        QLineEdit* ein = z.Ein;
        // A change counts only while the box is enabled. The fills at activation run on disabled
        // boxes, so they do not set the flag.
        connect(ein, &QLineEdit::textChanged, this, [this, ein] {
            if (ein->isEnabledTo(this)) geaendert_ = true;
        });
        // wahl and art are captured by value, so each button reaches its own row's chooser.
        connect(z.Cmd, &QPushButton::clicked, this, [this, wahl = p.wahl, art = p.art] {
            switch (wahl) {
                case Wahl::Ordner:
                    VerzeichnisSuchen(art);
                    break;
                case Wahl::Layout:
                    LayoutSuchen(art);
                    break;
                case Wahl::Hilfe:
                    HilfeSuchen();
                    break;
                case Wahl::Kolvadin:
                    // The Kolvadin and WkAk rows have art 0, which is what zeileMit assumes when
                    // no art is given.
                    DateiSuchen(zeileMit(Wahl::Kolvadin), QStringLiteral("Kolvadinwerk auswählen"),
                                QStringLiteral("Kolvadinwerken|*.kol"));
                    break;
                case Wahl::WkAk:
                    DateiSuchen(zeileMit(Wahl::WkAk),
                                QStringLiteral("Verzeichnis für Disziplinen und Klassen"),
                                QStringLiteral("Voreinstellungen Disziplinen/Klassen|*.pro"));
                    break;
            }
        });
        zeilen_ << z;
    }

    // The file-line-1 box is 375 twips tall; all other boxes are 390.
    auto setzeZeile = [](Zeile& z, int oben) {
        z.Bez->setGeometry(ui::twipsToPixels(QRect(120, oben, 2295, 390)));
        z.Ein->setGeometry(
            ui::twipsToPixels(QRect(2520, oben, 10215, z.dateiZeile == 1 ? 375 : 390)));
        z.Cmd->setGeometry(ui::twipsToPixels(QRect(12840, oben, 375, 375)));
    };
    for (Zeile& z : zeilen_) setzeZeile(z, z.oben);
    Label1_->setObjectName("Label1");
    Label2_->setObjectName("Label2");
    Label1_->setGeometry(ui::twipsToPixels(QRect(2520, 120, 4095, 375)));
    Label2_->setGeometry(ui::twipsToPixels(QRect(2520, 3000, 4095, 375)));
    CmdOk_->setObjectName("CmdOk");
    CmdAbbruch_->setObjectName("CmdAbbruch");
    CmdOk_->setToolTip(QStringLiteral("Einstellungen übernehmen"));
    CmdAbbruch_->setToolTip(QStringLiteral("Einstellungen nicht ändern"));
    CmdOk_->setGeometry(ui::twipsToPixels(QRect(4920, 6840, 1575, knopfHoehe)));
    CmdAbbruch_->setGeometry(ui::twipsToPixels(QRect(7080, 6840, 1575, knopfHoehe)));
    connect(CmdOk_, &QPushButton::clicked, this, &ZelDirSel::CmdOk_Click);
    connect(CmdAbbruch_, &QPushButton::clicked, this, &ZelDirSel::CmdAbbruch_Click);
    // Escape works like the Abbruch button.
    ui::escapeActsAs(this, CmdAbbruch_);

    // Key presses reach Form_KeyDown first, which handles F1.
    auto* tasten = new ui::KeyPreview(this);
    tasten->keyDown = [this](int& code, int shift) { Form_KeyDown(code, shift); };

    // Form_Load
    ersteAktivierung_ = true;
    FarbenSetzen();
    DateiLesen();
    // Cleared after loading, so nothing done while building the window counts as a user change.
    geaendert_ = false;
}

// The window takes the background and text colours of the scheme. The boxes use the table colour
// as their base, and every label and box takes the scheme's font name at 12 points.
void ZelDirSel::FarbenSetzen() {
    const QColor hintergrund = ui::vbColor(FarbeHintergrund);
    const QColor schrift = ui::vbColor(FarbeSchrift);
    const QColor tabelle = ui::vbColor(FarbeTabelle);

    setAutoFillBackground(true);
    QPalette fenster = palette();
    fenster.setColor(QPalette::Window, hintergrund);
    fenster.setColor(QPalette::WindowText, schrift);
    setPalette(fenster);
    QFont fensterSchrift = font();
    fensterSchrift.setFamily(SchriftName);
    setFont(fensterSchrift);

    // Sizes stay as designed; only the font name follows the scheme.
    QFont gross(SchriftName);
    gross.setPointSizeF(12);
    QList<QLabel*> beschriftungen{Label1_, Label2_};
    for (Zeile& z : zeilen_) {
        beschriftungen << z.Bez;
        QPalette box = z.Ein->palette();
        box.setColor(QPalette::Text, schrift);
        box.setColor(QPalette::Base, tabelle);
        z.Ein->setPalette(box);
        z.Ein->setFont(gross);
    }
    for (QLabel* b : beschriftungen) {
        QPalette p = b->palette();
        p.setColor(QPalette::WindowText, schrift);
        b->setPalette(p);
        b->setFont(gross);
    }
    QFont klein(SchriftName);
    klein.setPointSizeF(9.75);
    CmdOk_->setFont(klein);
    CmdAbbruch_->setFont(klein);
}

void ZelDirSel::DateiLesen() {
    const QString pfad = verzDatei();
    // With no file nothing is read, and every row keeps an empty dateiWert.
    if (!Dateisystem.FileExists(pfad)) return;
    try {
        const auto zeilen = ZeilenLesen(pfad);
        if (!zeilen) throw std::runtime_error(zugriffsFehler.toStdString());
        // Read in order as the old reader did: a short file stops the
        // reading at its end, and what was read before stays.
        const auto zeile = [&](int nummer) -> const QString& {
            if (nummer > zeilen->size()) vb::raise(vb::err::PastEndOfFile);
            return zeilen->at(nummer - 1);
        };
        for (int nummer = 1; nummer <= 14; ++nummer) {
            if (nummer == 7)
                zeile7_ = zeile(7);
            else if (nummer == 8)
                zeile8_ = zeile(8);
            else if (nummer == 9)
                zeile9_ = zeile(9);
            else
                zeileFuer(nummer).dateiWert = vb::Trim(zeile(nummer));
        }
        // Files of fourteen lines predate the competition pass layout.
        if (zeilen->size() >= 15) zeileFuer(15).dateiWert = vb::Trim(zeile(15));
    } catch (const std::exception& e) {
        fehler(QStringLiteral("Fehler beim Einlesen der Voreinstellungen.\r\n") + beschreibung(e));
    }
}

void ZelDirSel::Form_Activate() {
    if (!ersteAktivierung_) return;
    // Compact layout: rows with obenKompakt -1 are hidden, the other rows move up, and the height
    // shrinks to 375 + 5800 + 480 = 6655 twips.
    if (!Zelvon) {
        for (Zeile& z : zeilen_) {
            if (z.obenKompakt < 0) {
                z.Bez->hide();
                z.Ein->hide();
                z.Cmd->hide();
                continue;
            }
            z.Bez->move(z.Bez->x(), ui::twipsToPixelsY(z.obenKompakt));
            z.Ein->move(z.Ein->x(), ui::twipsToPixelsY(z.obenKompakt));
            z.Cmd->move(z.Cmd->x(), ui::twipsToPixelsY(z.obenKompakt));
        }
        Label2_->move(Label2_->x(), ui::twipsToPixelsY(1920));
        CmdOk_->move(CmdOk_->x(), ui::twipsToPixelsY(knopfObenKompakt));
        CmdAbbruch_->move(CmdAbbruch_->x(), ui::twipsToPixelsY(knopfObenKompakt));
        setFixedHeight(ui::twipsToPixelsY(knopfHoehe + knopfObenKompakt + 480));
    }

    geaendert_ = false;
    for (Zeile& z : zeilen_) {
        // The box is disabled before it is filled, so the textChanged handler ignores the fill.
        // geaendert_ is set below only when the held value differs from the file.
        z.Ein->setEnabled(false);
        const QString gehalten = *z.wert;
        // The graphics path counts as empty when it holds only whitespace; every other setting
        // counts as empty only when it has no characters at all.
        const bool leer = z.wert == &GrafikPfad ? vb::Trim(gehalten).isEmpty() : gehalten.isEmpty();
        if (!leer) {
            z.Ein->setText(gehalten);
            if (gehalten != z.dateiWert) geaendert_ = true;
        } else {
            z.Ein->setText(z.dateiWert);
        }
        // The line-1 box stays disabled while it is hidden; every other box is enabled again.
        z.Ein->setEnabled(z.dateiZeile != 1 || !z.Ein->isHidden());
    }
    ersteAktivierung_ = false;
}

void ZelDirSel::Form_KeyDown(int& KeyCode, int) {
    if (KeyCode != ui::vk::F1) return;
    // Zeroing the code stops F1 from going any further.
    KeyCode = 0;
    HilfeZeigen(QStringLiteral("Verzeichnisse_Startdateien.html"));
}

bool ZelDirSel::Speichern() {
    QStringList datei(15);
    for (const Zeile& z : zeilen_) datei[z.dateiZeile - 1] = z.Ein->text();
    datei[6] = zeile7_;
    datei[7] = zeile8_;
    datei[8] = zeile9_;
    try {
        // A failed write throws before any shared setting changes, so the method returns false and
        // geaendert_ stays set.
        if (!ZeilenSchreiben(verzDatei(), datei))
            throw std::runtime_error(zugriffsFehler.toStdString());
        for (const Zeile& z : zeilen_)
            if (z.dateiZeile <= 6) *z.wert = z.Ein->text();
        if (geaendert_) WkAkLesen(DateiWkAk, DatenPfad);
        for (const Zeile& z : zeilen_)
            if (z.dateiZeile > 6) *z.wert = z.Ein->text();
    } catch (const std::exception& e) {
        fehler(QStringLiteral("Fehler beim Speichern der Voreinstellungen!\r\n") + beschreibung(e));
        return false;
    }
    geaendert_ = false;
    return true;
}

void ZelDirSel::CmdOk_Click() {
    // A failed save leaves the changed flag, so closing asks once more.
    Speichern();
    close();
}

void ZelDirSel::CmdAbbruch_Click() { close(); }

// Art 1 to 5 picks the title. A cancelled dialog returns empty and leaves the box as it was; a
// chosen folder gets a trailing '/', so "C:/Daten" becomes "C:/Daten/".
void ZelDirSel::VerzeichnisSuchen(int Art) {
    static const char* const titel[] = {"",
                                        "Verzeichnis für gescannte Urkunden:",
                                        "Verzeichnis für Grafikdateien:",
                                        "Verzeichnis für Passbilder:",
                                        "Verzeichnis für Layoutdateien:",
                                        "Verzeichnis für Wettkampfdateien:"};
    Zeile& z = zeileMit(Wahl::Ordner, Art);
    QString ordner = ui::dialogs().folder(QString::fromUtf8(titel[Art]), z.Ein->text());
    if (ordner.isEmpty()) return;
    if (!ordner.endsWith(QLatin1Char('/'))) ordner += QLatin1Char('/');
    z.Ein->setText(ordner);
}

void ZelDirSel::LayoutSuchen(int Art) {
    static const char* const titel[] = {"", "zu verwendendes Ausweislayout einstellen",
                                        "zu verwendendes Layout für Wettkampfpass einstellen",
                                        "zu verwendendes Layout für Vereinsadresse einstellen",
                                        "zu verwendendes Layout für Schützenadresse einstellen"};
    // Art 1 to 4 picks the title of the layout row.
    DateiSuchen(zeileMit(Wahl::Layout, Art), QString::fromUtf8(titel[Art]),
                QStringLiteral("Layoutdateien|*.lay"));
}

void ZelDirSel::DateiSuchen(Zeile& zeile, const QString& titel, const QString& filter) {
    const QString text = zeile.Ein->text();
    // The dialog starts in the folder part of the current text, with its file-name part
    // preselected. A cancel leaves the box unchanged.
    const QString datei = ui::dialogs().openFile(titel, filter, DateiPfad(text), namensTeil(text));
    if (!datei.isEmpty()) zeile.Ein->setText(datei);
}

// The help is a folder of topic pages here, so it is chosen as a folder.
void ZelDirSel::HilfeSuchen() {
    Zeile& z = zeileMit(Wahl::Hilfe);
    const QString text = z.Ein->text();
    // An empty or blank box starts the chooser at zelvon.chm in ProgrammPfad.
    const QString start =
        vb::Trim(text).isEmpty() ? ProgrammPfad + QStringLiteral("/zelvon.chm") : text;
    QString ordner = ui::dialogs().folder(QStringLiteral("Hilfedatei einstellen"), start);
    if (ordner.isEmpty()) return;
    while (ordner.size() > 1 && ordner.endsWith(QLatin1Char('/'))) ordner.chop(1);
    z.Ein->setText(ordner);
}

// If no row matches, the first row is returned.
ZelDirSel::Zeile& ZelDirSel::zeileMit(Wahl wahl, int art) {
    for (Zeile& z : zeilen_)
        if (z.wahl == wahl && z.art == art) return z;
    return zeilen_.front();
}

// If no row matches, the first row is returned. The lines DateiLesen asks for (1 to 6 and 10 to
// 15) always have a row.
ZelDirSel::Zeile& ZelDirSel::zeileFuer(int dateiZeile) {
    for (Zeile& z : zeilen_)
        if (z.dateiZeile == dateiZeile) return z;
    return zeilen_.front();
}

void ZelDirSel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Runs each time the window becomes active; Form_Activate itself does its work only the first
    // time.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) Form_Activate();
}

void ZelDirSel::closeEvent(QCloseEvent* event) {
    // Answering Yes saves. A failed save does not stop the close.
    if (geaendert_ &&
        ui::msgBox(QStringLiteral("Änderungen speichern?"), ui::Buttons::YesNo, ui::Icon::None,
                   QStringLiteral("Sicherheitsabfrage")) == ui::Answer::Yes)
        Speichern();
    // Hands control back to AufrufForm. The accepted close then deletes the window, because
    // WA_DeleteOnClose is set.
    ui::returnToCaller(AufrufForm, false);
    event->accept();
}
