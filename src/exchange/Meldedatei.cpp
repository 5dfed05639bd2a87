#include "exchange/Meldedatei.h"

#include <QFileInfo>

#include "platform/vb/Cp1252.h"
#include "platform/vb/InputReader.h"
#include "platform/vb/Text.h"
#include "platform/vb/VbError.h"
#include "state/ZelModulUhr.h"

namespace kol::meldung {
namespace {

// The runtime's file errors, with its German texts.
constexpr long DateiNichtGefunden = 53;
constexpr long DateinameFalsch = 52;
constexpr long ZugriffsFehler = 75;

[[noreturn]] void zugriffsFehler(const QFile& datei) {
    throw vb::VbError(ZugriffsFehler, QStringLiteral("Fehler beim Zugriff auf Pfad/Datei: %1 (%2)")
                                          .arg(datei.fileName(), datei.errorString()));
}

void schreiben(QFile& datei, const QString& zeile) {
    const QByteArray bytes = vb::toCp1252(zeile) + "\r\n";
    if (datei.write(bytes) != bytes.size()) zugriffsFehler(datei);
}

void schliessen(QFile& datei) {
    if (!datei.isOpen()) return;
    const bool ok = datei.flush();
    datei.close();
    if (!ok) zugriffsFehler(datei);
}

bool trennt(QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

}  // namespace

Einstellung EinstellungLesen(const QString& einstellPfad) {
    QFile datei(einstellPfad + QStringLiteral("/ZelMDM.txt"));
    if (!datei.open(QIODevice::ReadOnly))
        throw vb::VbError(DateiNichtGefunden, QStringLiteral("Datei nicht gefunden"));
    vb::InputReader leser(vb::fromUtf8OrCp1252(datei.readAll()));
    Einstellung e;
    leser.readValue();  // the first value is read and not used
    e.absender = leser.readValue();
    e.praefix = leser.readValue();
    // The sender id names the report files: it must name a plain,
    // visible file in the export folder.
    const QString name = vb::Trim(e.absender);
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name.startsWith(u'.'))
        throw vb::VbError(DateinameFalsch,
                          QStringLiteral("Dateiname oder -nummer falsch: Absenderkennung \"%1\"")
                              .arg(e.absender));
    return e;
}

QString ExportDateiFinden(const QString& ordner, const QString& absender, const QString& teil,
                          const QString& datum) {
    const QString anfang = ordner + vb::Trim(absender) + teil + datum + u'.';
    for (int n = 0;; ++n) {
        const QString pfad = anfang + QString::number(n) + QStringLiteral(".txt");
        if (!QFileInfo::exists(pfad) && !QFileInfo(pfad).isSymLink()) return pfad;
    }
}

Meldedatei::Meldedatei(const QString& pfad) : datei_(pfad) {
    if (!datei_.open(QIODevice::WriteOnly | QIODevice::NewOnly)) zugriffsFehler(datei_);
}

void Meldedatei::zeile(const QStringList& felder) {
    QByteArray bytes;
    bytes.reserve(256);
    for (qsizetype i = 0; i < felder.size(); ++i) {
        if (i) bytes += '\t';
        // TAB, CR and LF inside a value become blanks; blanks at both ends go.
        const QStringView wert(felder[i]);
        qsizetype von = 0, bis = wert.size();
        while (von < bis && trennt(wert[von])) ++von;
        while (bis > von && trennt(wert[bis - 1])) --bis;
        const qsizetype anfang = bytes.size();
        vb::appendCp1252(bytes, wert.mid(von, bis - von));
        for (qsizetype k = anfang; k < bytes.size(); ++k)
            if (bytes[k] == '\t' || bytes[k] == '\r' || bytes[k] == '\n') bytes[k] = ' ';
    }
    bytes += "\r\n";
    if (datei_.write(bytes) != bytes.size()) zugriffsFehler(datei_);
}

void Meldedatei::schliessen() { meldung::schliessen(datei_); }

Protokoll::Protokoll(const QString& pfad) : datei_(pfad) {
    if (!datei_.open(QIODevice::WriteOnly | QIODevice::Truncate)) zugriffsFehler(datei_);
}

void Protokoll::zeile(const QString& text) { schreiben(datei_, text); }

void Protokoll::mitZeit(const QString& text) {
    zeile(ZelModul::Uhrzeit().toString(QStringLiteral("HH:mm:ss")) + text);
}

void Protokoll::start() {
    zeile(ZelModul::Heute().toString(QStringLiteral("dd.MM.yyyy")) + u'-' +
          ZelModul::Uhrzeit().toString(QStringLiteral("HH:mm")) +
          QStringLiteral(" - Start Export "));
}

void Protokoll::ende() { mitZeit(QStringLiteral(" - Export beendet")); }

void Protokoll::schliessen() { meldung::schliessen(datei_); }

}  // namespace kol::meldung
