#pragma once
#include <exception>
#include <memory>

#include "lists/Sl_Zeile.h"
#include "lists/Vl_Zeile.h"
#include "platform/db/Recordset.h"
#include "platform/vb/Text.h"

// Small pieces the list files share.
namespace kol::listen {

// Runs a step of a routine that goes on past failures; false when it failed.
template <typename Schritt>
bool still(Schritt schritt) {
    try {
        schritt();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

inline bool hatZeilen(const std::unique_ptr<db::Recordset>& rs) {
    return rs && rs->isOpen() && rs->recordCount() > 0;
}

inline bool hatAktuelle(const std::unique_ptr<db::Recordset>& rs) {
    return hatZeilen(rs) && !rs->eof() && !rs->bof();
}

// A field as the rows show it: trimmed, empty for Null.
QString feldText(db::Recordset& rs, const char* feld);

void leeren(Vl_Zeile* z);
void leeren(Sl_Zeile* z);

// Fills a row from the current record; `kurz` cuts the place to 23
// characters, as a page fill does. A record that cannot be read (deleted
// meanwhile) leaves the row blank.
void vereinFuellen(Vl_Zeile* z, db::Recordset& rs, bool kurz);
void schuetzeFuellen(Sl_Zeile* z, db::Recordset& rs);

// The three texts of one row into another.
void texteKopieren(Vl_Zeile* von, Vl_Zeile* nach);
void texteKopieren(Sl_Zeile* von, Sl_Zeile* nach);

}  // namespace kol::listen

#include <QObject>
#include <functional>

namespace kol::listen {

// Lets a function see (and, returning true, swallow) another object's events.
class EreignisFilter : public QObject {
  public:
    using Funktion = std::function<bool(QEvent*)>;
    EreignisFilter(QObject* beobachtet, Funktion f) : QObject(beobachtet), f_(std::move(f)) {
        beobachtet->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject*, QEvent* e) override { return f_(e); }

  private:
    Funktion f_;
};

}  // namespace kol::listen
