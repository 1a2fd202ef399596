#pragma once

// The application leaving the user's attention and coming back, told to the screens as
// notifications (no object): "UIApplicationDidEnterBackgroundNotification" when it stops
// being the active application (another window took the focus, it was minimised or
// hidden), "UIApplicationWillEnterForegroundNotification" when it becomes active again.
// Screens showing what may have changed meanwhile (a folder's cover, written by another
// program while the user was away) read it again then. The first activation at launch is
// no coming back.
//
// The program hands every Qt application-state change to `stateChanged` (main thread).

#include <QtCore/qnamespace.h>

namespace lumigra::platform {

inline constexpr const char* kApplicationDidEnterBackgroundNotification = "UIApplicationDidEnterBackgroundNotification";
inline constexpr const char* kApplicationWillEnterForegroundNotification = "UIApplicationWillEnterForegroundNotification";

class ApplicationState {
public:
    static void stateChanged(Qt::ApplicationState state);
    // Whether the application is away from the user's attention now.
    static bool isInBackground();
    // Back to the state at launch (tests).
    static void reset();
};

}  // namespace lumigra::platform
