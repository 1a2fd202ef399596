/*
 * Sends each log line to the installed sink, or to standard error when there is none. One mutex
 * guards the sink, which is shared by the whole process.
 */
#include "platform/foundation/Log.h"

#include <cstdio>
#include <mutex>

namespace lumigra::platform {

namespace {
std::mutex& sinkMutex() { static std::mutex m; return m; }
LogSink& currentSink() { static LogSink sink; return sink; }
}  // namespace

const char* logMark(LogLevel level) {
    switch (level) {
    case LogLevel::Info: return "ℹ️";
    case LogLevel::Warning: return "⚠️";
    case LogLevel::Error: return "🛑";
    }
    return "";
}

void log(LogLevel level, const std::string& message) {
    LogSink sink;
    {
        std::lock_guard lock(sinkMutex());
        // Copied so that the sink runs outside the lock and may itself log or replace the sink
        // without deadlocking.
        sink = currentSink();
    }
    if (sink) {
        sink(level, message);
        return;
    }
    std::fprintf(stderr, "%s %s\n", logMark(level), message.c_str());
}

LogSink setLogSink(LogSink sink) {
    std::lock_guard lock(sinkMutex());
    LogSink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

}  // namespace lumigra::platform
