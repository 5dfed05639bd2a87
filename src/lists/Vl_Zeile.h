#pragma once
#include "lists/ZeilenSteuerung.h"

// A row of the club list: club number, place, club abbreviation. Texts are
// shown after one blank and read back trimmed.
class Vl_Zeile : public SpaltenZeile {
    Q_OBJECT
  public:
    explicit Vl_Zeile(QWidget* parent = nullptr) : SpaltenZeile(Art::Vl, parent) {}

    QString VL_Nummer() const { return text(0); }
    void setVL_Nummer(const QString& wert) { setText(0, wert); }
    QString Vl_Ort() const { return text(1); }
    void setVl_Ort(const QString& wert) { setText(1, wert); }
    QString Vl_Verein() const { return text(2); }
    void setVl_Verein(const QString& wert) { setText(2, wert); }
};
