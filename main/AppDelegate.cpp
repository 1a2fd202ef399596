#include "main/AppDelegate.h"

#include "app/coredata/CoreDataManager.h"
#include "colour/storage/ColorPalette.h"
#include "app/preferences/Preferences.h"
#include "canvas/screen/CanvasViewController.h"
#include "documents/DocumentTypes.h"
#include "main/OpenFailure.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/Log.h"
#include "ui/views/SmallExtensions.h"

#include <chrono>

namespace lumigra {

namespace {

double monotonicSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double preferenceNumber(const char* id, double fallback) {
    auto preference = Preference::preferenceWithIdentifier(id);
    if (!preference) return fallback;
    auto number = preference->value().numberAsDouble();
    return number.value_or(fallback);
}

}  // namespace

AppDelegate& AppDelegate::shared() {
    static AppDelegate delegate;
    return delegate;
}

void AppDelegate::didFinishLaunching() {
    launchTime_ = monotonicSeconds();
    // Stored palettes are seeded once the store has loaded.
    ColorPalette::registerEntity();
    (void)CoreDataManager::sharedManager();
    TouchUtils::setPressureSettingsSource([] {
        StylusPressureSettings settings;
        settings.minimum = preferenceNumber("stylus-minimum-pressure", settings.minimum);
        settings.maximum = preferenceNumber("stylus-maximum-pressure", settings.maximum);
        settings.firmness = preferenceNumber("stylus-firmness", settings.firmness);
        return settings;
    });
    CanvasViewController::installAsDocumentHostFactory();
}

bool AppDelegate::hasMoreThanFiveSecondsPassedSinceLaunch() {
    return monotonicSeconds() - shared().launchTime_ > 5.0;
}

std::filesystem::path AppDelegate::libraryFolder() {
    return std::filesystem::path(platform::AppPaths::dataDirectory()) / "Drawings";
}

std::filesystem::path AppDelegate::folderURL() const {
    std::error_code error;
    std::filesystem::create_directories(libraryFolder(), error);
    return libraryFolder();
}

std::filesystem::path AppDelegate::incrementingVersion(const std::filesystem::path& url) {
    return urlByIncrementingVersion(url);
}

bool AppDelegate::openURL(const std::filesystem::path& url, Completion completion) {
    if (auto reason = OpenFailure::reasonBeforeReading(url)) {
        platform::logWarning("Lumigra cannot open " + url.string() + ": " + *reason);
        auto error = OpenFailure::error(*reason);
        platform::DispatchQueue::main()->async([completion, error] { if (completion) completion(false, error); });
        return false;
    }
    openDocumentAtURL(std::filesystem::absolute(url), std::move(completion));
    return true;
}

void AppDelegate::openDocumentAtURL(const std::filesystem::path& url, Completion completion) {
    Document::openDocumentWithContentsOfURL(
        url, true, [this, url, completion](std::shared_ptr<Document> document, bool, platform::ErrorPtr error) {
            if (!document) error = OpenFailure::error(OpenFailure::reasonAfterReading(url, error));
            documentWasOpened(document, error, completion);
        });
}

void AppDelegate::open(const std::filesystem::path& url) {
    auto done = [this, url](bool ok, platform::ErrorPtr error) {
        if (ok || !openFailurePresenter) return;
        std::string reason = error ? error->localizedDescription() : std::string();
        if (url.empty())
            reason = "Lumigra could not write it in " + libraryFolder().string() + "." +
                     (reason.empty() ? "" : " (" + reason + ")");
        openFailurePresenter(url, reason);
    };
    if (url.empty()) createDocumentWithCompletionHandler(done);
    else openURL(url, done);
}

void AppDelegate::createDocumentWithCompletionHandler(Completion completion) {
    auto url = incrementingVersion(folderURL() / defaultFileName());
    Document::createDocumentAtURL(url, defaultFileType(), true,
                                  [this, completion](std::shared_ptr<Document> document, platform::ErrorPtr error) {
                                      documentWasOpened(document, error, completion);
                                  });
}

void AppDelegate::documentWasOpened(const std::shared_ptr<Document>& document, platform::ErrorPtr error,
                                    Completion completion) {
    if (!document) {
        platform::logError("The drawing could not be opened" + (error ? ": " + error->localizedDescription() : ""));
        if (completion) completion(false, error);
        return;
    }
    if (documentPresenter) documentPresenter(document);
    if (completion) completion(true, error);
}

}  // namespace lumigra
