#include "app/EinstellungenStart.h"

#include <QDir>
#include <QSet>

#include "layout/engine/LayoutDatei.h"
#include "platform/Ending.h"
#include "platform/vb/Text.h"
#include "state/EinstellungenDatei.h"
#include "state/ZelModulDateisystem.h"
#include "state/ZelModulFarben.h"
#include "state/ZelModulPfade.h"
#include "state/ZelModulUhr.h"
#include "state/ZelModulVerzeichnisse.h"
#include "state/ZelModulZustand.h"
#include "store/DatenbankOrdnerAufraeumen.h"
#include "store/WkAkLesen.h"

namespace ZelModul {

namespace {

using Befund = DateisystemObjekt::Befund;

void ordnerAnlegen(const QString& pfad) {
    if (Dateisystem.OrdnerPruefen(pfad) != Befund::Ja) Dateisystem.CreateFolder(pfad);
}

// Copies a file of the program folder unless the target folder has one of
// that name; never replaces a file.
void kopieWennFehlt(const QString& name, const QString& zielOrdner) {
    const QString quelle = ProgrammPfad + '/' + name;
    const QString ziel = zielOrdner + '/' + name;
    if (Dateisystem.DateiPruefen(ziel) == Befund::Nein && Dateisystem.FileExists(quelle))
        Dateisystem.CopyFileNew(quelle, ziel);
}

void programmDateienKopieren(const QString& muster) {
    const QStringList namen = QDir(ProgrammPfad).entryList({muster}, QDir::Files, QDir::Name);
    for (const QString& name : namen) kopieWennFehlt(name, DatenPfad);
}

// The start file of the directories file, or the data folder's default.
QString startDateiFestlegen(QString startDatei, bool& neuSchreiben) {
    const QString standard = DatenPfad + QStringLiteral("/vereine.kol");
    if (startDatei.isEmpty()) return standard;
    switch (Dateisystem.DateiPruefen(startDatei)) {
        case Befund::Ja:
            return startDatei;
        case Befund::Nein:
            return standard;
        case Befund::Fehler:
            neuSchreiben = true;
            return standard;
    }
    return standard;
}

void hilfeDateiFestlegen(bool& neuSchreiben) {
    const QString hilfe = ProgrammPfad + QStringLiteral("/zelvon.chm");
    if (vb::Trim(HilfeDatei).isEmpty() && Dateisystem.OrdnerPruefen(hilfe) == Befund::Ja) {
        HilfeDatei = hilfe;
        neuSchreiben = true;
    }
}

void disziplinenDateiFestlegen(bool& neuSchreiben) {
    // A file chosen inside the program folder moves to its copy in the data
    // folder. Only a path that begins with the program folder is one of its
    // files; a match further inside the path would cut it in the wrong place.
    const QString programmOrdner = ProgrammPfad + '/';
    if (DateiWkAk.size() > ProgrammPfad.size() && DateiWkAk.startsWith(programmOrdner)) {
        DateiWkAk = DatenPfad + DateiWkAk.right(DateiWkAk.size() - ProgrammPfad.size());
        neuSchreiben = true;
    }
    if (vb::Trim(DateiWkAk).isEmpty() || !Dateisystem.FileExists(DateiWkAk)) {
        DateiWkAk = DatenPfad + QStringLiteral("/wkak.pro");
        for (const char* name : {"/wkak-gkr-qz.pro", "/wkakAllgem.pro"}) {
            if (Dateisystem.FileExists(DatenPfad + name)) {
                DateiWkAk = DatenPfad + name;
                break;
            }
        }
        neuSchreiben = true;
    }
}

// What runs killed before their end left in the folders the program works
// in, where no note of a run lists it: each folder once.
void liegengebliebenesEntfernen(const QString& startDatei) {
    QSet<QString> gesehen;
    const auto einmal = [&gesehen](const QString& ordner) {
        if (ordner.trimmed().isEmpty()) return false;
        const QString o = QDir::cleanPath(QDir(ordner).absolutePath());
        if (gesehen.contains(o)) return false;
        gesehen.insert(o);
        return true;
    };
    for (const QString& o : {DatenPfad, DateiPfad(startDatei), DateiPfad(DateiWkAk)})
        if (einmal(o)) kol::DatenbankOrdnerAufraeumen(o);
    gesehen.clear();
    for (const QString& o : {LayoutPfad, DateiPfad(LayoutAusweis), DateiPfad(LayoutAdrVerein),
                             DateiPfad(LayoutAdrSchuetze), DateiPfad(LayoutWkPass)})
        if (einmal(o)) LayoutOrdnerAufraeumen(o);
}

}  // namespace

bool EinstellungenBeimStart(QString& StartDatei) {
    if (!ProgrammPfad.isEmpty()) return false;

    AktJahr = qint16(Heute().year());
    ProgrammPfad = ProgrammOrdner();
    // Asked to end meanwhile: the start stops between its steps, each of
    // which leaves its files whole; the program ends without them.
    const auto ende = [] { return platform::endRequested(); };
    if (ende()) return true;

    // The platform's folders may not exist yet on a fresh account, so they
    // are created with every missing level.
    EinstellPfad =
        OrdnerPfad(OrdnerGemeinsameAnwendungsdaten, true, true) + QStringLiteral("/Zelvon9");
    ordnerAnlegen(EinstellPfad);
    for (const QString& name :
         {VerzDateiName, FarbDateiName, QStringLiteral("Zelvon.sad"), QStringLiteral("ZelMDM.txt")})
        kopieWennFehlt(name, EinstellPfad);

    if (ende()) return true;
    DatenPfad = OrdnerPfad(OrdnerGemeinsameDokumente, true, true) + QStringLiteral("/Zelvon");
    ordnerAnlegen(DatenPfad);
    DatenPfad += QStringLiteral("/Datenbanken");
    ordnerAnlegen(DatenPfad);
    programmDateienKopieren(QStringLiteral("*.kol"));
    programmDateienKopieren(QStringLiteral("*.pro"));

    if (ende()) return true;
    const QString farbDatei = EinstellPfad + '/' + FarbDateiName;
    if (Dateisystem.DateiPruefen(farbDatei) == Befund::Nein) FarbDateiStandardSchreiben(farbDatei);
    FarbDateiLesen(farbDatei);

    // An existing file that cannot be read is never rewritten from empty
    // settings: that would replace the user's folders with defaults.
    const QString verzDatei = EinstellPfad + '/' + VerzDateiName;
    bool neuSchreiben = false;
    bool schreibenErlaubt = true;
    QString startDatei;
    if (Dateisystem.DateiPruefen(verzDatei) != Befund::Nein)
        schreibenErlaubt = VerzDateiLesenStart(verzDatei, startDatei, neuSchreiben);

    startDatei = startDateiFestlegen(startDatei, neuSchreiben);
    if (StartDatei.isEmpty()) StartDatei = startDatei;

    hilfeDateiFestlegen(neuSchreiben);
    disziplinenDateiFestlegen(neuSchreiben);
    if (ende()) return true;
    liegengebliebenesEntfernen(StartDatei);
    if (ende()) return true;
    WkAkLesen(DateiWkAk, DatenPfad);
    if (ende()) return true;

    ExportDateiVorhanden =
        Dateisystem.DateiPruefen(EinstellPfad + QStringLiteral("/ZelMDM.txt")) != Befund::Nein;
    if (neuSchreiben && schreibenErlaubt) VerzDateiSchreibenStart(verzDatei, startDatei);
    return true;
}

}  // namespace ZelModul
