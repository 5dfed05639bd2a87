#pragma once

// "kolbench druckerliste [runs]": the printer list of a stand-in print
// server on localhost with 500 queues of twenty papers each, asked as the
// printer choice asks it (runs times, 15 unless given; the median time).
// Once from a server that answers what it is asked for, once from one that
// sends every queue's papers whatever it is asked; with the answer's size,
// the reads of it (each one wait for data and one receive) and the system
// calls per KiB of answer.
int druckerliste(int runs);
