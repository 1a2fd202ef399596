#pragma once

// Where the graphics layer finds its built-in resources (colour table, fonts, assets):
// the main bundle's folder, so an installed program finds them beside itself as a build
// does, and $LUMIGRA_RESOURCES still points everything elsewhere.

#include <filesystem>

namespace lumigra::platform {

std::filesystem::path graphicsResourceRoot();

}  // namespace lumigra::platform
