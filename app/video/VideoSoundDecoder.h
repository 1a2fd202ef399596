#pragma once

// Decodes the sound of a video file into interleaved 16-bit stereo at the stream's own
// sample rate (FFmpeg's libavcodec and libswresample), chunk by chunk in order; `seek`
// lands on the exact sample of a time. A file without sound gives a reason and no
// decoder: the player then plays the pictures alone.

#include "platform/foundation/Error.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace lumigra {

struct SoundChunk {
    std::vector<std::int16_t> samples;  // left, right, left, right…
    double time = 0;                    // seconds from the start of the first sample
    std::size_t frames() const { return samples.size() / 2; }
};

class VideoSoundDecoder {
public:
    static std::unique_ptr<VideoSoundDecoder> open(const std::filesystem::path& file, platform::ErrorPtr* error = nullptr);
    ~VideoSoundDecoder();
    VideoSoundDecoder(const VideoSoundDecoder&) = delete;
    VideoSoundDecoder& operator=(const VideoSoundDecoder&) = delete;

    int sampleRate() const;
    double duration() const;
    // The next chunk, or nothing at the end.
    std::optional<SoundChunk> nextChunk();
    // The next chunk starts with the sample at `seconds`.
    bool seek(double seconds);

private:
    VideoSoundDecoder();
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace lumigra
