#pragma once
// A stand-in for the engine's log until the canvas core provides `engineLog`: the sound,
// flood fill and selection code log through here, and the core points the sink at its own
// log function when it lands. The default sink writes the engine's line format to
// standard output: level mark, tag, ": ", message.

using EngineLogSink = void (*)(int level, const char* tag, const char* message);

// Replaces the sink; nullptr restores the default one. Returns the previous sink.
EngineLogSink engineLogSeamSetSink(EngineLogSink sink);

// printf-style; the format carries its own line break, as engine log formats do.
void engineLogSeam(int level, const char* tag, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
