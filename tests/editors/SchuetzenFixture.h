#pragma once
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "../lists/ListenFixture.h"
#include "../store/KlassenFixture.h"
#include "editors/SEdit.h"
#include "platform/ui/ScriptedDialogs.h"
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

// What each test of the shooter editor keeps: the scripted dialogs, a
// folder for its files and their count. The program folder is set first,
// the shared module emptied before each test.
struct SEditFixture {
    ui::ScriptedDialogs dialoge;
    QTemporaryDir dir;
    int n = 0;
    void anfangen() { ZelModul::ProgrammOrdnerSetzen(qEnvironmentVariable("KOL_PROGRAM_DIR")); }
    void vorbereiten() { modulLeeren(); }
};

// Opens a field by its cell and types over its text.
inline void feldTippen(SEdit* e, int feld, const QString& text) {
    QTest::mouseClick(e->Anz[size_t(feld)], Qt::LeftButton);
    QTest::keyClicks(e->Eingabefeld, "x");
    e->Eingabefeld->selectAll();
    QTest::keyClick(e->Eingabefeld, Qt::Key_Backspace);
    QTest::keyClicks(e->Eingabefeld, text);
}

// A date field of the editor opened on a shooter whose birth date (field 4)
// or entry date (field 15) is `vorher`, or on a new shooter "Neu, Anna"
// (null): the field shows its date selected.
struct OffenesDatum {
    SEdit* e = nullptr;
    DatumEingabe* f = nullptr;
    int feld = 0;
    QString name;
    QString alt;  // what the field opened on
};
inline OffenesDatum datumOeffnen(SchuetzenDatei& d, int feld, const QDate& vorher) {
    OffenesDatum o;
    o.feld = feld;
    o.name = vorher.isValid() ? "Alt" : "Neu";
    if (vorher.isValid()) {
        const int mgl = d.mitglied(o.name, "Hans", feld == 4 ? vorher : QDate(1954, 6, 3));
        d.datei->c->execute("UPDATE Mitgliedschaft SET Mgl_Eintritt = ? WHERE Mgl_ID = ?",
                            {feld == 15 ? vorher : QDate(2010, 1, 1), mgl});
    }
    o.e = d.editor(!vorher.isValid());
    if (!o.e) return o;
    if (!vorher.isValid()) {
        feldTippen(o.e, 2, o.name);
        feldTippen(o.e, 3, "Anna");
    }
    QTest::mouseClick(o.e->Anz[size_t(feld)], Qt::LeftButton);
    o.f = o.e->EinGebDat;
    o.alt = o.f->text();
    return o;
}

// The stored date of the shooter of datumOeffnen.
inline QDate datumGespeichert(const OffenesDatum& o) {
    const QString spalte = o.feld == 4 ? "M_GebDat" : "Mgl_Eintritt";
    return ZelModul::Verbindung
        ->scalar("SELECT " + spalte +
                     " FROM Schuetzendaten JOIN Mitgliedschaft ON Mgl_Schütze_ID = M_ID "
                     "WHERE M_Name = ?",
                 {o.name + ' '})
        .toDate();
}

// Leaves the open date field by Enter and saves. A date (`gespeichert`)
// goes into its cell and is stored; a refused one (null) opens the field
// again on the date it opened on, which stays stored.
inline void datumVerlassen(const OffenesDatum& o, const QDate& gespeichert) {
    SEdit* e = o.e;
    DatumEingabe* f = o.f;
    const bool geaendert = f->displayText() != o.alt;
    QTest::keyClick(f, Qt::Key_Return);
    if (gespeichert.isValid()) {
        QCOMPARE(e->AktFeld, qint16(o.feld == 4 ? 5 : 1));
        QCOMPARE(e->Anz[size_t(o.feld)]->text(), gespeichert.toString("dd.MM.yyyy"));
    } else {
        QCOMPARE(e->AktFeld, qint16(o.feld));
        QVERIFY(f->isVisible());
        QCOMPARE(f->text(), o.alt);
        QCOMPARE(f->selectedText(), o.alt);
        QVERIFY(!f->verworfen());
    }
    // A new shooter's names and every change of the shown text are edits.
    if (geaendert || o.name == "Neu") QVERIFY(e->CmdÜbernehmen->isEnabled());
    if (e->CmdÜbernehmen->isEnabled()) QTest::mouseClick(e->CmdÜbernehmen, Qt::LeftButton);
    QCOMPARE(datumGespeichert(o),
             gespeichert.isValid() ? gespeichert : QDate::fromString(o.alt, "dd.MM.yyyy"));
}

inline bool editModus(SEdit* e) {
    return e->CmdÜbernehmen->isEnabled() && e->CmdAbbruch->isEnabled() &&
           !e->CmdEnde->isEnabled() && !e->CmdNeu->isEnabled() && !e->CmdNext->isEnabled() &&
           !e->CmdVereineStartber->isEnabled() && !e->CmdDruckPass->isEnabled();
}
