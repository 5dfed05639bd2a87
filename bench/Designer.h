#pragma once

// Reading the 40-field ID-card layout into the designer and building its
// design page at 100 % and at 300 %.
int designerBenchmark();
