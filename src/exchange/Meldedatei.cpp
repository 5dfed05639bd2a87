#include "exchange/Meldedatei.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFileInfo>
#include <algorithm>
#include <cstring>

#include "platform/db/FileOps.h"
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
constexpr long DateiExistiert = 58;
constexpr long ZugriffsFehler = 75;

const QString unfertigEndung = QStringLiteral(".unfertig");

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

bool trennt(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

Einstellung EinstellungLesen(const QString& einstellPfad) {
    QFile datei(einstellPfad + QStringLiteral("/ZelMDM.txt"));
    if (!QFileInfo(datei).isFile() || !datei.open(QIODevice::ReadOnly))
        throw vb::VbError(DateiNichtGefunden, QStringLiteral("Datei nicht gefunden"));
    vb::InputReader leser(vb::fromUtf8OrCp1252(datei.readAll()));
    Einstellung e;
    const QString erster = leser.readValue();  // read and not used
    e.absender = leser.readValue();
    e.praefix = leser.readValue();
    // The sender id heads every line like the numbers the lines carry (a
    // club number has at most 22 characters); the prefix is part of a club
    // code of at most 9. Longer values are no settings of this report.
    const struct {
        const QString& wert;
        int nummer, länge;
    } grenzen[] = {{erster, 1, 22}, {e.absender, 2, 22}, {e.praefix, 3, 9}};
    for (const auto& g : grenzen)
        if (g.wert.size() > g.länge)
            throw vb::VbError(vb::err::InvalidCall,
                              QStringLiteral("Der %1. Wert der Datei ZelMDM.txt ist %2 Zeichen "
                                             "lang; erlaubt sind höchstens %3.")
                                  .arg(g.nummer)
                                  .arg(g.wert.size())
                                  .arg(g.länge));
    // The sender id names the report files: it must name a plain,
    // visible file in the export folder.
    const QString name = vb::Trim(e.absender);
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name.startsWith(u'.'))
        throw vb::VbError(DateinameFalsch,
                          QStringLiteral("Dateiname oder -nummer falsch: Absenderkennung \"%1\"")
                              .arg(e.absender));
    return e;
}

QString ExportDateiName(const QString& ordner, const QString& absender, const QString& teil,
                        const QString& datum, int n) {
    return ordner + vb::Trim(absender) + teil + datum + u'.' + QString::number(n) +
           QStringLiteral(".txt");
}

int ExportNummerFinden(const QString& ordner, const QString& absender, const QString& datum) {
    const auto belegt = [](const QString& pfad) {
        return QFileInfo::exists(pfad) || QFileInfo(pfad).isSymLink();
    };
    for (int n = 0;; ++n) {
        bool frei = true;
        for (const char* teil : {".V.", ".M.", ".Z."})
            frei =
                frei && !belegt(ExportDateiName(ordner, absender, QLatin1String(teil), datum, n));
        if (frei) return n;
    }
}

Laufdateien::Laufdateien(const QString& ordner, const QString& absender, const QString& datum)
    : ordner_(ordner), absender_(absender), datum_(datum) {
    // What a killed run left goes before the free number is looked for.
    db::removeLeftovers();
    temp_ = std::make_unique<db::TempFiles>(QStringLiteral("Export"));
    nummer_ = ExportNummerFinden(ordner, absender, datum);
}

std::function<void(const QString& schritt)> exportFaultHook;

Laufdateien::~Laufdateien() {
    if (!temp_) return;
    // A failed run: its log shows how far it came; its report files go, the
    // ones that took their names before the log takes its own, the
    // temporary ones (still listed) with temp_.
    for (const QString& name : std::as_const(benannt_)) {
        db::removeTempFile(name);
        temp_->done(name);
    }
    const QString log = protokoll();
    if (!verworfen_ && namen_.contains(log) && QFileInfo::exists(log + unfertigEndung)) {
        try {
            db::replaceFile(log + unfertigEndung, log);
            temp_->done(log + unfertigEndung);
        } catch (const std::exception&) {
            // The log stays under its temporary name, removed with the rest.
        }
    }
}

QString Laufdateien::bericht(const QString& teil) const {
    return ExportDateiName(ordner_, absender_, teil, datum_, nummer_);
}

QString Laufdateien::unfertig(const QString& name) {
    namen_ << name;
    const QString pfad = temp_->add(name + unfertigEndung);
    db::removeOwnFile(pfad);
    // Made here, so that a clean-up after a kill takes this very file and
    // nothing else that may lie under the name by then; a report is the
    // user's, of the umask's mode.
    const int fd = temp_->create(pfad, 0666);
    if (fd < 0) {
        QFile datei(pfad);
        zugriffsFehler(datei);
    }
    ::close(fd);
    return pfad;
}

