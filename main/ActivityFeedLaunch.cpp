/*
 * Builds the activity fetcher from the library's folder, the display shape and the language, and
 * routes activity links to the browser.
 */
#include "main/ActivityFeedLaunch.h"

#include "app/config/Config.h"
#include "app/language/LocalizationManager.h"
#include "cloud/screens/CommunityServices.h"
#include "library/disk/LibraryLayout.h"
#include "library/screens/files/FilesLinkView.h"

#include <QLocale>

namespace lumigra {

std::string activityLanguageCode() {
    const std::string chosen = LocalizationManager::language();
    if (chosen != LocalizationManager::kDeviceLanguage) return chosen;
    // Keeps only the language part of the locale's name: "de_DE" gives "de".
    return QLocale::system().name().section('_', 0, 0).toStdString();
}

std::shared_ptr<cloud::ActivityFetcher> makeActivityFetcher() {
    // The display shape and language are read when this function runs, not when the fetcher is
    // made.
    return cloud::ActivityFetcher::make([] {
        return cloud::ActivityFeed::make({cloud::PublicDatabase::shared(), library::LibraryLayout::activitiesURL(),
                                          Config::isVerticalDisplay(), activityLanguageCode()});
    });
}

void openActivityLinksInBrowser() {
    library::FilesLinkView::openLinkHook().replaceOnce(
        [](const auto&, const std::string& url) { cloud::openLinkInBrowser(url); });
}

}  // namespace lumigra
