#pragma once

// The tutorial clips that come with the app ("tutorials/<identifier>.mp4" among the
// resources) as "TutorialVideo" records of the embedded store, so a fresh install plays
// its tutorials without any service. A clip whose identifier has a record already is
// left alone.

#include "cloud/core/CloudError.h"

#include <filesystem>

namespace lumigra::cloud {

class EmbeddedDatabaseBackend;

// The number of records added; an error when a clip could not be stored.
CloudResult<int> addBuiltInTutorialVideos(EmbeddedDatabaseBackend& store, const std::filesystem::path& clipsFolder);
// The clips folder of the app's resources.
std::filesystem::path builtInTutorialClipsFolder();

}  // namespace lumigra::cloud
