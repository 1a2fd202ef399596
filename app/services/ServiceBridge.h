#pragma once

// The one way the app reaches its services: configures the analytics client at launch,
// runs the analytics start-up (with the remote configuration) for the start screen, and
// forwards every usage event. Class operations only; callable from any thread.

#include "platform/foundation/Value.h"

#include <functional>
#include <optional>
#include <string>

namespace lumigra {

class ServiceBridge {
public:
    static void setupAppDelegate();
    // Runs on a thread of its own and returns at once; `completion` runs on that thread
    // when the start-up and the configuration read have ended, whatever they found.
    static void startAnalyticsWithCompletionHandler(std::function<void()> completion);
    // Called as the app ends, before its shared objects go: cuts the start-up short and
    // waits for its thread, which would otherwise still be using them.
    static void finishBeforeExit();
    static void sendEventWithName(const std::string& name,
                                  const std::optional<platform::Dictionary>& parameters = std::nullopt);
};

}  // namespace lumigra