void Laufdateien::fertig() {
    QStringList berichte = namen_;
    berichte.removeAll(protokoll());
    for (const QString& name : std::as_const(berichte))
        if (QFileInfo::exists(name) || QFileInfo(name).isSymLink())
            throw vb::VbError(DateiExistiert,
                              QStringLiteral("Die Datei %1 existiert bereits.").arg(name));
    // The report files stay listed under their names until the log that
    // names them has its own: a run killed before that leaves none, one
    // killed after it all three (the clean-up sees the log's temporary
    // name gone).
    const QString log = protokoll() + unfertigEndung;
    const bool mitLog = namen_.contains(protokoll());
    const auto schritt = [](const QString& name) {
        if (exportFaultHook) exportFaultHook(name);
    };
    for (const QString& name : std::as_const(berichte)) {
        benannt_ << (mitLog ? temp_->addWhile(name, log) : temp_->add(name));
        temp_->made(name, name + unfertigEndung);
        schritt(name);
        db::replaceFile(name + unfertigEndung, name);
        temp_->done(name + unfertigEndung);
    }
    if (mitLog) {
        schritt(protokoll());
        db::replaceFile(log, protokoll());
        temp_->done(log);
    }
    schritt(QString());
    for (const QString& name : std::as_const(berichte)) temp_->done(name);
    benannt_.clear();
    temp_.reset();
}

// Room for a tab and `bytes` more, written in place: no resize per field.
char* Meldezeile::platz(qsizetype bytes) {
    if (n_ + 1 + bytes > puffer_.size())
        puffer_.resize(std::max({qsizetype(256), 2 * puffer_.size(), n_ + 1 + bytes}));
    char* p = puffer_.data() + n_;
    if (felder_++) *p++ = '\t';
    return p;
}

// On the bytes: in the code page, blanks, TAB, CR and LF are the bytes of
// these characters and no other character's.
void Meldezeile::abschliessen(char* anfang, char* ende) {
    char* von = anfang;
    while (von < ende && trennt(*von)) ++von;
    while (ende > von && trennt(ende[-1])) --ende;
    if (von > anfang) {
        std::memmove(anfang, von, size_t(ende - von));
        ende -= von - anfang;
    }
    for (char* k = anfang; k < ende; ++k)
        if (*k == '\t' || *k == '\r' || *k == '\n') *k = ' ';
    n_ = ende - puffer_.constData();
}

Meldezeile& Meldezeile::feld(QStringView wert) {
    char* p = platz(wert.size());
    abschliessen(p, vb::writeCp1252(p, wert));
    return *this;
}

Meldezeile& Meldezeile::feldUtf8(QByteArrayView wert) {
    char* p = platz(wert.size());
    abschliessen(p, vb::writeCp1252Utf8(p, wert));
    return *this;
}

void Meldezeile::neu() {
    n_ = 0;
    felder_ = 0;
}

void Meldezeile::neu(const Meldezeile& kopf) {
    if (kopf.n_ > puffer_.size()) puffer_.resize(kopf.n_);
    std::memcpy(puffer_.data(), kopf.puffer_.constData(), size_t(kopf.n_));
    n_ = kopf.n_;
    felder_ = kopf.felder_;
}

Meldedatei::Meldedatei(const QString& pfad) : datei_(pfad) {
    // The empty file the run made under its temporary name (unfertig).
    if (!datei_.open(QIODevice::WriteOnly | QIODevice::ExistingOnly)) zugriffsFehler(datei_);
}

void Meldedatei::zeile(const QStringList& felder) {
    Meldezeile z;
    for (const QString& f : felder) z.feld(f);
    zeile(z);
}

void Meldedatei::zeile(const Meldezeile& z) {
    puffer_.append(z.puffer_.constData(), z.n_);
    puffer_.append("\r\n");
    // Handed over in large pieces: a report has hundreds of thousands of lines.
    if (puffer_.size() >= 64 * 1024) schreiben();
}

void Meldedatei::schreiben() {
    if (datei_.write(puffer_) != puffer_.size()) zugriffsFehler(datei_);
    puffer_.resize(0);
    // A large report goes to the disk while the run goes on, so that the
    // sync before its rename at the end finds little left to write.
    const qint64 neu = datei_.pos() - aufDerPlatte_;
    if (neu < 1024 * 1024) return;
    if (!datei_.flush()) zugriffsFehler(datei_);
    ::sync_file_range(datei_.handle(), aufDerPlatte_, neu, SYNC_FILE_RANGE_WRITE);
    aufDerPlatte_ += neu;
}

void Meldedatei::schliessen() {
    if (datei_.isOpen()) schreiben();
    meldung::schliessen(datei_);
}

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
