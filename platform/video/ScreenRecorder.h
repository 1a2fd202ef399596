#pragma once

// Records what the app's window shows. While recording, the window host asks for a
// picture to paint each frame into (`frameToPaint`), shows it and hands it back
// (`addFrame`); a worker converts and encodes the pictures with VideoEncoder at their
// times, so painting never waits for the encoder. The pictures come from a small pool
// the worker refills, so a recorded frame costs the main thread one copy onto the
// window and nothing else: no new picture, no conversion. Frames that fall on a video
// frame already taken are not asked for at all, and when every picture still waits for
// the encoder the frame is dropped rather than queued. The worker and the encoder's own
// threads run at a lower priority, so on a busy machine they give way to painting. The
// file is written in a private place and handed over when recording stops.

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
#include <vector>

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

    // A picture of `pixels` to paint the frame shown at `seconds` into, then to hand over
    // with `addFrame`; its old contents are those of an earlier frame. A null picture
    // when the frame is not wanted: nothing records, the video already has a frame at
    // that time, or the encoder is behind (the frame is dropped and counted).
    QImage frameToPaint(QSize pixels, double seconds);
    // A frame painted at `seconds` (any clock; the first frame is time 0). A picture from
    // `frameToPaint` goes back to the pool once it is encoded.
    void addFrame(QImage frame, double seconds);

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
    // The video frame `seconds` falls on (the first frame's time is 0).
    long long frameIndexAt(double seconds) const;

    mutable std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<std::pair<QImage, double>> pending_;
    std::vector<QImage> spare_;
    std::unique_ptr<VideoEncoder> encoder_;
    std::thread worker_;
    std::optional<double> firstTime_;
    long long lastFrameIndex_ = -1;
    int framesPerSecond_ = 30;
    bool recording_ = false, stopping_ = false, encoding_ = false;
    int dropped_ = 0, encoded_ = 0;
    ErrorPtr encodeError_;
};

}  // namespace lumigra::platform
