#include "common/UmwandelnHinweis.h"

#include <QCoreApplication>
#include <QLabel>

#include "common/ZelHinweis.h"
#include "platform/jet/JetFile.h"
#include "platform/ui/Waits.h"
#include "platform/widgets/WindowOwner.h"
#include "store/JetUmwandeln.h"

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

void UmwandelnHinweis::hinweisAbbrechbar() {
    if (hinweis_) hinweis_->abbrechbar();
}

void UmwandelnHinweis::hinweisZeile(int zeile, const QString& text) {
    if (!hinweis_) return;
    if (verborgen_) {
        verborgen_ = false;
        hinweis_->zeigen(fenster_);
    }
    hinweis_->zeileSetzen(zeile, text);
}

void UmwandelnHinweis::hinweisNachziehen() {
    if (hinweis_) hinweis_->nachziehen();
}

void UmwandelnHinweis::ereignisseVerarbeiten() {
    // Handling them paints the notice too: no more often than it repaints.
    if (ereignisse_.isValid() && ereignisse_.elapsed() < ZelHinweis::kMalAbstandMs) return;
    ui::handlePending();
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
        // Nothing the user clicks or types while the other program works
        // acts then or afterwards: the window it was aimed at is not the
        // one it would reach after the wait.
        hinweis->eingabeAus_ = std::make_unique<ui::InputDrop>();
        hinweis->hinweisBeginnen(zeile1);
        hinweis->hinweisZeile(2, zeile2);
        hinweis->hinweisZeile(3, QStringLiteral("Bitte warten"));
        hinweis->hinweisNachziehen();
    }
    hinweis->ereignisseVerarbeiten();
}

namespace {

// The window the notice stands over: the one the user works in, none
// before the main window shows (at the start).
QWidget* vorne() {
    QWidget* w = ui::frontWindow();
    return w && w->isVisible() ? w : nullptr;
}

class JetHinweis : public jet::Notice {
  public:
    explicit JetHinweis(const QString& pfad)
        : anzeige_(vorne()), fortschritt_(JetFortschritt(anzeige_)) {
        JetHinweisBeginnen(anzeige_, pfad);
    }
    void progress(const QString& table, qint64 rows) override { fortschritt_(table, rows); }
    bool stopAsked() override { return anzeige_.abbruchVerlangt(); }

  private:
    UmwandelnHinweis anzeige_;
    jet::Progress fortschritt_;
};

}  // namespace

void UmwandelnHinweis::fuerJetDateienEinrichten() {
    jet::showNotice = [](const QString& pfad) { return std::make_unique<JetHinweis>(pfad); };
}

void UmwandelnHinweis::hinweisBeenden() {
    if (!hinweis_) return;
    hinweis_->HinweisEnde = true;
    hinweis_->close();
    hinweis_.reset();
    verborgen_ = false;
    if (fenster_) fenster_->setEnabled(true);
}

bool UmwandelnHinweis::abbruchVerlangt() { return hinweis_ && hinweis_->Abbruch; }

ui::Answer UmwandelnHinweis::meldung(const QString& text, ui::Buttons knöpfe, ui::Icon symbol,
                                     const QString& titel, std::optional<ui::Answer> vorgabe) {
    // The message says what the run does now; the notice behind it would
    // stay on the screen, partly covered, until the user has answered.
    if (hinweis_ && !verborgen_) {
        verborgen_ = true;
        hinweis_->hide();
    }
    return UmwandelnAnzeige::meldung(text, knöpfe, symbol, titel, vorgabe);
}

}  // namespace kol
