#include <sndfile.h>

#include <string>

#include "engine/resources/EngineLog.h"
#include "engine/resources/EngineResources.h"
#include "engine/sound/Sound.h"

namespace {

constexpr const char* kSoundLogTag = "SOUND";
constexpr sf_count_t kFramesPerRead = 16384;
constexpr size_t kMaximumSamples = 0x7FFFFFFF / sizeof(int16_t);

}  // namespace

bool soundDecode(const char* resourceName, EngineDecodedSound* out) {
  if (!resourceName || !out) return false;
  // Sound names come from presets: absolute names and names leaving the resource
  // folders are refused by the lookup.
  const std::string path = resourceGetPath(resourceName);
  if (path.empty()) {
    engineLog(0, kSoundLogTag, "Refusing the sound name %s\n", resourceName);
    return false;
  }
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) {
    engineLog(0, kSoundLogTag, "Error while reading this file: %s (%s)\n", path.c_str(),
                  sf_strerror(nullptr));
    return false;
  }
  // Only mono and stereo buffers can be played; anything wider is refused, not mixed down.
  if (info.channels < 1 || info.channels > 2 || info.samplerate <= 0) {
    engineLog(0, kSoundLogTag, "Refusing this file: %s has %d channels at %d Hz (one or two channels)\n",
                  path.c_str(), info.channels, info.samplerate);
    sf_close(file);
    return false;
  }
  // Floating-point files are scaled to the full 16-bit range rather than clipped.
  sf_command(file, SFC_SET_SCALE_FLOAT_INT_READ, nullptr, SF_TRUE);

  std::vector<int16_t> samples;
  std::vector<int16_t> chunk(static_cast<size_t>(kFramesPerRead * info.channels));
  for (;;) {
    const sf_count_t frames = sf_readf_short(file, chunk.data(), kFramesPerRead);
    if (frames <= 0) break;
    samples.insert(samples.end(), chunk.begin(), chunk.begin() + frames * info.channels);
    // Buffer sizes are 32-bit byte counts.
    if (samples.size() > kMaximumSamples) {
      engineLog(0, kSoundLogTag, "Refusing this file: %s is too long for one sound buffer\n",
                    path.c_str());
      sf_close(file);
      return false;
    }
  }
  const int error = sf_error(file);
  sf_close(file);
  if (error != SF_ERR_NO_ERROR || samples.empty()) {
    engineLog(0, kSoundLogTag, "Error while reading this file: %s (%s)\n", path.c_str(),
                  samples.empty() ? "no samples" : sf_error_number(error));
    return false;
  }
  out->samples = std::move(samples);
  out->channels = info.channels;
  out->frequency = info.samplerate;
  return true;
}
