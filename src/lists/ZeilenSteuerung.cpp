#include "lists/ZeilenSteuerung.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "platform/ui/KeyCodes.h"
#include "platform/ui/Twips.h"
#include "platform/ui/VbColor.h"
#include "platform/vb/Cp1252.h"
#include "platform/vb/Text.h"
#include "platform/widgets/WindowChain.h"

namespace {

constexpr qint32 Cyan = 0x00FFFF00;
constexpr qint32 Weiss = 0x00FFFFFF;
constexpr qint32 SysFensterText = qint32(0x80000008u);
constexpr qint32 SysFenster = qint32(0x80000005u);
constexpr qint32 SysKnopfText = qint32(0x80000012u);
constexpr qint32 SysKnopfFlaeche = qint32(0x8000000Fu);
constexpr int SysRahmen = 6;
constexpr int SysGrauText = 17;

qint16 vbKnopf(Qt::MouseButtons b) {
    qint16 k = 0;
    if (b & Qt::LeftButton) k |= 1;
    if (b & Qt::RightButton) k |= 2;
    if (b & Qt::MiddleButton) k |= 4;
    return k;
}

QSize pixelGroesse(double breite, double hoehe) {
    return QSize(ui::twipsToPixelsX(breite), ui::twipsToPixelsY(hoehe));
}

// Rows and cells are plain widgets to assistive tools, as Qt would make
// them; naming them here spares the search through Qt's factories and
// plugins, class by class, that each new one costs when it is first shown
// or enabled (a window holds a hundred of them).
QAccessibleInterface* zugang(const QString& klasse, QObject* o) {
    auto* w = qobject_cast<QWidget*>(o);
    if (!w || klasse != QLatin1String(o->metaObject()->className())) return nullptr;
    if (qobject_cast<ZeilenZelle*>(o) || qobject_cast<ZeilenSteuerung*>(o))
        return new QAccessibleWidget(w);
    return nullptr;
}

}  // namespace

struct ZeilenSteuerung::Daten {
    // What a cell's tooltip shows once the mouse moves over it.
    enum class Tip { Keiner, Nummer, Text };
    // What writing Enabled does to the cells.
    enum class EnabledRegel { NurZeile, ZellenMit, ZellenEin };
    enum class Anordnung { Skaliert, Namen, Fest };
    struct Zelle {
        const char* name;
        double links, breite, hoehe;  // twips, as designed
        int stapel;                   // 1 = topmost
        Tip tip;
        bool mitte = false;  // text centred
    };

    int anzahl;
    std::array<Zelle, MaxZellen> zellen;
    double breite, hoehe;  // designed row size
    qint32 hintergrund;    // where no cell covers the row
    const char* schrift;   // designed face; nullptr: the host's font
    qint32 fore, back;
    bool enabled;
    int spalteBasis;   // X = cell index + this; -1: X is the mouse position
    bool blankVorn;    // texts shown after one blank and read back trimmed
    bool ereignisse;   // key, move and release events
    int leseZelle;     // the cell the colour and font getters read
    int hintergrundX;  // X for the background; -1: it raises nothing
    bool hintergrundMausLos;
    EnabledRegel enabledRegel;
    Anordnung anordnung;
    double teiler;                             // width divisor; Fest: the fixed width
    std::array<double, MaxZellen> skalBreite;  // scaled widths (twips at teiler)
    std::array<double, MaxZellen> zusatz;      // added to the scaled widths
    std::array<double, MaxZellen> versatz;     // added to the scaled lefts
    bool letzteRechts;                         // last cell ends at the row's right edge
    double schriftBasis;                       // font size at the designed height
    std::array<int, MaxZellen> schriftFolge;
};

