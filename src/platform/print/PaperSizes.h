#pragma once
#include <QPageSize>

// Paper sizes by their Windows numbers, as the printer's PaperSize and the
// layout files give them.
namespace print {

constexpr int PaperA3 = 8;
constexpr int PaperA4 = 9;
constexpr int PaperA5 = 11;
constexpr int PaperUser = 256;  // user-defined: width and height given in twips

// The page size of paper number 1..41; an invalid QPageSize for any other.
QPageSize pageSizeOf(int paper);

// The number of a page size: one of 1..41 when it is among them, else 256.
int paperNumberOf(const QPageSize& size);

// 1..41 or 256.
bool isPaperNumber(int paper);

}  // namespace print
