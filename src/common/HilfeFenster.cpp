/*
 * Keeps one help viewer for the whole run in a guarded pointer, and the viewer deletes itself on
 * close. zeigen checks the folder and the page before it touches the viewer. It then creates the
 * viewer if none exists and loads the page. A viewer already on screen only changes owner and
 * comes to the front; a new or hidden one is shown owned by the window in front. The contents,
 * back and forward buttons all act on the browser's current source, and the window title follows
 * each loaded page that has one.
 */
#include "common/HilfeFenster.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "platform/ui/Twips.h"
#include "platform/widgets/WindowChain.h"
#include "platform/widgets/WindowOwner.h"

namespace {
// Becomes null by itself once the viewer is deleted on close, so the next zeigen builds a new one.
QPointer<HilfeFenster> fenster;
const QString inhaltsSeite = QStringLiteral("index.html");
}  // namespace

HilfeFenster::HilfeFenster() : QWidget(nullptr, Qt::Window) {
    setObjectName("HilfeFenster");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Kolvadinwerk - Hilfe"));
    resize(ui::twipsToPixels(QSize(9000, 9000)));

    auto* inhalt = new QPushButton(QStringLiteral("&Inhalt"), this);
    auto* zurueck = new QPushButton(QStringLiteral("&Zurück"), this);
    auto* vor = new QPushButton(QStringLiteral("&Vor"), this);
    text_ = new QTextBrowser(this);
    text_->setObjectName("HilfeText");
    text_->setOpenExternalLinks(true);
    zurueck->setEnabled(false);
    vor->setEnabled(false);

    auto* knoepfe = new QHBoxLayout;
    knoepfe->addWidget(inhalt);
    knoepfe->addWidget(zurueck);
    knoepfe->addWidget(vor);
    knoepfe->addStretch();
    auto* spalte = new QVBoxLayout(this);
    spalte->addLayout(knoepfe);
    spalte->addWidget(text_);

    connect(inhalt, &QPushButton::clicked, this, [this] {
        // The contents page is looked up beside the page now shown, not in the folder zeigen was
        // given.
        const QString datei = QFileInfo(text_->source().toLocalFile()).dir().filePath(inhaltsSeite);
        if (QFileInfo::exists(datei)) seiteLaden(datei);
    });
    connect(zurueck, &QPushButton::clicked, text_, &QTextBrowser::backward);
    connect(vor, &QPushButton::clicked, text_, &QTextBrowser::forward);
    ui::escapeCloses(this);
    // Back and forward start disabled and from here on follow the browser's history.
    connect(text_, &QTextBrowser::backwardAvailable, zurueck, &QPushButton::setEnabled);
    connect(text_, &QTextBrowser::forwardAvailable, vor, &QPushButton::setEnabled);
    connect(text_, &QTextBrowser::sourceChanged, this, [this] {
        // A page without a title keeps the title it had, the fixed one at first.
        if (!text_->documentTitle().isEmpty()) setWindowTitle(text_->documentTitle());
    });
}

bool HilfeFenster::zeigen(const QString& ordner, const QString& seite) {
    // Both checks come before the viewer is created or loaded, which is why a false return leaves
    // it as it was.
    if (!QFileInfo(ordner).isDir()) return false;
    // Example: ordner "hilfe" with an empty seite gives hilfe/index.html.
    const QString datei = QDir(ordner).filePath(seite.isEmpty() ? inhaltsSeite : seite);
    const QFileInfo info(datei);
    if (!info.isFile() || !info.isReadable()) return false;
    // The viewer belongs to the window that asked for help and opens over it.
    QWidget* fragt = ui::frontWindow(fenster);
    if (!fenster) fenster = new HilfeFenster;
    fenster->seiteLaden(datei);
    if (fenster->isVisible()) {
        ui::setOwner(fenster, fragt);
        ui::bringToFront(fenster);
    } else {
        ui::showOwned(fenster, fragt);
    }
    return true;
}

HilfeFenster* HilfeFenster::offen() { return fenster; }

QString HilfeFenster::aktuelleSeite() const {
    // Only the file name, without its folder; empty while nothing is loaded.
    return QFileInfo(text_->source().toLocalFile()).fileName();
}

void HilfeFenster::seiteLaden(const QString& datei) {
    text_->setSource(QUrl::fromLocalFile(datei));
}
