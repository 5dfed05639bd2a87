#pragma once

// Two programs on one club database, one under the login "nobody": each
// opens the file, writes a row, and closes it with a compaction due, again
// and again. Prints per round whether the file stayed sound and how many
// committed rows were lost. Needs root (it takes the second login).
int zweiAnmeldungen(int runden, int durchläufe);
