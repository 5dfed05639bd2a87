#pragma once
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "../lists/ListenFixture.h"
#include "../store/KlassenFixture.h"
#include "editors/SEdit.h"
#include "state/ZelModulFarben.h"
#include "state/ZelModulListen.h"
#include "state/ZelModulPfade.h"
#include "state/ZelModulUhr.h"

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
