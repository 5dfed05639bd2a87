/*
 * Times the layout engine's reading and saving of an ID-card layout against the same work done
 * directly with sqlite3. It then times drawing that layout to the recording printer and to the PDF
 * printer, and prints the results as Markdown tables. ausweis builds the field list: a page field
 * first, then texts, then two pictures it draws into the temporary folder. startrechte supplies
 * the start-right rows the sheets are drawn with, and vergleich turns paired closures into
 * medians. layoutBenchmark installs silent dialogs and the recording printer as process-wide
 * services for the whole run and clears both before returning. Every file it makes lives in one
 * QTemporaryDir.
 */
#include "Layout.h"
#include "Messen.h"

#include <sqlite3.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "layout/engine/LayoutDatei.h"
#include "layout/engine/ZielAusgabe.h"
#include "platform/print/Fonts.h"
#include "platform/print/PdfOutput.h"
#include "platform/print/Printers.h"
#include "platform/print/RecordingPrinter.h"
#include "platform/print/SystemPrinter.h"
#include "platform/ui/SilentDialogs.h"
#include "state/ZelModulDrucker.h"

namespace {

// Both sides in turn, the median of each.
std::pair<double, double> vergleich(int laeufe, const std::function<void()>& unser,
                                    const std::function<void()>& roh) {
    std::vector<double> a, b;
    // One untimed run of each side first, so caches are warm and the first timed round is not
    // penalised.
    unser();
    if (roh) roh();
    // The sides alternate within each round, so a change in machine load affects both medians
    // alike.
    for (int i = 0; i < laeufe; ++i) {
        a.push_back(zeit(unser));
        if (roh) b.push_back(zeit(roh));
    }
    // Without a raw side, only `unser` is timed and the second median is 0.
    return {median(a), roh ? median(b) : 0.0};
}

// A text field in Arial at size `groesse`; fields not set here keep LayoutFeld's defaults. The
// plain labels use the defaults bindung 0 and anker 1.
LayoutFeld text(const QString& t, qint32 x, qint32 y, qint32 groesse, bool fett = false,
                qint32 bindung = 0, qint16 anker = 1) {
    LayoutFeld f;
    f.Font = QStringLiteral("Arial");
    f.FontSize = groesse;
    f.FontBold = fett;
    f.Text = t;
    f.XPos = x;
    f.YPos = y;
    f.Bindung = bindung;
    f.Anker = anker;
    return f;
}

// A passport photo: a face on a white background, 600 x 800 pixels.
QString photo(const QString& ordner) {
    QImage b(600, 800, QImage::Format_RGB32);
    b.fill(Qt::white);
    QPainter p(&b);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 60, 110));
    p.drawEllipse(QRectF(60, 520, 480, 420));
    p.setBrush(QColor(235, 190, 160));
    p.drawEllipse(QRectF(170, 170, 260, 340));
    p.setBrush(QColor(90, 60, 30));
    // Qt angles are in sixteenths of a degree: 0 to 180 * 16 spans the upper half of the ellipse,
    // the hair above the face.
    p.drawChord(QRectF(160, 140, 280, 220), 0, 180 * 16);
    p.setBrush(QColor(30, 30, 30));
    p.drawEllipse(QRectF(235, 300, 30, 20));
    p.drawEllipse(QRectF(335, 300, 30, 20));
    p.end();
    const QString pfad = ordner + QStringLiteral("/passbild.jpg");
    // Saved as JPEG at quality 90; the returned path goes into the picture field's Font.
    b.save(pfad, "JPG", 90);
    return pfad;
}

