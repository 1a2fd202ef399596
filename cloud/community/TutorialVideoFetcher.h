#pragma once

// Serves the tutorials page from the public database: its "TutorialVideo" record for an
// identifier, with the video file downloaded.

#include "app/video/TutorialVideoSource.h"

#include <memory>

namespace lumigra::cloud {

class PublicDatabase;

TutorialVideoSource::Fetcher tutorialVideoFetcher(std::shared_ptr<PublicDatabase> database);
// The app's database (the shared one) behind the tutorials page.
void installTutorialVideoFetcher();

}  // namespace lumigra::cloud
