#pragma once

// The start screen's message: successive launches walk through the built-in list
// "StartMessages" in turn; the position survives in the user defaults
// ("start-message-index").

#include "platform/foundation/Value.h"

#include <optional>
#include <string>

namespace lumigra {

class StartMessage {
public:
    // The list, read once; nullopt when missing or not a list.
    static const std::optional<platform::Array>& allMessages();
    // This launch's message ("" when there is none); advances the stored index.
    static std::string nextMessage();

    static void reloadForTesting();
};

}  // namespace lumigra
