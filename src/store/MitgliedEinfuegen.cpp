#include "store/MitgliedEinfuegen.h"

#include <QStringList>

#include "platform/vb/Text.h"
#include "store/KolSchema.h"
#include "text/TextHelfer.h"

namespace {

// Every stored text is the trimmed text plus one blank, so none is empty;
// a text for which that is too long for its column stays as it is.
QString gespeichert(const QString& text, const char* spalte) {
    return ZelModul::gespeichert(text, text, kol::textLänge(spalte));
}

QVariant datum(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); }

}  // namespace

// Stored names carry their one trailing blank; the bare form is looked for
// too so that a name written without it is still found. The index on the
// names keeps this fast for large files.
qint64 PersonSuchen(db::Connection& c, const QString& name, const QString& vorname,
                    const QDate& gebDat) {
    db::Query q(c,
                QStringLiteral("SELECT M_ID, M_Name, M_Vorname FROM Schuetzendaten "
                               "WHERE M_Name IN (?, ?) AND M_Vorname IN (?, ?) AND M_GebDat IS ? "
                               "ORDER BY M_ID"),
                {name, name + u' ', vorname, vorname + u' ', datum(gebDat)});
    while (q.next()) {
        if (vb::Trim(q.value(1).toString()) == name && vb::Trim(q.value(2).toString()) == vorname)
            return q.value(0).toLongLong();
    }
    return 0;
}

bool MitgliedEinfuegen(const MitgliedDaten& Daten, db::Connection& Verbindung) {
    const QString name = vb::Trim(Daten.Name);
    const QString vorname = vb::Trim(Daten.Vorname);
    qint64 id = PersonSuchen(Verbindung, name, vorname, Daten.GebDat);
    const bool neu = id == 0;

    if (!neu) {
        // A later row of the same person: its title, sex and registration
        // always count, its address and phone only where it has them.
        QStringList spalten = {QStringLiteral("M_Titel"), QStringLiteral("M_GebDat"),
                               QStringLiteral("M_Weiblich")};
        db::Params werte = {gespeichert(Daten.Titel, "M_Titel"), datum(Daten.GebDat),
                            Daten.Weiblich};
        auto wennGefüllt = [&](const char* spalte, const QString& wert) {
            if (vb::Trim(wert).isEmpty()) return;
            spalten << QString::fromUtf8(spalte);
            werte.push_back(gespeichert(wert, spalte));
        };
        wennGefüllt("M_Straße", Daten.Strasse);
        wennGefüllt("M_Plz", Daten.Plz);
        wennGefüllt("M_Ort", Daten.Ort);
        if (!vb::Trim(Daten.Tel).isEmpty()) {
            spalten << QStringLiteral("M_Tel");
            werte.push_back(gespeichert(ZelModul::TelefonFormatieren(Daten.Tel), "M_Tel"));
        }
        spalten << QStringLiteral("M_Hochmeld");
        werte.push_back(gespeichert(Daten.Hochmeld, "M_Hochmeld"));
        werte.push_back(id);
        Verbindung.execute(QStringLiteral("UPDATE Schuetzendaten SET %1 = ? WHERE M_ID = ?")
                               .arg(spalten.join(QStringLiteral(" = ?, "))),
                           werte);
    } else {
        Verbindung.execute(
            QStringLiteral(
                "INSERT INTO Schuetzendaten (M_Titel, M_Vorname, M_Name, M_GebDat, M_Weiblich, "
                "M_Straße, M_Plz, M_Ort, M_Tel, M_Mail, M_Hochmeld, M_Bemerk, M_Bild, "
                "M_Hilfsmittel) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {gespeichert(Daten.Titel, "M_Titel"), gespeichert(vorname, "M_Vorname"),
             gespeichert(name, "M_Name"), datum(Daten.GebDat), Daten.Weiblich,
             gespeichert(Daten.Strasse, "M_Straße"), gespeichert(Daten.Plz, "M_Plz"),
             gespeichert(Daten.Ort, "M_Ort"), gespeichert(Daten.Tel, "M_Tel"),
             gespeichert(Daten.Mail, "M_Mail"), gespeichert(Daten.Hochmeld, "M_Hochmeld"),
             gespeichert(Daten.Bemerk, "M_Bemerk"), gespeichert(Daten.Bild, "M_Bild"),
             gespeichert(Daten.Hilfsmittel, "M_Hilfsmittel")});
        id = Verbindung.lastInsertId();
    }

    Verbindung.execute(
        QStringLiteral("INSERT INTO Mitgliedschaft (Mgl_Schütze_ID, Mgl_Verein_ID, Mgl_MglNr, "
                       "Mgl_Eintritt, Mgl_Stamm, Mgl_Pass) VALUES (?, ?, ?, ?, ?, ?)"),
        {id, Daten.VereinID, gespeichert(Daten.MglNr, "Mgl_MglNr"), datum(Daten.Eintritt), false,
         Daten.Pass});
    return neu;
}
