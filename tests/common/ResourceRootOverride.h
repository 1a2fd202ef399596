#pragma once

// Points LUMIGRA_RESOURCES at a folder of the test's own while it lives, then restores it.

#include <cstdlib>
#include <filesystem>
#include <string>

namespace lumigra::testing {

class ResourceRootOverride {
public:
    explicit ResourceRootOverride(const std::filesystem::path& root) {
        if (const char* old = std::getenv("LUMIGRA_RESOURCES")) old_ = old;
        setenv("LUMIGRA_RESOURCES", root.c_str(), 1);
    }
    ~ResourceRootOverride() {
        if (old_.empty()) unsetenv("LUMIGRA_RESOURCES");
        else setenv("LUMIGRA_RESOURCES", old_.c_str(), 1);
    }
    ResourceRootOverride(const ResourceRootOverride&) = delete;
    ResourceRootOverride& operator=(const ResourceRootOverride&) = delete;

private:
    std::string old_;
};

}  // namespace lumigra::testing
