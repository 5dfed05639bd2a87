#pragma once
#include "lists/ZeilenSteuerung.h"

// A row of the membership list: club abbreviation, home-club mark, member
// number, entry date. Texts are kept exactly as written. Clicks and mouse
// events carry the column 1..4 (X as 1.0..4.0). A new row is disabled.
class MglZeile : public EreignisZeile {
    Q_OBJECT
  public:
    explicit MglZeile(QWidget* parent = nullptr);

    QString Verein() const { return text(0); }
    // The whole text is the tooltip too, so a cut abbreviation can be read.
    void setVerein(const QString& wert);
    QString Stamm() const { return text(1); }
    void setStamm(const QString& wert) { setText(1, wert); }
    QString MglNr() const { return text(2); }
    void setMglNr(const QString& wert) { setText(2, wert); }
    QString Eintritt() const { return text(3); }
    void setEintritt(const QString& wert) { setText(3, wert); }

    // 0 transparent, 1 opaque.
    qint16 BackStyle() const;
    void setBackStyle(qint16 stil);

    using ZeilenSteuerung::FontName;
    using ZeilenSteuerung::FontSize;
    using ZeilenSteuerung::setFontSize;

  signals:
    void Click(qint16& Spalte);
    void DblClick(qint16& Spalte);

  protected:
    void klickMelden(int index) override;
    void doppelKlickMelden(int index) override;
};
