#pragma once
#include "lists/ZeilenSteuerung.h"

// A row of shooters found while a name is typed: name, first name, birth
// date, kept exactly as written. Raises Click, DblClick and MouseDown (X and
// Y the mouse position in twips).
class NamenZeile : public ZeilenSteuerung {
    Q_OBJECT
  public:
    explicit NamenZeile(QWidget* parent = nullptr) : ZeilenSteuerung(Art::Namen, parent) {}

    QString F_Name() const { return text(0); }
    void setF_Name(const QString& wert) { setText(0, wert); }
    QString F_VorName() const { return text(1); }
    void setF_VorName(const QString& wert) { setText(1, wert); }
    QString F_GebDat() const { return text(2); }
    void setF_GebDat(const QString& wert) { setText(2, wert); }

    using ZeilenSteuerung::Font;
    using ZeilenSteuerung::FontName;
    using ZeilenSteuerung::FontSize;
    using ZeilenSteuerung::setFont;
    using ZeilenSteuerung::setFontSize;
};
