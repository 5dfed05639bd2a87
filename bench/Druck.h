#pragma once
#include <sqlite3.h>

#include <QString>
#include <vector>

#include "Listen.h"
#include "Speicher.h"

// The printed lists on the region database: the multiple-memberships list
// to the "PDF-Datei" printer (against the same texts drawn straight with
// QPdfWriter) and into the preview, the statistics of all clubs (against
// the same SELECTs through sqlite3), and the shooter column list of the
// largest club.
std::vector<ListenMessung> druckMessungen(const QString& datei, sqlite3* roh);
// The memory the preview of the multiple-memberships list takes.
std::vector<SpeicherZeile> druckSpeicher();
void druckEnde();
