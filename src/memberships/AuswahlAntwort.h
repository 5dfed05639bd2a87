#pragma once
#include <QString>
#include <QtGlobal>

// The answer slots a window offers the club or discipline chooser. An empty
// AntwortKette means cancelled.
struct AuswahlAntwort {
    qint32 AntwortID = 0;
    QString AntwortNummer;
    QString AntwortKette;
};
