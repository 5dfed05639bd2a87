// Operations of the main window that belong to the club database passage and
// to the lists. Until those land, each does the least the start-up relies on.
#include "app/Kolvadin.h"
#include "app/ZelModulFarben.h"
#include "app/ZelModulZustand.h"
#include "platform/ui/VbColor.h"







