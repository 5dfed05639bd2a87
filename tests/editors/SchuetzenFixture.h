#pragma once
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "../lists/ListenFixture.h"
#include "app/ZelModulFarben.h"
#include "app/ZelModulPfade.h"
#include "app/ZelModulUhr.h"
#include "editors/SEdit.h"
#include "lists/ZelModulListen.h"
#include "store/Klassen.h"

// Competition classes for a shooter editor test (year 2024): men 10 (rank
// 2, 21-45), 11 (1, 46-55), 12 (0, 56-120), 13 (-1, 17-20), 14 (-2, 0-16);
// women 20 (2, 0-120); 101 (rank 101) outside automatic assignment.
inline KlassenSatz klasse(const char* nr, const char* name, int von, int bis, int rang,
                          bool weibl = false) {
    return {
        QString::fromUtf8(name), QString::fromUtf8(nr), std::int16_t(von), std::int16_t(bis), weibl,
        std::int16_t(rang)};
}

inline void klassenSetzen(std::vector<KlassenSatz> offen) {
    using namespace ZelModul;
    AktJahr = 2024;
    KlassenOffen = std::move(offen);
    KlassenOffenAnzahl = std::int16_t(KlassenOffen.size());
    KlassenWeibl = {klasse("20", "Damen", 0, 120, 2, true)};
    KlassenWeiblAnzahl = 1;
    Klassen = KlassenOffen;
    Klassen.push_back(KlassenWeibl[0]);
    Klassen.push_back(klasse("101", "Auflage", 0, 120, 101));
    KlassenAnzahl = std::int16_t(Klassen.size());
}

inline void klassenSetzen() {
    klassenSetzen({klasse("10", "Herren", 21, 45, 2), klasse("11", "Altersklasse", 46, 55, 1),
                   klasse("12", "Senioren", 56, 120, 0), klasse("13", "Junioren", 17, 20, -1),
                   klasse("14", "Jugend", 0, 16, -2)});
}

// A club database with one club "Ort 1" and its members, and the main window
// on it; the shooter editor opened from there.
struct SchuetzenDatei {
    QTemporaryDir& dir;
    int& n;
    std::unique_ptr<ListenDatei> datei;
    std::unique_ptr<Kolvadin> haupt;
    int verein = 0;

    SchuetzenDatei(QTemporaryDir& d, int& zaehler) : dir(d), n(zaehler) {
        datei = std::make_unique<ListenDatei>(dir.filePath(QString("s%1.kol").arg(++n)));
        verein = datei->verein("Ort 1", "V1", "1", "SV Eins");
    }
    // A member of the club; returns the membership's Mgl_ID.
    int mitglied(const QString& name, const QString& vorname, const QDate& geb,
                 const QString& hochmeld = "0", bool weiblich = false) {
        const int s = datei->schuetze(name, vorname, geb);
        datei->c->execute("UPDATE Schuetzendaten SET M_Hochmeld = ?, M_Weiblich = ? WHERE M_ID = ?",
                          {hochmeld + ' ', weiblich, s});
        return datei->mitglied(s, verein, QString::number(s));
    }
    void oeffnen() {
        haupt = fensterAuf(*datei, true);
        klassenSetzen();
    }
    SEdit* editor(bool neu = false) {
        if (!haupt) oeffnen();
        return SEdit::öffnen(haupt.get(), neu);
    }
    ~SchuetzenDatei() {
        QList<QPointer<QWidget>> fenster;
        for (QWidget* w : QApplication::topLevelWidgets()) fenster << w;
        for (const QPointer<QWidget>& w : fenster)
            if (w && qobject_cast<SEdit*>(w.data())) delete w.data();
        haupt.reset();
        modulLeeren();
    }
};

// Opens a field by its cell and types over its text.
inline void feldTippen(SEdit* e, int feld, const QString& text) {
    QTest::mouseClick(e->Anz[size_t(feld)], Qt::LeftButton);
    QTest::keyClicks(e->Eingabefeld, "x");
    e->Eingabefeld->selectAll();
    QTest::keyClick(e->Eingabefeld, Qt::Key_Backspace);
    QTest::keyClicks(e->Eingabefeld, text);
}

inline bool editModus(SEdit* e) {
    return e->CmdÜbernehmen->isEnabled() && e->CmdAbbruch->isEnabled() &&
           !e->CmdEnde->isEnabled() && !e->CmdNeu->isEnabled() && !e->CmdNext->isEnabled() &&
           !e->CmdVereineStartber->isEnabled() && !e->CmdDruckPass->isEnabled();
}
