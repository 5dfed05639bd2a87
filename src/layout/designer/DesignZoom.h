#pragma once
#include "layout/designer/Designer.h"

// The zoom steps of the menu "&Zoom": 50 %, 75 %, 100 %, 150 %, 200 %, 300 %.
constexpr float ZoomFaktoren[6] = {0.5f, 0.75f, 1.0f, 1.5f, 2.0f, 3.0f};

// The zoom command (MenüEinstZoomFaktor Click): tries the steps from Index
// downwards, applies the first at which both scroll maxima fit the 16-bit
// range (50 % when none does), checks its entry and rebuilds the page.
// Index holds the applied step afterwards.
void MenüEinstZoomFaktor_Click(Designer& d, int& Index);
