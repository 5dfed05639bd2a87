#pragma once

#include <sqlite3.h>

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QStringList>
#include <functional>

#include "../lists/ListenFixture.h"
#include "../platform/AndererBenutzer.h"
#include "platform/db/Connection.h"
#include "store/DateiUmwandeln.h"

// A club database for the exchange: the list fixture's rows and start
// rights, any column set afterwards, and the whole content for comparing.
class AustauschDatei : public ListenDatei {
  public:
    using ListenDatei::ListenDatei;

    int startrecht(int mitgliedschaft, const QString& nr,
                   const QString& bez = QStringLiteral("Luftgewehr")) {
        c->execute(
            "INSERT INTO StartBerecht (StB_Mgl_ID, StB_SpO_Nr, StB_SpO_Bez) VALUES (?, ?, ?)",
            {mitgliedschaft, text(nr), text(bez)});
        return int(c->lastInsertId());
    }
    // Sets one column of one row, found by the table's id column.
    void setzen(const QString& tabelle, int id, const QString& spalte, const QVariant& wert) {
        c->execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                       .arg(tabelle, spalte, c->primaryKey(tabelle)),
                   {wert, id});
    }
    QVariant wert(const QString& sql, const db::Params& p = {}) { return c->scalar(sql, p); }
    int anzahl(const QString& tabelle) {
        return c->scalar(QStringLiteral("SELECT count(*) FROM ") + tabelle).toInt();
    }
    // Every row of the four tables, as text.
    QStringList inhalt() { return inhaltVon(*c); }
    // The rows of the four tables counted, for telling a whole run from
    // none at all.
    static QString anzahlen(const QString& pfad) {
        auto c = db::Connection::open(pfad);
        QStringList a;
        for (const char* t : {"Vereinsliste", "Schuetzendaten", "Mitgliedschaft", "StartBerecht"})
            a << c->scalar(QStringLiteral("SELECT count(*) FROM ") + t).toString();
        return a.join(u' ');
    }
    static QStringList inhaltVon(db::Connection& c) {
        QStringList zeilen;
        for (const char* t : {"Vereinsliste", "Schuetzendaten", "Mitgliedschaft", "StartBerecht"}) {
            db::Query q(c, QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(t));
            while (q.next()) {
                QStringList z{QString::fromUtf8(t)};
                for (int i = 0; i < q.columnCount(); ++i)
                    z << (q.value(i).isNull() ? QStringLiteral("<Null>") : q.value(i).toString());
                zeilen << z.join(u'|');
            }
        }
        return zeilen;
    }
};

inline QByteArray dateiBytes(const QString& pfad) {
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every file of a folder with a hash of its bytes.
inline QMap<QString, QByteArray> ordnerInhalt(const QString& ordner) {
    QMap<QString, QByteArray> m;
    for (const QString& f : QDir(ordner).entryList(QDir::Files | QDir::Hidden))
        m.insert(
            f, QCryptographicHash::hash(dateiBytes(ordner + u'/' + f), QCryptographicHash::Sha256));
    return m;
}

// Leaves at `nach` the files of the database on `c` as a program killed at
// that moment leaves them. "wal": in log mode, the rows `mehr` adds only in
// the -wal (with its -shm); "journal": `mehr` committed, then every club and
// membership deleted in a transaction half written, the old pages in the
// hot -journal; "walleer": a file in log mode whose log is gone.
inline void getötetLiegenLassen(db::Connection& c, const QString& art,
                                const std::function<void()>& mehr, const QString& nach) {
    sqlite3* h = c.handle();
    if (art == "journal") {
        mehr();
        c.execute("BEGIN");
        c.execute("DELETE FROM Mitgliedschaft");
        c.execute("DELETE FROM Vereinsliste");
        QCOMPARE(sqlite3_db_cacheflush(h), SQLITE_OK);
    } else {
        QCOMPARE(c.scalar("PRAGMA journal_mode = WAL").toString(), QString("wal"));
        sqlite3_wal_autocheckpoint(h, 0);
        mehr();
        if (art == "walleer") c.execute("PRAGMA wal_checkpoint(TRUNCATE)");
    }
    const QStringList enden =
        art == "walleer" ? QStringList{""} : QStringList{"", "-journal", "-wal", "-shm"};
    for (const QString& e : enden)
        if (QFile::exists(c.path() + e)) QVERIFY(QFile::copy(c.path() + e, nach + e));
    if (art == "journal") {
        QVERIFY(QFileInfo(nach + "-journal").size() > 0);
        c.execute("ROLLBACK");
    }
    if (art == "wal") QVERIFY(QFileInfo(nach + "-wal").size() > 0);
}

// What the busy notice was told, in order.
struct Aufzeichnung : kol::UmwandelnAnzeige {
    QStringList ablauf;
    int offen = 0;  // notices begun and not yet ended
    void hinweisBeginnen(const QString& zeile1) override {
        ++offen;
        ablauf << "beginnen " + zeile1;
    }
    void hinweisTitel(const QString& titel) override { ablauf << "titel " + titel; }
    void hinweisZeile(int zeile, const QString& text) override {
        ablauf << QString::number(zeile) + ":" + text;
    }
    void hinweisBeenden() override {
        if (offen > 0) --offen;
        ablauf << "beenden";
    }
    // The texts line `nr` was given.
    QStringList zeile(int nr) const {
        QStringList out;
        const QString k = QString::number(nr) + u':';
        for (const QString& a : ablauf)
            if (a.startsWith(k)) out << a.mid(k.size());
        return out;
    }
};
