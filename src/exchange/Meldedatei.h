#pragma once
#include <QFile>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "platform/db/TempFiles.h"

// The files of the member report: the export configuration "ZelMDM.txt",
// the report files (CP1252, fields joined by TAB, lines ended by CR LF) and
// the log "Export.log". No windows here.
namespace kol::meldung {

struct Einstellung {
    QString absender;  // sender id as read: the first field of every line
    QString praefix;   // club-number prefix
};

// Reads the three values of "ZelMDM.txt" in the settings folder (UTF-8 or
// CP1252); the first is unused. A missing file, fewer than three values or
// a sender id that cannot name a file in the export folder (empty, holding
// "/" or "\", or beginning with ".") throws vb::VbError.
Einstellung EinstellungLesen(const QString& einstellPfad);

// Folder (ending in "/") + trimmed sender id + part mark + date + "." + n +
// ".txt".
QString ExportDateiName(const QString& ordner, const QString& absender, const QString& teil,
                        const QString& datum, int n);

// The number of one run's report files: the first n from 0 for which none
// of the three files (".V.", ".M.", ".Z.") exists.
int ExportNummerFinden(const QString& ordner, const QString& absender, const QString& datum);

// The files of one run in the export folder. Each is written under a
// temporary name (its name + ".unfertig") and takes its name only when the
// run has finished, so that a killed run leaves no report that looks whole;
// the next run, or the next start, removes what such a run left. A run that
// failed keeps its log, the record of what happened, and no report file.
class Laufdateien {
  public:
    Laufdateien(const QString& ordner, const QString& absender, const QString& datum);
    ~Laufdateien();
    Laufdateien(const Laufdateien&) = delete;
    Laufdateien& operator=(const Laufdateien&) = delete;

    // The name of the part's report file (part mark ".V.", ".M." or ".Z.").
    QString bericht(const QString& teil) const;
    // The temporary name a file is written under, free and listed for the
    // clean-up after a kill.
    QString unfertig(const QString& name);
    // "Export.log".
    QString protokoll() const { return ordner_ + QStringLiteral("Export.log"); }
    // Every file written takes its name: the report files (never replacing
    // one), then the log.
    void fertig();
    // The run stops because the program ends: no file of it stays, its log
    // neither; the log of the run before is left as a kill leaves it.
    void verwerfen() { verworfen_ = true; }

  private:
    QString ordner_, absender_, datum_;
    int nummer_;
    QStringList namen_;    // the final names of the files written
    QStringList benannt_;  // report files listed under their final names
    std::unique_ptr<db::TempFiles> temp_;
    bool verworfen_ = false;
};

// Tests can kill a run at each rename of its end: called with each file's
// final name before it takes it (the report files, then the log) and with
// an empty name when all took theirs.
extern std::function<void(const QString& schritt)> exportFaultHook;

// One line of a report file, built field by field in CP1252. Every value
// is trimmed of blanks; TAB, CR and LF inside it become a blank, so that
// every line keeps its fields. Made once and used for line after line.
class Meldezeile {
  public:
    Meldezeile& feld(QStringView wert);
    // A value given as UTF-8, as the database hands it out.
    Meldezeile& feldUtf8(QByteArrayView wert);
    // Starts the line again with the fields of `kopf` (or none).
    void neu();
    void neu(const Meldezeile& kopf);

  private:
    friend class Meldedatei;
    char* platz(qsizetype bytes);
    void abschliessen(char* anfang, char* ende);
    QByteArray puffer_;  // the line is its first n_ bytes
    qsizetype n_ = 0;
    int felder_ = 0;
};

// A report file, created new (an existing file is never replaced), its
// lines made as Meldezeile makes them.
class Meldedatei {
  public:
    explicit Meldedatei(const QString& pfad);
    void zeile(const QStringList& felder);
    void zeile(const Meldezeile& zeile);
    void schliessen();

  private:
    void schreiben();
    QFile datei_;
    QByteArray puffer_;        // lines not yet handed to the file
    qint64 aufDerPlatte_ = 0;  // bytes whose write to the disk has begun
};

// "Export.log", made anew: CP1252 lines ended by CR LF, stamped with the
// settable clock (ZelModul::Heute, ZelModul::Uhrzeit).
class Protokoll {
  public:
    explicit Protokoll(const QString& pfad);
    void zeile(const QString& text);
    // "hh:mm:ss" + text.
    void mitZeit(const QString& text);
    // "dd.mm.yyyy-hh:mm - Start Export ".
    void start();
    // "hh:mm:ss - Export beendet".
    void ende();
    void schliessen();

  private:
    QFile datei_;
};

}  // namespace kol::meldung
