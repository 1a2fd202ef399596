/*
 * Turns Qt pictures into a compressed video file through FFmpeg. `open` tries the codec table in
 * order and keeps the first encoder that opens; `addFrame` then scales and converts each picture
 * into one reused YUV frame, and `send` passes it to the codec and writes whatever packets come
 * out. `finish` flushes the codec, writes the trailer and closes the file, after which `addFrame`
 * refuses pictures. All of them work on the one `State`, whose destructor releases the FFmpeg
 * objects however far `open` got.
 */
#include "platform/video/VideoEncoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <cmath>

namespace lumigra::platform {

namespace {

constexpr const char* kDomain = "VideoEncoderErrorDomain";
constexpr int kEncoderThreads = 4;

std::string avErrorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// `extension` ends the file's path, while `container` names the FFmpeg muxer.
struct Choice {
    AVCodecID codec;
    const char* extension;
    const char* container;
};

// Most widely played first.
constexpr Choice kChoices[] = {
    {AV_CODEC_ID_H264, "mp4", "mp4"},
    {AV_CODEC_ID_VP9, "webm", "webm"},
    {AV_CODEC_ID_MPEG4, "mp4", "mp4"},
};

}  // namespace

struct VideoEncoder::State {
    std::string extension, path;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr;
    // Counted in video frames, as the codec's time base is one frame; -1 lets frame 0 through.
    int64_t lastPts = -1;
    // Pictures the codec accepted, not packets written: the codec may hold pictures back until the
    // flush.
    int written = 0;
    bool headerWritten = false, finished = false;

