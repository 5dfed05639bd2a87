#pragma once
#include "lists/ZeilenSteuerung.h"

// A result row of the shooter search: club, name, first name, kept exactly
// as written. Fixed size; raises Click, DblClick and MouseDown (X and Y the
// mouse position in twips). Starts disabled until its host enables it.
class Su_Zeile : public ZeilenSteuerung {
    Q_OBJECT
  public:
    explicit Su_Zeile(QWidget* parent = nullptr) : ZeilenSteuerung(Art::Su, parent) {}

    QString S_Verein() const { return text(0); }
    void setS_Verein(const QString& wert) { setText(0, wert); }
    QString S_Name() const { return text(1); }
    void setS_Name(const QString& wert) { setText(1, wert); }
    QString S_Vorname() const { return text(2); }
    void setS_Vorname(const QString& wert) { setText(2, wert); }

    using ZeilenSteuerung::Font;
    using ZeilenSteuerung::FontName;
    using ZeilenSteuerung::setFont;
};
