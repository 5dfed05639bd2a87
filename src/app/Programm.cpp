#include "app/Programm.h"

#include <QApplication>

#include "app/Kolvadin.h"
#include "platform/widgets/ProgramEnd.h"
#include "store/KolDatei.h"

int ProgrammLaufen(const QString& startDatei) {
    // The program ends with the main window, whatever else is open; not
    // with a notice or message of the start, which shows before it.
    QApplication::setQuitOnLastWindowClosed(false);
    auto* fenster = new Kolvadin(startDatei);
    fenster->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(fenster, &QObject::destroyed, qApp, &QCoreApplication::quit);
    // A desktop session that ends: as "Datei → Ende".
    ui::endOnTerminate(fenster);
    if (!ui::terminating()) fenster->show();
    const int ergebnis = QApplication::exec();
    kol::sicherungAbwarten();
    return ergebnis;
}
