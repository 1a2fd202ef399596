#pragma once
// Stroke sounds: a recording that loops while a stroke is drawn, as loud as the stroke is
// fast, switching to a second recording (or the first played backwards) when the stroke
// turns back. Played through OpenAL on one device per canvas; files are decoded to 16-bit
// PCM with libsndfile. All calls run on the caller's thread under the engine lock.

#include <AL/alc.h>

#include <cstdint>
#include <memory>
#include <vector>

// OpenAL's 16-bit mono and stereo buffer formats.
inline constexpr int32_t kSoundFormatMono16 = 0x1101;
inline constexpr int32_t kSoundFormatStereo16 = 0x1103;

struct EngineSoundSource;
class SoundDevicePauser;

struct EngineSoundDevice {
  EngineSoundDevice();
  ~EngineSoundDevice();

  ALCdevice* device = nullptr;    // the default output; none when no output could be opened
  ALCcontext* context = nullptr;
  std::vector<EngineSoundSource*> sources;
  float volume = 1;               // the listener gain, kept for a device without output
  bool paused = false;            // mixing stopped (or stopping) while the canvas rests
  std::unique_ptr<SoundDevicePauser> pauser;  // made on the first pause
};

struct EngineSoundBuffer {
  int32_t format = kSoundFormatMono16;
  int32_t size = 0;               // bytes of samples
  int32_t frequency = 0;          // Hz
  uint32_t alBuffer = 0;          // 0 until first uploaded
  std::vector<int16_t> samples;   // interleaved frames
  uint32_t length = 0;            // frames, known once uploaded
};

enum : int32_t { kSoundSourceIdle = 0, kSoundSourcePlayRequested = 1, kSoundSourcePlaying = 2 };

struct EngineSoundSource {
  uint32_t alSource = 0;          // 0 while released
  EngineSoundBuffer* buffer = nullptr;  // not owned
  int32_t state = kSoundSourceIdle;
  float gain = 1;
  float x = 0, y = 0, z = 0;
  int32_t looping = 0;
};

struct EngineSound {
  EngineSoundDevice* device = nullptr;  // not owned
  EngineSoundSource* source = nullptr;
  EngineSoundBuffer* forwardBuffer = nullptr;   // swapped with backwardBuffer on every reversal
  EngineSoundBuffer* backwardBuffer = nullptr;
  uint8_t backwardIsReversedCopy = 0;
  int64_t lastTime = 0;                 // microseconds
  float lastX = 0, lastY = 0;
  float previousDx = 0, previousDy = 0;
  float minimumVelocity = 0, maximumVelocity = 0;  // position units per second
  int32_t referenceCount = 1;
};

// Device, one per canvas.
EngineSoundDevice* soundDeviceCreate();
// A device that opens no output (every operation below is a no-op on it), for a canvas
// that never plays sound.
EngineSoundDevice* soundDeviceCreateSilent();
void soundDeviceFree(EngineSoundDevice* device);
void soundDeviceMakeCurrent(EngineSoundDevice* device);
void soundDeviceSetVolume(EngineSoundDevice* device, float gain);
float soundDeviceGetVolume(EngineSoundDevice* device);
void soundDeviceResume(EngineSoundDevice* device);
void soundDeviceSuspend(EngineSoundDevice* device);
void soundDeviceUpdate(EngineSoundDevice* device);
// Whether an update has work: a source waiting to start, or one playing to its end.
bool soundDeviceNeedsUpdates(const EngineSoundDevice* device);
// Stops or restarts the device's mixing (where OpenAL can pause a device): a canvas at
// rest plays nothing, and a mixer left running wakes the processor all the time. Returns
// at once: the mixer stops or starts on a thread of its own.
void soundDeviceSetPaused(EngineSoundDevice* device, bool paused);
// Waits until the mixer is in the state last asked for; whether it is paused.
bool soundDeviceMixerPaused(EngineSoundDevice* device);
void soundDeviceAddSource(EngineSoundDevice* device, EngineSoundSource* source);
void soundDeviceRemoveSource(EngineSoundDevice* device, EngineSoundSource* source);

// Buffer.
int32_t soundBufferChannels(const EngineSoundBuffer* buffer);
EngineSoundBuffer* soundBufferCreate(const char* resourceName);  // none when decoding fails
EngineSoundBuffer* soundBufferCreateWithSamples(std::vector<int16_t> samples, int32_t channels,
                                                int32_t frequency);
EngineSoundBuffer* soundBufferCreateReversed(const EngineSoundBuffer* buffer);
void soundBufferFree(EngineSoundBuffer* buffer);
void soundBufferUpload(EngineSoundBuffer* buffer);
float soundBufferFraction(const EngineSoundBuffer* buffer, uint32_t sampleOffset);
uint32_t soundBufferOffset(const EngineSoundBuffer* buffer, float fraction);

// Source.
EngineSoundSource* soundSourceCreate(EngineSoundBuffer* buffer, bool looping);
void soundSourceFree(EngineSoundSource* source);
void soundSourceReleaseAL(EngineSoundSource* source);
void soundSourceCreateAL(EngineSoundSource* source);
void soundSourceSetGain(EngineSoundSource* source, float gain);
void soundSourceSetBuffer(EngineSoundSource* source, EngineSoundBuffer* buffer);
void soundSourceRequestPlay(EngineSoundSource* source);
void soundSourceUpdate(EngineSoundSource* source);
float soundSourceGetPosition(const EngineSoundSource* source);
void soundSourceSetPosition(EngineSoundSource* source, float fraction);

// Decoding of a resource name (see resourceGetPath): 16-bit PCM, interleaved, of one or
// two channels; false with a logged error otherwise.
struct EngineDecodedSound {
  std::vector<int16_t> samples;
  int32_t channels = 0;
  int32_t frequency = 0;
};
bool soundDecode(const char* resourceName, EngineDecodedSound* out);

// Stroke sound.
EngineSound* soundCreate(EngineSoundDevice* device, const char* forwardName,
                         const char* backwardName, float minimumVelocity, float maximumVelocity);
EngineSound* soundRetain(EngineSound* sound);
void soundRelease(EngineSound* sound);
void soundBegin(EngineSound* sound, int64_t time, float x, float y);
void soundMove(EngineSound* sound, int64_t time, float x, float y);
void soundEnd(EngineSound* sound);