// A club logo: a target in a ring.
QString logo(const QString& ordner) {
    QImage b(300, 300, QImage::Format_RGB32);
    b.fill(Qt::white);
    QPainter p(&b);
    p.setRenderHint(QPainter::Antialiasing);
    // The radii run 140, 114, 88, 62, 36 and the loop stops before 10, giving five discs drawn
    // largest first. Even i fills green and odd i white, so the rings alternate, starting and
    // ending green.
    for (int r = 140, i = 0; r > 10; r -= 26, ++i) {
        p.setBrush(i % 2 ? Qt::white : QColor(0, 110, 60));
        p.setPen(QPen(QColor(0, 110, 60), 4));
        p.drawEllipse(QPointF(150, 150), r, r);
    }
    p.end();
    const QString pfad = ordner + QStringLiteral("/logo.png");
    b.save(pfad);
    return pfad;
}

// An ID card on A6 crosswise: 36 texts (labels and the shooter's data), the
// photo drawn transparent, the club logo, the start rights as list and table.
LayoutFeldListe ausweis(const QString& ordner) {
    // Element 0 of the list is this page field, Typ 0. layoutBenchmark counts the fields without
    // it.
    LayoutFeld seite;
    seite.Typ = 0;
    seite.XPos = 8391;
    seite.YPos = 5953;
    seite.FontSize = 284;
    seite.ForeColor = 284;
    seite.Bindung = 284;
    seite.Anker = 284;
    seite.Text = QStringLiteral("Ausweis");
    LayoutFeldListe f{seite};
    f.push_back(text("Schützenkreis Nordheide e.V.", 4195, 300, 14, true, 0, 3));
    f.push_back(text("Mitgliedsausweis", 4195, 650, 11, false, 0, 3));
    const QList<QPair<QString, QString>> daten{{"Name", "Mustermann-Lüdenscheidt"},
                                               {"Vorname", "Hans-Friedrich"},
                                               {"Geb. Datum", "17.03.1968"},
                                               {"Mitgl.-Nr.", "23-003-0415"},
                                               {"Verein", "SV Schützenlust Heidedorf"},
                                               {"Abk.", "SV Heidedorf"},
                                               {"Eintritt", "01.04.1984"},
                                               {"Klasse", "Seniorenklasse A"},
                                               {"Straße", "Am Schießstand 12"},
                                               {"Ort", "21266 Jesteburg"},
                                               {"Stammverein", "ja"},
                                               {"Bemerkung", "Jugendwart"},
                                               {"Ausgestellt", "14.12.2026"},
                                               {"Titel", "Dr."},
                                               {"Plz.", "21266"},
                                               {"Gültig bis", "31.12.2027"}};
    // One Bindung value per entry of daten, paired by index. The last row gets 0, the same as the
    // labels.
    const QList<int> codes{22, 23, 27, 26, 32, 33, 34, 31, 30, 29, 37, 35, 36, 21, 28, 0};
    for (int i = 0; i < daten.size(); ++i) {
        // Two columns of eight rows: i 0–7 at x 2000 and i 8–15 at x 5200, with y = 1000 + (i % 8)
        // * 260. For example, i = 9 gives x 5200, y 1260, and its value sits at x 6350.
        const qint32 y = 1000 + (i % 8) * 260;
        const qint32 x = i < 8 ? 2000 : 5200;
        f.push_back(text(daten[i].first + QStringLiteral(":"), x, y, 7));
        f.push_back(text(daten[i].second, x + 1150, y, 8, true, codes[i]));
    }
    // A picture field: Typ 1, with the image path in Font. FontSize 1500 and ForeColor 2000 keep
    // the 3:4 proportion of the 600 x 800 photo.
    LayoutFeld bild;
    bild.Typ = 1;
    bild.Font = photo(ordner);
    bild.FontSize = 1500;
    bild.ForeColor = 2000;
    bild.XPos = 350;
    bild.YPos = 1000;
    bild.Anker = 1;
    bild.FontItalic = true;
    bild.Bindung = 61;
    f.push_back(bild);
    // The logo starts as a copy of the photo field, so Typ 1 and every setting not overridden
    // below carry over.
    LayoutFeld marke = bild;
    marke.Font = logo(ordner);
    marke.FontSize = 700;
    marke.ForeColor = 700;
    marke.XPos = 8000;
    marke.YPos = 250;
    marke.Anker = 5;
    marke.FontItalic = false;
    marke.Bindung = 0;
    f.push_back(marke);
    f.push_back(text("Startber. für: ", 350, 3300, 7, false, 38));
    f.push_back(text("Startberechtigungen: ", 350, 3650, 8, false, 39));
    return f;
}

