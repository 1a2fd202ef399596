#pragma once

// Where every screen asks what device, window and build it runs on, how long standard
// animations last, and a few app-wide values that are not user preferences. Class
// operations only.
//
// The window system reaches Config through two small interfaces: the app delegate
// records the window scene at launch (setCurrentScene), and the scene answers its key
// window, whose traits and size Config reads. The device description (phone or tablet,
// screen size, desktop) is settable too; by default Lumigra runs as a tablet-like app on a
// desktop computer.

#include "platform/foundation/DisplayTraits.h"
#include "platform/foundation/Value.h"
#include "platform/graphics/Geometry.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace lumigra {

class Config {
public:
    // A window as Config sees it.
    class Window {
    public:
        virtual ~Window() = default;
        virtual std::optional<platform::TraitCollection> traitCollection() const = 0;
        virtual platform::Size size() const = 0;
    };
    // The window scene: answers its key window, or nullptr while there is none.
    class Scene {
    public:
        virtual ~Scene() = default;
        virtual std::shared_ptr<Window> keyWindow() const = 0;
    };
    struct Device {
        platform::InterfaceIdiom idiom = platform::InterfaceIdiom::Pad;
        platform::Size mainScreenSize{1366, 1024};
        bool runsOnDesktop = true;
    };

    static std::string bundleVersion();
    static std::string suiteName() { return "com.nimbrel.lumigra"; }
    static bool isDebugBuild();
    static bool isIPhone();
    static bool isSmallIPhone();
    static bool isMac();
    static void setDevice(Device device);
    static Device device();

    static void setCurrentScene(std::shared_ptr<Scene> scene);
    static std::shared_ptr<Scene> currentScene();
    // The scene's key window, kept once one was seen; a missing window is asked again.
    static std::shared_ptr<Window> keyWindow();

    // Refreshed from the key window on the main thread; elsewhere the last known one.
    static std::optional<platform::TraitCollection> nullableTraitCollection();
    // The same, logging "No trait collection" when there is none.
    static std::optional<platform::TraitCollection> traitCollection();
    // Runs the block on the main queue once a trait collection is known (from a waiting thread).
    static void waitUntilTraitCollectionAvailableAndPerformBlock(std::function<void()> block);

    static bool isVerticalDisplay();
    static bool isDarkMode();
    // Portrait only (2) on a phone, landscape left and right (24) otherwise.
    static unsigned defaultInterfaceOrientation();

    static double defaultAnimationDuration() { return 0.25; }
    static double fastAnimationDuration() { return defaultAnimationDuration() * 0.5; }
    static double slowAnimationDuration() { return defaultAnimationDuration() + defaultAnimationDuration(); }
    static double defaultDragMinimumPressDuration() { return 0.1; }

    static std::string recordType() { return "Configuration"; }
    static std::string remoteConfigRecordName() { return "F049FC8A-4DE0-3072-190D-6034C987D75B"; }

    // Fetches one public-database record by name with the wanted keys, calling the
    // handler with the record's fields (nullopt when missing or failed). Installed by the
    // cloud layer.
    using RecordFetcher = std::function<void(const std::string& recordName, const std::vector<std::string>& keys,
                                             std::function<void(std::optional<platform::Dictionary>)> perRecord)>;
    static void setRecordFetcher(RecordFetcher fetcher);
    // The one remote configuration, fetched once per process on first use.
    static Config& remoteConfig();
    // The least vote count of the gallery's "Popular" category; 3 until the record is read.
    static std::int64_t communityPopularVotes();
    std::int64_t popularVotes() const { return popularVotes_.load(); }

    // The drag session started inside the app, held weakly.
    static void setLocalDragSession(std::weak_ptr<void> session);
    static std::shared_ptr<void> localDragSession();

    // Forgets scene, window, traits and device (tests).
    static void resetForTesting();

private:
    Config() = default;
    std::atomic<std::int64_t> popularVotes_{3};
};

}  // namespace lumigra
