// lumigra [--new | --last | DRAWING]: opens the drawing (.lmz or .lmt; a picture or PSD
// becomes a new drawing in the library); without one, the start screen runs the launch
// tasks and ends in the library (--last reopens the drawing worked on last, --new starts
// a new one). A second launch hands its request to the running program.

#include "app/icons/DesktopIconService.h"
#include "app/config/Config.h"
#include "app/help/screens/HelpHubViewController.h"
#include "app/preferences/screens/SettingsEntry.h"
#include "app/review/StoreKitManager.h"
#include "app/services/ServiceBridge.h"
#include "canvas/layerspanel/PaperSettingsViewController.h"
#include "canvas/screen/CanvasViewController.h"
#include "documents/Document.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "library/screens/changefolder/ChangeFolderViewController.h"
#include "platform/view/navigation/NavigationController.h"
#include "app/sound/AudioManager.h"
#include "canvas/view/CanvasView.h"
#include "cloud/community/ConfigurationRecordFetcher.h"
#include "cloud/community/TutorialVideoFetcher.h"
#include "cloud/gallery/PreviewImageCache.h"
#include "cloud/screens/CommunityGalleryEntry.h"
#include "cloud/screens/CommunityServices.h"
#include "main/ActivityFeedLaunch.h"
#include "platform/foundation/BrokenPipe.h"
#include "main/AppDelegate.h"
#include "main/CommunityFolders.h"
#include "main/AppWindow.h"
#include "main/ReviewPrompt.h"
#include "main/WindowScene.h"
#include "main/CommandLine.h"
#include "main/ConsoleLog.h"
#include "main/SingleInstance.h"
#include "library/disk/LibraryLayout.h"
#include "main/launch/LaunchStack.h"
#include "main/launch/LaunchTasks.h"
#include "main/launch/DamagedFilesAlert.h"
#include "main/launch/MissingSyncedFolder.h"
#include "main/launch/StartCloudViewController.h"
#include "main/launch/StartViewController.h"
#include "library/sync/SyncedFolder.h"
#include "ui/screens/cloud/CloudServices.h"
#include "library/screens/common/LibraryHooks.h"
#include "library/screens/files/FilesViewController.h"
#include "library/screens/files/LastOpenedFolder.h"
#include "library/screens/root/RootSplitViewController.h"
#include "platform/files/AtomicFileWriter.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/QtRunLoopDriver.h"
#include "platform/foundation/RunLoop.h"
#include "platform/system/ApplicationState.h"
#include "platform/view/core/Window.h"
#include "tools/patterns/PatternPreviewManager.h"

#include <QGuiApplication>
#include <QIcon>
#include <QScreen>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

using namespace lumigra;

namespace {
// The generated icon at each size it comes in, for the window and the task bar.
QIcon applicationIcon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256, 512})
        icon.addFile(QString::fromStdString(platform::Bundle::main().path() + "/icons/lumigra-" +
                                            std::to_string(size) + ".png"));
    return icon;
}
}  // namespace

