#include "tools/patterns/PatternPreviewManager.h"

#include "platform/files/AtomicFileWriter.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "tools/patterns/Pattern.h"
#include "tools/patterns/PatternCase.h"
#include "tools/settings/ToolSettings.h"

#include <QBuffer>

#include <filesystem>

namespace lumigra {

PatternPreviewManager& PatternPreviewManager::sharedManager() {
    static PatternPreviewManager manager;
    return manager;
}

PatternPreviewManager::PatternPreviewManager() : queue_(platform::DispatchQueue::makeSerial("lumigra.pattern-previews")) {}

PatternPreviewManager::~PatternPreviewManager() {
    // Nothing may still be drawing when the process tears down what drawing uses: waiting
    // previews are let go, and the queue is drained before the manager goes.
    {
        std::lock_guard lock(mutex_);
        pauses_.clear();
    }
    activeChanged_.notify_all();
    queue_->sync([] {});
}

void PatternPreviewManager::pause(const void* token) {
    std::lock_guard lock(mutex_);
    ++pauses_[token];
}

void PatternPreviewManager::resume(const void* token) {
    {
        std::lock_guard lock(mutex_);
        auto it = pauses_.find(token);
        // An unbalanced resume changes nothing: the count never goes below zero.
        if (it == pauses_.end()) return;
        if (--it->second <= 0) pauses_.erase(it);
    }
    activeChanged_.notify_all();
}

bool PatternPreviewManager::isActive() const {
    std::lock_guard lock(mutex_);
    return pauses_.empty();
}

void PatternPreviewManager::waitUntilActive() {
    std::unique_lock lock(mutex_);
    activeChanged_.wait(lock, [this] { return pauses_.empty(); });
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
        if (!queuedKeys_.insert(request->key).second) return false;
    }
    queue_->async([this, request = std::move(*request)] {
        waitUntilActive();
        write(request);
        std::lock_guard lock(mutex_);
        queuedKeys_.erase(request.key);
        ++renders_;
    });
    return true;
}

void PatternPreviewManager::enqueueAllPatternOperations(const PatternCase& patternCase) {
    for (const auto& element : patternCase.elements())
        if (auto pattern = std::dynamic_pointer_cast<Pattern>(element)) enqueueOperationWithPattern(pattern);
}

void PatternPreviewManager::write(const PatternPreviewRequest& request) {
    const QImage image = request.render();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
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

void PatternPreviewManager::waitUntilIdle() { queue_->sync([] {}); }

std::size_t PatternPreviewManager::pendingCount() const {
    std::lock_guard lock(mutex_);
    return queuedKeys_.size();
}

std::size_t PatternPreviewManager::renderCount() const {
    std::lock_guard lock(mutex_);
    return renders_;
}

}  // namespace lumigra
