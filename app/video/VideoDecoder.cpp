#include "app/video/VideoDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <cmath>

namespace lumigra {

namespace {
platform::ErrorPtr videoError(const std::string& what, int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return platform::Error::make("LumigraVideo", code, what + ": " + text);
}
}  // namespace

struct VideoDecoder::State {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwsContext* scaler = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int stream = -1;
    AVRational timeBase{1, 1};
    double frameRate = 0;
    bool drained = false;
    // Frames before this time are decoded and dropped (an exact seek).
    double skipUntil = -1;

    ~State() {
        sws_freeContext(scaler);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }
};

VideoDecoder::VideoDecoder() : state_(std::make_unique<State>()) {}
VideoDecoder::~VideoDecoder() = default;

std::unique_ptr<VideoDecoder> VideoDecoder::open(const std::filesystem::path& file, platform::ErrorPtr* error) {
    auto fail = [&](const std::string& what, int code) -> std::unique_ptr<VideoDecoder> {
        if (error) *error = videoError(what + " (" + file.filename().string() + ")", code);
        return nullptr;
    };
    std::unique_ptr<VideoDecoder> decoder(new VideoDecoder());
    auto& s = *decoder->state_;
    int code = avformat_open_input(&s.format, file.c_str(), nullptr, nullptr);
    if (code < 0) return fail("The video cannot be opened", code);
    if ((code = avformat_find_stream_info(s.format, nullptr)) < 0) return fail("The video cannot be read", code);
    const AVCodec* codec = nullptr;
    s.stream = av_find_best_stream(s.format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (s.stream < 0 || !codec) return fail("The file holds no video", s.stream < 0 ? s.stream : AVERROR_DECODER_NOT_FOUND);
    AVStream* stream = s.format->streams[s.stream];
    s.codec = avcodec_alloc_context3(codec);
    if (!s.codec) return fail("Out of memory", AVERROR(ENOMEM));
    if ((code = avcodec_parameters_to_context(s.codec, stream->codecpar)) < 0) return fail("The video cannot be read", code);
    s.codec->thread_count = 0;  // as many as the machine has
    if ((code = avcodec_open2(s.codec, codec, nullptr)) < 0) return fail("The video cannot be decoded", code);
    if (s.codec->width <= 0 || s.codec->height <= 0 || s.codec->width > 8192 || s.codec->height > 8192)
        return fail("The video's size is not supported", AVERROR_INVALIDDATA);
    s.timeBase = stream->time_base;
    AVRational rate = av_guess_frame_rate(s.format, stream, nullptr);
    s.frameRate = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 25;
    s.packet = av_packet_alloc();
    s.frame = av_frame_alloc();
    if (!s.packet || !s.frame) return fail("Out of memory", AVERROR(ENOMEM));
    return decoder;
}

int VideoDecoder::width() const { return state_->codec->width; }
int VideoDecoder::height() const { return state_->codec->height; }
double VideoDecoder::frameRate() const { return state_->frameRate; }

double VideoDecoder::duration() const {
    auto* stream = state_->format->streams[state_->stream];
    if (stream->duration > 0) return stream->duration * av_q2d(state_->timeBase);
    return state_->format->duration > 0 ? state_->format->duration / double(AV_TIME_BASE) : 0;
}

std::optional<VideoFrame> VideoDecoder::nextFrame() {
    auto& s = *state_;
    for (;;) {
        int code = avcodec_receive_frame(s.codec, s.frame);
        if (code == 0) {
            const int64_t pts = s.frame->best_effort_timestamp != AV_NOPTS_VALUE ? s.frame->best_effort_timestamp : s.frame->pts;
            const auto* stream = s.format->streams[s.stream];
            const int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
            const double time = pts == AV_NOPTS_VALUE ? 0 : (pts - start) * av_q2d(s.timeBase);
            if (time + 0.5 / s.frameRate < s.skipUntil) {
                av_frame_unref(s.frame);
                continue;
            }
            s.skipUntil = -1;
            VideoFrame out;
            out.time = time;
            out.index = std::lround(time * s.frameRate);
            out.image = QImage(s.frame->width, s.frame->height, QImage::Format_RGBA8888);
            s.scaler = sws_getCachedContext(s.scaler, s.frame->width, s.frame->height, AVPixelFormat(s.frame->format),
                                            s.frame->width, s.frame->height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr,
                                            nullptr, nullptr);
            if (!s.scaler || out.image.isNull()) {
                av_frame_unref(s.frame);
                return std::nullopt;
            }
            uint8_t* planes[4] = {out.image.bits(), nullptr, nullptr, nullptr};
            int strides[4] = {int(out.image.bytesPerLine()), 0, 0, 0};
            sws_scale(s.scaler, s.frame->data, s.frame->linesize, 0, s.frame->height, planes, strides);
            av_frame_unref(s.frame);
            return out;
        }
        if (code == AVERROR_EOF) return std::nullopt;
        if (code != AVERROR(EAGAIN)) return std::nullopt;
        if (s.drained) return std::nullopt;
        // Feed the decoder the next packet of the video stream (or the end).
        for (;;) {
            code = av_read_frame(s.format, s.packet);
            if (code < 0) {
                s.drained = true;
                avcodec_send_packet(s.codec, nullptr);
                break;
            }
            if (s.packet->stream_index == s.stream) {
                avcodec_send_packet(s.codec, s.packet);
                av_packet_unref(s.packet);
                break;
            }
            av_packet_unref(s.packet);
        }
    }
}

bool VideoDecoder::seek(double seconds) {
    auto& s = *state_;
    const auto* stream = s.format->streams[s.stream];
    const int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    const int64_t target = start + int64_t(std::max(0.0, seconds) / av_q2d(s.timeBase));
    if (av_seek_frame(s.format, s.stream, target, AVSEEK_FLAG_BACKWARD) < 0) return false;
    avcodec_flush_buffers(s.codec);
    s.drained = false;
    s.skipUntil = std::max(0.0, seconds);
    return true;
}

}  // namespace lumigra
