// Writes the empty default club database "vereine.kol" into the program folder.
#include <QFile>
#include <cstdio>

#include "platform/db/DbError.h"
#include "store/KolSchema.h"

int main(int argc, char* argv[]) {
    if (argc < 2) return 2;
    QString target = QString::fromLocal8Bit(argv[1]) + "/vereine.kol";
    try {
        DatenbankErstellen(target);
    } catch (const db::DbError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
