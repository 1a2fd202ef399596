/*
 * Keeps 16-bit recordings in memory and copies them into OpenAL buffers on demand. Creating a
 * buffer only fills in the samples; soundBufferUpload needs a current OpenAL context and sets the
 * length in frames. The conversions between sample offsets and fractions rest on that length, so
 * both answer 0 until the upload has happened.
 */
#include <AL/al.h>

#include <algorithm>

#include "engine/sound/Sound.h"

int32_t soundBufferChannels(const EngineSoundBuffer* buffer) {
  return buffer->format == kSoundFormatStereo16 ? 2 : 1;
}

EngineSoundBuffer* soundBufferCreateWithSamples(std::vector<int16_t> samples, int32_t channels,
                                                int32_t frequency) {
  auto* buffer = new EngineSoundBuffer;
  // Any count other than 1 is stored as stereo, so callers pass 1 or 2.
  buffer->format = channels == 1 ? kSoundFormatMono16 : kSoundFormatStereo16;
  buffer->size = static_cast<int32_t>(samples.size() * sizeof(int16_t));
  buffer->frequency = frequency;
  buffer->samples = std::move(samples);
  return buffer;
}

EngineSoundBuffer* soundBufferCreate(const char* resourceName) {
  EngineDecodedSound decoded;
  if (!soundDecode(resourceName, &decoded)) return nullptr;
  return soundBufferCreateWithSamples(std::move(decoded.samples), decoded.channels,
                                      decoded.frequency);
}

EngineSoundBuffer* soundBufferCreateReversed(const EngineSoundBuffer* buffer) {
  if (!buffer) return nullptr;
  // Whole frames are reversed, so the channels of a stereo recording stay on their side.
  const size_t channels = static_cast<size_t>(soundBufferChannels(buffer));
  // The division drops a trailing incomplete frame. With 3 stereo frames, frame 0 moves to samples
  // 4 and 5, and frame 2 to samples 0 and 1.
  const size_t frames = buffer->samples.size() / channels;
  std::vector<int16_t> reversed(frames * channels);
  for (size_t frame = 0; frame < frames; ++frame) {
    std::copy_n(buffer->samples.begin() + static_cast<std::ptrdiff_t>(frame * channels), channels,
                reversed.begin() + static_cast<std::ptrdiff_t>((frames - 1 - frame) * channels));
  }
  auto* copy = soundBufferCreateWithSamples(std::move(reversed), static_cast<int32_t>(channels),
                                            buffer->frequency);
  copy->format = buffer->format;
  return copy;
}

// OpenAL does not delete a buffer that is still attached to a source, so the source is freed
// first.
void soundBufferFree(EngineSoundBuffer* buffer) {
  if (!buffer) return;
  if (buffer->alBuffer) alDeleteBuffers(1, &buffer->alBuffer);
  delete buffer;
}

void soundBufferUpload(EngineSoundBuffer* buffer) {
  if (!buffer || buffer->alBuffer) return;
  // Clears an error left by an earlier call, so that the check below judges alGenBuffers alone.
  alGetError();
  alGenBuffers(1, &buffer->alBuffer);
  if (alGetError() != AL_NO_ERROR) {
    buffer->alBuffer = 0;
    return;
  }
  alBufferData(buffer->alBuffer, buffer->format, buffer->samples.data(), buffer->size,
               buffer->frequency);
  ALint size = 0, channels = 0, bits = 0;
  alGetBufferi(buffer->alBuffer, AL_SIZE, &size);
  alGetBufferi(buffer->alBuffer, AL_CHANNELS, &channels);
  alGetBufferi(buffer->alBuffer, AL_BITS, &bits);
  // AL_SIZE counts bytes: 4000 bytes of 16-bit stereo are 4000 * 8 / (2 * 16) = 1000 frames. The
  // product is taken in 64 bits because size * 8 can exceed 32.
  buffer->length = channels > 0 && bits > 0
                       ? static_cast<uint32_t>(static_cast<int64_t>(size) * 8 / (channels * bits))
                       : 0;
}

float soundBufferFraction(const EngineSoundBuffer* buffer, uint32_t sampleOffset) {
  if (!buffer || buffer->length == 0) return 0;
  return static_cast<float>(sampleOffset) / static_cast<float>(buffer->length);
}

uint32_t soundBufferOffset(const EngineSoundBuffer* buffer, float fraction) {
  // Written as a negation so that NaN also gives 0.
  if (!buffer || buffer->length == 0 || !(fraction > 0)) return 0;
  // The whole buffer (fraction 1, the mirror of its start) is its last frame, not one past it.
  const double offset = static_cast<double>(buffer->length) * std::min(fraction, 1.0f);
  // With 1000 frames, 0.25 gives 250, while 1 gives 1000 and is lowered to 999.
  return std::min(static_cast<uint32_t>(offset), buffer->length - 1);
}
