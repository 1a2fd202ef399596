/*
 * Answers questions about the device, window, traits and remote values from one State shared by
 * the whole process. The main thread reads the traits from the key window and stores them; other
 * threads get the stored copy or sleep until there is one. Two locks divide the state: mutex
 * covers the device, scene, window, drag session and fetcher, and traitMutex covers the traits.
 */
#include "app/config/Config.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/OperationQueue.h"

#include <thread>

namespace lumigra {

using platform::TraitCollection;

namespace {
struct State {
    std::mutex mutex;
    Config::Device device;
    std::shared_ptr<Config::Scene> scene;
    std::shared_ptr<Config::Window> keyWindow;
    std::weak_ptr<void> dragSession;
    Config::RecordFetcher fetcher;
    // Guards the last known trait collection; waiters sleep on it.
    std::mutex traitMutex;
    // Signalled by nullableTraitCollection each time the main thread stores its reading.
    std::condition_variable traitCondition;
    std::optional<TraitCollection> lastTraits;
};
State& state() {
    static State* s = new State();  // waiter threads may outlive static destruction
    return *s;
}
}  // namespace

// Gives an empty string when the key is missing or its value is not a string.
std::string Config::bundleVersion() {
    const auto& v = platform::Bundle::main().infoDictionary();
    auto it = v.find("CFBundleVersion");
    return it != v.end() && it->second.isString() ? *it->second.asString() : std::string();
}

bool Config::isDebugBuild() {
#ifdef NDEBUG
    return false;
#else
    return true;
#endif
}

void Config::setDevice(Device device) {
    std::lock_guard lock(state().mutex);
    state().device = device;
}

Config::Device Config::device() {
    std::lock_guard lock(state().mutex);
    return state().device;
}

bool Config::isIPhone() { return device().idiom == platform::InterfaceIdiom::Phone; }
// The limit is inclusive: a phone 568 points high is small, one of 569 is not.
bool Config::isSmallIPhone() { return isIPhone() && device().mainScreenSize.height <= 568; }
bool Config::isMac() { return device().runsOnDesktop; }

void Config::setCurrentScene(std::shared_ptr<Scene> scene) {
    {
        std::lock_guard lock(state().mutex);
        state().scene = std::move(scene);
    }
    // Done after the lock is released, because isVerticalDisplay can reach keyWindow, which takes
    // the same non-recursive mutex.
    platform::DisplayTraits::setVerticalDisplayQuery(&Config::isVerticalDisplay);
}

std::shared_ptr<Config::Scene> Config::currentScene() {
    std::lock_guard lock(state().mutex);
    return state().scene;
}

// The scene is asked while the mutex is held, so a Scene's keyWindow must not call back into the
// Config functions that lock it.
std::shared_ptr<Config::Window> Config::keyWindow() {
    std::lock_guard lock(state().mutex);
    // Kept for the process once seen; while there is none the scene is asked again, so
    // an early call before the window exists does not leave Config without one.
    if (!state().keyWindow && state().scene) state().keyWindow = state().scene->keyWindow();
    return state().keyWindow;
}

std::optional<TraitCollection> Config::nullableTraitCollection() {
    auto& s = state();
    if (!platform::isMainThread()) {
        std::lock_guard lock(s.traitMutex);
        return s.lastTraits;
    }
    // The window is fetched before traitMutex is taken, so the two locks are never nested here.
    // With no window the stored traits become empty again.
    auto window = keyWindow();
    std::lock_guard lock(s.traitMutex);
    s.lastTraits = window ? window->traitCollection() : std::nullopt;
    s.traitCondition.notify_all();
    return s.lastTraits;
}

std::optional<TraitCollection> Config::traitCollection() {
    auto traits = nullableTraitCollection();
    if (!traits) platform::logError("No trait collection");
    return traits;
}

// Starts one detached thread per call. The thread only waits: some main-thread call must refresh
// the traits before the block can run. If they are already known the wait ends at once, and the
// block still goes through the main queue.
void Config::waitUntilTraitCollectionAvailableAndPerformBlock(std::function<void()> block) {
    std::thread([block = std::move(block)] {
        auto& s = state();
        std::unique_lock lock(s.traitMutex);
        s.traitCondition.wait(lock, [&] { return s.lastTraits.has_value(); });
        platform::OperationQueue::main()->addOperation(block);
    }).detach();
}

// Without traits this answers false, as isDarkMode does.
bool Config::isVerticalDisplay() {
    auto traits = traitCollection();
    return traits && traits->horizontalSizeClass == platform::SizeClass::Compact;
}

bool Config::isDarkMode() {
    auto traits = traitCollection();
    return traits && traits->interfaceStyle == platform::InterfaceStyle::Dark;
}

unsigned Config::defaultInterfaceOrientation() { return isIPhone() ? 2u : 24u; }

void Config::setRecordFetcher(RecordFetcher fetcher) {
    std::lock_guard lock(state().mutex);
    state().fetcher = std::move(fetcher);
}

// The fetcher must be installed before the first call: call_once runs this a single time, so
// without a fetcher popularVotes stays at 3 for the process. The object is created before the
// fetch because the handler writes to it, and the fetcher is copied out so that it runs without
// the lock.
Config& Config::remoteConfig() {
    static Config* config = nullptr;
    static std::once_flag once;
    std::call_once(once, [] {
        config = new Config();
        RecordFetcher fetcher;
        {
            std::lock_guard lock(state().mutex);
            fetcher = state().fetcher;
        }
        if (!fetcher) return;
        fetcher(remoteConfigRecordName(), {"popularVotes"}, [](std::optional<platform::Dictionary> record) {
            if (!record) return;
            auto it = record->find("popularVotes");
            if (it != record->end() && it->second.isNumber()) config->popularVotes_ = it->second.integerValue();
        });
    });
    return *config;
}

std::int64_t Config::communityPopularVotes() { return remoteConfig().popularVotes(); }

void Config::setLocalDragSession(std::weak_ptr<void> session) {
    std::lock_guard lock(state().mutex);
    state().dragSession = std::move(session);
}

// Gives null once the session's owners have released it.
std::shared_ptr<void> Config::localDragSession() {
    std::lock_guard lock(state().mutex);
    return state().dragSession.lock();
}

// The fetcher and the remote configuration are kept.
void Config::resetForTesting() {
    auto& s = state();
    {
        std::lock_guard lock(s.mutex);
        s.device = Device{};
        s.scene.reset();
        s.keyWindow.reset();
        s.dragSession.reset();
    }
    std::lock_guard lock(s.traitMutex);
    s.lastTraits.reset();
}

}  // namespace lumigra
