#include "tools/patterns/PatternPreviewManager.h"

#include "platform/files/AtomicFileWriter.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/view/core/View.h"
#include "tools/patterns/Pattern.h"
#include "tools/patterns/PatternCase.h"
#include "tools/settings/ToolSettings.h"
#include "tools/sketch/ToolSketchMaker.h"
#include "tools/sketch/ToolSketchView.h"

#include <QBuffer>

#include <chrono>
#include <filesystem>

namespace lumigra {

PatternPreviewManager& PatternPreviewManager::sharedManager() {
    static PatternPreviewManager manager;
    return manager;
}

PatternPreviewManager::PatternPreviewManager()
    : queue_(platform::DispatchQueue::makeSerial("lumigra.pattern-previews")),
      snapshotQueue_(platform::DispatchQueue::makeSerial("lumigra.pattern-preview-snapshots")) {
    // The sketch maker draws the previews: made first, it is torn down after the generator.
    ToolSketchMaker::shared();
}

PatternPreviewManager::~PatternPreviewManager() {
    finishBeforeExit();
    alive_.reset();
}

void PatternPreviewManager::finishBeforeExit() {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    changed_.notify_all();
    if (rendererView_) {
        rendererView_->stopRendering();
        rendererView_->setSnapshotHandler(nullptr);
    }
    // Snapshots on their way read the handler when they run: none now. The operations
    // left on the queue end at once, the one waiting for a snapshot included.
    snapshotQueue_->sync([] {});
    queue_->sync([] {});
    rendererView_.reset();
}

void PatternPreviewManager::pause(const void* token) {
    {
        std::lock_guard lock(mutex_);
        ++pauses_[token];
    }
    changed_.notify_all();
}

void PatternPreviewManager::resume(const void* token) {
    {
        std::lock_guard lock(mutex_);
        auto it = pauses_.find(token);
        // An unbalanced resume changes nothing: the count never goes below zero.
        if (it == pauses_.end()) return;
        if (--it->second <= 0) pauses_.erase(it);
    }
    changed_.notify_all();
}

bool PatternPreviewManager::isActive() const {
    std::lock_guard lock(mutex_);
    return pauses_.empty();
}

void PatternPreviewManager::applicationDidEnterBackground() {
    pause(this);
    inBackground_ = true;
    if (rendererView_) rendererView_->stopRendering();
}

void PatternPreviewManager::applicationWillEnterForeground() {
    inBackground_ = false;
    // A preview handed to the view before it stopped still waits for its snapshot.
    if (rendererView_ && !rendererView_->isRendering() && pendingCount() > 0) rendererView_->startRendering();
    resume(this);
}

void PatternPreviewManager::waitUntilActive() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return pauses_.empty() || closing_; });
}

bool PatternPreviewManager::enqueueOperationWithPattern(const std::shared_ptr<Pattern>& pattern) {
    if (!pattern) return false;
    auto settings = ToolSettings::settingsForTool(pattern);
    auto request = PatternPreviewRequest::forPattern(*pattern, settings.get());
    if (!request) return false;
    std::error_code error;
    if (std::filesystem::exists(request->path, error)) return false;
    {
        std::lock_guard lock(mutex_);
        if (closing_ || !queuedKeys_.insert(request->key).second) return false;
    }
    queue_->async([this, pattern, key = request->key] {
        makePreview(pattern);
        bool idle = false;
        {
            std::lock_guard lock(mutex_);
            queuedKeys_.erase(key);
            idle = queuedKeys_.empty() && !closing_;
        }
        changed_.notify_all();
        if (idle) stopRendererViewWhenIdle();
    });
    return true;
}

void PatternPreviewManager::enqueueAllPatternOperations(const PatternCase& patternCase) {
    for (const auto& element : patternCase.elements())
        if (auto pattern = std::dynamic_pointer_cast<Pattern>(element)) enqueueOperationWithPattern(pattern);
}

// On the queue's thread: one preview, from handing the pattern to the view to its file.
void PatternPreviewManager::makePreview(const std::shared_ptr<Pattern>& pattern) {
    waitUntilActive();
    auto waiting = std::make_shared<Waiting>();
    waiting->pattern = pattern;
    {
        std::lock_guard lock(mutex_);
        if (closing_) return;
        waiting_ = waiting;
    }
    std::weak_ptr<int> alive = alive_;
    platform::DispatchQueue::main()->async([this, alive, waiting] {
        if (alive.expired()) return;
        showOnRendererView(waiting);
    });

    std::unique_lock lock(mutex_);
    const auto timeout = std::chrono::duration<double>(kSnapshotTimeout);
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!waiting->snapshot && !waiting->abandoned && !closing_) {
        if (changed_.wait_until(lock, deadline) != std::cv_status::timeout) continue;
        // Paused (a busy canvas, the background), the view may rightly keep it waiting.
        if (!pauses_.empty()) {
            deadline = std::chrono::steady_clock::now() + timeout;
            continue;
        }
        platform::logWarning("No preview for pattern " + pattern->identifier() + ": the preview view sent no picture");
        break;
    }
    waiting_.reset();
    if (closing_ || !waiting->snapshot || !waiting->request) return;
    const PatternPreviewRequest request = *waiting->request;
    const platform::Image snapshot = *waiting->snapshot;
    lock.unlock();
    write(request, snapshot);
    lock.lock();
    ++renders_;
}