// Eight start rights, indexed together across the three lists; nr drives the loop. Each number
// goes into Liste with two empty parts, and into Tabelle with its description and club.
StartrechtZeilenSatz startrechte() {
    StartrechtZeilenSatz z;
    const QStringList nr{"1.10", "1.11", "1.40", "2.10", "2.20", "3.10", "3.35", "6.10"};
    const QStringList bez{"Luftgewehr",
                          "Luftgewehr Auflage",
                          "Luftgewehr 3-Stellung",
                          "Luftpistole",
                          "Luftpistole Auflage",
                          "KK-Gewehr 100 m",
                          "KK-Gewehr liegend Auflage Senioren",
                          "Bogen Halle"};
    const QStringList ver{
        "SV Heidedorf", "SV Heidedorf", "SG Nord",     "SV Heidedorf", "Schützengilde Jesteburg",
        "SV Heidedorf", "SG Nord",      "BSC Buchholz"};
    for (int i = 0; i < nr.size(); ++i) {
        z.Liste.push_back({nr[i], {}, {}});
        z.Tabelle.push_back({nr[i], bez[i], ver[i]});
    }
    return z;
}

// The raw side of reading: the rows of the table in stored order.
void rohLesen(const QByteArray& datei) {
    // Fetches all twelve columns of every row. Summing them forces each value to be read and
    // converted. Font and Text (columns 3 and 8) are decoded as UTF-8 and trimmed, because
    // rohSchreiben stores both with a trailing space.
    sqlite3* h = nullptr;
    sqlite3_open_v2(datei.constData(), &h, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h,
                       "SELECT Typ, XPos, YPos, Font, Fontsize, Fontbold, Fontitalic, Forecolor, "
                       "Text, Bindung, Anker, Ausrichtung FROM Layout ORDER BY rowid",
                       -1, &st, nullptr);
    long n = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < 12; ++c)
            if (c == 3 || c == 8)
                n += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)))
                         .trimmed()
                         .size();
            else
                n += sqlite3_column_int(st, c);
    }
    sqlite3_finalize(st);
    sqlite3_close(h);
}

