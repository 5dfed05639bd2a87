#pragma once

// Connects the windows that open one another across subsystems through the
// hooks they offer, so that neither includes the other. The program calls
// it once before its first window.
void FensterVerbinden();
