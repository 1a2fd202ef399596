#pragma once

// Engine diagnostics: one line per call, the level's mark ("🔨" 0, "🛑" 1, "⚠️" 2, none
// for other levels), the tag, ": " and the printf-formatted message, which carries its
// own line break. Lines go to standard output unless a sink takes them.
void engineLog(int level, const char* tag, const char* format, ...) __attribute__((format(printf, 3, 4)));

// Hands an already formatted message to the current sink; the element, sound and fill
// code log through their own hooks, which the canvas points here.
void engineLogWrite(int level, const char* tag, const char* message);

// The same shape as the hooks' sinks, so one sink can serve them all.
using EngineLogSink = void (*)(int level, const char* tag, const char* message);
// Installs a sink (none restores standard output) and returns the previous one.
EngineLogSink engineSetLogSink(EngineLogSink sink);
// The line a sink would print for a message.
const char* engineLogLevelMark(int level);
