#include "store/JetUmwandeln.h"

#include <QFileInfo>

#include "platform/Ending.h"
#include "platform/db/DbError.h"
#include "platform/jet/JetFile.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ErrorMessage.h"

void JetHinweisBeginnen(kol::UmwandelnAnzeige& a, const QString& pfad) {
    a.hinweisBeginnen(QStringLiteral("Datei umwandeln"));
    a.hinweisAbbrechbar();
    a.hinweisZeile(1, QStringLiteral("Datei umwandeln: ") + QFileInfo(pfad).fileName());
    a.hinweisZeile(3, QStringLiteral("Esc bricht das Umwandeln ab"));
    a.hinweisNachziehen();
}

jet::Progress JetFortschritt(kol::UmwandelnAnzeige& a) {
    return [&a](const QString& tabelle, qint64 zeilen) {
        if (!tabelle.isEmpty())
            a.hinweisZeile(2, QStringLiteral("Tabelle ") + tabelle + QStringLiteral(": ") +
                                  QString::number(zeilen) + QStringLiteral(" Zeilen"));
        a.ereignisseVerarbeiten();
    };
}

namespace {

// Ends the busy notice on every way out.
class Hinweis {
  public:
    Hinweis(kol::UmwandelnAnzeige& a, const QString& pfad) : a_(a) { JetHinweisBeginnen(a_, pfad); }
    ~Hinweis() { beenden(); }
    void beenden() {
        if (offen_) a_.hinweisBeenden();
        offen_ = false;
    }

  private:
    kol::UmwandelnAnzeige& a_;
    bool offen_ = true;
};

// The conversion of the copy as the user sees it: its messages name the
// file the user chose, not the copy, whose name is the program's own.
class UnterDemNamen : public kol::UmwandelnAnzeige {
  public:
    UnterDemNamen(kol::UmwandelnAnzeige& a, const QString& kopie, const QString& name)
        : a_(a), kopie_(kopie), name_(name) {}
    void warteZeiger(bool an) override { a_.warteZeiger(an); }
    void hinweisBeginnen(const QString& zeile1) override { a_.hinweisBeginnen(zeile1); }
    void hinweisTitel(const QString& titel) override { a_.hinweisTitel(titel); }
    void hinweisAbbrechbar() override { a_.hinweisAbbrechbar(); }
    void hinweisZeile(int zeile, const QString& text) override { a_.hinweisZeile(zeile, text); }
    void hinweisNachziehen() override { a_.hinweisNachziehen(); }
    void ereignisseVerarbeiten() override { a_.ereignisseVerarbeiten(); }
    void hinweisBeenden() override { a_.hinweisBeenden(); }
    bool abbruchVerlangt() override { return a_.abbruchVerlangt(); }
    ui::Answer meldung(const QString& text, ui::Buttons knöpfe, ui::Icon symbol,
                       const QString& titel, std::optional<ui::Answer> vorgabe) override {
        return a_.meldung(QString(text).replace(kopie_, name_), knöpfe, symbol, titel, vorgabe);
    }

  private:
    kol::UmwandelnAnzeige& a_;
    const QString kopie_, name_;
};

// The reading, however slow, goes on until the user ends it on the notice.
jet::Stop abbruch(kol::UmwandelnAnzeige& a) {
    return [&a] { return a.abbruchVerlangt(); };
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
        Hinweis hinweis(a, pfad);
        const jet::Conversion c = jet::convertInPlace(
            pfad, db::FileKind::ClubDatabase,
            [&](const QString& kopie) {
                hinweis.beenden();
                // A file under the name of the conversion's own copy is asked
                // about there; one that a killed run left went with the run's
                // other temporary files before the file was locked.
                UnterDemNamen unterDemNamen(a, kopie, pfad);
                QString k = kopie;
                ergebnis = DateiUmwandeln(k, &unterDemNamen);
                return ergebnis == kol::Umwandlung::Bereit;
            },
            frage(a, hinweis), JetFortschritt(a), abbruch(a));
        if (c == jet::Conversion::Converted) return kol::Umwandlung::Bereit;
        umgewandelt = c == jet::Conversion::NotJet;
        if (!umgewandelt) {
            DateiName.clear();
            return ergebnis;
        }
    } catch (const platform::RunStopped&) {
        // The program ends: the file stays as it was, and nothing is said.
        DateiName.clear();
        return kol::Umwandlung::Fehlgeschlagen;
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
    Hinweis hinweis(a, quelle);
    jet::copyJetFile(quelle, kopie, db::FileKind::ClubDatabase, frage(a, hinweis),
                     JetFortschritt(a), abbruch(a));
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
