#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QStringList>
#include <QTranslator>

#include "app/FensterVerbinden.h"
#include "app/Kolvadin.h"
#include "platform/EventLoop.h"
#include "platform/Memory.h"
#include "platform/db/TempFiles.h"
#include "platform/widgets/ProgramEnd.h"
#include "platform/widgets/ProgramStyle.h"
#include "platform/widgets/QtDialogs.h"
#include "platform/widgets/WindowChain.h"
#include "store/KolDatei.h"

int main(int argc, char* argv[]) {
    platform::keepFreedMemory();
    platform::qtEventDispatcher();
    QApplication app(argc, argv);
    platform::eventDispatcherMade();
    ui::installProgramStyle();
    ui::installWidgetWaits();
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::German), "qtbase", "_",
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtTranslator);
    ui::QtDialogs dialoge;
    ui::setStandardDialogs(&dialoge);
    FensterVerbinden();
    // What runs of this program killed before their end left behind.
    db::removeLeftovers();

    // The text after the program name: the club database to open. The shell
    // has already removed any quotes around it.
    const QString startDatei = app.arguments().mid(1).join(' ');
    auto* fenster = new Kolvadin(startDatei);
    fenster->setAttribute(Qt::WA_DeleteOnClose);
    // The program ends with the main window, whatever else is open.
    app.setQuitOnLastWindowClosed(false);
    QObject::connect(fenster, &QObject::destroyed, &app, &QCoreApplication::quit);
    // A desktop session that ends: as "Datei → Ende".
    ui::endOnTerminate(fenster);
    fenster->show();
    const int ergebnis = app.exec();
    kol::sicherungAbwarten();
    return ergebnis;
}
