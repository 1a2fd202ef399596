#pragma once

// Which public database the app talks to: the preference "community-gallery-url" names
// a shared gallery service ("http://host:port"); when it is empty the app keeps its own
// embedded store in the data folder.

#include "cloud/database/PublicDatabaseBackend.h"

#include <memory>
#include <string>

namespace lumigra::cloud {

inline constexpr const char* kGalleryURLPreference = "community-gallery-url";

std::shared_ptr<PublicDatabaseBackend> makeBackend(const std::string& galleryURL);
std::shared_ptr<PublicDatabaseBackend> makeConfiguredBackend();

}  // namespace lumigra::cloud
