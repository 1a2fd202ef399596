#pragma once

#include "resources/generator/Raster.h"

#include <filesystem>

namespace lumigra::generator {

// Each writes its family of resources below the resource root.
void generateGrains(const std::filesystem::path& root);
void generatePapers(const std::filesystem::path& root);
void generateDabs(const std::filesystem::path& root);
void generateCursors(const std::filesystem::path& root);
void generateGuides(const std::filesystem::path& root);
void generateSounds(const std::filesystem::path& root);
void generateInterfaceSounds(const std::filesystem::path& root);
void generateAppIcons(const std::filesystem::path& root);
void generatePatterns(const std::filesystem::path& root);

// The tutorial clips' sources, one folder per tutorial ("frame-000.png"…, "sound.aiff"),
// written below `folder` for FFmpeg to encode.
constexpr int kTutorialClipWidth = 320, kTutorialClipHeight = 240, kTutorialClipFrames = 24, kTutorialClipFrameRate = 12;
void generateTutorialClipSources(const std::filesystem::path& folder);

// Height maps shared by the grains and the papers (one channel, tiling, [0, 1]).
Raster fineToothHeight(int size, std::uint64_t seed);
Raster perlinHeight(int size, std::uint64_t seed, int basePeriod, int octaves);

}  // namespace lumigra::generator
