#pragma once
#include <QFile>
#include <QString>
#include <QStringList>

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

// Folder (ending in "/") + trimmed sender id + part mark + date + "." + the
// first n from 0 whose file does not exist + ".txt".
QString ExportDateiFinden(const QString& ordner, const QString& absender, const QString& teil,
                          const QString& datum);

// A report file, created new (an existing file is never replaced). Every
// value is trimmed of blanks; TAB, CR and LF inside it become a blank, so
// that every line keeps its fields.
class Meldedatei {
  public:
    explicit Meldedatei(const QString& pfad);
    void zeile(const QStringList& felder);
    void schliessen();

  private:
    QFile datei_;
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
