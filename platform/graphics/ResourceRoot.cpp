#include "platform/graphics/ResourceRoot.h"

#include <cstdlib>

namespace lumigra::platform {

std::filesystem::path graphicsResourceRoot() {
    if (const char* root = std::getenv("LUMIGRA_RESOURCES"); root && *root) return root;
    return std::filesystem::current_path() / "resources";
}

}  // namespace lumigra::platform
