#include "main/AppDelegate.h"

#include "tools/toolbar/ToolBarViewController.h"

#include "app/coredata/CoreDataManager.h"
#include "documents/psd/PSDText.h"
#include "ui/foundation/Localization.h"
#include "app/help/HelpCounters.h"
#include "app/language/LocalizationManager.h"
#include "app/preferences/Preferences.h"
#include "app/preferences/screens/SettingsEntry.h"
#include "app/services/ServiceBridge.h"
#include "app/coredata/AlertSilencing.h"
#include "app/sound/AudioManager.h"
#include "app/stylus/StylusesManager.h"
#include "canvas/screen/CanvasAnalytics.h"
#include "platform/system/MemoryPressure.h"
#include "canvas/screen/CanvasViewController.h"
#include "colour/canvas/CanvasColourPanels.h"
#include "colour/host/CanvasColourHost.h"
#include "colour/mixer/ColorMixerViewController.h"
#include "colour/storage/ColorPalette.h"
#include "documents/DocumentTypes.h"
#include "engine/resources/EngineResources.h"
#include "library/importing/ImportManager.h"
#include "library/disk/LibraryLayout.h"
#include "library/records/FolderInfo.h"
#include "library/screens/files/FilesNavigationController.h"
#include "library/screens/root/RootSplitViewController.h"
#include "library/sync/LibraryCloudMove.h"
#include "main/OpenFailure.h"
#include "main/launch/LaunchTasks.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/view/core/Window.h"
#include "rulers/canvas/CanvasRulerPanels.h"
#include "tools/ToolPanels.h"
#include "ui/screens/ViewControllerUtils.h"
#include "ui/views/SmallExtensions.h"

#include <QGuiApplication>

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
    // The engine reads its textures and presets from the same folder as everything else,
    // wherever the program was installed.
    resourceSetRoot(platform::Bundle::main().path());
    // Every presentation goes through the toolkit's rules (stacks, dismissable screens).
    ViewControllerUtils::installPresentReplacement();
    // Buttons click and screens play their cues while "play-audio" is on.
    AudioManager::sharedManager().setup();
    ServiceBridge::setupAppDelegate();
    // The drawings' own usage events (new drawings, exports) and tool changes once the
    // launch's own tool loads are behind.
    CanvasAnalytics::install();
    // Low memory reaches the screens as a warning (the canvas advises on its layers).
    platform::MemoryPressure::startMonitoring();
    CanvasAnalytics::toolChangesCount() = [] { return hasMoreThanFiveSecondsPassedSinceLaunch(); };
    // Listens for the first pen from now on.
    (void)StylusesManager::sharedManager();
    // The store's entities are known before it loads; stored palettes are seeded then.
    ColorPalette::registerEntity();
    installToolPanels();
    // Every canvas screen gets the colour panels and the ruler screens as its view loads.
    CanvasColourPanels::install();
    CanvasRulerPanels::install();
    // The tool bar's ruler case opens the ruler screens.
    ToolBarViewController::presentRulerPanelHook().replaceOnce(
        [](const auto&, CanvasViewController& screen, const std::shared_ptr<platform::View>& sourceView) {
            CanvasRulerPanels::presentRulerPanel(screen.self<CanvasViewController>(), sourceView);
        });
    // A tap on the pen may ask for the colour picker of the screen's mixer.
    ToolBarViewController::presentColorPaletteHook().replaceOnce([](const auto&, CanvasViewController& screen) {
        auto panels = CanvasColourPanels::of(screen);
        auto mixer = panels && panels->host() ? panels->host()->colorMixer() : nullptr;
        if (mixer) mixer->presentColorPickerWithSender(nullptr);
    });
    library::FolderInfo::registerEntity();
    library::LibraryCloudMove::installCloudServices();
    (void)CoreDataManager::sharedManager();
    // "Don't display again" is remembered in the store from now on.
    installAlertSilencing();
    TouchUtils::setPressureSettingsSource([] {
        StylusPressureSettings settings;
        settings.minimum = preferenceNumber("stylus-minimum-pressure", settings.minimum);
        settings.maximum = preferenceNumber("stylus-maximum-pressure", settings.maximum);
        settings.firmness = preferenceNumber("stylus-firmness", settings.firmness);
        return settings;
    });
    CanvasViewController::installAsDocumentHostFactory();
    // Texts follow the "language" preference; help cards, bubbles and settings show.
    LocalizationManager::install();
    // An imported PSD's warnings and refusals too.
    psdTranslator() = [](const std::string& key) { return localizedValue(key); };
    installHelp();
    registerSettingsPresentation();
    // Pictures and PSD files put into the import folder become drawings in it; one that
    // cannot be read is told like a file that does not open.
    auto& imports = library::ImportManager::sharedManager();
    imports.didFail = [this](const std::filesystem::path& file, const platform::ErrorPtr& error) {
        if (!openFailurePresenter) return;
        std::string reason = error ? error->localizedDescription() : std::string();
        if (error && !error->localizedFailureReason().empty()) reason += " " + error->localizedFailureReason();
        openFailurePresenter(file, reason);
    };
    imports.resume();
}

