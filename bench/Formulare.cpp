/*
 * Prints a club's ID cards to the PDF printer the way the menu run does, and times it. It then
 * times the two halves of a sheet on their own: the fill of every record, and the drawing of one
 * card as often as there are members. The dialog handler, printer, data folder and ZelModul state
 * are set up first. At the end the Mgl_Pass marks and photos written to the database are undone
 * and the state is cleared. Results go to standard output as a Markdown table.
 */
#include "Formulare.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdio>

#include "Layout.h"
#include "layout/designer/fenster/ZelUrkunde.h"
#include "layout/engine/LayoutDatei.h"
#include "layout/engine/ZielAusgabe.h"
#include "platform/db/Recordset.h"
#include "platform/print/PdfOutput.h"
#include "platform/print/Printers.h"
#include "platform/print/SystemPrinter.h"
#include "platform/ui/SilentDialogs.h"
#include "printing/Blattinhalt.h"
#include "printing/FormularDruck.h"
#include "state/ZelModulDaten.h"
#include "state/ZelModulDrucker.h"
#include "state/ZelModulZustand.h"

namespace {

// All rows, printed straight; every notice acknowledged.
class Geradeaus : public ui::SilentDialogs {
  public:
    // Messages with only an Ok button are acknowledged. Any other is answered Yes when its text
    // starts with "Sollen alle" and No otherwise.
    ui::Answer message(const QString& text, ui::Buttons buttons, ui::Icon, const QString&,
                       ui::Answer) override {
        if (buttons == ui::Buttons::Ok) return ui::Answer::Ok;
        return text.startsWith(QStringLiteral("Sollen alle")) ? ui::Answer::Yes : ui::Answer::No;
    }
};

// Elapsed nanoseconds as milliseconds, keeping the fraction.
double ms(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

}  // namespace

void formulareMessen(const QString& datei, int verein) {
    QTemporaryDir tmp;
    Geradeaus antworten;
    ui::setDialogs(&antworten);
    print::setDataFolder(tmp.filePath(QStringLiteral("daten")));
    print::SystemPrinter pdf(print::PdfPrinterName);
    print::setPrinter(&pdf);
    ZelModul::DruckerLesen();

    LayoutFeldListe karte = AusweisLayout(tmp.path());
    QString foto;
    // The field with Bindung 61 supplies, through Font, the value written into every member's
    // M_Bild. With several such fields the last wins; with none, foto stays empty.
    for (const LayoutFeld& f : karte)
        if (f.Bindung == 61) foto = f.Font;
    QString layout = tmp.filePath(QStringLiteral("Ausweis.lay"));
    LayoutNeuSpeichern(layout, 4, karte);

    auto c = db::Connection::open(datei, db::FileKind::ClubDatabase);
    ZelModul::Verbindung = c;
    ZelModul::DatenbankOffen = true;
    // Every member has a photo; the marks and photos are taken back afterwards.
    const QString bilder = QStringLiteral(
        "UPDATE Schuetzendaten SET M_Bild = ? WHERE M_ID IN (SELECT Mgl_Schütze_ID FROM "
        "Mitgliedschaft WHERE Mgl_Verein_ID = ?)");
    // Sets every club member's M_Bild to foto followed by a space; the same statement with a lone
    // space undoes it.
    c->execute(bilder, {foto + u' ', verein});
    ZelModul::VereinAbfrage = std::make_unique<db::Recordset>(
        *c, "SELECT * FROM Vereinsliste WHERE VereinsID = ?", db::Params{verein});
    ZelModul::SchuetzenAbfrage = std::make_unique<db::Recordset>(
        *c,
        "SELECT * FROM Mitgliedschaft INNER JOIN Schuetzendaten ON Mgl_Schütze_ID = M_ID WHERE "
        "Mgl_Verein_ID = ? ORDER BY M_Name COLLATE JET, M_Vorname COLLATE JET",
        db::Params{verein});
    // Only one club is open. n is its member count and divides the per-sheet times.
    ZelModul::VereinAnzahl = 1;
    ZelModul::SchuetzenAnzahl = ZelModul::SchuetzenAbfrage->recordCount();
    const int n = ZelModul::SchuetzenAnzahl;

    QWidget haupt;
    haupt.show();
    QElapsedTimer t;
    t.start();
    // The whole menu run, timed. It sets the Mgl_Pass marks counted below and leaves its file in
    // pdf.lastOutputFile().
    druck::SchuetzenFormularDrucken(&haupt, true, 4, layout);
    const double lauf = ms(t);
    const qint64 groesse = QFileInfo(pdf.lastOutputFile()).size();
    const int markiert =
        c->scalar("SELECT count(*) FROM Mitgliedschaft WHERE Mgl_Verein_ID = ? AND Mgl_Pass <> 0",
                  {verein})
            .toInt();

    // The two halves of a sheet alone: the fill of every record, and the
    // drawing of one filled card as often into one "PDF-Datei" file.
    QString gelesen = layout;
    // The layout is read back into karte from the saved file before the fill is timed.
    DateiLesen(gelesen, 4, false, karte);
    StartrechtZeilenSatz zeilen;
    t.restart();
    db::Recordset& liste = *ZelModul::SchuetzenAbfrage;
    // Every record is filled into the same karte and zeilen. After the loop they hold the last
    // member's sheet, which the drawing step then repeats n times.
    for (liste.moveFirst(); !liste.eof(); liste.moveNext())
        druck::SchuetzenBlattFuellen(karte, zeilen, druck::zeileVon(liste),
                                     druck::zeileVon(*ZelModul::VereinAbfrage), *c);
    const double fuellen = ms(t);
    t.restart();
    {
        // One PrintRun around all n drawings puts them into one file. finish() ends that file
        // inside the timing.
        print::PrintRun druck(pdf);
        for (int i = 0; i < n; ++i) ZielAusgabe(pdf, karte, zeilen);
        druck.finish();
    }
    const double zeichnen = ms(t);

    // Undoes the run's marks and the photos, then clears the shared state and the printer, dialog
    // and folder settings.
    c->execute("UPDATE Mitgliedschaft SET Mgl_Pass = 0 WHERE Mgl_Verein_ID = ?", {verein});
    c->execute(bilder, {QStringLiteral(" "), verein});
    ZelModul::SchuetzenAbfrage.reset();
    ZelModul::VereinAbfrage.reset();
    ZelModul::Verbindung.reset();
    ZelModul::DatenbankOffen = false;
    ZelModul::VereinAnzahl = ZelModul::SchuetzenAnzahl = 0;
    print::setPrinter(nullptr);
    ui::setDialogs(nullptr);
    print::setDataFolder(QString());

    std::printf("\nID cards of club %d straight to \"PDF-Datei\": %d sheets, %d marked, %.1f MB\n",
                verein, n, markiert, groesse / 1e6);
    std::printf("\n| form run | total (s) | per sheet (ms) |\n|---|---:|---:|\n");
    std::printf("| the run from the menu (fill, draw, mark, notice) | %.2f | %.2f |\n", lauf / 1000,
                lauf / n);
    std::printf("| sheet fill alone | %.2f | %.2f |\n", fuellen / 1000, fuellen / n);
    std::printf("| drawing alone into one file | %.2f | %.2f |\n", zeichnen / 1000, zeichnen / n);
}
