#pragma once

// Interface files as code: each nib or storyboard scene is a builder function
// registered under its name. A builder makes the views, binds them to the owner's
// outlets in typed code and returns the top-level objects.

#include "platform/view/core/Object.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace lumigra::platform {

class InterfaceRegistry {
public:
    using Builder = std::function<std::vector<std::shared_ptr<Object>>(const std::shared_ptr<Object>& owner)>;

    static InterfaceRegistry& shared();
    void registerNib(const std::string& name, Builder builder);
    bool hasNib(const std::string& name) const { return nibs_.count(name) > 0; }
    // The top-level objects; empty when no nib of that name is registered.
    std::vector<std::shared_ptr<Object>> instantiate(const std::string& name, const std::shared_ptr<Object>& owner) const;
    void unregisterNib(const std::string& name) { nibs_.erase(name); }

private:
    std::map<std::string, Builder> nibs_;
};

// Registers a builder at start-up: static NibRegistration r("Name", builder);
struct NibRegistration {
    NibRegistration(const std::string& name, InterfaceRegistry::Builder builder) {
        InterfaceRegistry::shared().registerNib(name, std::move(builder));
    }
};

}  // namespace lumigra::platform
