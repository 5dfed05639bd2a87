#include "store/JetUmwandeln.h"

#include <QFile>

#include "platform/db/DbError.h"
#include "platform/jet/JetFile.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ErrorMessage.h"

namespace {

// Ends the busy notice on every way out.
class Hinweis {
  public:
    explicit Hinweis(kol::UmwandelnAnzeige& a) : a_(a) {
        a_.hinweisBeginnen(QStringLiteral("Datei umwandeln"));
    }
    ~Hinweis() { beenden(); }
    void beenden() {
        if (offen_) a_.hinweisBeenden();
        offen_ = false;
    }

  private:
    kol::UmwandelnAnzeige& a_;
    bool offen_ = true;
};

// The table being copied and its rows so far, in lines 2 and 3 of the notice.
jet::Progress fortschritt(kol::UmwandelnAnzeige& a) {
    return [&a](const QString& tabelle, qint64 zeilen) {
        if (!tabelle.isEmpty()) {
            a.hinweisZeile(2, QStringLiteral("Tabelle ") + tabelle);
            a.hinweisZeile(3, QString::number(zeilen) + QStringLiteral(" Zeilen"));
        }
        a.ereignisseVerarbeiten();
    };
}

// What the copy could not carry over whole, asked once the notice is closed.
ui::Ask frage(kol::UmwandelnAnzeige& a, Hinweis& hinweis) {
    return [&a, &hinweis](const QString& text, ui::Buttons knöpfe, ui::Icon symbol,
                          const QString& titel) {
        hinweis.beenden();
        return a.meldung(text, knöpfe, symbol, titel);
    };
}

}  // namespace

kol::Umwandlung JetUmwandeln(QString& DateiName, kol::UmwandelnAnzeige& a) {
    const QString pfad = DateiName;
    kol::Umwandlung ergebnis = kol::Umwandlung::Bereit;
    QString fehler;
    bool umgewandelt = false;
    try {
        Hinweis hinweis(a);
        const jet::Conversion c = jet::convertInPlace(
            pfad, db::FileKind::ClubDatabase,
            [&](const QString& kopie) {
                hinweis.beenden();
                // The conversion copy of a run that was killed.
                QFile::remove(kol::umwandelnKopiePfad(kopie));
                QString k = kopie;
                ergebnis = DateiUmwandeln(k, &a);
                return ergebnis == kol::Umwandlung::Bereit;
            },
            frage(a, hinweis), fortschritt(a));
        if (c == jet::Conversion::Converted) return kol::Umwandlung::Bereit;
        umgewandelt = c == jet::Conversion::NotJet;
        if (!umgewandelt) {
            DateiName.clear();
            return ergebnis;
        }
    } catch (const platform::NumberedError& e) {
        fehler = ui::errorSuffix(e.number(), e.description());
    }
    // Another program converted it meanwhile: opened as what it is now.
    if (umgewandelt) return DateiUmwandeln(DateiName, &a);
    DateiName.clear();
    a.meldung(QStringLiteral("Datei >") + pfad + QStringLiteral("< konnte nicht geöffnet werden!") +
                  fehler,
              ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("Zelvon - Datenbankfehler"));
    return kol::Umwandlung::Fehlgeschlagen;
}

void JetKopieren(const QString& quelle, const QString& kopie, kol::UmwandelnAnzeige& a) {
    Hinweis hinweis(a);
    jet::copyJetFile(quelle, kopie, db::FileKind::ClubDatabase, frage(a, hinweis), fortschritt(a));
}

void JetVoreinstellungUmwandeln(const QString& dateiWkAk, const ui::Ask& fragen) {
    jet::convertInPlace(
        dateiWkAk, db::FileKind::Disciplines,
        [](const QString& kopie) {
            auto c = db::Connection::open(kopie, db::FileKind::Disciplines);
            return c->hasTable(QStringLiteral("Disziplinen")) &&
                   c->hasTable(QStringLiteral("Altersklassen"));
        },
        fragen);
}
