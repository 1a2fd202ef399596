#include "platform/video/ScreenRecorder.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/ThreadPriority.h"
#include "platform/video/VideoEncoder.h"

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <future>
#include <system_error>

#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace lumigra::platform {

namespace {
// Pictures handed over and not yet encoded before new frames are dropped: enough to ride
// out a slow frame of the encoder, few enough that a full-HD recording holds little memory.
constexpr std::size_t kMaximumPending = 4;
}  // namespace

ScreenRecorder& ScreenRecorder::shared() {
    static ScreenRecorder recorder;
    return recorder;
}

ScreenRecorder::~ScreenRecorder() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

bool ScreenRecorder::isAvailable() {
    return avcodec_find_encoder(AV_CODEC_ID_H264) || avcodec_find_encoder(AV_CODEC_ID_VP9) ||
           avcodec_find_encoder(AV_CODEC_ID_MPEG4);
}

bool ScreenRecorder::isRecording() const {
    std::lock_guard lock(mutex_);
    return recording_;
}

bool ScreenRecorder::start(const std::string& base, int width, int height, ErrorPtr& error) {
    std::lock_guard lock(mutex_);
    if (recording_ || worker_.joinable()) return false;
    VideoEncoder::Settings settings;
    settings.width = width;
    settings.height = height;
    // The encoder is opened on the worker, so that the threads it starts share the
    // worker's lower priority. The worker leaves `encoder_` to this thread, which holds
    // the lock, before it says so; its loop then waits for the lock.
    std::promise<ErrorPtr> opened;
    std::future<ErrorPtr> result = opened.get_future();
    worker_ = std::thread([this, base, settings, &opened] {
        // Encoding is background work: the thread and the encoder's own threads (which
        // inherit its priority) give way to the window's painting.
        yieldToForegroundWork();
        ErrorPtr openError;
        encoder_ = VideoEncoder::open(base, settings, openError);
        const bool ready = encoder_ != nullptr;
        if (!ready && !openError) openError = Error::make("VideoEncoderErrorDomain", 3, "The recording could not start.");
        opened.set_value(openError);
        if (ready) encodeLoop();
    });
    if (ErrorPtr failed = result.get()) {
        worker_.join();
        error = failed;
        return false;
    }
    framesPerSecond_ = settings.framesPerSecond;
    recording_ = true;
    stopping_ = false;
    firstTime_.reset();
    lastFrameIndex_ = -1;
    pending_.clear();
    spare_.clear();
    dropped_ = encoded_ = 0;
    encodeError_ = nullptr;
    return true;
}

long long ScreenRecorder::frameIndexAt(double seconds) const {
    return std::llround(std::max(0.0, seconds - firstTime_.value_or(seconds)) * framesPerSecond_);
}

QImage ScreenRecorder::frameToPaint(QSize pixels, double seconds) {
    std::lock_guard lock(mutex_);
    if (!recording_ || stopping_ || pixels.isEmpty()) return {};
    // The encoder keeps the first picture of each video frame: later ones are not painted twice.
    if (firstTime_ && frameIndexAt(seconds) <= lastFrameIndex_) return {};
    if (pending_.size() + (encoding_ ? 1 : 0) >= kMaximumPending) {
        ++dropped_;
        return {};
    }
    while (!spare_.empty()) {
        QImage picture = std::move(spare_.back());
        spare_.pop_back();
        if (picture.size() == pixels) return picture;
    }
    return QImage(pixels, QImage::Format_RGB32);
}

void ScreenRecorder::addFrame(QImage frame, double seconds) {
    {
        std::lock_guard lock(mutex_);
        if (!recording_ || stopping_ || frame.isNull()) return;
        if (!firstTime_) firstTime_ = seconds;
        const long long index = frameIndexAt(seconds);
        if (index <= lastFrameIndex_) return;
        if (pending_.size() + (encoding_ ? 1 : 0) >= kMaximumPending) {
            ++dropped_;
            return;
        }
        lastFrameIndex_ = index;
        pending_.emplace_back(std::move(frame), seconds - *firstTime_);
    }
    wake_.notify_one();
}

void ScreenRecorder::encodeLoop() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
        if (pending_.empty() && stopping_) return;
        auto [frame, seconds] = std::move(pending_.front());
        pending_.pop_front();
        encoding_ = true;
        lock.unlock();
        const bool added = encoder_->addFrame(frame, seconds);
        lock.lock();
        encoding_ = false;
        // The window's pictures go back to the pool for the next frames to be painted into.
        if (frame.format() == QImage::Format_RGB32 && spare_.size() < kMaximumPending) spare_.push_back(std::move(frame));
        idle_.notify_all();
        if (added) encoded_ = encoder_->framesWritten();
        else if (!encodeError_) encodeError_ = Error::make("VideoEncoderErrorDomain", 2, "A frame could not be encoded.");
    }
}

void ScreenRecorder::stop(Completion completion) {
    {
        std::lock_guard lock(mutex_);
        if (!recording_) return;
        stopping_ = true;
    }
    wake_.notify_all();
    // The frames already handed over are still written: the worker drains the queue.
    worker_.join();
    std::unique_ptr<VideoEncoder> encoder;
    ErrorPtr error;
    {
        std::lock_guard lock(mutex_);
        recording_ = false;
        encoder = std::move(encoder_);
        spare_.clear();
        error = encodeError_;
    }
    std::optional<std::string> path;
    if (encoder->framesWritten() == 0 && !error) error = Error::make("VideoEncoderErrorDomain", 4, "Nothing was recorded.");
    if (ErrorPtr finishError; !encoder->finish(finishError) && !error) error = finishError;
    if (!error) path = encoder->path();
    else {
        std::error_code ignored;
        std::filesystem::remove(encoder->path(), ignored);
    }
    if (completion) DispatchQueue::main()->async([completion, path, error] { completion(path, error); });
}

void ScreenRecorder::waitUntilIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return !recording_ || (pending_.empty() && !encoding_); });
}

int ScreenRecorder::framesEncoded() const {
    std::lock_guard lock(mutex_);
    return encoded_;
}

int ScreenRecorder::framesDropped() const {
    std::lock_guard lock(mutex_);
    return dropped_;
}

}  // namespace lumigra::platform
