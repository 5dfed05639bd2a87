#pragma once

// The resident memory of the benchmark process in MiB, from the kernel's
// accounting: now, and the highest since the last reset.
double residentMiB();
double spitzeMiB();
// Gives back what malloc keeps of freed memory, then starts the highest
// mark again from what is resident now.
void spitzeZuruecksetzen();

// A line of the memory table: what was measured and its MiB.
struct SpeicherZeile {
    const char* was;
    double mib;
};
