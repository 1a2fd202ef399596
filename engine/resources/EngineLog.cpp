#include "engine/resources/EngineLog.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace {

std::mutex& sinkMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}

EngineLogSink& currentSink() {
    static auto* sink = new EngineLogSink;
    return *sink;
}

const char* levelMark(int level) {
    switch (level) {
    case 0: return "🔨";
    case 1: return "🛑";
    case 2: return "⚠️";
    default: return "";
    }
}

}  // namespace

void engineLog(int level, const char* tag, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    va_list copy;
    va_copy(copy, arguments);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::vector<char> message(static_cast<size_t>(length > 0 ? length : 0) + 1);
    std::vsnprintf(message.data(), message.size(), format, arguments);
    va_end(arguments);

    std::string line = std::string(levelMark(level)) + (tag ? tag : "") + ": " + message.data();
    std::lock_guard lock(sinkMutex());
    if (currentSink()) currentSink()(line);
    else std::fputs(line.c_str(), stdout);
}

EngineLogSink engineSetLogSink(EngineLogSink sink) {
    std::lock_guard lock(sinkMutex());
    EngineLogSink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}
