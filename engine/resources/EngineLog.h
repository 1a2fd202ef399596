#pragma once

#include <functional>
#include <string>

// Engine diagnostics: one line per call, the level's mark ("🔨" 0, "🛑" 1, "⚠️" 2, none
// for other levels), the tag, ": " and the printf-formatted message, which carries its
// own line break. Lines go to standard output unless a sink takes them.
void engineLog(int level, const char* tag, const char* format, ...) __attribute__((format(printf, 3, 4)));

using EngineLogSink = std::function<void(const std::string& line)>;
// Installs a sink (none restores standard output) and returns the previous one.
EngineLogSink engineSetLogSink(EngineLogSink sink);
