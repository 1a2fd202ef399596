#pragma once

// The app's two animation durations.
// TODO(config): read them from Config once the app configuration is available here.

namespace lumigra::transition_durations {
inline constexpr double defaultDuration = 0.25;
inline constexpr double slowDuration = 0.5;
}  // namespace lumigra::transition_durations
