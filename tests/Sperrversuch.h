#pragma once
#include <fcntl.h>
#include <sqlite3.h>

#include <cerrno>
#include <cstdarg>
#include <functional>

// Tells, for the length of a scope, when the database engine of this
// process asks for a lock on a file that another process holds: the moment
// its wait for that process begins. The engine takes its file locks through
// its own table of system calls, where "fcntl" is looked at here.
class Sperrversuch {
  public:
    explicit Sperrversuch(std::function<void()> abgewiesen) {
        vfs_ = sqlite3_vfs_find(nullptr);
        melden() = std::move(abgewiesen);
        original() = vfs_->xGetSystemCall(vfs_, "fcntl");
        vfs_->xSetSystemCall(vfs_, "fcntl", reinterpret_cast<sqlite3_syscall_ptr>(&beobachtet));
    }
    ~Sperrversuch() {
        vfs_->xSetSystemCall(vfs_, "fcntl", original());
        melden() = nullptr;
    }
    Sperrversuch(const Sperrversuch&) = delete;
    Sperrversuch& operator=(const Sperrversuch&) = delete;

  private:
    using Fcntl = int (*)(int, int, ...);
    // The engine passes a pointer or a number as the third argument; either
    // goes on as it came.
    static int beobachtet(int fd, int befehl, ...) {
        va_list weitere;
        va_start(weitere, befehl);
        void* arg = va_arg(weitere, void*);
        va_end(weitere);
        const int r = reinterpret_cast<Fcntl>(original())(fd, befehl, arg);
        if (r < 0 && befehl == F_SETLK && (errno == EAGAIN || errno == EACCES) && melden()) {
            const int fehler = errno;
            melden()();
            errno = fehler;
        }
        return r;
    }
    static std::function<void()>& melden() {
        static std::function<void()> f;
        return f;
    }
    static sqlite3_syscall_ptr& original() {
        static sqlite3_syscall_ptr p = nullptr;
        return p;
    }
    sqlite3_vfs* vfs_ = nullptr;
};
