#pragma once

// Writes pictures as a video file with FFmpeg's libraries: H.264 in MP4 where the
// encoder exists, else VP9 in WebM, else MPEG-4 part 2 in MP4 (always built in). Frames
// carry their time; pictures are converted to YUV 4:2:0 at an even size. Not thread-safe:
// one thread feeds one encoder.

#include "platform/foundation/Error.h"

#include <QImage>

#include <memory>
#include <string>

namespace lumigra::platform {

class VideoEncoder {
public:
    struct Settings {
        int width = 0, height = 0;  // rounded down to even sizes
        int framesPerSecond = 30;
    };

    // Opens an encoder; the extension of the file it will write is `fileExtension()`.
    static std::unique_ptr<VideoEncoder> open(const std::string& pathWithoutExtension, const Settings& settings, ErrorPtr& error);
    ~VideoEncoder();

    // "mp4" or "webm", with the codec that was found.
    const std::string& fileExtension() const;
    const std::string& path() const;
    const char* codecName() const;

    // Adds the picture at `seconds` from the start. A picture falling on the same frame
    // as the one before replaces nothing and is dropped; false on an encoder error.
    bool addFrame(const QImage& picture, double seconds);
    int framesWritten() const;

    // Flushes the encoder and closes the file; false (with the error) when it failed.
    bool finish(ErrorPtr& error);

private:
    VideoEncoder();
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace lumigra::platform
