#include "common/DruckdienstHinweis.h"

#include <QApplication>
#include <QLabel>
#include <memory>

#include "common/ZelHinweis.h"
#include "platform/print/ServerWait.h"

void DruckdienstHinweisEinrichten() {
    print::cups::setWaitNotice([](bool wartet) {
        static std::unique_ptr<ZelHinweis> hinweis;
        if (!wartet) {
            if (hinweis) hinweis->HinweisEnde = true;
            hinweis.reset();
            return;
        }
        hinweis = std::make_unique<ZelHinweis>();
        // It does not take the focus back: the notice of the run that waits
        // (a list's, a form run's) keeps it, and two notices that each take
        // it back would pass it to and fro for ever.
        hinweis->HinweisEnde = true;
        hinweis->Zeile1->setText(QStringLiteral("Warten auf den Druckdienst"));
        hinweis->Zeile2->setText(QStringLiteral("Bitte warten"));
        hinweis->zeigen(QApplication::activeWindow());
    });
}
