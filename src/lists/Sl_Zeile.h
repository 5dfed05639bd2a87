#pragma once
#include "lists/ZeilenSteuerung.h"

// A row of the shooter list: membership number, name, birth date. Texts are
// shown after one blank and read back trimmed.
class Sl_Zeile : public SpaltenZeile {
    Q_OBJECT
  public:
    explicit Sl_Zeile(QWidget* parent = nullptr) : SpaltenZeile(Art::Sl, parent) {}

    QString Sl_MglNr() const { return text(0); }
    void setSl_MglNr(const QString& wert) { setText(0, wert); }
    QString Sl_Name() const { return text(1); }
    void setSl_Name(const QString& wert) { setText(1, wert); }
    QString Sl_Gebu() const { return text(2); }
    void setSl_Gebu(const QString& wert) { setText(2, wert); }
};
