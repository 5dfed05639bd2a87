/*
 * Fills a fresh club database with generated clubs, shooters, memberships and start rights, all in
 * one transaction committed at the end. The fixed seed gives the same file for the same scale.
 * Clubs are written first so memberships can name their ids; each shooter is followed by its
 * memberships, and a second membership by its start rights. One extra shooter, in up to 300 clubs,
 * comes last.
 */
#include "Region.h"

#include <QDate>
#include <QFile>
#include <QStringList>
#include <random>

#include "platform/db/Connection.h"
#include "store/KolSchema.h"

namespace {
const QStringList kOrte = {"Aachen", "Ahlen",       "Bergen", "Bonn",   "Celle", "Dörfles",
                           "Essen",  "Eutin",       "Fulda",  "Gießen", "Hagen", "Ibbenbüren",
                           "Jena",   "Kiel",        "Lahr",   "Minden", "Neuss", "Olpe",
                           "Passau", "Quedlinburg", "Rheine", "Soest",  "Trier", "Ulm",
                           "Vechta", "Wesel",       "Xanten", "Zeitz",  "Ärzen", "Überlingen"};
const QStringList kNamen = {
    "Müller", "Schmidt", "Schneider", "Fischer", "Weber",   "Meyer",      "Wagner",
    "Becker", "Schulz",  "Hoffmann",  "Schäfer", "Koch",    "Bauer",      "Richter",
    "Klein",  "Wolf",    "Schröder",  "Neumann", "Schwarz", "Zimmermann", "Braun",
    "Krüger", "Hofmann", "Hartmann",  "Lange",   "Schmitt", "Werner",     "Krause"};
const QStringList kVornamen = {"Anna",   "Bernd",   "Claudia", "Dieter", "Eva",    "Frank",
                               "Gisela", "Hans",    "Ingrid",  "Jürgen", "Karin",  "Lukas",
                               "Maria",  "Norbert", "Olga",    "Peter",  "Renate", "Stefan",
                               "Tanja",  "Uwe",     "Vera",    "Walter", "Yvonne", "Zoë"};
// Every stored text goes through t: trimmed, then one blank appended, so "Bonn" is written as
// "Bonn ".
QString t(const QString& s) { return s.trimmed() + u' '; }
}  // namespace

