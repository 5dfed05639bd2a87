/*
 * Edits the shared colour scheme in place: nine colours and a font name held in ZelModul. Every
 * button writes those values directly, and FarbtestAnzeigen then repaints the swatches, a sample
 * table, a sample menu and a sample text from them. "übernehmen" writes the scheme to the colour
 * file and has the calling main window apply it. "verwerfen" reads the file again to undo the
 * edits, falling back to the Zelvon defaults, and every close hands control back to AufrufForm.
 */
#include "app/ZelFarben.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>
#include <array>
#include <exception>

#include "app/Kolvadin.h"
#include "common/ZelModulHilfe.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Twips.h"
#include "platform/ui/VbColor.h"
#include "platform/widgets/KeyPreview.h"
#include "platform/widgets/WindowChain.h"
#include "platform/widgets/WindowOwner.h"
#include "state/ZelModulFarben.h"
#include "state/ZelModulPfade.h"

using namespace ZelModul;

namespace {

// The colours by the window's index, which is not the order of the file.
const std::array<qint32*, 9>& farbZeiger() {
    // Index i is swatch and button i, shown on the row of label i + 1; label 0 is the font row.
    static const std::array<qint32*, 9> f{&FarbeSchrift, &FarbeHintergrund,   &FarbeTabelle,
                                          &FarbeKopf,    &FarbeMarkiert,      &FarbeProblem,
                                          &FarbeMenue,   &FarbeMenueMarkiert, &FarbeInaktiv};
    return f;
}

// The high bit plus a system colour index: index 5 gives 0x80000005.
constexpr qint32 systemFarbe(quint32 index) { return qint32(0x80000000u + index); }

// "Windows Standard" in the window's index order: system colour references
// except for the fixed light grey background.
constexpr std::array<qint32, 9> windowsStandard{systemFarbe(18), 0xF0F0F0,        systemFarbe(5),
                                                systemFarbe(2),  systemFarbe(10), systemFarbe(3),
                                                systemFarbe(15), systemFarbe(13), systemFarbe(17)};

// The program's defaults, in the same index order as farbZeiger.
constexpr std::array<qint32, 9> zelvonStandard{
    Standard::Schrift, Standard::Hintergrund,   Standard::Tabelle,
    Standard::Kopf,    Standard::Markiert,      Standard::Problem,
    Standard::Menue,   Standard::MenueMarkiert, Standard::Inaktiv};

// Ten labels: the font first, then the nine colours in farbZeiger order.
const char* const beschriftungen[] = {
    "Schriftart:",     "Schrifarbe:",      "Hintergrund:",
    "Tabellenfelder",  "Kopfzeilen:",      "markierte Zeile:",
    "Problemfelder:",  "Menühintergrund:", "markierter Menüeintrag:",
    "inaktive Zellen:"};

// Turns a design rectangle in twips into pixels.
QRect twips(int links, int oben, int breite, int hoehe) {
    return ui::twipsToPixels(QRect(links, oben, breite, hoehe));
}

// Fills the widget's background and sets its text colour, both given as stored colour values.
void faerben(QWidget* w, qint32 hinten, qint32 schrift) {
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, ui::vbColor(hinten));
    p.setColor(QPalette::WindowText, ui::vbColor(schrift));
    w->setPalette(p);
}

// Changes only the font family; size and weight stay as they are.
void schriftVersuchen(QWidget* w, const QString& name) {
    QFont f = w->font();
    f.setFamily(name);
    w->setFont(f);
}

QString farbFehler() { return QStringLiteral("Fehler beim Schreiben der Farbeinstellungen"); }

}  // namespace

