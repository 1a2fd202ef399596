#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/sound/Sound.h"

namespace {

void update(EngineSound* sound, bool stop, float dx, float dy, double dt) {
  soundDeviceMakeCurrent(sound->device);
  EngineSoundSource* source = sound->source;
  if (stop) {
    // Between strokes the loop keeps running, silent.
    soundSourceRequestPlay(source);
    soundSourceSetGain(source, 0);
    return;
  }
  const bool turnedBack = dx * sound->previousDx + dy * sound->previousDy < 0;
  if (turnedBack && sound->backwardBuffer) {
    // Continue from the matching place: the mirrored one when the backward buffer is the
    // forward one played backwards.
    const float fraction = soundSourceGetPosition(source);
    soundSourceSetBuffer(source, sound->backwardBuffer);
    soundSourceSetPosition(source, sound->backwardIsReversedCopy ? 1 - fraction : fraction);
    std::swap(sound->forwardBuffer, sound->backwardBuffer);
  }
  // A move with no elapsed time says nothing about speed: the loudness stays as it was.
  if (!(dt > 0)) return;
  const double velocity = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy) / dt;
  const double range = static_cast<double>(sound->maximumVelocity) - sound->minimumVelocity;
  const double loudness = range > 0 ? (velocity - sound->minimumVelocity) / range
                                    : (velocity > sound->minimumVelocity ? 1 : 0);
  // The listener gain (the volume setting) is applied by OpenAL on top of the source's own
  // gain, so the source carries the speed share alone.
  soundSourceSetGain(source, static_cast<float>(std::clamp(loudness, 0.0, 1.0)));
}

}  // namespace

EngineSound* soundCreate(EngineSoundDevice* device, const char* forwardName,
                         const char* backwardName, float minimumVelocity, float maximumVelocity) {
  auto* sound = new EngineSound;
  sound->device = device;
  sound->minimumVelocity = minimumVelocity;
  sound->maximumVelocity = maximumVelocity;
  soundDeviceMakeCurrent(device);
  if (forwardName && backwardName) {
    sound->forwardBuffer = soundBufferCreate(forwardName);
    sound->backwardBuffer = soundBufferCreate(backwardName);
  } else if (forwardName || backwardName) {
    sound->forwardBuffer = soundBufferCreate(forwardName ? forwardName : backwardName);
    sound->backwardBuffer = soundBufferCreateReversed(sound->forwardBuffer);
    sound->backwardIsReversedCopy = 1;
  }
  sound->source = soundSourceCreate(sound->forwardBuffer, true);
  soundDeviceAddSource(device, sound->source);
  // A device without output has no context of its own; another canvas's may be current.
  if (device->context) soundSourceCreateAL(sound->source);
  soundSourceSetGain(sound->source, 0);
  return sound;
}

EngineSound* soundRetain(EngineSound* sound) {
  if (sound) ++sound->referenceCount;
  return sound;
}

void soundRelease(EngineSound* sound) {
  if (!sound || --sound->referenceCount > 0) return;
  soundDeviceMakeCurrent(sound->device);
  soundDeviceRemoveSource(sound->device, sound->source);
  soundSourceFree(sound->source);
  soundBufferFree(sound->forwardBuffer);
  soundBufferFree(sound->backwardBuffer);
  delete sound;
}

void soundBegin(EngineSound* sound, int64_t time, float x, float y) {
  update(sound, true, 0, 0, 0);
  sound->lastTime = time;
  sound->lastX = x;
  sound->lastY = y;
  sound->previousDx = 0;
  sound->previousDy = 0;
}

void soundMove(EngineSound* sound, int64_t time, float x, float y) {
  const float dx = x - sound->lastX;
  const float dy = y - sound->lastY;
  const double dt = static_cast<double>(time - sound->lastTime) / 1e6;
  update(sound, false, dx, dy, dt);
  sound->lastTime = time;
  sound->lastX = x;
  sound->lastY = y;
  sound->previousDx = dx;
  sound->previousDy = dy;
}

void soundEnd(EngineSound* sound) { update(sound, true, 0, 0, 0); }
