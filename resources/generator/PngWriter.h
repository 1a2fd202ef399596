#pragma once

#include "resources/generator/Raster.h"

#include <filesystem>

namespace lumigra::generator {

// Writes a raster as an 8-bit PNG: 1 channel grey, 2 grey with alpha, 3 RGB, 4 RGBA
// (straight alpha, as PNG defines it). Parent folders are created. Throws on failure.
void writePng(const std::filesystem::path& path, const Raster& raster);

}  // namespace lumigra::generator
