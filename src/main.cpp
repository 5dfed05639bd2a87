#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QStringList>
#include <QTranslator>

#include "app/FensterVerbinden.h"
#include "app/Programm.h"
#include "platform/Ending.h"
#include "platform/EventLoop.h"
#include "platform/Memory.h"
#include "platform/db/TempFiles.h"
#include "platform/widgets/ProgramEnd.h"
#include "platform/widgets/ProgramStyle.h"
#include "platform/widgets/QtDialogs.h"
#include "platform/widgets/WindowChain.h"

int main(int argc, char* argv[]) {
    // A desktop session that ends while the program starts: taken before
    // anything else, so that the start stops cleanly instead of dying.
    platform::catchEndRequest();
    platform::keepFreedMemory();
    platform::qtEventDispatcher();
    QApplication app(argc, argv);
    platform::eventDispatcherMade();
    ui::watchEndRequests();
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
    if (!platform::endRequested()) db::removeLeftovers();

    // The text after the program name: the club database to open. The shell
    // has already removed any quotes around it.
    return ProgrammLaufen(app.arguments().mid(1).join(' '));
}
