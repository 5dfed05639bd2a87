#pragma once
#include <QDate>
#include <QString>
#include <QtGlobal>

// One shooter with one membership, as the insert routines take it. A fresh
// record has empty texts, no dates and both flags off; a date that is not
// valid is stored as a missing value.
struct MitgliedDaten {
    qint32 VereinID = 0;
    QString Titel;
    QString Name;
    QString Vorname;
    QDate GebDat;
    bool Weiblich = false;
    QString MglNr;
    QDate Eintritt;
    QString Strasse;
    QString Plz;
    QString Ort;
    QString Tel;
    QString Mail;
    QString Hochmeld;
    QString Bemerk;
    QString Bild;
    bool Pass = false;
    QString Hilfsmittel;
};
