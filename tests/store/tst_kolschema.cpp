#include <QTemporaryDir>
#include <QtTest>

#include "platform/db/Connection.h"
#include "store/KolSchema.h"

class TestKolSchema : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

  private slots:
    // Each row gives a table's whole expected schema as one string, so a mismatch shows the full
    // difference in a single QCOMPARE.
    void tablesColumnsAndIndexes_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("columns");  // name:type in creation order
        QTest::addColumn<QString>("indexes");  // name(fields) in creation order
        QTest::newRow("Vereinsliste")
            << "Vereinsliste"
            << "VereinsID:INTEGER Ort:VARCHAR(42) Vereinsname:VARCHAR(72) VereinsAbk:VARCHAR(26) "
               "Vorsitzender:VARCHAR(42) GStraße:VARCHAR(42) GPlz:VARCHAR(12) GOrt:VARCHAR(42) "
               "GTel:VARCHAR(62) "
               "GeMail:VARCHAR(62) GHomePage:VARCHAR(62) AName:VARCHAR(42) AFunktion:VARCHAR(42) "
               "AStraße:VARCHAR(42) APlz:VARCHAR(12) AOrt:VARCHAR(42) ATel:VARCHAR(62) "
               "AeMail:VARCHAR(62) "
               "VNummer:VARCHAR(22) GName:VARCHAR(42) V_update:BOOLEAN"
            << "IdxVNr(VNummer) IdxOrt(Ort) IdxAbk(VereinsAbk)";
        QTest::newRow("Schuetzendaten")
            << "Schuetzendaten"
            << "M_ID:INTEGER M_Titel:VARCHAR(21) M_Vorname:VARCHAR(21) M_Name:VARCHAR(21) "
               "M_GebDat:DATETIME "
               "M_Weiblich:BOOLEAN M_Straße:VARCHAR(42) M_Plz:VARCHAR(12) M_Ort:VARCHAR(42) "
               "M_Tel:VARCHAR(62) "
               "M_Mail:VARCHAR(62) M_Hochmeld:VARCHAR(22) M_Bemerk:VARCHAR(52) M_Bild:VARCHAR(255) "
               "M_Hilfsmittel:VARCHAR(72) M_update:BOOLEAN"
            << "IdxNamen(M_Name,M_Vorname)";
        QTest::newRow("Mitgliedschaft")
            << "Mitgliedschaft"
            << "Mgl_ID:INTEGER Mgl_Schütze_ID:INTEGER Mgl_Verein_ID:INTEGER Mgl_MglNr:VARCHAR(21) "
               "Mgl_Eintritt:DATETIME Mgl_Stamm:BOOLEAN Mgl_Pass:BOOLEAN Mgl_update:BOOLEAN"
            << "IdxSchID(Mgl_Schütze_ID) IdxVereinID(Mgl_Verein_ID) IdxMglNr(Mgl_MglNr)";
        QTest::newRow("StartBerecht") << "StartBerecht"
                                      << "StB_ID:INTEGER StB_Mgl_ID:INTEGER StB_SpO_Nr:VARCHAR(20) "
                                         "StB_SpO_Bez:VARCHAR(40) StB_update:BOOLEAN"
                                      << "IdxVSID(StB_Mgl_ID)";
    }
    void tablesColumnsAndIndexes() {
        QFETCH(QString, table);
        QFETCH(QString, columns);
        QFETCH(QString, indexes);
        // One file per row, each made afresh by DatenbankErstellen, so no row sees another row's
        // schema.
        QString p = dir.filePath(table + ".kol");
        DatenbankErstellen(p);
        auto c = db::Connection::open(p, db::FileKind::ClubDatabase);
        QStringList cols;
        db::Query q(*c, "SELECT name, type FROM pragma_table_info(?) ORDER BY cid", {table});
        while (q.next()) cols << q.value(0).toString() + ":" + q.value(1).toString();
        QCOMPARE(cols.join(' '), columns);
        QStringList idx;
        db::Query qi(
            *c, "SELECT name FROM sqlite_master WHERE type='index' AND tbl_name=? ORDER BY rowid",
            {table});
        while (qi.next()) {
            QStringList fields;
            // Ordering by seqno keeps a compound index's fields in their declared order, as in
            // IdxNamen(M_Name,M_Vorname).
            db::Query qf(*c, "SELECT name FROM pragma_index_info(?) ORDER BY seqno", {qi.value(0)});
            while (qf.next()) fields << qf.value(0).toString();
            idx << qi.value(0).toString() + "(" + fields.join(',') + ")";
            // Every index must be non-unique; this is what lets duplicatesAreAccepted store two
            // clubs with the same VNummer and two identical names.
            QCOMPARE(c->scalar("SELECT \"unique\" FROM pragma_index_list(?) WHERE name=?",
                               {table, qi.value(0)})
                         .toInt(),
                     0);
        }
        QCOMPARE(idx.join(' '), indexes);
    }

    void duplicatesAreAccepted() {
        QString p = dir.filePath("dup.kol");
        DatenbankErstellen(p);
        auto c = db::Connection::open(p);
        // Both pairs share a VNummer (' ' and '7'), so IdxVNr holds duplicates; the maximum
        // VereinsID of 4 shows that none of the four rows was rejected.
        c->execute(
            "INSERT INTO Vereinsliste (Ort, VNummer) VALUES ('A ', ' '), ('B ', ' '), ('C ', '7'), "
            "('D ', '7')");
        c->execute(
            "INSERT INTO Schuetzendaten (M_Name, M_Vorname) VALUES ('Ott ', 'Jan '), ('Ott ', 'Jan "
            "')");
        QCOMPARE(c->scalar("SELECT max(VereinsID) FROM Vereinsliste").toInt(), 4);
        // Creating again replaces the file with an empty database.
        c->close();
        DatenbankErstellen(p);
        QCOMPARE(db::Connection::open(p)->scalar("SELECT count(*) FROM Vereinsliste").toInt(), 0);
    }

    void aMissingFolderFails() {
        // The folder "fehlt" is never made, so creation must throw DbError rather than create the
        // folder.
        QVERIFY_THROWS_EXCEPTION(db::DbError, DatenbankErstellen(dir.filePath("fehlt/x.kol")));
    }
};

QTEST_GUILESS_MAIN(TestKolSchema)
#include "tst_kolschema.moc"
