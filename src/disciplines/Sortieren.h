#pragma once

// Sorting the shared tables of classes and disciplines in place. Stable:
// equal keys keep their order; texts compare trimmed, by character code.
// The last placeholder class and nameless entries never move towards the
// start.
namespace kol::wkak {

void KlassenSortNummer();
void KlassenSortNamen();
// Highest rank first.
void KlassenSortRang();
// Disciplines without a number go last, in their order.
void DisziplinenSortNummer();
// A discipline without a name splits the table: both sides sort apart.
void DisziplinenSortNamen();

}  // namespace kol::wkak
