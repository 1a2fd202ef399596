#pragma once

// The engine callback table of lumigra-host: every slot prints what it received, and
// the drawable slots also bind the headless framebuffer.

#include "engine/canvas/EngineCallbacks.h"

namespace lumigra::devtools {

class HeadlessEngineHost;

EngineCallbacks loggingCallbacks();

}  // namespace lumigra::devtools
