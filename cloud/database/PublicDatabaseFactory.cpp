/*
 * Chooses the back end that `PublicDatabase` works on. An empty address opens the embedded store,
 * and any other address gives a client for that gallery service. If the store cannot be opened, a
 * back end that answers errors takes its place, so callers receive a usable object rather than
 * null.
 */
#include "cloud/database/PublicDatabaseFactory.h"

#include "app/preferences/UserDefaultsKeys.h"
#include "cloud/database/BuiltInTutorialVideos.h"
#include "cloud/database/EmbeddedDatabaseBackend.h"
#include "cloud/database/GalleryClientBackend.h"
#include "cloud/database/UnavailableDatabaseBackend.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"

#include <filesystem>

namespace lumigra::cloud {

std::shared_ptr<PublicDatabaseBackend> makeBackend(const std::string& galleryURL) {
    if (galleryURL.empty()) {
        std::string reason;
        // Failing to add the clips is only logged; the store is returned all the same.
        if (auto embedded = EmbeddedDatabaseBackend::openStandard(&reason)) {
            // The app's own tutorial clips, for a store that has none yet.
            if (auto added = addBuiltInTutorialVideos(*embedded, builtInTutorialClipsFolder()); !added)
                platform::logWarning("The tutorial videos could not be added: " + added.error().message);
            return embedded;
        }
        auto unavailable = std::make_shared<UnavailableDatabaseBackend>(reason);
        platform::logWarning(unavailable->error().message);
        return unavailable;
    }
    // The client's local asset files go under the cache directory.
    auto assets = std::filesystem::path(platform::AppPaths::cacheDirectory()) / "gallery-assets";
    // The account token lives in the app's keychain, apart from the drawings.
    return std::make_shared<GalleryClientBackend>(galleryURL, std::make_shared<Keychain>("com.nimbrel.lumigra.gallery"),
                                                  assets.string());
}

std::shared_ptr<PublicDatabaseBackend> makeConfiguredBackend() {
    auto url = platform::UserDefaults::standard().stringForKey(formattedKey(kGalleryURLPreference));
    // A preference that was never set counts as empty and so selects the embedded store.
    return makeBackend(url.value_or(""));
}

}  // namespace lumigra::cloud