void generateRegion(const QString& path, int scale) {
    const int clubs = 400 * scale, shooters = 100000 * scale;
    // Removed first so that DatenbankErstellen starts without an old file at the path.
    QFile::remove(path);
    DatenbankErstellen(path);
    auto c = db::Connection::open(path, db::FileKind::ClubDatabase);
    std::mt19937 rng(4711);
    db::Transaction tx(*c);
    for (int v = 1; v <= clubs; ++v) {
        // Names cycle through the 30 places. From club 31 on, a suffix keeps them distinct: club
        // 31 is "Ahlen-31" (31 % 30 = 1), while clubs 1 to 30 carry the bare names.
        QString ort =
            kOrte[v % kOrte.size()] + (v > kOrte.size() ? QString("-%1").arg(v) : QString());
        c->execute(
            "INSERT INTO Vereinsliste (Ort, Vereinsname, VereinsAbk, Vorsitzender, GStraße, GPlz, "
            "GOrt, "
            "GTel, GeMail, GHomePage, AName, AFunktion, AStraße, APlz, AOrt, ATel, AeMail, "
            "VNummer, GName, "
            "V_update) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,0)",
            {t(ort), t("Schützenverein " + ort), t(QString("SV %1").arg(ort.left(18))),
             t("Vorsitz"), t("Hauptstraße 1"), t("12345"), t(ort), t("0123 4567"),
             t("sv@example.org"), t(" "), t("Sportleiter"), t("Sportleiter"), t("Weg 2"),
             t("12345"), t(ort), t("0123 4568"), t("sl@example.org"), QString::number(100000 + v),
             t("Geschäftsstelle")});
    }
    // Memberships: 1.5 per shooter on average; club sizes are skewed so a
    // few clubs are large (the largest has some thousands).
    std::uniform_int_distribution<int> name(0, int(kNamen.size()) - 1),
        vor(0, int(kVornamen.size()) - 1);
    std::uniform_int_distribution<int> day(0, 365 * 70);
    // Clubs keep their sizes at any scale: a shooter's clubs lie in one of
    // `scale` blocks of 400, each skewed alike.
    constexpr int block = 400;
    // With p = 0.01 the offsets average about 99, so the low-numbered clubs of a block get most
    // members. Offsets above 399 are clamped to the block's last club, which collects the tail.
    std::geometric_distribution<int> skew(0.01);
    std::uniform_int_distribution<int> blockOf(0, scale - 1);
    // Example at scale 3: block 1 with an offset of 5 gives club 400 + 1 + 5 = 406. At scale 1 the
    // block is always the first.
    auto clubOf = [&] {
        const int first = scale > 1 ? blockOf(rng) * block : 0;
        return first + 1 + std::min(skew(rng), block - 1);
    };
    int mgl = 0;
    for (int s = 1; s <= shooters; ++s) {
        c->execute(
            "INSERT INTO Schuetzendaten (M_Titel, M_Vorname, M_Name, M_GebDat, M_Weiblich, "
            "M_Straße, "
            "M_Plz, M_Ort, M_Tel, M_Mail, M_Hochmeld, M_Bemerk, M_Bild, M_Hilfsmittel, M_update) "
            "VALUES (' ',?,?,?,?,?,?,?,' ',' ','0 ',' ',' ',' ',0)",
            {t(kVornamen[vor(rng)]),
             t((kNamen[name(rng)] + (s % 7 ? "" : "-" + kNamen[name(rng)])).left(20)),
             QDate(1940, 1, 1).addDays(day(rng)), s % 3 == 0, t("Dorfstraße 5"), t("54321"),
             t(kOrte[s % kOrte.size()])});
        // Even shooters get two memberships and odd ones get one, 1.5 on average. At scale 1 the
        // 50,000 second memberships with four rights each make the 200,000 start rights.
        int n = (s % 2 == 0) ? 2 : 1;
        int first = clubOf();
        for (int k = 0; k < n; ++k) {
            // The second club is the next one in the same block, wrapping at the block's end: a
            // first club of 406 gives 407, and 400 gives 400 − 399 = 1, so the two clubs never
            // coincide.
            int club = k == 0 ? first : first % block == 0 ? first - block + 1 : first + 1;
            c->execute(
                "INSERT INTO Mitgliedschaft (Mgl_Schütze_ID, Mgl_Verein_ID, Mgl_MglNr, "
                "Mgl_Eintritt, "
                "Mgl_Stamm, Mgl_Pass, Mgl_update) VALUES (?,?,?,?,?,0,0)",
                {s, club, t(QString::number(s)), QDate(2000, 1, 1).addDays(s % 8000), k == 0});
            // Counts the membership rows written; the count is used as the new row's id for its
            // start rights.
            ++mgl;
            // Start rights belong to second-club memberships: four each.
            if (k == 1)
                for (int d = 0; d < 4; ++d)
                    c->execute(
                        "INSERT INTO StartBerecht (StB_Mgl_ID, StB_SpO_Nr, StB_SpO_Bez, "
                        "StB_update) "
                        "VALUES (?,?,?,0)",
                        {mgl, QString("1.%1 ").arg(10 + d), t(QString("Disziplin %1").arg(d))});
        }
    }
    // One shooter in 300 clubs, home in the first, two start rights in each other.
    c->execute(
        "INSERT INTO Schuetzendaten (M_Name, M_Vorname, M_GebDat) VALUES "
        "('Vielverein ', 'Max ', '1970-01-01')");
    const qint64 viel = c->lastInsertId();
    // Covers clubs 1 to min(300, clubs). Club 1 is home and gets no start rights; every other club
    // gets two, numbered after the club, so club 7 gets "7.10 " and "7.11 ".
    for (int v = 1; v <= std::min(300, clubs); ++v) {
        c->execute(
            "INSERT INTO Mitgliedschaft (Mgl_Schütze_ID, Mgl_Verein_ID, Mgl_MglNr, "
            "Mgl_Eintritt, Mgl_Stamm, Mgl_Pass) VALUES (?,?,?,'2010-01-01',?,0)",
            {viel, v, t(QString::number(v)), v == 1});
        const qint64 m = c->lastInsertId();
        for (int d = 0; d < 2 && v > 1; ++d)
            c->execute(
                "INSERT INTO StartBerecht (StB_Mgl_ID, StB_SpO_Nr, StB_SpO_Bez) "
                "VALUES (?,?,?)",
                {m, QString("%1.%2 ").arg(v).arg(10 + d), t("Disziplin")});
    }
    tx.commit();
    c->close();
}
