#pragma once

// What the app does once at launch, before the object store opens and before the tool
// cases are first built: registers the tool settings and custom pattern records, and
// installs the pattern, text and shape cases as the canvas's fill cases, and hooks the
// fill tools into the drawing screen (FillPanels.h).

namespace lumigra {

void installToolPanels();

}  // namespace lumigra
