#pragma once

// Decodes the picture of a video file, frame by frame, into RGBA images for the view
// layer (FFmpeg's libavformat, libavcodec and libswscale). Frames come in display order
// with their time; `seek` lands exactly on the first frame at or after a time by
// decoding on from the key frame before it. A file that cannot be read gives a clear
// error and no decoder.

#include "platform/foundation/Error.h"

#include <QImage>
#include <filesystem>
#include <memory>
#include <optional>

namespace lumigra {

struct VideoFrame {
    QImage image;      // RGBA 8888, the video's own size
    double time = 0;   // seconds from the start
    long index = 0;    // frame number from the start, at the stream's frame rate
};

class VideoDecoder {
public:
    static std::unique_ptr<VideoDecoder> open(const std::filesystem::path& file, platform::ErrorPtr* error = nullptr);
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    int width() const;
    int height() const;
    double frameRate() const;
    double duration() const;

    // The next frame, or nothing at the end (or on a damaged packet that ends the file).
    std::optional<VideoFrame> nextFrame();
    // Positions the decoder so that the next frame is the first at or after `seconds`.
    bool seek(double seconds);

private:
    VideoDecoder();
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace lumigra
