// Benchmarks never play sound: OpenAL Soft takes its null output, chosen before any
// benchmark opens a device (a static initialiser runs before main). A driver chosen by
// whoever runs the benchmark is kept.
#include <cstdlib>

namespace {

const bool quietSound = [] {
    setenv("ALSOFT_DRIVERS", "null", 0);
    return true;
}();

}  // namespace