    // The output file is closed before its context, because `avformat_free_context` does not close
    // it. The stream belongs to the context and goes with it. The other free calls accept null, so
    // a half-built state can be destroyed too.
    ~State() {
        if (scaler) sws_freeContext(scaler);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        if (format) {
            if (format->pb) avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }

    // Sends a frame (or the end, with nullptr) and writes every packet that comes out.
    int send(AVFrame* input) {
        int result = avcodec_send_frame(codec, input);
        if (result < 0) return result;
        while (true) {
            result = avcodec_receive_packet(codec, packet);
            // The codec wants more input, or the flush is complete; neither is a failure. Draining
            // up to this point leaves the codec ready to accept the next frame.
            if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return 0;
            if (result < 0) return result;
            // Each picture lasts one frame unless a later one comes sooner; without a
            // duration, the container would give the last picture none and players
            // (and ffprobe) would cut it off.
            if (packet->duration <= 0) packet->duration = 1;
            // The muxer may choose its own time base when the header is written. With 30 frames
            // per second and a stream base of 1/1000, frame 45 becomes 1500.
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            // This takes over the packet's data and leaves the packet blank, so the same one
            // serves the next round.
            result = av_interleaved_write_frame(format, packet);
            if (result < 0) return result;
        }
    }
};

VideoEncoder::VideoEncoder() : state_(std::make_unique<State>()) {}
VideoEncoder::~VideoEncoder() = default;

std::unique_ptr<VideoEncoder> VideoEncoder::open(const std::string& base, const Settings& settings, ErrorPtr& error) {
    // YUV 4:2:0 stores colour at half size both ways, so the sides must be even: 1281 becomes
    // 1280, and 1 becomes 0 and is refused below.
    const int width = settings.width & ~1, height = settings.height & ~1;
    if (width < 2 || height < 2 || settings.framesPerSecond <= 0) {
        error = Error::make(kDomain, 1, "The picture is too small to record.");
        return nullptr;
    }
    for (const Choice& choice : kChoices) {
        const AVCodec* codec = avcodec_find_encoder(choice.codec);
        if (!codec) continue;
        // Each attempt has its own encoder, so `continue` releases everything the failed attempt
        // had allocated.
        std::unique_ptr<VideoEncoder> encoder(new VideoEncoder());
        auto& s = *encoder->state_;
        s.extension = choice.extension;
        s.path = base + "." + choice.extension;
        if (avformat_alloc_output_context2(&s.format, nullptr, choice.container, s.path.c_str()) < 0 || !s.format) continue;
        s.codec = avcodec_alloc_context3(codec);
        s.codec->width = width;
        s.codec->height = height;
        s.codec->time_base = AVRational{1, settings.framesPerSecond};
        s.codec->framerate = AVRational{settings.framesPerSecond, 1};
        s.codec->pix_fmt = AV_PIX_FMT_YUV420P;
        // At most two seconds between key frames: 60 frames at 30 per second.
        s.codec->gop_size = settings.framesPerSecond * 2;
        if (choice.codec == AV_CODEC_ID_H264) {
            // Fast enough to keep up with a full-HD window on an ordinary machine (the
            // recorder drops what it cannot encode in time); screen content compresses
            // well at a constant quality even with the fastest preset.
            av_opt_set(s.codec->priv_data, "preset", "ultrafast", 0);
            av_opt_set(s.codec->priv_data, "crf", "23", 0);
        } else if (choice.codec == AV_CODEC_ID_VP9) {
            av_opt_set(s.codec->priv_data, "deadline", "realtime", 0);
            av_opt_set_int(s.codec->priv_data, "cpu-used", 8, 0);
        } else {
            // Four bits per pixel each second: 1280 x 720 gives 3,686,400 bits per second.
            // Widening first keeps the product from overflowing an int.
            s.codec->bit_rate = int64_t(width) * height * 4;
        }
        // A few threads keep up with a full-HD window; more would take the cores the
        // window's own painting runs on, and hold more frames in flight.
        s.codec->thread_count = kEncoderThreads;
        // Must be set before the codec opens: it then puts its headers in the codec context, from
        // where they are copied to the stream below.
        if (s.format->oformat->flags & AVFMT_GLOBALHEADER) s.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(s.codec, codec, nullptr) < 0) continue;
        s.stream = avformat_new_stream(s.format, nullptr);
        s.stream->time_base = s.codec->time_base;
        avcodec_parameters_from_context(s.stream->codecpar, s.codec);
        // The file is created only once a codec has opened. A failure here ends the search instead
        // of trying the next codec.
        int result = avio_open(&s.format->pb, s.path.c_str(), AVIO_FLAG_WRITE);
        if (result < 0) {
            error = Error::make(kDomain, 2, "The recording could not be written: " + avErrorText(result) + ".");
            return nullptr;
        }
        result = avformat_write_header(s.format, nullptr);
        if (result < 0) {
            error = Error::make(kDomain, 2, "The recording could not be written: " + avErrorText(result) + ".");
            return nullptr;
        }
        s.headerWritten = true;
        s.frame = av_frame_alloc();
        s.frame->format = AV_PIX_FMT_YUV420P;
        s.frame->width = width;
        s.frame->height = height;
        s.packet = av_packet_alloc();
        // The buffers are sized from the format, width and height set above.
        if (av_frame_get_buffer(s.frame, 0) < 0) continue;
        return encoder;
    }
    error = Error::make(kDomain, 3, "No video encoder is available on this system.");
    return nullptr;
}

const std::string& VideoEncoder::fileExtension() const { return state_->extension; }
const std::string& VideoEncoder::path() const { return state_->path; }
const char* VideoEncoder::codecName() const { return state_->codec ? state_->codec->codec->name : ""; }
int VideoEncoder::framesWritten() const { return state_->written; }

bool VideoEncoder::addFrame(const QImage& picture, double seconds) {
    auto& s = *state_;
    if (s.finished || picture.isNull()) return false;
    // The nearest video frame, with negative times taken as 0. At 30 frames per second, 0.03 s and
    // 0.04 s (0.9 and 1.2) both give frame 1, so the second is dropped.
    const int64_t pts = std::llround(std::max(0.0, seconds) * s.codec->time_base.den / s.codec->time_base.num);
    if (pts <= s.lastPts) return true;
    // On little-endian machines these three formats lie in memory as B, G, R, A, which is what the
    // scaler is told to read; others are converted first.
    const QImage source = picture.format() == QImage::Format_ARGB32_Premultiplied || picture.format() == QImage::Format_RGB32 ||
                                  picture.format() == QImage::Format_ARGB32
                              ? picture
                              : picture.convertToFormat(QImage::Format_RGB32);
    // The scaler is kept while the sizes stay the same and replaced when the picture's size
    // changes. The picture is stretched to the video's size without keeping its proportions.
    s.scaler = sws_getCachedContext(s.scaler, source.width(), source.height(), AV_PIX_FMT_BGRA, s.codec->width,
                                    s.codec->height, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
    // The codec may still refer to the buffers of the previous frame; this gives the frame new
    // ones in that case, so that picture is not overwritten.
    if (!s.scaler || av_frame_make_writable(s.frame) < 0) return false;
    const uint8_t* planes[1] = {source.constBits()};
    const int strides[1] = {int(source.bytesPerLine())};
    sws_scale(s.scaler, planes, strides, 0, source.height(), s.frame->data, s.frame->linesize);
    s.frame->pts = pts;
    if (s.send(s.frame) < 0) return false;
    s.lastPts = pts;
    ++s.written;
    return true;
}

bool VideoEncoder::finish(ErrorPtr& error) {
    auto& s = *state_;
    if (s.finished) return true;
    s.finished = true;
    int result = s.send(nullptr);
    // The trailer is written only after a successful flush, since it must cover the last packets.
    if (result >= 0) result = av_write_trailer(s.format);
    // Closed on failure too; the pointer becomes null, so the destructor does not close it again.
    if (s.format->pb) avio_closep(&s.format->pb);
    if (result < 0) {
        error = Error::make(kDomain, 2, "The recording could not be written: " + avErrorText(result) + ".");
        return false;
    }
    return true;
}

}  // namespace lumigra::platform
