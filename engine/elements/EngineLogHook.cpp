/*
 * Formats a diagnostic line into a string of exactly the needed length and hands it to the current
 * sink, which starts as a writer to standard output.
 */
#include "engine/elements/EngineLogHook.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <string>

namespace {

void writeToStandardOutput(int level, const char* tag, const char* message)
{
    std::printf("%s%s: %s", engineLogMark(level), tag != nullptr ? tag : "", message);
    std::fflush(stdout);
}

std::atomic<EngineLogSink> currentSink{&writeToStandardOutput};

} // namespace

const char* engineLogMark(int level)
{
    switch (level) {
    case 0: return "🔨";
    case 1: return "🛑";
    case 2: return "⚠️";
    default: return "";
    }
}

EngineLogSink engineLogSetSink(EngineLogSink sink)
{
    // Null is replaced by the default writer, so currentSink is never null and engineLogLine can
    // call it unchecked.
    return currentSink.exchange(sink != nullptr ? sink : &writeToStandardOutput);
}

void engineLogLine(int level, const char* tag, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    va_list measuring;
    // Measuring consumes an argument list, so it works on a copy and the original stays usable for
    // the real formatting.
    va_copy(measuring, arguments);
    int length = std::vsnprintf(nullptr, 0, format, measuring);
    va_end(measuring);
    std::string message(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    if (length > 0)
        std::vsnprintf(message.data(), message.size() + 1, format, arguments);
    va_end(arguments);
    currentSink.load()(level, tag, message.c_str());
}
