#pragma once
#include "lists/ZeilenSteuerung.h"

// A row of the start-right list: discipline number and name, kept exactly
// as written. Clicks carry nothing, mouse events the position in the cell.
// A new row shows "1.60" and "Liegendkampf" until its host fills it.
class StBZeile : public EreignisZeile {
    Q_OBJECT
  public:
    explicit StBZeile(QWidget* parent = nullptr);

    QString StBNr() const { return text(0); }
    void setStBNr(const QString& wert) { setText(0, wert); }
    QString StBBez() const { return text(1); }
    void setStBBez(const QString& wert) { setText(1, wert); }

    using ZeilenSteuerung::FontName;
    using ZeilenSteuerung::FontSize;
    using ZeilenSteuerung::setFontSize;
};
