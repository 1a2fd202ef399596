#pragma once

// One stream of a media file read through FFmpeg: opens the file, finds the best stream
// of a kind and opens its decoder; hands out decoded frames in order and seeks back to
// the key frame before a time. The picture decoder and the sound decoder both read
// through it, each with a stream of its own kind.

#include "platform/foundation/Error.h"

#include <filesystem>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace lumigra {

class MediaStream {
public:
    // Nothing, with a reason naming the file, when the file cannot be read or holds no
    // stream of that kind.
    static std::unique_ptr<MediaStream> open(const std::filesystem::path& file, AVMediaType kind,
                                             platform::ErrorPtr* error);
    ~MediaStream();
    MediaStream(const MediaStream&) = delete;
    MediaStream& operator=(const MediaStream&) = delete;

    AVFormatContext* format() const { return format_; }
    AVCodecContext* codec() const { return codec_; }
    AVStream* stream() const { return format_->streams[index_]; }
    double duration() const;

    // The next decoded frame into `frame` (true), or false at the end of the stream.
    bool receive(AVFrame* frame);
    // Seconds from the stream's start of a decoded frame.
    double timeOf(const AVFrame* frame) const;
    // Back to the key frame at or before `seconds`; the caller drops what comes before.
    bool seekBefore(double seconds);

    static platform::ErrorPtr error(const std::string& what, int code);

private:
    MediaStream() = default;
    AVFormatContext* format_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    AVPacket* packet_ = nullptr;
    int index_ = -1;
    bool drained_ = false;
};

}  // namespace lumigra
