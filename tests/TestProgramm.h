// The test files of one folder share one program (compiled together, linked
// once). Each file still registers its test object with QTEST_MAIN or
// QTEST_GUILESS_MAIN; the program's first argument names the file whose test
// runs, so every test keeps its own process, application object and home.
// Included before each test file, so the macro below replaces Qt's.
#pragma once

#include <QtTest>

namespace kol::test {
using Lauf = int (*)(int argc, char* argv[]);
// Registers a test file's run under the file's base name; returns true.
bool anmelden(const char* datei, Lauf lauf);
}

#undef QTEST_MAIN_WRAPPER
#define QTEST_MAIN_WRAPPER(TestObject, ...)                                      \
    static int kolTestLauf_##TestObject(int argc, char* argv[]) {                \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();      \
        __VA_ARGS__                                                              \
        TestObject tc;                                                           \
        QTEST_SET_MAIN_SOURCE_PATH                                               \
        return QTest::qExec(&tc, argc, argv);                                    \
    }                                                                            \
    [[maybe_unused]] static const bool kolTestAngemeldet_##TestObject =          \
        kol::test::anmelden(__FILE__, kolTestLauf_##TestObject);

// For a test file with a main of its own: registers that function instead.
#define KOL_TEST_LAUF(lauf)                                                      \
    [[maybe_unused]] static const bool kolTestAngemeldet_##lauf =                \
        kol::test::anmelden(__FILE__, lauf);