const ZeilenSteuerung::Daten& ZeilenSteuerung::daten() const {
    using T = Daten::Tip;
    using E = Daten::EnabledRegel;
    using A = Daten::Anordnung;
    // clang-format off
    static const Daten vl{
        .anzahl = 3,
        .zellen = {{{"Vl_Anz_Nr", 0, 2535, 375, 3, T::Nummer},
                    {"VL_Anz_Ort", 1080, 3735, 375, 2, T::Text},
                    {"Vl_Anz_Verein", 3720, 4335, 375, 1, T::Text}}},
        .breite = 8055, .hoehe = 375, .hintergrund = Cyan, .schrift = "Arial",
        .fore = SysKnopfText, .back = Weiss, .enabled = true, .spalteBasis = 0, .blankVorn = true,
        .ereignisse = true, .leseZelle = 0,
        .hintergrundX = 4, .hintergrundMausLos = true, .enabledRegel = E::NurZeile,
        .anordnung = A::Skaliert, .teiler = 8055, .skalBreite = {2535, 3735, 4335},
        .zusatz = {}, .versatz = {}, .letzteRechts = true, .schriftBasis = 11,
        .schriftFolge = {2, 1, 0}};
    // The divisor 6225 and the wider first cell are how the shooter rows
    // have always been laid out.
    static const Daten sl{
        .anzahl = 3,
        .zellen = {{{"Sl_Anz_MglNr", 0, 2055, 375, 1, T::Nummer},
                    {"Sl_Anz_Name", 2040, 3975, 375, 3, T::Text},
                    {"Sl_Anz_Gebu", 4920, 1335, 375, 2, T::Keiner}}},
        .breite = 6255, .hoehe = 375, .hintergrund = Cyan, .schrift = "Arial",
        .fore = SysKnopfText, .back = Weiss, .enabled = true, .spalteBasis = 0, .blankVorn = true,
        .ereignisse = true, .leseZelle = 2,
        .hintergrundX = 3, .hintergrundMausLos = false, .enabledRegel = E::ZellenMit,
        .anordnung = A::Skaliert, .teiler = 6225, .skalBreite = {2055, 3975, 1335},
        .zusatz = {15}, .versatz = {}, .letzteRechts = true, .schriftBasis = 11,
        .schriftFolge = {1, 2, 0}};
    static const Daten su{
        .anzahl = 3,
        .zellen = {{{"Ss_Verein", 0, 5295, 375, 3, T::Keiner},
                    {"Ss_Name", 4800, 3015, 375, 2, T::Keiner},
                    {"Ss_Vorname", 7800, 2535, 375, 1, T::Keiner}}},
        .breite = 10335, .hoehe = 375, .hintergrund = Cyan, .schrift = nullptr,
        .fore = SysFensterText, .back = SysFenster, .enabled = false, .spalteBasis = -1,
        .blankVorn = false, .ereignisse = false, .leseZelle = 1, .hintergrundX = -1,
        .hintergrundMausLos = false, .enabledRegel = E::ZellenEin, .anordnung = A::Fest,
        .teiler = 10340, .skalBreite = {}, .zusatz = {}, .versatz = {}, .letzteRechts = false,
        .schriftBasis = 0, .schriftFolge = {}};
    static const Daten namen{
        .anzahl = 3,
        .zellen = {{{"AName", 0, 2895, 255, 3, T::Keiner},
                    {"AVorname", 2640, 2655, 255, 2, T::Keiner},
                    {"AGebDat", 5280, 2055, 255, 1, T::Keiner}}},
        .breite = 7335, .hoehe = 255, .hintergrund = SysKnopfFlaeche, .schrift = nullptr,
        .fore = SysFensterText, .back = SysFenster, .enabled = true, .spalteBasis = -1,
        .blankVorn = false, .ereignisse = false, .leseZelle = 1, .hintergrundX = -1,
        .hintergrundMausLos = false, .enabledRegel = E::ZellenEin, .anordnung = A::Namen,
        .teiler = 7335, .skalBreite = {2775, 2775, 2055}, .zusatz = {}, .versatz = {},
        .letzteRechts = false, .schriftBasis = 10, .schriftFolge = {}};
    // The number cell is laid out 20 twips wider than designed: the columns
    // have always met that way.
    static const Daten mgl{
        .anzahl = 4,
        .zellen = {{{"MVerein", 0, 3255, 255, 4, T::Keiner},
                    {"MStamm", 3000, 495, 255, 3, T::Keiner, true},
                    {"MMglNr", 3480, 1335, 255, 2, T::Keiner, true},
                    {"MEintritt", 4800, 1095, 255, 1, T::Keiner, true}}},
        .breite = 5895, .hoehe = 255, .hintergrund = Cyan, .schrift = "Arial",
        .fore = SysFensterText, .back = Weiss, .enabled = false, .spalteBasis = 1,
        .blankVorn = false, .ereignisse = true, .leseZelle = 3, .hintergrundX = -1,
        .hintergrundMausLos = false, .enabledRegel = E::ZellenMit, .anordnung = A::Skaliert,
        .teiler = 5895, .skalBreite = {3255, 495, 1355, 1095}, .zusatz = {0, 15, 15, 15},
        .versatz = {0, -15, -15, -15}, .letzteRechts = false, .schriftBasis = 10,
        .schriftFolge = {0, 1, 2, 3}};
    // Scaled on 4250, not the designed 4215: a strip of the row shows at the right.
    static const Daten stb{
        .anzahl = 2,
        .zellen = {{{"ASpONr", 0, 975, 255, 2, T::Keiner},
                    {"ASpOBez", 840, 3375, 255, 1, T::Keiner}}},
        .breite = 4215, .hoehe = 255, .hintergrund = Cyan, .schrift = "Arial",
        .fore = SysFensterText, .back = Weiss, .enabled = true, .spalteBasis = -1,
        .blankVorn = false, .ereignisse = true, .leseZelle = 1, .hintergrundX = -1,
        .hintergrundMausLos = false, .enabledRegel = E::ZellenMit, .anordnung = A::Skaliert,
        .teiler = 4250, .skalBreite = {975, 3375}, .zusatz = {}, .versatz = {},
        .letzteRechts = false, .schriftBasis = 10, .schriftFolge = {0, 1}};
    // clang-format on
    switch (art_) {
        case Art::Vl:
            return vl;
        case Art::Sl:
            return sl;
        case Art::Su:
            return su;
        case Art::Mgl:
            return mgl;
        case Art::StB:
            return stb;
        case Art::Namen:
            break;
    }
    return namen;
}

