#pragma once

// Two programs on one club database, one under the login "nobody": each
// opens the file, writes a row, and closes it with a compaction due, again
// and again. Prints per round whether the file stayed sound and how many
// committed rows were lost. Needs root (it takes the second login). With
// `acl` the file is the first login's alone by its mode (0600) and shared
// with the second by an ACL entry, and both programs run with umask 077.
int zweiAnmeldungen(int runden, int durchläufe, bool acl = false);
