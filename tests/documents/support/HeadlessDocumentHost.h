#pragma once

// The document tests' engine host: the headless one the benchmarks use too.

#include "devtools/host/HeadlessDocumentHost.h"

namespace lumigra::testing {

using devtools::HeadlessDocumentHost;

}  // namespace lumigra::testing