ZelFarben::ZelFarben()
    : QWidget(nullptr, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                           Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      AnzSchriftart_(new QLabel(this)),
      ResetRahmen_(new QGroupBox(this)),
      BezRück_(new QLabel(QStringLiteral("Alle Einstellungen rücksetzen auf"), ResetRahmen_)),
      Testrahmen_(new QGroupBox(QStringLiteral("Farbtest"), this)),
      RTF_Box_(new QTextEdit(Testrahmen_)) {
    setObjectName("ZelFarben");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Farbeinstellungen"));
    // The window keeps its designed size of 7965 by 7875 twips.
    setFixedSize(ui::twipsToPixels(QSize(7965, 7875)));
    QFont schrift(QStringLiteral("Arial"));
    schrift.setPointSizeF(9.75);
    setFont(schrift);

    const auto knopf = [this](const QString& name, const QString& text, QWidget* eltern,
                              const QRect& platz) {
        auto* k = new QPushButton(text, eltern);
        k->setObjectName(name);
        k->setGeometry(platz);
        return k;
    };

    // Rows are 360 twips apart, starting at 120.
    for (int k = 0; k < 10; ++k) {
        auto* l = new QLabel(QString::fromUtf8(beschriftungen[k]), this);
        l->setObjectName(QStringLiteral("Label_%1").arg(k));
        l->setGeometry(twips(120, 120 + 360 * k, 2100, 255));
        Label_ << l;
    }
    AnzSchriftart_->setObjectName("AnzSchriftart");
    AnzSchriftart_->setGeometry(twips(2280, 120, 1575, 255));
    connect(knopf("CmdSchriftart", QStringLiteral("ändern"), this, twips(3960, 120, 975, 255)),
            &QPushButton::clicked, this, &ZelFarben::CmdSchriftart_Click);
    // Swatch i shares row i + 1 with its label: i = 2, the table colour, sits at 120 + 360 * 3 =
    // 1200 twips, beside "Tabellenfelder".
    for (int i = 0; i < 9; ++i) {
        const int oben = 120 + 360 * (i + 1);
        auto* feld = new QLabel(this);
        feld->setObjectName(QStringLiteral("AnzFarbe_%1").arg(i));
        feld->setFrameShape(QFrame::Box);
        feld->setGeometry(twips(2280, oben, 1575, 255));
        AnzFarbe_ << feld;
        connect(knopf(QStringLiteral("CmdFarbe_%1").arg(i), QStringLiteral("ändern"), this,
                      twips(3960, oben, 975, 255)),
                &QPushButton::clicked, this, [this, i] { CmdFarbe_Click(i); });
    }

    ResetRahmen_->setObjectName("ResetRahmen");
    ResetRahmen_->setGeometry(twips(5040, 60, 2805, 1695));
    BezRück_->setObjectName("BezRück");
    BezRück_->setAlignment(Qt::AlignCenter);
    BezRück_->setWordWrap(true);
    BezRück_->setGeometry(twips(60, 120, 2685, 495));
    connect(knopf("CmdColZelvon", QStringLiteral("Zelvon Standard"), ResetRahmen_,
                  twips(300, 720, 2205, 375)),
            &QPushButton::clicked, this, &ZelFarben::CmdColZelvon_Click);
    connect(knopf("CmdColWin", QStringLiteral("Windows Standard"), ResetRahmen_,
                  twips(300, 1200, 2205, 375)),
            &QPushButton::clicked, this, &ZelFarben::CmdColWin_Click);
    connect(knopf("CmdOK", QStringLiteral("übernehmen"), this, twips(5340, 2160, 2205, 375)),
            &QPushButton::clicked, this, &ZelFarben::CmdOK_Click);
    auto* abbrechen =
        knopf("CmdAbbr", QStringLiteral("verwerfen"), this, twips(5340, 2760, 2205, 375));
    connect(abbrechen, &QPushButton::clicked, this, &ZelFarben::CmdAbbr_Click);
    // Escape works like "verwerfen", so it also rereads the file.
    ui::escapeActsAs(this, abbrechen);

    // The test area: a head row and five rows of bordered cells that share
    // their borders, with a context menu sample over the middle columns.
    Testrahmen_->setObjectName("Testrahmen");
    Testrahmen_->setGeometry(twips(60, 3720, 7845, 4035));
    const int breiten[6] = {1695, 1695, 1095, 1095, 1095, 1095};
    // Each earlier column adds its width less 15 twips, so neighbouring borders overlap. Column 2
    // starts at 60 + 1680 + 1680 = 3420.
    const auto zelle = [&](const QString& name, const QString& text, int spalte, int oben) {
        int links = 60;
        for (int s = 0; s < spalte; ++s) links += breiten[s] - 15;
        auto* z = new QLabel(text, Testrahmen_);
        z->setObjectName(name);
        z->setFrameShape(QFrame::Box);
        z->setGeometry(twips(links, oben, breiten[spalte], 255));
        return z;
    };
    for (int s = 0; s < 6; ++s) {
        QLabel* kopf =
            zelle(QStringLiteral("Kopfzeile_%1").arg(s), QStringLiteral("Kopfzeile"), s, 360);
        QFont fett = kopf->font();
        fett.setBold(true);
        kopf->setFont(fett);
        Kopfzeile_ << kopf;
    }
    // Data row r sits at 360 + 240 * r twips, so row 1 is just below the head row at 600.
    for (int r = 1; r <= 5; ++r) {
        QList<QLabel*> zeile;
        for (int s = 0; s < 6; ++s) {
            QString text = QStringLiteral("Zeile%1").arg(r);
            if ((r == 2 || r == 3) && s == 5) text = QStringLiteral("Problem");
            if (r == 3 && s == 0) text = QStringLiteral("Zeile3 (ausgewählt)");
            if (r == 5 && s == 0) text = QStringLiteral("Zeile5 (inaktiv)");
            zeile << zelle(QStringLiteral("Zeile%1_%2").arg(r).arg(s), text, s, 360 + 240 * r);
        }
        Zeilen_ << zeile;
    }
    auto* testMnu = new QFrame(Testrahmen_);
    testMnu->setObjectName("TestMnu");
    testMnu->setFrameShape(QFrame::Box);
    testMnu->setGeometry(twips(2520, 720, 1935, 1290));
    for (int k = 0; k < 5; ++k) {
        auto* eintrag = new QLabel(QStringLiteral("Menüzeile %1").arg(k + 1), testMnu);
        eintrag->setObjectName(QStringLiteral("MnuText_%1").arg(k));
        eintrag->setGeometry(twips(30, 30 + 240 * k, 1875, 240));
        MnuText_ << eintrag;
    }
    RTF_Box_->setObjectName("RTF_Box");
    RTF_Box_->setGeometry(twips(60, 1920, 7725, 1995));

    auto* tasten = new ui::KeyPreview(this);
    tasten->keyDown = [this](int& code, int shift) { Form_KeyDown(code, shift); };

    // Form_Load
    FarbtestAnzeigen();
}

// Overwrites all nine colours and the font name. The Windows variant stores system colour
// references, except for its fixed background.
void ZelFarben::StandardFarben(bool Windows) {
    const auto& werte = Windows ? windowsStandard : zelvonStandard;
    for (size_t i = 0; i < farbZeiger().size(); ++i) *farbZeiger()[i] = werte[i];
    SchriftName = Standard::SchriftName;
}

// Reads the shared values each time it runs, so every change is shown at once.
void ZelFarben::FarbtestAnzeigen() {
    for (int i = 0; i < 9; ++i) {
        AnzFarbe_[i]->setAutoFillBackground(true);
        QPalette p = AnzFarbe_[i]->palette();
        p.setColor(QPalette::Window, ui::vbColor(*farbZeiger()[size_t(i)]));
        AnzFarbe_[i]->setPalette(p);
    }
    schriftVersuchen(AnzSchriftart_, SchriftName);
    AnzSchriftart_->setText(SchriftName);

    setAutoFillBackground(true);
    QPalette fenster = palette();
    fenster.setColor(QPalette::Window, ui::vbColor(FarbeHintergrund));
    setPalette(fenster);
    faerben(ResetRahmen_, FarbeHintergrund, FarbeSchrift);
    faerben(BezRück_, FarbeHintergrund, FarbeSchrift);
    faerben(Testrahmen_, FarbeHintergrund, FarbeSchrift);

    const auto zelle = [](QLabel* z, qint32 hinten) {
        schriftVersuchen(z, SchriftName);
        faerben(z, hinten, FarbeSchrift);
    };
    for (QLabel* z : Kopfzeile_) zelle(z, FarbeKopf);
    for (int r = 1; r <= 5; ++r) {
        for (int s = 0; s < 6; ++s) {
            // Later rules win. Row 3 is selected, but its last column shows the problem colour,
            // and all of row 5 shows the inactive colour.
            qint32 hinten = FarbeTabelle;
            if (r == 3) hinten = FarbeMarkiert;
            if ((r == 2 || r == 3) && s == 5) hinten = FarbeProblem;
            if (r == 5) hinten = FarbeInaktiv;
            zelle(Zeilen_[r - 1][s], hinten);
        }
    }
    // The fourth menu entry (k = 3) shows the marked menu colour.
    for (int k = 0; k < 5; ++k) zelle(MnuText_[k], k == 3 ? FarbeMenueMarkiert : FarbeMenue);

    QPalette text = RTF_Box_->palette();
    text.setColor(QPalette::Base, ui::vbColor(FarbeTabelle));
    RTF_Box_->setPalette(text);
    // The text is rebuilt so the sample takes the current font and text colour.
    RTF_Box_->clear();
    QTextCharFormat format;
    format.setFontFamilies({SchriftName});
    format.setForeground(ui::vbColor(FarbeSchrift));
    QTextCursor cursor(RTF_Box_->document());
    cursor.insertText(QStringLiteral("Text zur Überprüfung der Schrifteinstellungen\n\n"
                                     "abcdefghijklmnopqrstuvwxyz\n"
                                     "ABCDEFGHIJKLMNOPQRSTUVWXYZ\n"
                                     "0123456789\n"),
                      format);
}

void ZelFarben::Form_KeyDown(int& KeyCode, int) {
    if (KeyCode != ui::vk::F1) return;
    KeyCode = 0;
    HilfeZeigen(QStringLiteral("Einstellung_Farbe.html"));
}

void ZelFarben::CmdFarbe_Click(int Index) {
    // An index outside 0 to 8 does nothing.
    if (Index < 0 || Index >= int(farbZeiger().size())) return;
    qint32& farbe = *farbZeiger()[size_t(Index)];
    // The dialog knows no system colour references: it starts on the colour
    // the reference stands for now.
    long gewaehlt = ui::toVbColor(ui::vbColor(farbe));
    // A cancelled dialog leaves the colour unchanged.
    if (!ui::dialogs().color(QStringLiteral("Farbe auswählen"), gewaehlt)) return;
    farbe = qint32(gewaehlt);
    FarbtestAnzeigen();
}

void ZelFarben::CmdSchriftart_Click() {
    ui::FontChoice wahl;
    wahl.name = SchriftName;
    // The dialog is offered the window's own point size, but only the chosen name and colour are
    // stored.
    wahl.size = font().pointSizeF();
    wahl.color = ui::toVbColor(ui::vbColor(FarbeSchrift));
    if (!ui::dialogs().font(QStringLiteral("Schrift auswählen"), wahl)) return;
    SchriftName = wahl.name;
    FarbeSchrift = qint32(wahl.color);
    QPalette p = AnzSchriftart_->palette();
    p.setColor(QPalette::WindowText, ui::vbColor(FarbeSchrift));
    AnzSchriftart_->setPalette(p);
    FarbtestAnzeigen();
}

void ZelFarben::CmdColZelvon_Click() {
    StandardFarben(false);
    FarbtestAnzeigen();
}

void ZelFarben::CmdColWin_Click() {
    StandardFarben(true);
    FarbtestAnzeigen();
}

void ZelFarben::CmdOK_Click() {
    // The file is written first. If applying the scheme fails afterwards, the file keeps the new
    // scheme while the window stays open.
    bool erledigt = FarbDateiSchreiben(EinstellPfad + QLatin1Char('/') + FarbDateiName);
    // The caller applies the scheme through the main window's operations;
    // a caller without them is a failure like a file that cannot be written.
    if (erledigt) {
        auto* hauptfenster = qobject_cast<Kolvadin*>(AufrufForm.data());
        try {
            if (hauptfenster) {
                hauptfenster->SetzFarben();
                hauptfenster->Ausblatt();
            } else {
                erledigt = false;
            }
        } catch (const std::exception&) {
            erledigt = false;
        }
    }
    // Any failure shows the error and keeps the window open, so the user can retry or discard.
    if (!erledigt) {
        ui::msgBox(farbFehler(), ui::Buttons::Ok, ui::Icon::None,
                   QStringLiteral("Zelvon - Fehler"));
        return;
    }
    close();
}

void ZelFarben::CmdAbbr_Click() {
    // Without a readable file the scheme falls back to the values of an
    // empty file, which are those start-up writes.
    if (!FarbDateiLesen(EinstellPfad + QLatin1Char('/') + FarbDateiName)) StandardFarben(false);
    close();
}

void ZelFarben::closeEvent(QCloseEvent* event) {
    // Runs on every close. A close by the title bar keeps the in-place edits, because only
    // "verwerfen" rereads the file.
    ui::returnToCaller(AufrufForm);
    event->accept();
}
