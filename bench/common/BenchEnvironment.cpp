// The environment every benchmark program starts in, set before main through static
// initialisation so it holds whichever way a program is launched (scripts/bench or by hand):
// - the build's staged resources, unless the caller chose LUMIGRA_RESOURCES;
// - OpenAL's null device unless the caller chose a driver: benchmarks measure drawing, and a
//   machine without audio would otherwise fill the output with device errors.
#include <cstdlib>

namespace {
const bool environmentSet = ::setenv("LUMIGRA_RESOURCES", LUMIGRA_DEFAULT_RESOURCES, /*overwrite=*/0) == 0 &&
                            ::setenv("ALSOFT_DRIVERS", "null", /*overwrite=*/0) == 0;
} // namespace
