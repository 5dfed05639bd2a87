#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QString>

#include "platform/db/Connection.h"

// Another program holding a club database open, for as long as it lives:
// this program, or (Sqlite) any other through SQLite alone, in log mode.
class AndererBenutzer {
  public:
    enum Art { Kolvadinwerk, Sqlite };
    explicit AndererBenutzer(const QString& pfad, Art art = Kolvadinwerk) {
        int bereit[2];
        if (pipe(bereit) != 0 || pipe(ende_) != 0) return;
        kind_ = fork();
        if (kind_ == 0) {
            db::ConnectionPtr c;
            sqlite3* h = nullptr;
            if (art == Kolvadinwerk)
                c = db::Connection::open(pfad);
            else if (sqlite3_open_v2(QFile::encodeName(pfad).constData(), &h, SQLITE_OPEN_READWRITE,
                                     nullptr) != SQLITE_OK ||
                     sqlite3_exec(h,
                                  "PRAGMA journal_mode = WAL; SELECT count(*) FROM sqlite_master",
                                  nullptr, nullptr, nullptr) != SQLITE_OK)
                _exit(1);
            char x = 1;
            (void)!write(bereit[1], &x, 1);
            (void)!read(ende_[0], &x, 1);
            sqlite3_close(h);  // closed as SQLite's last user: its log goes
            _exit(0);
        }
        char x;
        bereit_ = read(bereit[0], &x, 1) == 1;
    }
    ~AndererBenutzer() {
        char x = 1;
        (void)!write(ende_[1], &x, 1);
        int status = 0;
        if (kind_ > 0) waitpid(kind_, &status, 0);
    }
    AndererBenutzer(const AndererBenutzer&) = delete;
    AndererBenutzer& operator=(const AndererBenutzer&) = delete;

    // True once the other program holds the file open.
    bool hält() const { return bereit_; }

  private:
    int ende_[2] = {-1, -1};
    pid_t kind_ = -1;
    bool bereit_ = false;
};
