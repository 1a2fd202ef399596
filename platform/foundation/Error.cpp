#include "platform/foundation/Error.h"

namespace lumigra::platform {

std::string Error::localizedDescription() const {
    if (auto s = userInfo_.count(kLocalizedDescriptionKey) ? userInfo_.at(kLocalizedDescriptionKey).asString() : nullptr)
        return *s;
    return "The operation couldn't be completed. (" + domain_ + " error " + std::to_string(code_) + ".)";
}

}  // namespace lumigra::platform
