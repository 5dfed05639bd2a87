#pragma once
#include <QString>
#include <QVariant>
#include <array>
#include <vector>

#include "platform/Ending.h"
#include "platform/db/Connection.h"
#include "platform/vb/Text.h"
#include "store/DateiUmwandeln.h"
#include "store/KolSchema.h"
#include "text/TextHelfer.h"

// Pieces the append and the selection save share.
namespace kol::austausch {

// A text as the club database stores it; a single blank for a missing value.
using ZelModul::gespeichert;
inline QString gespeichert(const QVariant& wert) { return gespeichert(wert.toString()); }
inline QString gespeichert(const QVariant& wert, int länge) {
    const QString text = wert.toString();
    return gespeichert(text, text, länge);
}

// How the append tidies a source text before it stores it.
using Regel = ZelModul::Regel;

// A text column of a copy: the append writes it always, or only when the
// source holds a non-blank value there.
struct Spalte {
    const char* name;
    Regel regel;
    bool immer = false;
};

// The text columns of a club and of a shooter.
inline constexpr Spalte kVereinSpalten[] = {
    {"VNummer", Regel::Bindestrich},
    {"Ort", Regel::Wert},
    {"Vereinsname", Regel::Leerzeichen, true},
    {"VereinsAbk", Regel::Leerzeichen, true},
    {"Vorsitzender", Regel::Bindestrich},
    {"GName", Regel::Bindestrich},
    {"GStraße", Regel::Bindestrich},
    {"GPlz", Regel::Wert},
    {"GOrt", Regel::Bindestrich},
    {"GTel", Regel::Telefon},
    {"GeMail", Regel::Wert},
    {"GHomePage", Regel::Wert},
    {"AName", Regel::Bindestrich},
    {"AFunktion", Regel::Leerzeichen},
    {"AStraße", Regel::Bindestrich},
    {"APlz", Regel::Wert},
    {"AOrt", Regel::Bindestrich},
    {"ATel", Regel::Telefon},
    {"AeMail", Regel::Wert},
};

inline constexpr Spalte kSchützenSpalten[] = {
    {"M_Titel", Regel::Wert},       {"M_Vorname", Regel::Bindestrich},
    {"M_Name", Regel::Bindestrich}, {"M_Straße", Regel::Bindestrich},
    {"M_Plz", Regel::Wert},         {"M_Ort", Regel::Bindestrich},
    {"M_Tel", Regel::Wert},         {"M_Mail", Regel::Wert},
    {"M_Hochmeld", Regel::Wert},    {"M_Bemerk", Regel::Leerzeichen},
    {"M_Bild", Regel::Wert},        {"M_Hilfsmittel", Regel::Wert},
};

// The sizes of a target table's text columns, in the order of `spalten`.
template <size_t N>
std::vector<int> spaltenLängen(db::Connection& ziel, const char* tabelle,
                               const Spalte (&spalten)[N]) {
    const QHash<QString, int> längen = textLängen(ziel, QString::fromUtf8(tabelle));
    std::vector<int> out;
    for (const Spalte& s : spalten) out.push_back(textLänge(längen, QString::fromUtf8(s.name)));
    return out;
}

// Where each column of a copy stands in a source row, looked up once.
template <size_t N, typename Quelle>
std::array<int, N> spaltenIndex(const Spalte (&spalten)[N], const Quelle& quelle) {
    std::array<int, N> index{};
    for (size_t i = 0; i < N; ++i)
        index[i] = quelle.columnIndex(QString::fromUtf8(spalten[i].name));
    return index;
}

// One column's size in a target table.
inline int spaltenLänge(db::Connection& ziel, const char* tabelle, const char* spalte) {
    return textLänge(textLängen(ziel, QString::fromUtf8(tabelle)), QString::fromUtf8(spalte));
}

// A page cache large enough for a whole run, for the length of the run:
// the per-record look-ups read no page twice from the file, and the one
// transaction keeps its changed pages in memory until it commits.
class GrosserCache {
  public:
    explicit GrosserCache(db::Connection& c)
        : c_(c), alt_(c.scalar(QStringLiteral("PRAGMA cache_size")).toLongLong()) {
        c_.execute(QStringLiteral("PRAGMA cache_size = -131072"));  // KiB
    }
    ~GrosserCache() {
        try {
            if (c_.isOpen()) c_.execute(QStringLiteral("PRAGMA cache_size = %1").arg(alt_));
        } catch (...) {
        }
    }
    GrosserCache(const GrosserCache&) = delete;
    GrosserCache& operator=(const GrosserCache&) = delete;

  private:
    db::Connection& c_;
    qint64 alt_;
};

// A counter line of the busy notice: the count with one leading blank.
inline QString zählerZeile(qint32 anzahl, const QString& wort) {
    return u' ' + QString::number(anzahl) + u' ' + wort;
}

// The busy notice for the length of a run: shown with empty lines on
// construction, ended on every way out.
class HinweisLauf {
  public:
    HinweisLauf(UmwandelnAnzeige& anzeige, const QString& titel) : a_(anzeige) {
        a_.hinweisBeginnen(QString());
        if (!titel.isEmpty()) a_.hinweisTitel(titel);
    }
    ~HinweisLauf() { a_.hinweisBeenden(); }
    HinweisLauf(const HinweisLauf&) = delete;
    HinweisLauf& operator=(const HinweisLauf&) = delete;

    // Counted at every row: a run stops there once the program is asked to
    // end (platform::RunStopped), and its transaction or file goes.
    void zeile(int nummer, qint32 anzahl, const QString& wort) {
        platform::stopWhenEnding();
        a_.hinweisZeile(nummer, zählerZeile(anzahl, wort));
    }
    // The counts as they end, shown while the run writes its file.
    void nachziehen() { a_.hinweisNachziehen(); }

  private:
    UmwandelnAnzeige& a_;
};

}  // namespace kol::austausch
