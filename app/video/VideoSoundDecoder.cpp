#include "app/video/VideoSoundDecoder.h"

#include "app/video/MediaStream.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cmath>

namespace lumigra {

namespace {
// Longer than any codec's frame (AAC: 1024 samples, 23 ms at 44.1 kHz).
constexpr double kWarmUpSeconds = 0.1;
}  // namespace

struct VideoSoundDecoder::State {
    std::filesystem::path file;
    std::unique_ptr<MediaStream> media;
    SwrContext* converter = nullptr;
    AVFrame* frame = nullptr;
    // Samples before this time are decoded and dropped (an exact seek).
    double skipUntil = -1;
    // The first frame after a jump is only the decoder's warm-up: transform codecs (AAC)
    // overlap each frame with the one before, which a jump leaves out.
    bool warmingUp = false;

    ~State() {
        swr_free(&converter);
        av_frame_free(&frame);
    }

    // Made for the first frame and after each seek: the stream's layout may only be
    // known once a frame is decoded.
    bool ensureConverter(const AVFrame* f) {
        if (converter) return true;
        AVChannelLayout in{};
        if (f->ch_layout.nb_channels > 0 && f->ch_layout.order != AV_CHANNEL_ORDER_UNSPEC)
            av_channel_layout_copy(&in, &f->ch_layout);
        else
            av_channel_layout_default(&in, std::max(1, f->ch_layout.nb_channels));
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        const int made = swr_alloc_set_opts2(&converter, &stereo, AV_SAMPLE_FMT_S16, f->sample_rate, &in,
                                             AVSampleFormat(f->format), f->sample_rate, 0, nullptr);
        av_channel_layout_uninit(&in);
        if (made < 0 || swr_init(converter) < 0) {
            swr_free(&converter);
            return false;
        }
        return true;
    }
};

VideoSoundDecoder::VideoSoundDecoder() : state_(std::make_unique<State>()) {}
VideoSoundDecoder::~VideoSoundDecoder() = default;

std::unique_ptr<VideoSoundDecoder> VideoSoundDecoder::open(const std::filesystem::path& file, platform::ErrorPtr* error) {
    std::unique_ptr<VideoSoundDecoder> decoder(new VideoSoundDecoder());
    auto& s = *decoder->state_;
    s.file = file;
    s.media = MediaStream::open(file, AVMEDIA_TYPE_AUDIO, error);
    if (!s.media) return nullptr;
    if (s.media->codec()->sample_rate <= 0) {
        if (error) *error = MediaStream::error("The sound's rate is unknown (" + file.filename().string() + ")", AVERROR_INVALIDDATA);
        return nullptr;
    }
    s.frame = av_frame_alloc();
    if (!s.frame) {
        if (error) *error = MediaStream::error("Out of memory", AVERROR(ENOMEM));
        return nullptr;
    }
    return decoder;
}

int VideoSoundDecoder::sampleRate() const { return state_->media->codec()->sample_rate; }
double VideoSoundDecoder::duration() const { return state_->media->duration(); }

std::optional<SoundChunk> VideoSoundDecoder::nextChunk() {
    auto& s = *state_;
    while (s.media->receive(s.frame)) {
        if (s.warmingUp) {
            s.warmingUp = false;
            av_frame_unref(s.frame);
            continue;
        }
        const double rate = s.frame->sample_rate > 0 ? s.frame->sample_rate : sampleRate();
        SoundChunk chunk;
        chunk.time = s.media->timeOf(s.frame);
        if (!s.ensureConverter(s.frame)) {
            av_frame_unref(s.frame);
            return std::nullopt;
        }
        const int room = swr_get_out_samples(s.converter, s.frame->nb_samples);
        chunk.samples.resize(std::size_t(std::max(0, room)) * 2);
        auto* out = reinterpret_cast<uint8_t*>(chunk.samples.data());
        const int made = swr_convert(s.converter, &out, room, const_cast<const uint8_t**>(s.frame->extended_data),
                                     s.frame->nb_samples);
        av_frame_unref(s.frame);
        chunk.samples.resize(std::size_t(std::max(0, made)) * 2);
        if (s.skipUntil >= 0) {
            const auto drop = std::llround((s.skipUntil - chunk.time) * rate);
            if (drop >= std::llround(chunk.frames())) continue;
            if (drop > 0) {
                chunk.samples.erase(chunk.samples.begin(), chunk.samples.begin() + drop * 2);
                chunk.time += drop / rate;
            }
            s.skipUntil = -1;
        }
        if (chunk.samples.empty()) continue;
        return chunk;
    }
    return std::nullopt;
}

bool VideoSoundDecoder::seek(double seconds) {
    auto& s = *state_;
    if (seconds < kWarmUpSeconds) {
        // Nothing before the start to warm up with: the file read afresh decodes its first
        // frame as a first reading does (with the encoder's delay trimmed).
        auto media = MediaStream::open(s.file, AVMEDIA_TYPE_AUDIO, nullptr);
        if (!media) return false;
        s.media = std::move(media);
        s.warmingUp = false;
    } else {
        // From a little before, so the warm-up frame lies before the time asked for.
        if (!s.media->seekBefore(seconds - kWarmUpSeconds)) return false;
        s.warmingUp = true;
    }
    swr_free(&s.converter);
    s.skipUntil = std::max(0.0, seconds);
    return true;
}

}  // namespace lumigra
