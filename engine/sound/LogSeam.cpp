/*
 * Formats printf-style messages in two passes and hands the text to one replaceable sink, which is
 * never null.
 */
#include "engine/sound/LogSeam.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace {

const char* levelMark(int level) {
  switch (level) {
    case 0: return "🔨";
    case 1: return "🛑";
    case 2: return "⚠️";
    default: return "";
  }
}

void printToStandardOutput(int level, const char* tag, const char* message) {
  std::printf("%s%s: %s", levelMark(level), tag ? tag : "", message);
  std::fflush(stdout);
}

EngineLogSink currentSink = printToStandardOutput;

}  // namespace

EngineLogSink engineLogSeamSetSink(EngineLogSink sink) {
  EngineLogSink previous = currentSink;
  currentSink = sink ? sink : printToStandardOutput;
  return previous;
}

void engineLogSeam(int level, const char* tag, const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list measure;
  // Reading a va_list uses it up, so the length is measured on a copy and args stays fresh for the
  // second pass.
  va_copy(measure, args);
  int length = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  std::string message(length > 0 ? static_cast<size_t>(length) : 0, '\0');
  // The + 1 makes room for the terminating zero, which lands on the string's own. A failed
  // measurement leaves the message empty.
  if (length > 0) std::vsnprintf(message.data(), message.size() + 1, format, args);
  va_end(args);
  currentSink(level, tag, message.c_str());
}
