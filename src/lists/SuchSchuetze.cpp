#include "lists/SuchSchuetze.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

#include "app/Kolvadin.h"
#include "app/ZelModulDaten.h"
#include "app/ZelModulFarben.h"
#include "app/ZelModulHilfe.h"
#include "app/ZelModulZustand.h"
#include "lists/ListenHilfen.h"
#include "lists/Su_Zeile.h"
#include "lists/SuchFensterHilfen.h"
#include "platform/db/Recordset.h"
#include "platform/db/TextCompare.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/KeyPreview.h"
#include "platform/ui/Twips.h"
#include "platform/ui/WindowChain.h"

using namespace kol::listen;
using kol::suche::Farbteil;

namespace {

constexpr int Zeilen = 10;

void platz(QWidget* w, int links, int oben, int breite, int hoehe) {
    w->setGeometry(ui::twipsToPixels(QRect(links, oben, breite, hoehe)));
}

// A value taken from the database matches only itself in a pattern.
QString enthält(const QString& wert) { return u'%' + db::likeEscape(wert) + u'%'; }

}  // namespace

SuchSchütze::SuchSchütze(Kolvadin* aufruf)
    : QWidget(nullptr, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                           Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      AufrufKOl(aufruf),
      BezSuName(new QLabel(QStringLiteral("Name:"), this)),
      EinSuName(new QLineEdit(this)),
      BezSuVorname(new QLabel(QStringLiteral("Vorname:"), this)),
      EinSuVorname(new QLineEdit(this)),
      CmdSuch(new QPushButton(QStringLiteral("Suchen"), this)),
      AnzSuAnz(new QLabel(this)),
      BezSuAnz(new QLabel(QStringLiteral("Einträge gefunden"), this)),
      TabKoVerein(new QLabel(QStringLiteral("Verein"), this)),
      TabKoName(new QLabel(QStringLiteral("Name"), this)),
      TabKoVorname(new QLabel(QStringLiteral("Vorname"), this)),
      VScroll(new QScrollBar(Qt::Vertical, this)) {
    setObjectName("SuchSchütze");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Suche nach Schützen"));
    if (aufruf) setFont(aufruf->font());
    const std::pair<QWidget*, const char*> namen[] = {{BezSuName, "BezSuName"},
                                                      {EinSuName, "EinSuName"},
                                                      {BezSuVorname, "BezSuVorname"},
                                                      {EinSuVorname, "EinSuVorname"},
                                                      {CmdSuch, "CmdSuch"},
                                                      {AnzSuAnz, "AnzSuAnz"},
                                                      {BezSuAnz, "BezSuAnz"},
                                                      {TabKoVerein, "TabKoVerein"},
                                                      {TabKoName, "TabKoName"},
                                                      {TabKoVorname, "TabKoVorname"},
                                                      {VScroll, "VScroll"}};
    for (const auto& [w, name] : namen) w->setObjectName(QString::fromLatin1(name));

    platz(BezSuName, 240, 120, 615, 255);
    platz(EinSuName, 960, 120, 2655, 330);
    platz(BezSuVorname, 4080, 120, 975, 255);
    platz(EinSuVorname, 5160, 120, 2895, 345);
    platz(CmdSuch, 8400, 120, 975, 375);
    platz(AnzSuAnz, 240, 720, 615, 255);
    platz(BezSuAnz, 960, 720, 1575, 255);
    platz(TabKoVerein, 120, 1080, 4815, 375);
    platz(TabKoName, 4920, 1080, 3015, 375);
    platz(TabKoVorname, 7920, 1080, 2535, 375);
    platz(VScroll, 10440, 1080, 300, 3975);
    for (QLabel* kopf : {TabKoVerein, TabKoName, TabKoVorname}) {
        kopf->setFrameShape(QFrame::Box);
        kopf->setAlignment(Qt::AlignCenter);
    }
    for (int i = 0; i < Zeilen; ++i) {
        auto* z = new Su_Zeile(this);
        z->setObjectName(QStringLiteral("ErgZeile_%1").arg(i));
        z->setFont(QFont(QStringLiteral("Times New Roman"), 12));
        z->Move(120, 1440 + 360 * i, 10335, 375);
        const auto index = qint16(i);
        connect(z, &ZeilenSteuerung::Click, this,
                [this, index] { still([&] { ErgZeile_Click(index); }); });
        connect(z, &ZeilenSteuerung::DblClick, this,
                [this, index] { still([&] { ErgZeile_DblClick(index); }); });
        ErgZeile[i] = z;
    }
    setFixedSize(ui::twipsToPixels(QSize(10830, 5160)));

    VScroll->setFocusPolicy(Qt::NoFocus);
    VScroll->setEnabled(false);
    // The wheel reaches the list through Msg_Before only.
    new EreignisFilter(VScroll, [](QEvent* e) { return e->type() == QEvent::Wheel; });
    connect(VScroll, &QScrollBar::valueChanged, this, [this] {
        still([this] { VScroll->isSliderDown() ? VScroll_Scroll() : VScroll_Change(); });
    });
    connect(VScroll, &QScrollBar::sliderPressed, this, [this] { zugStart_ = VScroll->value(); });
    connect(VScroll, &QScrollBar::sliderReleased, this, [this] {
        if (VScroll->value() != zugStart_) still([this] { VScroll_Change(); });
    });
    connect(CmdSuch, &QPushButton::clicked, this, [this] { still([this] { CmdSuch_Click(); }); });
    CmdSuch->setAutoDefault(false);

    auto* tasten = new ui::KeyPreview(this);
    tasten->keyDown = [this](int& code, int shift) { Form_KeyDown(code, shift); };
    // Enter walks from the name to the first name to "Suchen".
    const std::pair<QLineEdit*, QWidget*> weiter[] = {{EinSuName, EinSuVorname},
                                                      {EinSuVorname, CmdSuch}};
    for (const auto& [feld, naechstes] : weiter)
        new EreignisFilter(feld, [naechstes = naechstes](QEvent* e) {
            if (e->type() != QEvent::KeyPress ||
                ui::vbKeyCode(*static_cast<QKeyEvent*>(e)) != ui::vk::Return)
                return false;
            naechstes->setFocus();
            return true;
        });
    Form_Load();
}

SuchSchütze::~SuchSchütze() = default;

void SuchSchütze::Form_Load() {
    kol::suche::farbenSetzen(this, Farbteil::Hintergrund);
    for (QWidget* w : {BezSuName, BezSuVorname, BezSuAnz})
        kol::suche::farbenSetzen(w, Farbteil::Hintergrund);
    for (QWidget* w : std::initializer_list<QWidget*>{EinSuName, EinSuVorname, AnzSuAnz})
        kol::suche::farbenSetzen(w, Farbteil::Tabelle);
    for (QWidget* w : {TabKoVerein, TabKoName, TabKoVorname})
        kol::suche::farbenSetzen(w, Farbteil::Kopf);
    kol::suche::farbenSetzen(CmdSuch, Farbteil::Knopf);
    for (Su_Zeile* z : ErgZeile) {
        z->setBackColor(ZelModul::FarbeTabelle);
        z->setFontName(ZelModul::SchriftName);
        z->setForeColor(ZelModul::FarbeSchrift);
    }
    ErgScrollEn = false;
    ErgAnzahl = 0;
    SuchKriterium.clear();
    if (ZelModul::MausradAktiv) {
        Msg = std::make_unique<MsgHook>();
        connect(Msg.get(), &MsgHook::Before, this, &SuchSchütze::Msg_Before);
        Msg->Hook(this, {MsgHook::MouseWheel});
    }
}

void SuchSchütze::Form_KeyDown(int& KeyCode, int) {
    if (KeyCode != ui::vk::F1) return;
    KeyCode = 0;
    ZelModul::HilfeZeigen(QStringLiteral("Suche_Verein_Schuetze.html"));
}

void SuchSchütze::CmdSuch_Click() {
    SuchKriterium.clear();
    suchWerte_.clear();
    const QString n = vb::Trim(EinSuName->text()), v = vb::Trim(EinSuVorname->text());
    EinSuName->setText(n);
    EinSuVorname->setText(v);
    if (n.isEmpty() && v.isEmpty()) return;
    // Typed % and _ keep their pattern meaning; the texts are bound values.
    QStringList teile;
    if (!n.isEmpty()) {
        teile << QStringLiteral("Schuetzendaten.M_Name LIKE ?");
        suchWerte_.push_back(u'%' + n + u'%');
    }
    if (!v.isEmpty()) {
        teile << QStringLiteral("Schuetzendaten.M_Vorname LIKE ?");
        suchWerte_.push_back(u'%' + v + u'%');
    }
    SuchKriterium = teile.join(QStringLiteral(" AND "));
    SucheAusfuehren();
}

void SuchSchütze::ErgebnisSchliessen() {
    still([this] {
        if (ErgAbfrage) ErgAbfrage->close();
    });
    ErgAbfrage.reset();
    ErgAnzahl = 0;
    ErgOffen = false;
}

void SuchSchütze::SucheAusfuehren() {
    if (ZelModul::DatenbankOffen && ZelModul::Verbindung && AufrufKOl &&
        !AufrufKOl->DateiName.isEmpty()) {
        if (ErgOffen) ErgebnisSchliessen();
        ErgOffen = still([this] {
            ErgAbfrage = std::make_unique<db::Recordset>(
                *ZelModul::Verbindung,
                QStringLiteral("SELECT Schuetzendaten.M_Name, Schuetzendaten.M_Vorname, "
                               "Vereinsliste.VereinsAbk, "
                               "Vereinsliste.VereinsID, Mitgliedschaft.Mgl_ID FROM (Schuetzendaten "
                               "INNER JOIN Mitgliedschaft ON Schuetzendaten.M_ID = "
                               "Mitgliedschaft.Mgl_Schütze_ID) "
                               "INNER JOIN Vereinsliste ON Vereinsliste.VereinsID = "
                               "Mitgliedschaft.Mgl_Verein_ID "
                               "WHERE ") +
                    SuchKriterium,
                suchWerte_);
        });
        ErgAnzahl = ErgOffen ? ErgAbfrage->recordCount() : 0;
        if (ErgAnzahl > 0) ErgAbfrage->moveFirst();
    } else {
        ErgebnisSchliessen();
    }
    AnzSuAnz->setText(QString::number(ErgAnzahl));
    AusSuBlatt();
}

static void ergebnisFuellen(Su_Zeile* z, db::Recordset& rs) {
    if (!still([&] {
            z->setS_Verein(feldText(rs, "VereinsAbk"));
            z->setS_Name(feldText(rs, "M_Name"));
            z->setS_Vorname(feldText(rs, "M_Vorname"));
        })) {
        z->setS_Verein(QStringLiteral(" "));
        z->setS_Name(QStringLiteral(" "));
        z->setS_Vorname(QStringLiteral(" "));
    }
}

void SuchSchütze::AusSuBlatt() {
    for (Su_Zeile* z : ErgZeile) {
        z->setEnabled(true);
        z->setS_Verein(QStringLiteral(" "));
        z->setS_Name(QStringLiteral(" "));
        z->setS_Vorname(QStringLiteral(" "));
        z->setBackColor(ZelModul::FarbeTabelle);
    }
    if (ErgOffen) {
        if (ErgAnzahl < 1) {
            VScroll->setEnabled(false);
            ErgScrollEn = false;
        } else {
            db::Recordset& rs = *ErgAbfrage;
            const auto hier = rs.bookmark();
            for (int i = 0; i < Zeilen && !rs.eof(); ++i) {
                ergebnisFuellen(ErgZeile[i], rs);
                rs.moveNext();
            }
            rs.setBookmark(hier);
            ErgScrollEn = false;
            ErgMarkZeile = 1;
            ErgZeile[0]->setBackColor(ZelModul::FarbeMarkiert);
            ErgPos = 1;
            ErgStart = 1;
            VScroll->setMinimum(1);
            VScroll->setMaximum(ErgAnzahl);
            VScroll->setPageStep(std::max(1, ErgAnzahl / 10));
            VScroll->setSingleStep(1);
            VScroll->setValue(1);
            VScroll->setEnabled(true);
            ErgScrollEn = true;
        }
    }
    ErgZeile[0]->setFocus();
}

void SuchSchütze::ErgZeileRunter() {
    db::Recordset& rs = *ErgAbfrage;
    ErgZeile[ErgMarkZeile - 1]->setBackColor(ZelModul::FarbeTabelle);
    if (ErgMarkZeile == Zeilen) {
        rs.moveNext();
        if (rs.eof()) {
            rs.moveLast();
        } else {
            for (int i = 0; i < Zeilen - 1; ++i) {
                ErgZeile[i]->setS_Verein(ErgZeile[i + 1]->S_Verein());
                ErgZeile[i]->setS_Name(ErgZeile[i + 1]->S_Name());
                ErgZeile[i]->setS_Vorname(ErgZeile[i + 1]->S_Vorname());
            }
            ergebnisFuellen(ErgZeile[Zeilen - 1], rs);
            ++ErgStart;
            ++ErgPos;
        }
    } else {
        rs.moveNext();
        ++ErgMarkZeile;
        ++ErgPos;
    }
    ErgZeile[ErgMarkZeile - 1]->setBackColor(ZelModul::FarbeMarkiert);
}

void SuchSchütze::ErgZeileHoch() {
    db::Recordset& rs = *ErgAbfrage;
    ErgZeile[ErgMarkZeile - 1]->setBackColor(ZelModul::FarbeTabelle);
    if (ErgMarkZeile == 1) {
        rs.movePrevious();
        if (rs.bof()) {
            rs.moveFirst();
            ErgPos = 1;
            ErgStart = 1;
        } else {
            for (int i = Zeilen - 1; i > 0; --i) {
                ErgZeile[i]->setS_Verein(ErgZeile[i - 1]->S_Verein());
                ErgZeile[i]->setS_Name(ErgZeile[i - 1]->S_Name());
                ErgZeile[i]->setS_Vorname(ErgZeile[i - 1]->S_Vorname());
            }
            ergebnisFuellen(ErgZeile[0], rs);
            --ErgStart;
            --ErgPos;
        }
    } else {
        rs.movePrevious();
        --ErgMarkZeile;
        --ErgPos;
    }
    ErgZeile[ErgMarkZeile - 1]->setBackColor(ZelModul::FarbeMarkiert);
}

// Moves the mark one result at a time to the scroll bar's value.
void SuchSchütze::ziehen() {
    while (ErgPos != VScroll->value()) {
        const int vorher = ErgPos;
        if (VScroll->value() < ErgPos)
            ErgZeileHoch();
        else
            ErgZeileRunter();
        if (ErgPos == vorher) break;
    }
}

void SuchSchütze::ErgZeile_Click(qint16 Index) {
    if (klickAktiv_ || ErgAnzahl == 0 || !ErgOffen) return;
    klickAktiv_ = true;
    if (ErgStart + Index > ErgAnzahl) Index = qint16(ErgAnzahl - ErgStart);
    while (ErgStart + Index != ErgPos) {
        const int vorher = ErgPos;
        if (ErgStart + Index < ErgPos)
            ErgZeileHoch();
        else
            ErgZeileRunter();
        if (ErgPos == vorher) break;
    }
    ErgScrollEn = false;
    VScroll->setValue(ErgPos);
    ErgScrollEn = true;
    klickAktiv_ = false;
}

void SuchSchütze::VScroll_Change() {
    if (!ErgScrollEn || changeAktiv_ || !ErgOffen) return;
    changeAktiv_ = true;
    ziehen();
    changeAktiv_ = false;
}

void SuchSchütze::VScroll_Scroll() {
    if (!ErgScrollEn || scrollAktiv_ || !ErgOffen) return;
    scrollAktiv_ = true;
    ziehen();
    scrollAktiv_ = false;
}

void SuchSchütze::Msg_Before(int&, int& wParam, int&, int&) {
    if (!VScroll->isEnabled()) return;
    const int schritt =
        MsgHook::wheelDistance(wParam) < 0 ? VScroll->singleStep() : -VScroll->singleStep();
    VScroll->setValue(
        std::clamp(VScroll->value() + schritt, VScroll->minimum(), VScroll->maximum()));
}

void SuchSchütze::ErgZeile_DblClick(qint16 Index) {
    Kolvadin* k = AufrufKOl;
    if (!k || !ErgOffen || ErgStart + Index > ErgAnzahl) return;
    db::Recordset& rs = *ErgAbfrage;
    const QString a = feldText(rs, "VereinsAbk"), n = feldText(rs, "M_Name"),
                  v = feldText(rs, "M_Vorname");
    const qint32 vereinsID = rs.value("VereinsID").toInt(), mglID = rs.value("Mgl_ID").toInt();

    // The found values are patterns of themselves; an empty one asks for nothing.
    k->SuchKette.leeren();
    if (!a.isEmpty())
        k->SuchKette = {QStringLiteral("VereinsAbk LIKE ? ESCAPE '\\'"), {enthält(a)}};
    k->sSuchKette.leeren();
    QStringList teile;
    if (!n.isEmpty()) {
        teile << QStringLiteral("M_Name LIKE ? ESCAPE '\\'");
        k->sSuchKette.werte.push_back(enthält(n));
    }
    if (!v.isEmpty()) {
        teile << QStringLiteral("M_Vorname LIKE ? ESCAPE '\\'");
        k->sSuchKette.werte.push_back(enthält(v));
    }
    k->sSuchKette.bedingung = teile.join(QStringLiteral(" AND "));

    // The lists open on the found club and membership themselves, not on
    // the first ones whose names merely contain theirs.
    k->DateiSchließen();
    k->VSuchID(vereinsID);
    const bool gefunden = k->SSuchID(mglID);
    ui::bringToFront(k);
    k->setEnabled(true);
    if (gefunden) k->MnuBearbSchAktuell_Click();
    close();
}

void SuchSchütze::closeEvent(QCloseEvent* event) {
    if (ErgOffen) ErgebnisSchliessen();
    if (Msg) Msg->Unhook();
    if (AufrufKOl) AufrufKOl->setEnabled(true);
    event->accept();
}

void Kolvadin::MnuSuchSchütze_Click() {
    if (!ZelModul::DatenbankOffen) return;
    // A window that closed may wait for its deletion: only an open one counts.
    if (suchSchütze_ && suchSchütze_->isVisible()) {
        ui::bringToFront(suchSchütze_);
        return;
    }
    auto* fenster = new SuchSchütze(this);
    suchSchütze_ = fenster;
    ui::showChild(this, fenster);
}
