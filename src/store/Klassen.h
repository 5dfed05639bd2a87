#pragma once
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

// One competition class in memory.
struct KlassenSatz {
    QString Name;
    QString KlassenNr;
    std::int16_t KlasseVon = 0;
    std::int16_t KlasseBis = 0;
    bool KlasseWeibl = false;
    std::int16_t KlassenRang = 0;
};

// One discipline in memory.
struct DisziplinSatz {
    QString Name;
    QString SpoNr;
    std::uint8_t SerienAnzahl = 0;
    std::uint8_t SchußProSerie = 0;
    std::uint8_t WertungsOption = 0;
    bool Finale = false;
    std::uint8_t FinalTeilnehmer = 0;
    std::uint8_t FinalSchüsse = 0;
    std::uint8_t ZwSuNachSer = 0;
    std::array<QString, 12> BezSer;
    std::array<QString, 6> BezZwSu;
    bool Zehntel = false;
    std::uint8_t ScheibeNr1 = 0;
    std::uint8_t ScheibeNr2 = 0;
    float Kaliber = 0;
};

// The disciplines and classes of the disciplines/classes file. Each table
// is valid from index 0 to its count - 1 and always holds at least entry 0,
// so the editor can grow a table to index count before raising the count.
// KlassenOffen and KlassenWeibl are copies that only the load rebuilds.
namespace ZelModul {

extern std::vector<KlassenSatz> Klassen;
extern std::int16_t KlassenAnzahl;
extern std::vector<KlassenSatz> KlassenOffen;
extern std::int16_t KlassenOffenAnzahl;
extern std::vector<KlassenSatz> KlassenWeibl;
extern std::int16_t KlassenWeiblAnzahl;
extern std::vector<DisziplinSatz> Disziplinen;
extern std::int16_t DisziplinenAnzahl;

// Exchanges all members of two class records.
void KlassenTauschen(KlassenSatz& a, KlassenSatz& b);

}  // namespace ZelModul