bool AppDelegate::hasMoreThanFiveSecondsPassedSinceLaunch() {
    return monotonicSeconds() - shared().launchTime_ > 5.0;
}

void AppDelegate::setWindow(std::shared_ptr<platform::Window> window) {
    window_ = std::move(window);
    windowRootDidChange();
}

bool AppDelegate::showsLibrary(const platform::ViewController* root) {
    return dynamic_cast<const library::RootSplitViewController*>(root) ||
           dynamic_cast<const library::FilesNavigationController*>(root);
}

void AppDelegate::setActive(bool applicationActive) {
    auto window = window_.lock();
    const auto root = window ? window->rootViewController() : nullptr;
    activeCondition_.setActive(applicationActive, showsLibrary(root.get()));
}

void AppDelegate::windowRootDidChange() {
    setActive(QGuiApplication::applicationState() == Qt::ApplicationActive);
}

void AppDelegate::waitUntilActiveAndPerformBlock(std::function<void()> block) {
    activeCondition_.waitUntilActiveAndPerformBlock(std::move(block));
}

std::filesystem::path AppDelegate::libraryFolder() { return library::LibraryLayout::documentsDirectory(); }

std::filesystem::path AppDelegate::folderURL() const {
    const auto documents = libraryFolder();
    // The folder of the drawing opened last, only when it is one of the library's folders.
    if (auto last = Document::lastOpenedDocumentURL()) {
        const auto folder = last->parent_path();
        if (library::isDirectory(folder) && library::isEqualToURL(folder.parent_path(), documents) &&
            library::LibraryLayout::isLibraryFolder(folder))
            return folder;
    }
    auto folders = library::LibraryLayout::userFolders(documents);
    if (folders.empty()) {
        LaunchTasks::createFirstDirectoryIfNeeded(documents);
        folders = library::LibraryLayout::userFolders(documents);
    }
    return folders.empty() ? documents : folders.front();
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
    if (importedFilePredicate(url)) importCopyOf(std::filesystem::absolute(url), std::move(completion));
    else openDocumentAtURL(std::filesystem::absolute(url), std::move(completion));
    return true;
}

void AppDelegate::importCopyOf(const std::filesystem::path& url, Completion completion) {
    std::error_code error;
    const auto copy = incrementingVersion(folderURL() / url.filename());
    if (!std::filesystem::copy_file(url, copy, std::filesystem::copy_options::none, error)) {
        platform::logInfo("Error while copying document: " + error.message());
        auto failure = OpenFailure::error("Lumigra could not copy it into the library (" + error.message() + ").");
        platform::DispatchQueue::main()->async([completion, failure] { if (completion) completion(false, failure); });
        return;
    }
    openDocumentAtURL(copy, [this, copy, completion](bool success, platform::ErrorPtr failure) {
        // The copy is ours: a picture that cannot be read leaves nothing behind in the library.
        if (!success) {
            std::error_code ignored;
            std::filesystem::remove(copy, ignored);
        } else {
            forgetCopyOnceConverted(copy);
        }
        if (completion) completion(success, failure);
    });
}

void AppDelegate::forgetCopyOnceConverted(const std::filesystem::path& copy) {
    auto document = Document::documentForURL(copy);
    if (!document) return;
    const Document* key = document.get();
    std::weak_ptr<Document> weak = document;
    handedOverCopies_[key] = platform::NotificationCenter::defaultCenter().addObserver(
        DocumentNotification::WasClosed, key, [this, key, weak, copy](const platform::Notification&) {
            // Closing saved the drawing under its own name beside the copy: only the drawing
            // stays in the library. A copy still standing for the drawing is kept.
            std::error_code error;
            auto closed = weak.lock();
            if (closed && closed->fileURL() != copy && std::filesystem::exists(closed->fileURL(), error))
                std::filesystem::remove(copy, error);
            platform::DispatchQueue::main()->async([this, key] { handedOverCopies_.erase(key); });
        });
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

void AppDelegate::openLastDrawing(bool newWhenNone) {
    std::error_code error;
    if (auto last = Document::lastOpenedDocumentURL(); last && std::filesystem::exists(*last, error)) open(*last);
    else if (newWhenNone) open({});
}

void AppDelegate::createDocumentWithCompletionHandler(Completion completion) {
    createDocumentInFolder(folderURL(), std::move(completion));
}

void AppDelegate::createDocumentInFolder(const std::filesystem::path& folder, Completion completion) {
    auto url = incrementingVersion(folder / defaultFileName());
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
