#pragma once

// App log lines: a level mark, then the message, on standard error. Tests capture the
// lines through a sink to check that a failure was reported.

#include <functional>
#include <string>

namespace lumigra::platform {

enum class LogLevel { Info, Warning, Error };

// The mark printed before a message: "ℹ️", "⚠️" or "🛑".
const char* logMark(LogLevel level);

void log(LogLevel level, const std::string& message);
inline void logInfo(const std::string& m) { log(LogLevel::Info, m); }
inline void logWarning(const std::string& m) { log(LogLevel::Warning, m); }
inline void logError(const std::string& m) { log(LogLevel::Error, m); }

// Replaces where log lines go (nullptr restores standard error). Returns the previous sink.
using LogSink = std::function<void(LogLevel, const std::string& message)>;
LogSink setLogSink(LogSink sink);


}  // namespace lumigra::platform
