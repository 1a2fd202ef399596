#pragma once

// Where the graphics layer finds its built-in resources (colour table, fonts, assets).
// One function, so that it can follow the bundle once the app has one.

#include <filesystem>

namespace lumigra::platform {

// LUMIGRA_RESOURCES when set, else "resources" beside the working directory.
std::filesystem::path graphicsResourceRoot();

}  // namespace lumigra::platform
