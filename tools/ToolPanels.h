#pragma once

// What the app does once at launch, before the object store opens and before the tool
// cases are first built: registers the tool settings and custom pattern records, installs
// the pattern, text and shape cases as the canvas's fill cases, binds every loaded tool to
// its stored settings, gives every canvas screen its tool bars (and the gradient
// patterns their canvas to paint on), hands the share sheet the pattern case's list for
// its patterns export, and hooks the fill tools into the drawing screen (FillPanels.h).

namespace lumigra {

void installToolPanels();

}  // namespace lumigra
