#pragma once

// "Don't display again" for good: the toolkit's alerts with an identifier are silenced
// through the identifier's AlertInfo counter in the app's store, so the choice outlives
// the launch. Installed by the app at launch, after the store.

namespace lumigra {

void installAlertSilencing();

}  // namespace lumigra
