#pragma once
#include <array>

#include "editors/EditorFenster.h"

// "Verein Detail": the clubs of the main window's club list one at a time,
// edited field by field in place, a new club appended to the list. It has
// no recordset of its own: it moves, appends to and stores the list's.
class VereinEdit : public EditorFenster {
    Q_OBJECT
  public:
    static constexpr int FeldAnzahl = 19;

    // The main window's entries "aktueller Verein" and "neuer Verein".
    static VereinEdit* öffnen(EditorAufruf* aufruf, bool neu);

    explicit VereinEdit(EditorAufruf* aufruf = nullptr);

    qint32 AktVereinsID = 0;  // the club shown or stored last

    // The display cells by field number 1..19 (0 unused), the captions by index.
    std::array<AnzeigeFeld*, FeldAnzahl + 1> Anz{};
    std::array<QLabel*, 20> BezFeld{};

    void FelderLeeren() override;
    void DatensatzAnzeigen() override;
    void DatensatzSpeichern();
    void KnoepfeSetzen() override;
    void FeldBearbeiten(qint16 n) override;
    void EingabeVerwerfen() override;

    void CmdÜbernehmen_Click() override;

    // The field's column in the club table.
    static const QString& spalte(int feld);

  protected:
    QStringList arbeitsKopie() const override;
    void Eingabefeld_Change() override;
    void Eingabefeld_Enter() override;
    void FeldZurueck() override;
    void zurueckgeben() override;
};