int ZeilenSteuerung::zellenAnzahl() const { return daten().anzahl; }

// ---------------------------------------------------------------- cell

ZeilenZelle::ZeilenZelle(ZeilenSteuerung* zeile, int index, const QString& name)
    : QWidget(zeile), zeile_(zeile), index_(index) {
    setObjectName(name);
    setFocusPolicy(Qt::NoFocus);
    // An opaque cell covers every pixel: nothing below it is drawn first.
    setAttribute(Qt::WA_OpaquePaintEvent, opaque_);
}

void ZeilenZelle::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    update();
}

void ZeilenZelle::setBackColor(qint32 farbe) {
    if (farbe == back_) return;
    back_ = farbe;
    update();
}

void ZeilenZelle::setForeColor(qint32 farbe) {
    if (farbe == fore_) return;
    fore_ = farbe;
    update();
}

void ZeilenZelle::setCellFont(const QFont& font) {
    font_ = font;
    update();
}

void ZeilenZelle::setFontName(const QString& name) {
    font_.setFamily(name);
    update();
}

bool ZeilenZelle::setFontSize(double punkte) {
    if (!(punkte >= 1.0)) return false;
    font_.setPointSizeF(punkte);
    update();
    return true;
}

void ZeilenZelle::setBold(bool fett) {
    font_.setBold(fett);
    update();
}

void ZeilenZelle::setCellEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    update();
}

void ZeilenZelle::setCentred(bool mitte) {
    mitte_ = mitte;
    update();
}

void ZeilenZelle::setOpaque(bool opaque) {
    if (opaque == opaque_) return;
    opaque_ = opaque;
    setAttribute(Qt::WA_OpaquePaintEvent, opaque);
    update();
}

void ZeilenZelle::setTwipsRect(const QRectF& t) {
    twips_ = t;
    // Edges are rounded, not sizes, so neighbouring cells meet exactly.
    const int x0 = ui::twipsToPixelsX(t.left()), x1 = ui::twipsToPixelsX(t.left() + t.width());
    const int y0 = ui::twipsToPixelsY(t.top()), y1 = ui::twipsToPixelsY(t.top() + t.height());
    setGeometry(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
}

void ZeilenZelle::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect r = rect();
    if (opaque_) p.fillRect(r, ui::vbColor(back_));
    // The one-pixel border as four filled strips: the same pixels as an
    // outlined rectangle, without the outline's rasterising.
    const QColor rahmen = ui::systemColor(SysRahmen);
    p.fillRect(QRect(r.left(), r.top(), r.width(), 1), rahmen);
    p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), rahmen);
    p.fillRect(QRect(r.left(), r.top(), 1, r.height()), rahmen);
    p.fillRect(QRect(r.right(), r.top(), 1, r.height()), rahmen);
    const QRect innen = r.adjusted(1, 1, -1, -1);
    p.setClipRect(innen);
    p.setFont(font_);
    p.setPen(enabled_ ? ui::vbColor(fore_) : ui::systemColor(SysGrauText));
    // One line, cut at the cell's edge: a second line would show only the
    // tops of its glyphs, and two names would look alike. No mnemonic flag:
    // an ampersand is shown as itself.
    p.drawText(innen,
               (mitte_ ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop | Qt::TextSingleLine,
               text_);
}

