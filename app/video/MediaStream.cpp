/*
 * Reads packets from one media file, passes those of the chosen stream to its decoder and returns
 * the decoded frames. open() sets up the format context, the decoder and the packet, in that
 * order, and the destructor frees them. receive() pulls frames until the decoder is drained;
 * seekBefore() makes it usable again after that. Times are seconds counted from the stream's own
 * start.
 */
#include "app/video/MediaStream.h"

extern "C" {
#include <libavutil/error.h>
}

#include <algorithm>

namespace lumigra {

platform::ErrorPtr MediaStream::error(const std::string& what, int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return platform::Error::make("LumigraVideo", code, what + ": " + text);
}

std::unique_ptr<MediaStream> MediaStream::open(const std::filesystem::path& file, AVMediaType kind,
                                               platform::ErrorPtr* error) {
    auto fail = [&](const std::string& what, int code) -> std::unique_ptr<MediaStream> {
        if (error) *error = MediaStream::error(what + " (" + file.filename().string() + ")", code);
        return nullptr;
    };
    // The object owns each part as soon as it exists, so a failed step can simply return: the
    // destructor frees what was made, and FFmpeg's free functions accept the parts still null.
    std::unique_ptr<MediaStream> media(new MediaStream());
    auto& m = *media;
    int code = avformat_open_input(&m.format_, file.c_str(), nullptr, nullptr);
    if (code < 0) return fail("The video cannot be opened", code);
    if ((code = avformat_find_stream_info(m.format_, nullptr)) < 0) return fail("The video cannot be read", code);
    const AVCodec* decoder = nullptr;
    m.index_ = av_find_best_stream(m.format_, kind, -1, -1, &decoder, 0);
    if (m.index_ < 0 || !decoder)
        return fail(kind == AVMEDIA_TYPE_AUDIO ? "The file holds no sound" : "The file holds no video",
                    m.index_ < 0 ? m.index_ : AVERROR_DECODER_NOT_FOUND);
    m.codec_ = avcodec_alloc_context3(decoder);
    if (!m.codec_) return fail("Out of memory", AVERROR(ENOMEM));
    if ((code = avcodec_parameters_to_context(m.codec_, m.stream()->codecpar)) < 0)
        return fail("The video cannot be read", code);
    m.codec_->thread_count = 0;  // as many as the machine has
    if ((code = avcodec_open2(m.codec_, decoder, nullptr)) < 0) return fail("The video cannot be decoded", code);
    m.packet_ = av_packet_alloc();
    if (!m.packet_) return fail("Out of memory", AVERROR(ENOMEM));
    return media;
}

MediaStream::~MediaStream() {
    av_packet_free(&packet_);
    avcodec_free_context(&codec_);
    avformat_close_input(&format_);
}

double MediaStream::duration() const {
    const auto* s = stream();
    // The stream's length is in time base units: 450000 at 1/90000 is 5 seconds. Without one, the
    // container's length in AV_TIME_BASE units is used, or 0 if that is unknown too.
    if (s->duration > 0) return s->duration * av_q2d(s->time_base);
    return format_->duration > 0 ? format_->duration / double(AV_TIME_BASE) : 0;
}

bool MediaStream::receive(AVFrame* frame) {
    for (;;) {
        int code = avcodec_receive_frame(codec_, frame);
        if (code == 0) return true;
        // EAGAIN means the decoder wants more input; any other code, or EAGAIN after the end was
        // sent, finishes the stream.
        if (code != AVERROR(EAGAIN) || drained_) return false;
        // Feed the decoder the next packet of this stream (or the end).
        for (;;) {
            code = av_read_frame(format_, packet_);
            if (code < 0) {
                drained_ = true;
                // A null packet starts draining: the decoder still holds delayed frames, which the
                // outer loop goes on to collect.
                avcodec_send_packet(codec_, nullptr);
                break;
            }
            if (packet_->stream_index == index_) {
                avcodec_send_packet(codec_, packet_);
                av_packet_unref(packet_);
                break;
            }
            // Packets of other streams are released before the next read reuses packet_.
            av_packet_unref(packet_);
        }
    }
}

double MediaStream::timeOf(const AVFrame* frame) const {
    const int64_t pts = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pts;
    const auto* s = stream();
    const int64_t start = s->start_time != AV_NOPTS_VALUE ? s->start_time : 0;
    // With a start of 3000 and a time base of 1/90000, a timestamp of 93000 gives 1 second.
    return pts == AV_NOPTS_VALUE ? 0 : (pts - start) * av_q2d(s->time_base);
}

bool MediaStream::seekBefore(double seconds) {
    const auto* s = stream();
    const int64_t start = s->start_time != AV_NOPTS_VALUE ? s->start_time : 0;
    const int64_t target = start + int64_t(std::max(0.0, seconds) / av_q2d(s->time_base));
    if (av_seek_frame(format_, index_, target, AVSEEK_FLAG_BACKWARD) < 0) return false;
    // Drops frames buffered from the old position and takes the decoder out of draining, so that
    // it accepts packets again.
    avcodec_flush_buffers(codec_);
    drained_ = false;
    return true;
}

}  // namespace lumigra
