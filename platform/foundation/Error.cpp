/*
 * Builds the texts shown for an error, using a user-info entry only when it is present and holds a
 * string.
 */
#include "platform/foundation/Error.h"

namespace lumigra::platform {

std::string Error::localizedDescription() const {
    if (auto s = userInfo_.count(kLocalizedDescriptionKey) ? userInfo_.at(kLocalizedDescriptionKey).asString() : nullptr)
        return *s;
    return "The operation couldn't be completed. (" + domain_ + " error " + std::to_string(code_) + ".)";
}

std::string Error::localizedFailureReason() const {
    if (auto s = userInfo_.count(kLocalizedFailureReasonKey) ? userInfo_.at(kLocalizedFailureReasonKey).asString() : nullptr)
        return *s;
    // The search goes depth first: the single cause and its own causes are asked before the
    // combined list, whose null entries are skipped.
    if (underlying_) {
        if (auto reason = underlying_->localizedFailureReason(); !reason.empty()) return reason;
    }
    for (const auto& cause : multipleUnderlying_) {
        if (!cause) continue;
        if (auto reason = cause->localizedFailureReason(); !reason.empty()) return reason;
    }
    return {};
}

}  // namespace lumigra::platform