// The raw side of saving: delete, insert, VACUUM INTO, rename.
void rohSchreiben(const QByteArray& datei, const QByteArray& seite, const LayoutFeldListe& f) {
    // Within one transaction, the table is emptied and every field inserted in list order. The
    // prepared INSERT is reset after each row so it can be reused.
    sqlite3* h = nullptr;
    sqlite3_open_v2(datei.constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_exec(h, "DELETE FROM Layout", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h,
                       "INSERT INTO Layout (Typ, XPos, YPos, Font, Fontsize, Fontbold, "
                       "Fontitalic, Forecolor, Text, Bindung, Anker, Ausrichtung) "
                       "VALUES (?,?,?,?,?,?,?,?,?,?,?,?)",
                       -1, &st, nullptr);
    for (const LayoutFeld& x : f) {
        // A trailing space is appended to Font and Text before binding. SQLITE_TRANSIENT makes
        // sqlite3 copy the bytes, since these buffers end with the loop iteration.
        const QByteArray font = (x.Font + u' ').toUtf8(), text = (x.Text + u' ').toUtf8();
        sqlite3_bind_int(st, 1, x.Typ);
        sqlite3_bind_int(st, 2, x.XPos);
        sqlite3_bind_int(st, 3, x.YPos);
        sqlite3_bind_text(st, 4, font.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 5, x.FontSize);
        sqlite3_bind_int(st, 6, x.FontBold);
        sqlite3_bind_int(st, 7, x.FontItalic);
        sqlite3_bind_int(st, 8, x.ForeColor);
        sqlite3_bind_text(st, 9, text.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 10, x.Bindung);
        sqlite3_bind_int(st, 11, x.Anker);
        sqlite3_bind_int(st, 12, x.Ausrichtung);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    // VACUUM INTO refuses a target that already exists with content, so the side file from the
    // previous round is removed first. The vacuum runs after COMMIT because it cannot run inside a
    // transaction.
    QFile::remove(QString::fromUtf8(seite));
    sqlite3_stmt* v = nullptr;
    sqlite3_prepare_v2(h, "VACUUM INTO ?", -1, &v, nullptr);
    sqlite3_bind_text(v, 1, seite.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_step(v);
    sqlite3_finalize(v);
    sqlite3_close(h);
    // The compacted copy replaces the original only after the handle is closed.
    std::rename(seite.constData(), datei.constData());
}

}  // namespace

// The pictures are written into `ordner`, which must exist for as long as the layout is used.
LayoutFeldListe AusweisLayout(const QString& ordner) { return ausweis(ordner); }

int layoutBenchmark(const QString& pdfZiel) {
    QTemporaryDir tmp;
    ui::SilentDialogs still;
    // The dialog service and printer point to locals of this function; both are set back to null
    // at its end, before the locals go out of scope.
    ui::setDialogs(&still);
    print::RecordingPrinter aufzeichner;
    print::setPrinter(&aufzeichner);

    const LayoutFeldListe karte = ausweis(tmp.path());
    const StartrechtZeilenSatz zeilen = startrechte();
    const QString datei = tmp.filePath(QStringLiteral("Ausweis.lay"));
    const QString roh = tmp.filePath(QStringLiteral("Roh.lay"));
    // Both files are made the same way and filled with the same layout, so the two sides read and
    // rewrite identical content.
    LayoutDateiAnlegen(datei, 4);
    LayoutDateiAnlegen(roh, 4);
    LayoutSpeichern(datei, 4, karte);
    LayoutSpeichern(roh, 4, karte);
    // The size minus the page field at element 0.
    std::printf("ID-card layout: %d fields\n", int(karte.size()) - 1);

    struct Zeile {
        const char* was;
        double unser, roh;
    };
    std::vector<Zeile> zeilenTabelle;
    // 31 alternating rounds; our side reads into a fresh list through a fresh copy of the path
    // each round.
    auto [lesen, rohL] = vergleich(
        31,
        [&] {
            LayoutFeldListe f;
            QString name = datei;
            DateiLesen(name, 4, false, f);
        },
        [&] { rohLesen(QFile::encodeName(roh)); });
    zeilenTabelle.push_back({"read a 40-field ID-card layout", lesen, rohL});
    // The paths are encoded once, outside the timed closures.
    const QByteArray rohDatei = QFile::encodeName(roh);
    const QByteArray rohSeite = QFile::encodeName(tmp.filePath(QStringLiteral("Kompdatei.lay")));
    // Each side rewrites its own file. Kompdatei.lay is the side file the raw save vacuums into
    // before renaming it over Roh.lay.
    auto [speichern, rohS] = vergleich(
        31, [&] { LayoutSpeichern(datei, 4, karte); },
        [&] { rohSchreiben(rohDatei, rohSeite, karte); });
    zeilenTabelle.push_back({"save it with compaction", speichern, rohS});

    // The ratio is ours over sqlite3, so a value above 1 means our side is slower.
    std::printf("\n| operation | ours (ms) | sqlite3 (ms) | ratio |\n|---|---:|---:|---:|\n");
    for (const Zeile& z : zeilenTabelle)
        std::printf("| %s | %.2f | %.2f | %.2f |\n", z.was, z.unser, z.roh, z.unser / z.roh);

    // Sheets: to the recording printer, and a run of 500 to "PDF-Datei".
    auto [blatt, leer0] = vergleich(
        31, [&] { ZielAusgabe(aufzeichner, karte, zeilen); }, nullptr);
    (void)leer0;
    print::setDataFolder(tmp.filePath(QStringLiteral("daten")));
    print::SystemPrinter pdf(print::PdfPrinterName);
    const int blaetter = 500;
    double pdfZeit = 0;
    {
        print::PrintRun lauf(pdf);
        pdfZeit = zeit([&] {
            for (int i = 0; i < blaetter; ++i) ZielAusgabe(pdf, karte, zeilen);
            lauf.finish();
        });
    }
    // After the run has finished, the file it produced is read back for its size, reported in MB
    // of 1e6 bytes.
    const QString pdfDatei = pdf.lastOutputFile();
    // Sheets of twenty fields of 255 characters that do not fit at their
    // size: each is set smaller until it fits, or down to 7 points and cut.
    const auto grosseSchrift = [](qint32 groesse) {
        LayoutFeld seite;
        seite.Typ = 9;
        seite.XPos = 11906;
        seite.YPos = 16838;
        seite.FontSize = seite.ForeColor = seite.Bindung = seite.Anker = 567;
        LayoutFeldListe f{seite};
        const QString satz = QStringLiteral("Kreismeisterschaft Luftgewehr Auflage, Senioren A ");
        for (int i = 0; i < 20; ++i)
            f.push_back(text(satz.repeated(6).left(255), 600, 600 + 800 * i, groesse));
        return f;
    };
    // The first sheet makes the fonts of every size it tries; each sheet
    // measures its texts anew, as each print run does.
    const auto grossesBlatt = [&](const LayoutFeldListe& f) {
        // Widths are forgotten before every sheet, so the later sheets measure again. Only the
        // first sheet also pays for making the fonts.
        print::forgetWidths();
        const double erstes = zeit([&] { ZielAusgabe(aufzeichner, f, zeilen); });
        std::vector<double> weitere;
        for (int i = 0; i < 5; ++i) {
            print::forgetWidths();
            weitere.push_back(zeit([&] { ZielAusgabe(aufzeichner, f, zeilen); }));
        }
        return std::pair{erstes, median(weitere)};
    };
    // The same twenty texts at 200 and at 1638, each timed as a first sheet and as the median of
    // five further sheets.
    const auto [erstes200, blatt200] = grossesBlatt(grosseSchrift(200));
    const auto [erstes1638, blatt1638] = grossesBlatt(grosseSchrift(1638));
    std::printf("\n| sheet | per sheet (ms) |\n|---|---:|\n");
    std::printf("| ID card to the recording printer | %.2f |\n", blatt);
    // pdfZeit is in milliseconds, divided by 1000 for seconds.
    std::printf("| ID card to \"PDF-Datei\", run of %d into one file (%.1f s, %.1f MB) | %.2f |\n",
                blaetter, pdfZeit / 1000, QFileInfo(pdfDatei).size() / 1e6, pdfZeit / blaetter);

    std::printf(
        "\n| 20 fields of 255 characters, recording printer | first sheet (ms) | further "
        "sheets (ms) |\n|---|---:|---:|\n");
    std::printf("| at 200 pt | %.1f | %.1f |\n", erstes200, blatt200);
    std::printf("| at 1,638 pt | %.1f | %.1f |\n", erstes1638, blatt1638);

    // An optional sample: a separate run with a single sheet. QFile::copy does not overwrite, so
    // the target is removed first.
    if (!pdfZiel.isEmpty()) {
        print::PrintRun lauf(pdf);
        ZielAusgabe(pdf, karte, zeilen);
        lauf.finish();
        QFile::remove(pdfZiel);
        QFile::copy(pdf.lastOutputFile(), pdfZiel);
        std::printf("one ID card written to %s\n", qPrintable(pdfZiel));
    }
    // Both services are cleared before the recorder and dialogs they point to are destroyed.
    print::setPrinter(nullptr);
    ui::setDialogs(nullptr);
    return 0;
}