void ZeilenZelle::changeEvent(QEvent* e) {
    if (!ui::enabledChangeWithoutRepaint(this, e)) QWidget::changeEvent(e);
}

void ZeilenZelle::mousePressEvent(QMouseEvent* e) { zeile_->maus(index_, this, e); }
void ZeilenZelle::mouseReleaseEvent(QMouseEvent* e) { zeile_->maus(index_, this, e); }
void ZeilenZelle::mouseDoubleClickEvent(QMouseEvent* e) { zeile_->maus(index_, this, e); }
void ZeilenZelle::mouseMoveEvent(QMouseEvent* e) { zeile_->maus(index_, this, e); }

// ---------------------------------------------------------------- row

ZeilenSteuerung::ZeilenSteuerung(Art art, QWidget* parent) : QWidget(parent), art_(art) {
    static const bool zugangBekannt = [] {
        QAccessible::installFactory(zugang);
        return true;
    }();
    (void)zugangBekannt;
    const Daten& d = daten();
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(d.ereignisse);
    setAttribute(Qt::WA_OpaquePaintEvent);  // the background fills the row

    QFont schrift = d.schrift ? QFont(QString::fromLatin1(d.schrift))
                              : (parent ? parent->font() : QApplication::font());
    schrift.setPointSizeF(12);
    // The cells draw with their own font; a font of the row's own ends the
    // window's font changes here instead of in every cell.
    QWidget::setFont(schrift);
    // The topmost cell is made last; Qt then draws it above its neighbours
    // and gives it the mouse where they overlap.
    for (int stapel = d.anzahl; stapel >= 1; --stapel)
        for (int i = 0; i < d.anzahl; ++i) {
            const Daten::Zelle& e = d.zellen[size_t(i)];
            if (e.stapel != stapel) continue;
            auto* z = new ZeilenZelle(this, i, QString::fromLatin1(e.name));
            z->setMouseTracking(d.ereignisse);
            z->setCentred(e.mitte);
            z->setTwipsRect(QRectF(e.links, 0, e.breite, e.hoehe));
            z->setBackColor(d.back);
            z->setForeColor(d.fore);
            z->setCellFont(schrift);
            zellen_[size_t(i)] = z;
        }

    QWidget::setEnabled(d.enabled);
    if (d.enabledRegel != Daten::EnabledRegel::NurZeile)
        for (int i = 0; i < d.anzahl; ++i) zellen_[size_t(i)]->setCellEnabled(d.enabled);

    neueGroesse(d.breite, d.hoehe);
}

ZeilenZelle* ZeilenSteuerung::leseZelle() const { return zellen_[size_t(daten().leseZelle)]; }

void ZeilenSteuerung::Move(double left, double top, double width, double height) {
    links_ = left;
    oben_ = top;
    move(ui::twipsToPixelsX(left), ui::twipsToPixelsY(top));
    if (width != breite_ || height != hoehe_) neueGroesse(width, height);
}

void ZeilenSteuerung::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Our own rounding of the twips, or a change made by the layout itself.
    if (imAnordnen_ || e->size() == pixelGroesse(breite_, hoehe_)) return;
    neueGroesse(ui::pixelsToTwipsX(e->size().width()), ui::pixelsToTwipsY(e->size().height()));
}

void ZeilenSteuerung::neueGroesse(double breite, double hoehe) {
    breite_ = breite;
    hoehe_ = hoehe;
    resize(pixelGroesse(breite, hoehe));
    if (imAnordnen_) return;
    imAnordnen_ = true;
    anordnen();
    imAnordnen_ = false;
}

