/*
 * Keeps named builder functions in one shared map and runs the matching one for a given owner.
 */
#include "platform/view/interface/InterfaceRegistry.h"

namespace lumigra::platform {

InterfaceRegistry& InterfaceRegistry::shared() {
    // Created on first use, so static NibRegistration objects can register in whatever order they
    // are initialised.
    static InterfaceRegistry registry;
    return registry;
}

// Registering a name again replaces its builder.
void InterfaceRegistry::registerNib(const std::string& name, Builder builder) { nibs_[name] = std::move(builder); }

std::vector<std::shared_ptr<Object>> InterfaceRegistry::instantiate(const std::string& name,
                                                                    const std::shared_ptr<Object>& owner) const {
    auto it = nibs_.find(name);
    if (it == nibs_.end()) return {};
    return it->second(owner);
}

}  // namespace lumigra::platform
