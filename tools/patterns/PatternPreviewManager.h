#pragma once

// Makes the chooser previews of texture and custom patterns, one at a time on one serial
// queue, and caches each as a PNG named by the upper-case SHA-1 of what makes it (so a
// preview is reused until its pattern or settings change, and then made again). The queue
// waits while any canvas is busy or the app is in the background: each canvas (or the
// app) pauses and resumes under its own token, and resuming more than pausing leaves its
// count at zero rather than failing.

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
    void applicationDidEnterBackground() { pause(this); }
    void applicationWillEnterForeground() { resume(this); }

    // Asks for the pattern's preview with its current settings. Ignored (false) for
    // patterns without a generated preview and for previews already cached or queued.
    bool enqueueOperationWithPattern(const std::shared_ptr<Pattern>& pattern);
    // Every pattern of the case that has no cached preview.
    void enqueueAllPatternOperations(const PatternCase& patternCase);

    // The cached file for the pattern as it is now; none without one.
    std::optional<std::string> previewPath(const std::shared_ptr<Pattern>& pattern) const;
    std::optional<platform::Image> preview(const std::shared_ptr<Pattern>& pattern) const;

    // Waits until every queued preview is written (tests; the queue must be active).
    void waitUntilIdle();
    std::size_t pendingCount() const;
    std::size_t renderCount() const;

private:
    void waitUntilActive();
    void write(const PatternPreviewRequest& request);

    std::shared_ptr<platform::DispatchQueue> queue_;
    mutable std::mutex mutex_;
    std::condition_variable activeChanged_;
    std::map<const void*, int> pauses_;
    std::set<std::string> queuedKeys_;
    std::size_t renders_ = 0;
};

}  // namespace lumigra