void ZeilenSteuerung::anordnen() {
    const Daten& d = daten();
    const double W = breite_, H = hoehe_;
    if (d.anordnung == Daten::Anordnung::Fest) {
        neueGroesse(d.teiler, d.hoehe);
        return;
    }
    for (int i = 0; i < d.anzahl; ++i) {
        const auto k = size_t(i);
        const double breite = W * d.skalBreite[k] / d.teiler + d.zusatz[k];
        const bool rechts = d.letzteRechts && i == d.anzahl - 1;
        const double links = rechts ? W - breite : W * d.zellen[k].links / d.teiler + d.versatz[k];
        zellen_[size_t(i)]->setTwipsRect(QRectF(links, 0, breite, H));
    }
    if (d.anordnung == Daten::Anordnung::Namen) {
        // Only the name cell; the host sets FontSize on the whole row afterwards.
        ZeilenZelle* name = zellen_[0];
        name->setFontSize(W * d.schriftBasis / d.teiler);
        const double ausHoehe = H * d.schriftBasis / d.hoehe;
        if (ausHoehe < name->cellFont().pointSizeF()) name->setFontSize(ausHoehe);
        return;
    }
    // Nearest whole number, halves to even (the default rounding mode).
    const double groesse = std::min(std::nearbyint(W * d.schriftBasis / d.teiler),
                                    std::nearbyint(H * d.schriftBasis / d.hoehe));
    for (int k = 0; k < d.anzahl; ++k)
        if (!zellen_[size_t(d.schriftFolge[size_t(k)])]->setFontSize(groesse)) break;
}

QString ZeilenSteuerung::text(int index) const {
    const QString& t = zellen_[size_t(index)]->text();
    return daten().blankVorn ? vb::Trim(t) : t;
}

void ZeilenSteuerung::setText(int index, const QString& text) {
    // The blank keeps the text off the cell's left border.
    zellen_[size_t(index)]->setText(daten().blankVorn ? QLatin1Char(' ') + text : text);
}

qint32 ZeilenSteuerung::BackColor() const { return leseZelle()->backColor(); }
void ZeilenSteuerung::setBackColor(qint32 farbe) {
    for (ZeilenZelle* z : zellen()) z->setBackColor(farbe);
}

qint32 ZeilenSteuerung::ForeColor() const { return leseZelle()->foreColor(); }
void ZeilenSteuerung::setForeColor(qint32 farbe) {
    for (ZeilenZelle* z : zellen()) z->setForeColor(farbe);
}

QString ZeilenSteuerung::FontName() const { return leseZelle()->cellFont().family(); }
void ZeilenSteuerung::setFontName(const QString& name) {
    for (ZeilenZelle* z : zellen()) z->setFontName(name);
}

QFont ZeilenSteuerung::Font() const { return leseZelle()->cellFont(); }
void ZeilenSteuerung::setFont(const QFont& font) {
    for (ZeilenZelle* z : zellen()) z->setCellFont(font);
}

float ZeilenSteuerung::FontSize() const { return float(leseZelle()->cellFont().pointSizeF()); }
void ZeilenSteuerung::setFontSize(float punkte) {
    for (ZeilenZelle* z : zellen()) z->setFontSize(punkte);
}

bool ZeilenSteuerung::Enabled() const { return !testAttribute(Qt::WA_ForceDisabled); }

void ZeilenSteuerung::setEnabled(bool enabled) {
    QWidget::setEnabled(enabled);
    switch (daten().enabledRegel) {
        case Daten::EnabledRegel::NurZeile:
            break;
        case Daten::EnabledRegel::ZellenMit:
            for (ZeilenZelle* z : zellen()) z->setCellEnabled(enabled);
            break;
        case Daten::EnabledRegel::ZellenEin:
            for (ZeilenZelle* z : zellen()) z->setCellEnabled(true);
            break;
    }
}

void ZeilenSteuerung::Refresh() {
    for (ZeilenZelle* z : zellen()) z->repaint();
}

void ZeilenSteuerung::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), ui::vbColor(daten().hintergrund));
}

void ZeilenSteuerung::changeEvent(QEvent* e) {
    if (!ui::enabledChangeWithoutRepaint(this, e)) QWidget::changeEvent(e);
}

void ZeilenSteuerung::mousePressEvent(QMouseEvent* e) { maus(-1, this, e); }
void ZeilenSteuerung::mouseReleaseEvent(QMouseEvent* e) { maus(-1, this, e); }
void ZeilenSteuerung::mouseDoubleClickEvent(QMouseEvent* e) { maus(-1, this, e); }
void ZeilenSteuerung::mouseMoveEvent(QMouseEvent* e) { maus(-1, this, e); }

