#pragma once
#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>
#include <memory>

#include "platform/ui/InputDrop.h"
#include "store/DateiUmwandeln.h"

class ZelHinweis;

namespace kol {

// A conversion as the main window shows it: wait cursor on the window, the
// window disabled, and the busy notice with its counters.
class UmwandelnHinweis : public UmwandelnAnzeige {
  public:
    explicit UmwandelnHinweis(QWidget* hauptfenster);
    ~UmwandelnHinweis() override;

    void warteZeiger(bool an) override;
    void hinweisBeginnen(const QString& zeile1) override;
    void hinweisTitel(const QString& titel) override;
    void hinweisAbbrechbar() override;
    void hinweisZeile(int zeile, const QString& text) override;
    void hinweisNachziehen() override;
    void ereignisseVerarbeiten() override;
    void hinweisBeenden() override;
    // Escape on the notice since it was shown.
    bool abbruchVerlangt() override;
    // The notice goes before a message of the run, and comes back with the
    // next line the run sets.
    ui::Answer meldung(const QString& text, ui::Buttons knöpfe, ui::Icon symbol,
                       const QString& titel,
                       std::optional<ui::Answer> vorgabe = std::nullopt) override;

    // The notice while the run shows one, else nullptr.
    ZelHinweis* hinweis() const { return hinweis_.get(); }

    // The notice of a wait for another program, in `hinweis`: shown over
    // `fenster` with its lines (the third "Bitte warten") while `wartet`,
    // pending messages handled at each call; gone once it ends.
    static void warten(std::unique_ptr<UmwandelnHinweis>& hinweis, QWidget* fenster, bool wartet,
                       const QString& zeile1, const QString& zeile2);

    // Gives every conversion of an old program's file whose caller shows
    // nothing of its own (the disciplines file, a layout file) this notice,
    // over the window in front.
    static void fuerJetDateienEinrichten();

  private:
    QPointer<QWidget> fenster_;
    std::unique_ptr<ZelHinweis> hinweis_;
    bool verborgen_ = false;    // hidden for a message, until the run goes on
    QElapsedTimer ereignisse_;  // since pending messages were last handled
    // The user's input during a wait for another program: dropped.
    std::unique_ptr<ui::InputDrop> eingabeAus_;
};

}  // namespace kol
