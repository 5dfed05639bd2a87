#include "TestProgramm.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#ifdef KOL_TEST_WIDGETS
#include "platform/widgets/WindowChain.h"
#endif

namespace {
std::map<std::string, kol::test::Lauf>& läufe() {
    static std::map<std::string, kol::test::Lauf> m;
    return m;
}
}

bool kol::test::anmelden(const char* datei, Lauf lauf) {
    std::string name(datei);
    if (const auto schräg = name.find_last_of('/'); schräg != std::string::npos)
        name.erase(0, schräg + 1);
    if (const auto punkt = name.find('.'); punkt != std::string::npos) name.erase(punkt);
    läufe()[name] = lauf;
    return true;
}

// Usage: <program> <test file name> [QtTest arguments]. A test that starts
// its own program again as a child passes other arguments; the child finds
// its test through the environment its parent set.
int main(int argc, char* argv[]) {
#ifdef KOL_TEST_WIDGETS
    // As the program's start does.
    ui::installWidgetWaits();
#endif
    if (argc >= 2) {
        if (const auto it = läufe().find(argv[1]); it != läufe().end()) {
            setenv("KOL_TEST_DATEI", argv[1], 1);
            argv[1] = argv[0];
            return it->second(argc - 1, argv + 1);
        }
    }
    if (const char* datei = getenv("KOL_TEST_DATEI")) {
        if (const auto it = läufe().find(datei); it != läufe().end())
            return it->second(argc, argv);
    }
    std::fprintf(stderr, "Aufruf: %s <Testdatei> [Optionen]\nTestdateien:\n", argv[0]);
    for (const auto& [name, lauf] : läufe()) std::fprintf(stderr, "  %s\n", name.c_str());
    return 2;
}
