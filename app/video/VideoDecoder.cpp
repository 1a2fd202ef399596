/*
 * Turns the frames of a MediaStream into RGBA images. open() checks the picture size and settles
 * the frame rate, which nextFrame() uses both to number frames and to judge which ones to drop
 * after a seek. One AVFrame and one scaler are reused from frame to frame, so a decoder must not
 * be used from two threads at once.
 */
#include "app/video/VideoDecoder.h"

#include "app/video/MediaStream.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>

namespace lumigra {

struct VideoDecoder::State {
    std::unique_ptr<MediaStream> media;
    SwsContext* scaler = nullptr;
    AVFrame* frame = nullptr;
    double frameRate = 0;
    // Frames before this time are decoded and dropped (an exact seek).
    double skipUntil = -1;

    ~State() {
        sws_freeContext(scaler);
        av_frame_free(&frame);
    }
};

VideoDecoder::VideoDecoder() : state_(std::make_unique<State>()) {}
VideoDecoder::~VideoDecoder() = default;

std::unique_ptr<VideoDecoder> VideoDecoder::open(const std::filesystem::path& file, platform::ErrorPtr* error) {
    std::unique_ptr<VideoDecoder> decoder(new VideoDecoder());
    auto& s = *decoder->state_;
    s.media = MediaStream::open(file, AVMEDIA_TYPE_VIDEO, error);
    if (!s.media) return nullptr;
    auto* codec = s.media->codec();
    // Both sides must lie between 1 and 8192; this is tested before any image is allocated.
    if (codec->width <= 0 || codec->height <= 0 || codec->width > 8192 || codec->height > 8192) {
        if (error)
            *error = MediaStream::error("The video's size is not supported (" + file.filename().string() + ")",
                                        AVERROR_INVALIDDATA);
        return nullptr;
    }
    AVRational rate = av_guess_frame_rate(s.media->format(), s.media->stream(), nullptr);
    // A rate that cannot be guessed becomes 25, which keeps the division by it in nextFrame()
    // valid.
    s.frameRate = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 25;
    s.frame = av_frame_alloc();
    if (!s.frame) {
        if (error) *error = MediaStream::error("Out of memory", AVERROR(ENOMEM));
        return nullptr;
    }
    return decoder;
}

int VideoDecoder::width() const { return state_->media->codec()->width; }
int VideoDecoder::height() const { return state_->media->codec()->height; }
double VideoDecoder::frameRate() const { return state_->frameRate; }
double VideoDecoder::duration() const { return state_->media->duration(); }

std::optional<VideoFrame> VideoDecoder::nextFrame() {
    auto& s = *state_;
    while (s.media->receive(s.frame)) {
        const double time = s.media->timeOf(s.frame);
        // Half a frame of tolerance absorbs rounding in timestamps. At 25 frames a second it is
        // 0.02 s: after a seek to 1.0, a frame at 0.96 is dropped (0.98 < 1.0), while one at 0.99
        // is kept.
        if (time + 0.5 / s.frameRate < s.skipUntil) {
            av_frame_unref(s.frame);
            continue;
        }
        s.skipUntil = -1;
        VideoFrame out;
        out.time = time;
        out.index = std::lround(time * s.frameRate);
        out.image = QImage(s.frame->width, s.frame->height, QImage::Format_RGBA8888);
        // The scaler is reused while size and pixel format stay the same and rebuilt when a frame
        // differs.
        s.scaler = sws_getCachedContext(s.scaler, s.frame->width, s.frame->height, AVPixelFormat(s.frame->format),
                                        s.frame->width, s.frame->height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr,
                                        nullptr, nullptr);
        if (!s.scaler || out.image.isNull()) {
            av_frame_unref(s.frame);
            return std::nullopt;
        }
        uint8_t* planes[4] = {out.image.bits(), nullptr, nullptr, nullptr};
        // QImage may pad its rows, so the stride comes from the image and not from the width.
        int strides[4] = {int(out.image.bytesPerLine()), 0, 0, 0};
        sws_scale(s.scaler, s.frame->data, s.frame->linesize, 0, s.frame->height, planes, strides);
        av_frame_unref(s.frame);
        return out;
    }
    return std::nullopt;
}

bool VideoDecoder::seek(double seconds) {
    auto& s = *state_;
    if (!s.media->seekBefore(seconds)) return false;
    // Set only after the seek succeeded; negative times count as 0, as they do in seekBefore().
    s.skipUntil = std::max(0.0, seconds);
    return true;
}

}  // namespace lumigra
