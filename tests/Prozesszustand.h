#pragma once
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstring>
#include <string>

// The state of a process as the kernel shows it ('R' running, 'S' asleep,
// 'T' stopped, ...), '\0' when there is no such process.
inline char prozessZustand(pid_t pid) {
    const std::string pfad = "/proc/" + std::to_string(pid) + "/stat";
    const int fd = ::open(pfad.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return '\0';
    char text[512] = {};
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0) return '\0';
    // After the name in brackets, which may hold anything.
    const char* ende = std::strrchr(text, ')');
    return ende && ende[1] == ' ' ? ende[2] : '\0';
}
