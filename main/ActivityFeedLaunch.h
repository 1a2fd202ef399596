#pragma once

// The community's activity feed as the program runs it: over the public database the
// preferences name, into the library's Activities folder, with the picture for this
// window's shape and titles in the language chosen in the settings.

#include "cloud/gallery/ActivityFetcher.h"

#include <memory>

namespace lumigra {

std::shared_ptr<cloud::ActivityFetcher> makeActivityFetcher();
// The language code activity titles are shown in: the settings' choice, else the desktop's.
std::string activityLanguageCode();
// The link under each drawing of the library's Activities folder opens in the desktop's
// browser (web addresses only).
void openActivityLinksInBrowser();

}  // namespace lumigra
