#pragma once

// Records what the app's window shows. While recording, the window host hands every
// painted frame over (`addFrame`, main thread: a picture that is not copied again); a
// worker encodes them with VideoEncoder at their times, so painting never waits for the
// encoder. A busy encoder drops frames rather than holding up the window. The file is
// written in a private place and handed over when recording stops.

#include "platform/foundation/Error.h"

#include <QImage>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace lumigra::platform {

class VideoEncoder;

class ScreenRecorder {
public:
    static ScreenRecorder& shared();

    // Whether this system can encode video at all.
    static bool isAvailable();
    bool isRecording() const;

    // Starts writing `pathWithoutExtension` + ".mp4" (or ".webm"), frames scaled to the
    // size given (in pixels). False with the error when the file cannot be made.
    bool start(const std::string& pathWithoutExtension, int width, int height, ErrorPtr& error);
    // A frame painted at `seconds` (any clock; the first frame is time 0).
    void addFrame(const QImage& frame, double seconds);
    // Ends the recording; the completion runs on the main queue with the file written or
    // the error. Nothing happens when no recording runs.
    using Completion = std::function<void(std::optional<std::string> path, ErrorPtr error)>;
    void stop(Completion completion);

    // Waits until every frame handed over is encoded (tests and benchmarks).
    void waitUntilIdle();

    // Frames encoded and dropped so far in this recording (for the tests and benchmarks).
    int framesEncoded() const;
    int framesDropped() const;

    ~ScreenRecorder();

private:
    ScreenRecorder() = default;
    void encodeLoop();

    mutable std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<std::pair<QImage, double>> pending_;
    std::unique_ptr<VideoEncoder> encoder_;
    std::thread worker_;
    std::optional<double> firstTime_;
    bool recording_ = false, stopping_ = false, encoding_ = false;
    int dropped_ = 0, encoded_ = 0;
    ErrorPtr encodeError_;
};

}  // namespace lumigra::platform
