#pragma once

// Times the disciplines and classes editor on a full disciplines file
// (1,000 disciplines, 200 classes) and prints its own table.
void disziplinenMessen();