// Main thread: the view takes the pattern with its settings as they are now, which also
// names the file its picture goes to.
void PatternPreviewManager::showOnRendererView(const std::shared_ptr<Waiting>& waiting) {
    {
        // Finished for the app's exit: no view is made or started again.
        std::lock_guard lock(mutex_);
        if (closing_) return;
    }
    auto settings = ToolSettings::settingsForTool(waiting->pattern);
    auto request = PatternPreviewRequest::forPattern(*waiting->pattern, settings.get());
    {
        std::lock_guard lock(mutex_);
        if (!request) waiting->abandoned = true;
        else waiting->request = request;
    }
    if (!request) {
        changed_.notify_all();
        return;
    }
    if (!rendererView_) {
        rendererView_ = platform::View::make<ToolSketchView>();
        rendererView_->setFrame({{0, 0}, {double(PatternPreviewRequest::kSize), double(PatternPreviewRequest::kSize)}});
        // Black ink over clear: the chooser lays it on its own cell.
        rendererView_->setBackgroundColor(platform::ViewColor::clear());
        rendererView_->setStrokeColor(platform::Color::black());
        rendererView_->setSnapshotQueue(snapshotQueue_);
        // Set before the first pass: a view with a handler shows the grains plainly.
        rendererView_->setSnapshotHandler([this](const platform::Image& snapshot) { snapshotTaken(snapshot); });
    }
    rendererView_->setSettings(settings);
    if (!rendererView_->tool()) rendererView_->setTool(waiting->pattern);
    if (!rendererView_->isRendering() && !inBackground_) rendererView_->startRendering();
    // Every snapshot of a pass that ended before this point is on the snapshot queue
    // already, and a pass still drawing the previous pattern sends none (its view has
    // new settings to draw): from the marker on, snapshots show this pattern.
    std::weak_ptr<Waiting> weak = waiting;
    snapshotQueue_->async([this, weak] {
        auto armed = weak.lock();
        if (!armed) return;
        std::lock_guard lock(mutex_);
        armed->armed = true;
    });
}

// With nothing left to make, the view stops: it would otherwise draw again at every
// change of the last pattern's settings (a slider being dragged) for nobody.
void PatternPreviewManager::stopRendererViewWhenIdle() {
    std::weak_ptr<int> alive = alive_;
    platform::DispatchQueue::main()->async([this, alive] {
        if (alive.expired() || !rendererView_ || pendingCount() > 0) return;
        rendererView_->stopRendering();
    });
}

// On the snapshot queue.
void PatternPreviewManager::snapshotTaken(const platform::Image& snapshot) {
    {
        std::lock_guard lock(mutex_);
        // Between previews, or a picture of what the view showed before: not this one's.
        if (!waiting_ || !waiting_->armed || waiting_->snapshot) return;
        waiting_->snapshot = snapshot;
    }
    changed_.notify_all();
}

void PatternPreviewManager::write(const PatternPreviewRequest& request, const platform::Image& snapshot) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    snapshot.bitmap().save(&buffer, "PNG");
    std::error_code error;
    std::filesystem::create_directories(request.path.parent_path(), error);
    auto result = platform::writeFileAtomically(
        request.path, std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())));
    if (!result) platform::logWarning("Error while saving to " + request.path.string() + ":\n" + (result.error() ? result.error()->localizedDescription() : std::string()));
}

std::optional<std::string> PatternPreviewManager::previewPath(const std::shared_ptr<Pattern>& pattern) const {
    if (!pattern) return std::nullopt;
    auto settings = ToolSettings::settingsForTool(pattern);
    auto request = PatternPreviewRequest::forPattern(*pattern, settings.get());
    std::error_code error;
    if (!request || !std::filesystem::exists(request->path, error)) return std::nullopt;
    return request->path.string();
}

std::optional<platform::Image> PatternPreviewManager::preview(const std::shared_ptr<Pattern>& pattern) const {
    auto path = previewPath(pattern);
    if (!path) return std::nullopt;
    auto image = platform::Image::fromFile(*path, 2);
    return image.isNull() ? std::nullopt : std::optional<platform::Image>(image);
}

bool PatternPreviewManager::isIdle() const {
    std::lock_guard lock(mutex_);
    return queuedKeys_.empty() || !pauses_.empty() || closing_;
}

void PatternPreviewManager::waitUntilIdle() {
    if (!platform::isMainThread()) {
        queue_->sync([] {});
        return;
    }
    // The previews need the main thread: its work runs while this waits.
    while (!isIdle()) {
        if (platform::RunLoop::main().runOnce()) continue;
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::milliseconds(2));
    }
}

std::size_t PatternPreviewManager::pendingCount() const {
    std::lock_guard lock(mutex_);
    return queuedKeys_.size();
}

std::size_t PatternPreviewManager::renderCount() const {
    std::lock_guard lock(mutex_);
    return renders_;
}

}  // namespace lumigra