namespace {

// Takes a screen the library showed off the screen again, pushed or presented.
void closeScreen(lumigra::platform::ViewController& screen) {
    using namespace lumigra::platform;
    if (auto navigation = std::dynamic_pointer_cast<NavigationController>(screen.parentViewController())) {
        if (navigation->topViewController().get() == &screen) navigation->popViewControllerAnimated(true);
    } else if (screen.presentingViewController()) {
        screen.dismissViewControllerAnimated(true);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Answered before any window or display is touched.
    const CommandLine line = CommandLine::parse(std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
    switch (line.action) {
    case CommandLine::Action::help: std::fputs(CommandLine::usage().c_str(), stdout); return 0;
    case CommandLine::Action::version: std::fputs(CommandLine::version().c_str(), stdout); return 0;
    case CommandLine::Action::refuse:
        std::fprintf(stderr, "lumigra: %s\n%s", line.problem.c_str(), CommandLine::usage().c_str());
        return 2;
    case CommandLine::Action::run: break;
    }
    // "lumigra://community" opens the community gallery over whatever the window shows.
    const bool communityLink = cloud::isCommunityLink(line.drawing);
    std::string drawing = communityLink ? std::string() : line.drawing;
    if (!drawing.empty()) {
        std::error_code error;
        drawing = std::filesystem::absolute(drawing, error).string();
    }

    // A service that drops its connection while a request is sent fails that request only.
    platform::ignoreBrokenPipeSignal();

    // Every tablet sample matters to a stroke: no event is merged into another.
    QCoreApplication::setAttribute(Qt::AA_CompressTabletEvents, false);
    QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, false);
    QGuiApplication app(argc, argv);
    app.setApplicationName("Lumigra");
    // The desktop entry's name, so the window is matched to its menu entry and icon.
    app.setDesktopFileName("lumigra");
    app.setWindowIcon(applicationIcon());
    // The alternate icon the user chose, for the window and the desktop entry.
    lumigra::DesktopIconService::install();

    SingleInstance instance;
    // Paths are absolute, so the running program cannot take this request for a drawing.
    const std::string request = communityLink ? std::string(cloud::kCommunityLink)
                                : line.lastDrawing ? std::string(AppDelegate::kLastDrawingRequest) : drawing;
    if (instance.handOver(request)) {
        std::printf("lumigra: handed %s to the running Lumigra\n",
                    communityLink ? "the community link" : line.lastDrawing ? "the last drawing" : drawing.empty() ? "a new drawing" : drawing.c_str());
        return 0;
    }

    // Only the running program keeps a log: a launch that handed over its drawing ended above.
    if (!Config::isDebugBuild()) ConsoleLog::redirectConsole();
    platform::QtRunLoopDriver driver(platform::RunLoop::main());
    AppDelegate& delegate = AppDelegate::shared();
    delegate.didFinishLaunching();

    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const double ratio = screen->devicePixelRatio();
        CanvasView::setScreenPixelSize(int(screen->size().width() * ratio), int(screen->size().height() * ratio));
    }
    auto window = platform::Window::create(platform::Rect(0, 0, 1024, 768));
    window->makeKeyAndVisible();
    // Screens ask Config for the window's traits (narrow or wide, dark or light).
    Config::setCurrentScene(std::make_shared<WindowScene>());
    installReviewPrompt(window);
    AppWindow host(window);
    host.setTitle("Lumigra");
    host.show();
    // A plain launch (no drawing named) shows the start screen while the launch tasks run;
    // a drawing handed over by another program or the command line opens at once.
    std::shared_ptr<StartViewController> start;
    auto startScreenLeaves = [&start] {
        if (auto leaving = std::exchange(start, nullptr)) leaving->transitionOut();
    };
    // Requests from outside wait until the window shows the library and has the focus.
    delegate.setWindow(window);
    host.rootChanged = [&delegate] { delegate.windowRootDidChange(); };
    // The gallery opens over the window's screen.
    auto openCommunity = [&window] {
        if (auto root = window->rootViewController()) cloud::presentCommunityGallery(*root);
    };
    // Syncing on but the synced folder gone: said once the window is in front.
    auto topScreen = [&window] {
        auto top = window->rootViewController();
        while (top && top->presentedViewController()) top = top->presentedViewController();
        return top;
    };
    auto sayIfSyncedFolderMissing = [topScreen] {
        auto top = topScreen();
        if (top && MissingSyncedFolder::isMissing())
            MissingSyncedFolder::presentAlert(*top, [] {
                if (auto& move = CloudServices::shared().prepareRootViewController) move();
            });
    };
    // Settings or keychain files that cannot be read are set aside now and said once the
    // window is in front; the synced folder's question, if it has one, follows.
    DamagedFilesAlert::checkStoredFiles();
    delegate.waitUntilActiveAndPerformBlock([topScreen, sayIfSyncedFolderMissing] {
        auto top = topScreen();
        if (!top || !DamagedFilesAlert::presentAlert(*top, sayIfSyncedFolderMissing)) sayIfSyncedFolderMissing();
    });
    if (communityLink) delegate.waitUntilActiveAndPerformBlock(openCommunity);
    // The remote configuration (the gallery's popular vote count) is the public database's.
    cloud::installConfigurationRecordFetcher();
    // The tutorials' videos are its "TutorialVideo" records.
    cloud::installTutorialVideoFetcher();
    cloud::CommunityServices::shared().importPicture = [&delegate](const std::string& file, const std::string& title) {
        const std::string copy = cloud::pictureFileForImport(file, title);
        if (!copy.empty()) delegate.open(copy);
    };
    delegate.documentPresenter = [&host, startScreenLeaves](const std::shared_ptr<Document>& document) {
        host.showDocument(document);
        startScreenLeaves();
    };
    delegate.openFailurePresenter = [&host, &delegate, startScreenLeaves](const std::filesystem::path& url,
                                                                          const std::string& reason) {
        startScreenLeaves();
        std::fprintf(stderr, "lumigra: cannot open %s: %s\n", url.empty() ? "a new drawing" : url.c_str(),
                     reason.c_str());
        host.showOpenFailure(url, reason, [&delegate] { delegate.open({}); });
    };
    // A folder of the library shows its drawings; a drawing chosen there opens on the canvas.
    std::weak_ptr<library::RootSplitViewController> shownLibrary;
    library::RootSplitViewController::setFolderScreenFactory([&host, &shownLibrary](const std::filesystem::path& folder) {
        auto files = library::FilesViewController::make(folder);
        files->documentPresenter = [&host](const std::shared_ptr<Document>& document) { host.showDocument(document); };
        files->navigateToFoldersHandler = [&shownLibrary] {
            if (auto root = shownLibrary.lock()) root->showFolders(true);
        };
        return std::static_pointer_cast<platform::ViewController>(files);
    });
    // The files screen's paper for a new drawing, and where its drawings move to.
    // "Import Photo" and "Choose color" go on, once the new drawing shows, to the photo
    // picker or the paper colour chooser on its canvas.
    auto paperFollowUp = std::make_shared<platform::NotificationObserver>();
    library::FilesViewController::paperSettingsHook().replace(
        [paperFollowUp](const auto&, library::FilesViewController& files, library::FilesViewController::PaperCompletion done) {
            auto shown = std::make_shared<std::weak_ptr<PaperSettingsViewController>>();
            paperFollowUp->remove();
            *shown = showPaperSettingsForNewDrawing(
                files.self<platform::ViewController>(),
                [paperFollowUp, done, shown](const PaperSettings& paper, PaperSettingsAction action) {
                    if (auto screen = shown->lock()) closeScreen(*screen);
                    if (action != PaperSettingsAction::confirm)
                        *paperFollowUp = platform::NotificationCenter::defaultCenter().addObserver(
                            DocumentNotification::WasCreated, nullptr, [paperFollowUp, action](const platform::Notification& note) {
                                // The sender of this notification is the document made.
                                const auto* created = static_cast<const Document*>(note.object);
                                if (auto screen = std::dynamic_pointer_cast<CanvasViewController>(created->engineHost()))
                                    screen->menus().performPaperSettingsAction(action);
                                platform::DispatchQueue::main()->async([paperFollowUp] { paperFollowUp->remove(); });
                            });
                    done(paper);
                });
        });
    library::FilesViewController::chooseFolderHook().replace(
        [](const auto&, library::FilesViewController& files, const std::vector<std::filesystem::path>& drawings,
           library::FilesViewController::FolderCompletion done) {
            // The change-folder screen moves the drawings itself and pops itself: the
            // files screen only follows the disk, and leaves choosing drawings once they
            // have moved (a cancelled move keeps the choice). Coming back counts towards
            // the review prompt.
            std::weak_ptr<library::FilesViewController> weakFiles = files.self<library::FilesViewController>();
            auto change = library::ChangeFolderViewController::create(
                drawings, files.folderURL(),
                [done, weakFiles](const std::filesystem::path&, const std::vector<std::filesystem::path>&) {
                    StoreKitManager::shared().checkForReview();
                    if (auto moved = weakFiles.lock()) moved->cancelSelectMode();
                    done(std::nullopt);
                });
            change->cancelled = [done] {
                StoreKitManager::shared().checkForReview();
                done(std::nullopt);
            };
            // It goes on the files screen's own stack, above the files.
            if (auto stack = std::dynamic_pointer_cast<platform::NavigationController>(files.parentViewController()))
                stack->pushViewController(change, true);
            else
                files.presentViewController(change, true);
        });
    // Turning the synced folder on: the drawing shown is saved and closed, the library
    // moves under a still picture of the window, and the screens are rebuilt on it.
    CloudServices::shared().prepareRootViewController = [&host, &delegate, &shownLibrary] {
        auto cover = StartCloudViewController::startCloudViewController(host.window());
        const bool drawingShown = host.canvasScreen() != nullptr;
        host.saveAndCloseDrawing([&host, &delegate, &shownLibrary, cover, drawingShown](bool saved) {
            if (!saved) {
                // The folder must not move under a drawing whose changes are not on disk.
                library::SyncedFolder::setSyncEnabled(false);
                return;
            }
            host.showCover(cover);
            cover->moveLibrary([&host, &delegate, &shownLibrary, cover, drawingShown](std::optional<std::filesystem::path> last) {
                auto root = library::RootSplitViewController::create();
                shownLibrary = root;
                host.keepLibrary(root);
                host.showLibrary(root);
                cover->transitionOut();
                if (drawingShown && last) delegate.open(*last);
            });
        });
    };
    // The library opens again on the folder whose drawings were on screen at the end.
    auto libraryRoot = library::RootSplitViewController::create(library::lastOpenedFolderURL());
    shownLibrary = libraryRoot;
    installCommunityTransitions(*libraryRoot);
    host.keepLibrary(libraryRoot);
    // A drawing chosen in the library opens on the canvas.
    library::LibraryHooks::openDrawing().replace(
        [&delegate](const auto&, const std::filesystem::path& drawing) { delegate.open(drawing); });
    // The sidebar's rows for the screens other modules own.
    library::LibraryHooks::openCommunity().replace(
        [&shownLibrary](const auto&, platform::ViewController& from) { openCommunityFromLibrary(shownLibrary.lock().get(), from); });
    library::LibraryHooks::openSettings().replace([](const auto&, platform::ViewController& from) { presentLibrarySettings(from); });
    // The help covers the whole window: it is the window's front screen, so its keys
    // (Escape, Ctrl+W) are its own and nothing behind it acts on them.
    library::LibraryHooks::openHelp().replace([](const auto&, platform::ViewController& from) {
        auto window = from.viewIfLoaded() ? from.viewIfLoaded()->window() : nullptr;
        auto root = window ? window->rootViewController() : nullptr;
        (root ? *root : from).presentViewController(makeHelpScreen(), true);
    });
    instance.listen([&delegate, &host, openCommunity](const std::string& request) {
        // The window comes forward; the request is carried out once it is in front,
        // after the start screen has handed over to the library.
        host.requestActivate();
        delegate.waitUntilActiveAndPerformBlock([&delegate, openCommunity, request] {
            if (cloud::isCommunityLink(request)) openCommunity();
            else if (request == AppDelegate::kLastDrawingRequest) delegate.openLastDrawing(false);
            else delegate.open(request);
        });
    });
    // The community's new activities become drawings of the Activities folder while the
    // program is in use: from launch, and again each time it comes back into sight.
    auto activities = makeActivityFetcher();
    openActivityLinksInBrowser();
    activities->applicationDidBecomeActive();
    // The app going out of sight (minimised, another workspace) and coming back.
    QObject::connect(&app, &QGuiApplication::applicationStateChanged,
                     [&delegate, hidden = false, activities](Qt::ApplicationState state) mutable {
        delegate.setActive(state == Qt::ApplicationActive);
        // The screens read again what may have changed while the user was elsewhere.
        platform::ApplicationState::stateChanged(state);
        const bool nowHidden = state == Qt::ApplicationHidden || state == Qt::ApplicationSuspended;
        if (nowHidden == hidden) return;
        hidden = nowHidden;
        if (hidden) activities->applicationWillResignActive();
        else activities->applicationDidBecomeActive();
        ServiceBridge::sendEventWithName(hidden ? "ce_app_did_enter_background" : "ce_app_will_enter_foreground");
    });
    // Where the state stands before its first change.
    platform::ApplicationState::stateChanged(app.applicationState());
    if (!drawing.empty()) {
        ServiceBridge::startAnalyticsWithCompletionHandler(nullptr);
        delegate.open(drawing);
    } else {
        start = std::make_shared<StartViewController>();
        auto startView = start->view();
        startView->setFrame(window->bounds());
        startView->autoresizingMask = platform::FlexibleWidth | platform::FlexibleHeight;
        window->addSubview(startView);
        // A plain launch reopens the drawing that was on screen when the app ended.
        if (!line.newDrawing && !line.lastDrawing) start->findLastDrawing = [] { return LaunchTasks::lastWorkingDrawing(); };
        // A plain launch reopens the drawing worked on last over its folder (LaunchStack);
        // --last insists on it (a new drawing without one), --new starts a new one.
        start->runLaunchTasks([&delegate, &host, libraryRoot, startScreenLeaves, newDrawing = line.newDrawing,
                               reopen = line.lastDrawing](std::optional<std::filesystem::path> last) {
            if (newDrawing || (reopen && !last)) return delegate.open({});
            if (reopen) return delegate.open(*last);
            auto show = [&delegate, &host, libraryRoot, startScreenLeaves](const LaunchStack& stack) {
                stack.present(*libraryRoot);
                if (stack.top == LaunchStack::Top::newDrawing) {
                    return delegate.createDocumentInFolder(
                        *stack.folder, [&host, libraryRoot, startScreenLeaves](bool made, platform::ErrorPtr error) {
                            if (made) return;  // the document presenter shows it
                            platform::logWarning("Error creating document: " +
                                                 (error ? error->localizedDescription() : std::string()));
                            host.showLibrary(libraryRoot);
                            startScreenLeaves();
                        });
                }
                if (stack.top != LaunchStack::Top::canvas) host.showLibrary(libraryRoot);
                startScreenLeaves();
            };
            const auto documents = library::LibraryLayout::documentsDirectory();
            const bool narrow = Config::isVerticalDisplay();
            const auto lastFolder = library::lastOpenedFolderURL();
            if (!last)
                return show(LaunchStack::plan(std::nullopt, LaunchStack::LastDrawing::missing, lastFolder, documents, narrow));
            delegate.openDocumentAtURL(*last, [show, last, lastFolder, documents, narrow](bool opened, platform::ErrorPtr error) {
                // Opened, the document presenter shows it over its folder's drawings.
                if (opened) return show(LaunchStack::plan(last, LaunchStack::LastDrawing::opened, lastFolder, documents, narrow));
                platform::logWarning("Error opening document " + last->string() + " : " +
                                     (error ? error->localizedDescription() : std::string()));
                show(LaunchStack::plan(last, LaunchStack::LastDrawing::damaged, lastFolder, documents, narrow));
            });
        });
    }
    const int status = app.exec();
    activities->applicationWillResignActive();
    // A preview half written when the process ends would take Qt down with it; the ones
    // not started are let go (asked for again when their cells next show).
    PatternPreviewManager::sharedManager().finishBeforeExit();
    cloud::PreviewImageCache::finishBeforeExit();
    AudioManager::sharedManager().terminate();
    // The analytics start-up may still be running on its thread (a launch ended at once).
    ServiceBridge::finishBeforeExit();
    return status;
}
