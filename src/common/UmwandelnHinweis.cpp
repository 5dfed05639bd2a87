#include "common/UmwandelnHinweis.h"

#include <QCoreApplication>
#include <QLabel>

#include "common/ZelHinweis.h"

namespace kol {

UmwandelnHinweis::UmwandelnHinweis(QWidget* hauptfenster) : fenster_(hauptfenster) {}

UmwandelnHinweis::~UmwandelnHinweis() { hinweisBeenden(); }

void UmwandelnHinweis::warteZeiger(bool an) {
    if (!fenster_) return;
    if (an)
        fenster_->setCursor(Qt::WaitCursor);
    else
        fenster_->unsetCursor();
}

void UmwandelnHinweis::hinweisBeginnen(const QString& zeile1) {
    if (fenster_) fenster_->setEnabled(false);
    hinweis_ = std::make_unique<ZelHinweis>();
    hinweis_->HinweisEnde = false;
    hinweis_->Zeile1->setText(zeile1);
    for (QLabel* zeile : {hinweis_->Zeile1, hinweis_->Zeile2, hinweis_->Zeile3}) {
        QFont f = zeile->font();
        f.setBold(false);
        zeile->setFont(f);
    }
    hinweis_->zeigen(fenster_);
}

void UmwandelnHinweis::hinweisTitel(const QString& titel) {
    if (hinweis_) hinweis_->setWindowTitle(titel);
}

void UmwandelnHinweis::hinweisZeile(int zeile, const QString& text) {
    if (hinweis_) hinweis_->zeileSetzen(zeile, text);
}

void UmwandelnHinweis::hinweisNachziehen() {
    if (hinweis_) hinweis_->nachziehen();
}

void UmwandelnHinweis::ereignisseVerarbeiten() {
    // Handling them paints the notice too: no more often than it repaints.
    if (ereignisse_.isValid() && ereignisse_.elapsed() < ZelHinweis::kMalAbstandMs) return;
    QCoreApplication::processEvents();
    ereignisse_.start();
}

void UmwandelnHinweis::warten(std::unique_ptr<UmwandelnHinweis>& hinweis, QWidget* fenster,
                              bool wartet, const QString& zeile1, const QString& zeile2) {
    if (!wartet) {
        hinweis.reset();
        return;
    }
    if (!hinweis) {
        hinweis = std::make_unique<UmwandelnHinweis>(fenster);
        hinweis->hinweisBeginnen(zeile1);
        hinweis->hinweisZeile(2, zeile2);
        hinweis->hinweisZeile(3, QStringLiteral("Bitte warten"));
        hinweis->hinweisNachziehen();
    }
    hinweis->ereignisseVerarbeiten();
}

void UmwandelnHinweis::hinweisBeenden() {
    if (!hinweis_) return;
    hinweis_->HinweisEnde = true;
    hinweis_->close();
    hinweis_.reset();
    if (fenster_) fenster_->setEnabled(true);
}

}  // namespace kol
