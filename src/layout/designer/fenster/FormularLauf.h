#pragma once
#include <QPointer>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>

class QWidget;
class ZelUrkunde;
namespace print {
class PrintRun;
}

// One print run of forms (ID cards, competition passes, address labels)
// through the designer window in page view. The caller fills the fields of
// the layout in memory between sheets; the run knows no database.
//
//   FormularLauf lauf(this, FormularLauf::Ausgabe::Bestaetigen);
//   if (lauf.Oeffnen(ZelModul::LayoutAusweis, 4))
//       while (lauf.laeuft() && naechsterSatz()) { fuellen(); lauf.Blatt(); }
//   lauf.Ende();  // also when it goes out of scope
class FormularLauf {
  public:
    enum class Ausgabe {
        Bestaetigen,  // each sheet shown, the user confirms ("&Nächste") or ends it
        Drucken,      // each sheet printed at once
    };
    enum class Ergebnis {
        Bestaetigt,  // confirmed, or taken by the printer
        Beendet,     // the run ended (by the user, or it was over): not confirmed
        Fehler,      // the printer did not take the sheet
    };

    FormularLauf(QWidget* aufruf, Ausgabe ausgabe);
    ~FormularLauf();
    FormularLauf(const FormularLauf&) = delete;
    FormularLauf& operator=(const FormularLauf&) = delete;

    // Loads the window in print-run page view, reads the layout (a failed
    // read empties `pfad`), shows it and disables the caller. False when no
    // layout could be read: the window is gone again and nothing may be
    // drawn (an empty path or a missing file gives false without a word;
    // the caller says what it wants).
    bool Oeffnen(QString& pfad, int art);
    // Whether another sheet may follow.
    bool laeuft() const;
    // One sheet of the layout as the caller filled it. With confirmation it
    // waits, letting the window work, until "&Nächste" or the end of the
    // run; "D&rucken" prints the sheet shown meanwhile.
    // Fehler: straight, the printer did not take the sheet; with
    // confirmation, "D&rucken" failed and the run ends at the sheet shown.
    Ergebnis Blatt();
    // Unloads the window (when the user has not closed it already); the
    // caller is enabled again. A straight run's job (on "PDF-Datei" its
    // file) is closed. False when the printer could not deliver what the
    // run gathered.
    bool Ende();
    // As Ende, but a straight run's job is given up instead of delivered:
    // nothing of it comes out (on "PDF-Datei" no file), gedruckt() is 0.
    // For a run that stops because the program ends.
    void Verwerfen();
    // The sheets that came out: with confirmation those "D&rucken" printed;
    // straight, the sheets of the run's job once it was delivered (Ende).
    // -1 when the print server took a job without answering: nobody knows.
    int gedruckt() const;
    // With confirmation: the error part of the printer's failure that ended
    // the run at a sheet ("D&rucken"), else empty.
    QString fehler() const { return fehler_; }

    // The window while it is loaded.
    ZelUrkunde* fenster() const { return fenster_.data(); }

    // One sheet printed without showing the window (the pass print of the
    // shooter editor): reads the layout, lets `fuellen` fill it, prints one
    // job and unloads the window. False when the layout could not be read
    // (nothing printed) or the printer did not take the sheet.
    static bool EinzelBlatt(QString& pfad, int art, const std::function<void()>& fuellen);

  private:
    QWidget* aufruf_;
    Ausgabe ausgabe_;
    QPointer<ZelUrkunde> fenster_;
    std::unique_ptr<print::PrintRun> druckLauf_;
    QSet<QString> gemeldeteSchriften_;  // a missing font is reported once per run
    bool offen_ = false;
    int gezeichnet_ = 0;      // sheets drawn into the straight run's job
    bool geliefert_ = false;  // and that job delivered
    bool verworfen_ = false;  // the job is given up at Ende
    int gedruckt_ = 0;        // sheets "D&rucken" printed in a confirmed run
    bool unbekannt_ = false;  // whether the failed job printed is not known
    QString fehler_;
};
