#pragma once

// The busy notice while the program waits for the print server (a
// question about its printers, the hand-over of a job): shown once a wait
// lasts longer than a moment, closed when it ends.
void DruckdienstHinweisEinrichten();