void ZeilenSteuerung::tooltipSetzen(int index) {
    ZeilenZelle* z = zellen_[size_t(index)];
    switch (daten().zellen[size_t(index)].tip) {
        case Daten::Tip::Keiner:
            break;
        case Daten::Tip::Nummer:
            z->setToolTip(vb::Trim(z->text()).isEmpty() ? QString() : z->text());
            break;
        case Daten::Tip::Text:
            z->setToolTip(z->text());
            break;
    }
}

void ZeilenSteuerung::maus(int index, QWidget* quelle, QMouseEvent* e) {
    const Daten& d = daten();
    e->accept();
    if (index < 0 && d.hintergrundX < 0) return;

    const QPointF pos = e->position();
    const float x = d.spalteBasis >= 0 ? float(index < 0 ? d.hintergrundX : index + d.spalteBasis)
                                       : float(ui::pixelsToTwipsX(pos.x()));
    const float y = float(ui::pixelsToTwipsY(pos.y()));
    const auto shift = qint16(ui::vbShift(e->modifiers()));
    const qint16 knopf = vbKnopf(e->button());

    switch (e->type()) {
        case QEvent::MouseButtonDblClick:
            // Qt delivers the second press of a double click as this event.
            if (e->button() == Qt::LeftButton) {
                doppelKlick_ = true;
                gedrückt_ = true;
                doppelKlickMelden(index);
                return;
            }
            [[fallthrough]];
        case QEvent::MouseButtonPress:
            doppelKlick_ = false;
            gedrückt_ = true;
            emit MouseDown(knopf, shift, x, y);
            return;
        case QEvent::MouseButtonRelease: {
            if (d.ereignisse && (index >= 0 || d.hintergrundMausLos))
                mausLosMelden(knopf, shift, x, y);
            // A release whose press went elsewhere (to a window that closed on
            // it, or while the row was disabled) is no click.
            const bool klick = !doppelKlick_ && gedrückt_ &&
                               (e->button() == Qt::LeftButton || e->button() == Qt::RightButton) &&
                               quelle->rect().contains(pos.toPoint());
            doppelKlick_ = false;
            gedrückt_ = false;
            if (klick) klickMelden(index);
            return;
        }
        case QEvent::MouseMove:
            if (!d.ereignisse) return;
            if (index >= 0) tooltipSetzen(index);
            mausBewegtMelden(vbKnopf(e->buttons()), shift, x, y);
            return;
        default:
            return;
    }
}

// ---------------------------------------------------------------- column rows

void SpaltenZeile::Sp_Aktiv(qint16 New_Aktiv) {
    for (int i = 0; i < zellenAnzahl(); ++i) zelle(i)->setBold(i == New_Aktiv);
}

void EreignisZeile::mausLosMelden(qint16 b, qint16 s, float x, float y) {
    emit MouseUp(b, s, x, y);
}

void EreignisZeile::mausBewegtMelden(qint16 b, qint16 s, float x, float y) {
    emit MouseMove(b, s, x, y);
}

void EreignisZeile::tasteRunterMelden(qint16& code, qint16& shift) { emit KeyDown(code, shift); }
void EreignisZeile::zeichenMelden(qint16& ascii) { emit KeyPress(ascii); }
void EreignisZeile::tasteHochMelden(qint16& code, qint16& shift) { emit KeyUp(code, shift); }

void ZeilenSteuerung::keyPressEvent(QKeyEvent* e) {
    if (!daten().ereignisse) {
        QWidget::keyPressEvent(e);
        return;
    }
    e->accept();
    if (const int code = ui::vbKeyCode(*e)) {
        auto taste = qint16(code), shift = qint16(ui::vbShift(e->modifiers()));
        tasteRunterMelden(taste, shift);
        if (taste == 0) return;  // swallowed: no character follows
    }
    // Delete brings a DEL character with it on some platforms; it is no typed character.
    const QString t = e->text();
    if (!t.isEmpty() && t.at(0) != QChar(0x7F)) {
        auto zeichen = qint16(quint8(vb::toCp1252(t.left(1)).at(0)));
        zeichenMelden(zeichen);
    }
}

void ZeilenSteuerung::keyReleaseEvent(QKeyEvent* e) {
    if (!daten().ereignisse) {
        QWidget::keyReleaseEvent(e);
        return;
    }
    e->accept();
    if (e->isAutoRepeat()) return;
    if (const int code = ui::vbKeyCode(*e)) {
        auto taste = qint16(code), shift = qint16(ui::vbShift(e->modifiers()));
        tasteHochMelden(taste, shift);
    }
}
