/*
 * Puts a pipe in place of standard error and lets a detached thread copy what arrives there to the
 * log file and to the former standard error. The folder, the file and the pipe are made before the
 * switch, so a nullopt return leaves standard error as it was.
 */
#include "main/ConsoleLog.h"

#include "platform/foundation/AppPaths.h"
#include "platform/foundation/Log.h"

#include <QDateTime>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace lumigra {

namespace {
// One write may take only part of the data: if 1000 of 4096 bytes go, the loop carries on with the
// other 3096. An error other than an interruption drops the rest.
void writeAll(int fd, const char* data, ssize_t length) {
    while (length > 0) {
        const ssize_t written = ::write(fd, data, std::size_t(length));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        data += written;
        length -= written;
    }
}
}  // namespace

std::optional<std::filesystem::path> ConsoleLog::redirectConsole(const std::filesystem::path& requested) {
    const std::filesystem::path folder =
        requested.empty() ? std::filesystem::path(platform::AppPaths::dataDirectory()) / "logs" : requested;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        platform::logWarning("Error while creating logs directory: " + error.message());
        return std::nullopt;
    }
    const auto name = "console " + QDateTime::currentDateTime().toString("yyyy-MM-dd HH-mm-ss").toStdString() + ".log";
    const auto path = folder / name;
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    int pipeEnds[2];
    if (file < 0 || ::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        if (file >= 0) ::close(file);
        platform::logWarning("Error while creating the console log " + path.string());
        return std::nullopt;
    }
    // Duplicated before dup2 replaces it, and numbered 3 or higher to keep clear of the standard
    // descriptors. When this fails it is -1, and only the file is written.
    const int console = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    // Text still buffered goes to the old console rather than into the pipe.
    std::fflush(stderr);
    ::dup2(pipeEnds[1], STDERR_FILENO);
    ::close(pipeEnds[1]);
    // Copies each chunk to the file and to where standard error went before, until the
    // process ends.
    std::thread([reader = pipeEnds[0], file, console] {
        char buffer[4096];
        for (;;) {
            const ssize_t length = ::read(reader, buffer, sizeof buffer);
            if (length < 0 && errno == EINTR) continue;
            if (length <= 0) break;
            writeAll(file, buffer, length);
            if (console >= 0) writeAll(console, buffer, length);
        }
    }).detach();
    return path;
}

}  // namespace lumigra
