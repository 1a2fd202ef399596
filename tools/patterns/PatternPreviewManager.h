#pragma once

// Makes the chooser previews of texture and custom patterns, one at a time on one serial
// queue, and caches each as a PNG named by the upper-case SHA-1 of what makes it (so a
// preview is reused until its pattern or settings change, and then made again). The queue
// waits while any canvas is busy or the app is in the background: each canvas (or the
// app) pauses and resumes under its own token, and resuming more than pausing leaves its
// count at zero rather than failing.
//
// A preview is what the pattern fills, drawn by the engine: the generator keeps one
// off-screen preview view (a ToolSketchView of 256 points a side, black ink over clear)
// that floods itself with the pattern and its stored settings and hands back a snapshot.
// Each preview's operation waits on the queue's thread while the main thread gives the view
// the pattern and the sketch maker draws it; the snapshot comes back on a queue of its own.
// The view draws while previews are waiting and stops when none is left.

#include "platform/graphics/Image.h"
#include "tools/patterns/PatternPreviewRequest.h"

#include <condition_variable>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

namespace lumigra {

class Pattern;
class PatternCase;
class ToolSketchView;

namespace platform {
class DispatchQueue;
}

class PatternPreviewManager {
public:
    static PatternPreviewManager& sharedManager();
    PatternPreviewManager();
    ~PatternPreviewManager();

    // The canvas screen pauses when its engine leaves the idle state and resumes when it
    // comes back; the token is the canvas (any stable address).
    void pause(const void* token);
    void resume(const void* token);
    bool isActive() const;
    // Main thread. In the background the preview view stops as well; back in front it
    // starts again when previews are waiting for it.
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();

    // Asks for the pattern's preview with its current settings. Ignored (false) for
    // patterns without a generated preview and for previews already cached or queued.
    bool enqueueOperationWithPattern(const std::shared_ptr<Pattern>& pattern);
    // Every pattern of the case that has no cached preview.
    void enqueueAllPatternOperations(const PatternCase& patternCase);

    // The cached file for the pattern as it is now; none without one.
    std::optional<std::string> previewPath(const std::shared_ptr<Pattern>& pattern) const;
    std::optional<platform::Image> preview(const std::shared_ptr<Pattern>& pattern) const;

    // Waits until every queued preview is written, running the main thread's work
    // meanwhile when called there (the previews are drawn with its help). Returns at once
    // while the generator is paused.
    void waitUntilIdle();
    // The app is ending: previews not started yet are let go, the one under way is
    // finished or abandoned, and nothing is made afterwards. Main thread.
    void finishBeforeExit();
    std::size_t pendingCount() const;
    std::size_t renderCount() const;

    // How long one preview may wait for its snapshot while the generator is active
    // before it is given up (a pass that drew nothing never sends one).
    static constexpr double kSnapshotTimeout = 20;  // seconds

private:
    // One preview under way: the pattern handed to the view and what its snapshot is.
    struct Waiting {
        std::shared_ptr<Pattern> pattern;
        std::optional<PatternPreviewRequest> request;  // named on the main thread
        bool armed = false;  // snapshots from earlier passes are behind us
        std::optional<platform::Image> snapshot;
        bool abandoned = false;
    };

    void waitUntilActive();
    void makePreview(const std::shared_ptr<Pattern>& pattern);
    void showOnRendererView(const std::shared_ptr<Waiting>& waiting);
    void stopRendererViewWhenIdle();
    void snapshotTaken(const platform::Image& snapshot);
    void write(const PatternPreviewRequest& request, const platform::Image& snapshot);
    bool isIdle() const;

    std::shared_ptr<platform::DispatchQueue> queue_;
    std::shared_ptr<platform::DispatchQueue> snapshotQueue_;
    std::shared_ptr<ToolSketchView> rendererView_;  // main thread only, made on first use
    // Blocks sent to the main thread hold it weakly: gone, the generator is gone.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::map<const void*, int> pauses_;
    std::set<std::string> queuedKeys_;
    std::shared_ptr<Waiting> waiting_;
    bool inBackground_ = false;  // main thread
    bool closing_ = false;
    std::size_t renders_ = 0;
};

}  // namespace lumigra
