/*
 * Words a wait in seconds as a localized sentence, with a fixed singular for 1, zero and negative
 * values.
 */
#include "cloud/screens/CommunityWaitText.h"

#include "ui/foundation/Localization.h"

namespace lumigra::cloud {

std::string communityWaitText(int seconds) {
    if (seconds <= 1) return localizedValue("Too many requests right now. Try again in 1 second.");
    std::string text = localizedValue("Too many requests right now. Try again in %d seconds.");
    // A translation without %d is shown unchanged.
    if (auto at = text.find("%d"); at != std::string::npos) text.replace(at, 2, std::to_string(seconds));
    return text;
}

}  // namespace lumigra::cloud
