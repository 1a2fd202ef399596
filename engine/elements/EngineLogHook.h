#pragma once

// The engine's diagnostic lines. Until the canvas core routes them into its own log,
// lines go to standard output as: level mark, tag, ": ", message.
// Levels: 0 notice ("🔨"), 1 error ("🛑"), 2 warning ("⚠️"); others have no mark.

using EngineLogSink = void (*)(int level, const char* tag, const char* message);

// Replaces where lines go; none restores standard output. Returns the previous sink.
EngineLogSink engineLogSetSink(EngineLogSink sink);

// printf-style; the format carries its own line break, as every engine message does.
void engineLogLine(int level, const char* tag, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// The mark written before the tag for a level ("" for levels without one).
const char* engineLogMark(int level);
