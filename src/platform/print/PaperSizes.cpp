#include "platform/print/PaperSizes.h"

namespace print {

namespace {

// Windows paper numbers 1..41 in order. Qt's own mapping of these numbers
// differs for 14 and 24..26, so the table is ours.
constexpr QPageSize::PageSizeId paperTable[] = {
    QPageSize::Letter,              // 1 Letter 8.5 x 11 in
    QPageSize::LetterSmall,         // 2 Letter Small
    QPageSize::Tabloid,             // 3 Tabloid 11 x 17 in
    QPageSize::Ledger,              // 4 Ledger 17 x 11 in
    QPageSize::Legal,               // 5 Legal 8.5 x 14 in
    QPageSize::Statement,           // 6 Statement 5.5 x 8.5 in
    QPageSize::ExecutiveStandard,   // 7 Executive 7.25 x 10.5 in
    QPageSize::A3,                  // 8
    QPageSize::A4,                  // 9
    QPageSize::A4Small,             // 10
    QPageSize::A5,                  // 11
    QPageSize::JisB4,               // 12 B4 (JIS)
    QPageSize::JisB5,               // 13 B5 (JIS)
    QPageSize::FanFoldGermanLegal,  // 14 Folio 8.5 x 13 in
    QPageSize::Quarto,              // 15 Quarto 215 x 275 mm
    QPageSize::Imperial10x14,       // 16 10 x 14 in
    QPageSize::Tabloid,             // 17 11 x 17 in
    QPageSize::Note,                // 18 Note 8.5 x 11 in
    QPageSize::Envelope9,           // 19
    QPageSize::Comm10E,             // 20 Envelope #10
    QPageSize::Envelope11,          // 21
    QPageSize::Envelope12,          // 22
    QPageSize::Envelope14,          // 23
    QPageSize::AnsiC,               // 24 C sheet 17 x 22 in
    QPageSize::AnsiD,               // 25 D sheet 22 x 34 in
    QPageSize::AnsiE,               // 26 E sheet 34 x 44 in
    QPageSize::DLE,                 // 27 Envelope DL
    QPageSize::C5E,                 // 28 Envelope C5
    QPageSize::EnvelopeC3,          // 29
    QPageSize::EnvelopeC4,          // 30
    QPageSize::EnvelopeC6,          // 31
    QPageSize::EnvelopeC65,         // 32
    QPageSize::EnvelopeB4,          // 33
    QPageSize::EnvelopeB5,          // 34
    QPageSize::EnvelopeB6,          // 35
    QPageSize::EnvelopeItalian,     // 36
    QPageSize::EnvelopeMonarch,     // 37
    QPageSize::EnvelopePersonal,    // 38
    QPageSize::FanFoldUS,           // 39 14.875 x 11 in
    QPageSize::FanFoldGerman,       // 40 8.5 x 12 in
    QPageSize::FanFoldGermanLegal,  // 41 8.5 x 13 in
};

constexpr int PaperCount = int(sizeof(paperTable) / sizeof(paperTable[0]));

}  // namespace

QPageSize pageSizeOf(int paper) {
    if (paper < 1 || paper > PaperCount) return QPageSize();
    return QPageSize(paperTable[paper - 1]);
}

int paperNumberOf(const QPageSize& size) {
    if (!size.isValid()) return PaperUser;
    for (int i = 0; i < PaperCount; ++i)
        if (paperTable[i] == size.id()) return i + 1;
    // A size Qt does not name may still be one of ours.
    for (int i = 0; i < PaperCount; ++i)
        if (QPageSize(paperTable[i]).isEquivalentTo(size)) return i + 1;
    return PaperUser;
}

bool isPaperNumber(int paper) { return (paper >= 1 && paper <= PaperCount) || paper == PaperUser; }

}  // namespace print
