/*
 * Formats diagnostics and passes them to one process-wide sink, held in an atomic pointer so that
 * it can be swapped while other threads log.
 */
#include "engine/resources/EngineLog.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <vector>

namespace {

void writeToStandardOutput(int level, const char* tag, const char* message) {
    std::printf("%s%s: %s", engineLogLevelMark(level), tag ? tag : "", message);
    std::fflush(stdout);
}

std::atomic<EngineLogSink> currentSink{&writeToStandardOutput};

}  // namespace

const char* engineLogLevelMark(int level) {
    switch (level) {
    case 0: return "🔨";
    case 1: return "🛑";
    case 2: return "⚠️";
    default: return "";
    }
}

void engineLogWrite(int level, const char* tag, const char* message) { currentSink.load()(level, tag, message); }

void engineLog(int level, const char* tag, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    va_list measuring;
    // The measuring pass uses up its argument list, so the real pass needs its own.
    va_copy(measuring, arguments);
    int length = std::vsnprintf(nullptr, 0, format, measuring);
    va_end(measuring);
    // One byte more for the terminator; a formatting error gives a negative length and an empty
    // message.
    std::vector<char> message(static_cast<size_t>(length > 0 ? length : 0) + 1);
    std::vsnprintf(message.data(), message.size(), format, arguments);
    va_end(arguments);
    engineLogWrite(level, tag, message.data());
}

EngineLogSink engineSetLogSink(EngineLogSink sink) {
    return currentSink.exchange(sink ? sink : &writeToStandardOutput);
}
