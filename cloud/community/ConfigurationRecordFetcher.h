#pragma once

// The app's one remote configuration (Config::remoteConfig) reads the "Configuration"
// record of the public database through this fetcher: the record's asked-for fields as a
// dictionary, or nothing when the record is missing or cannot be read.

#include "app/config/Config.h"
#include "cloud/database/PublicDatabase.h"

#include <memory>

namespace lumigra::cloud {

Config::RecordFetcher configurationRecordFetcher(std::shared_ptr<PublicDatabase> database);
// Points Config at the shared public database; run once at launch.
void installConfigurationRecordFetcher();

}  // namespace lumigra::cloud
