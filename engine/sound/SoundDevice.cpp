/*
 * Opens the default OpenAL output with a context of its own and keeps a list of the sources that
 * play on it, without owning them. OpenAL calls act on whichever context is current, so this
 * device's context is selected before the listener or the sources are touched. Resume creates the
 * sources' OpenAL objects, update starts the requested ones and notices the finished ones, and
 * suspend deletes the objects while the list stays. Pausing is separate: it stops the mixing
 * through a worker thread and leaves the sources as they are.
 */
#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>

#include "engine/resources/EngineLog.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundDevicePauser.h"

// Both are defined here, where SoundDevicePauser is a complete type: the unique_ptr member cannot
// delete a type that is only declared, as it is in the header.
EngineSoundDevice::EngineSoundDevice() = default;
EngineSoundDevice::~EngineSoundDevice() = default;

EngineSoundDevice* soundDeviceCreate() {
  auto* device = new EngineSoundDevice;
  device->device = alcOpenDevice(nullptr);
  if (device->device) device->context = alcCreateContext(device->device, nullptr);
  // A null context covers both failures: no device opened, or a device that gave no context and is
  // closed again.
  if (!device->context) {
    // Drawing goes on without sound: every operation below is a no-op on this device.
    engineLog(0, "SOUND", "No sound output could be opened; strokes stay silent\n");
    if (device->device) alcCloseDevice(device->device);
    device->device = nullptr;
  }
  return device;
}

EngineSoundDevice* soundDeviceCreateSilent() { return new EngineSoundDevice; }

void soundDeviceFree(EngineSoundDevice* device) {
  if (!device) return;
  device->sources.clear();
  // The mixer's own thread stops before the device it works on goes.
  device->pauser.reset();
  if (device->context) {
    // A context must not be current while it is destroyed; one that belongs to another device is
    // left current. The device closes last, since OpenAL does not close a device that still has
    // contexts.
    if (alcGetCurrentContext() == device->context) alcMakeContextCurrent(nullptr);
    alcDestroyContext(device->context);
  }
  if (device->device) alcCloseDevice(device->device);
  delete device;
}

void soundDeviceMakeCurrent(EngineSoundDevice* device) {
  if (device->context && alcGetCurrentContext() != device->context) {
    alcMakeContextCurrent(device->context);
  }
}

void soundDeviceSetVolume(EngineSoundDevice* device, float gain) {
  device->volume = gain;
  if (!device->context) return;
  soundDeviceMakeCurrent(device);
  alListenerf(AL_GAIN, gain);
}

float soundDeviceGetVolume(EngineSoundDevice* device) {
  if (!device->context) return device->volume;
  soundDeviceMakeCurrent(device);
  ALfloat gain = device->volume;
  alGetListenerf(AL_GAIN, &gain);
  return gain;
}

void soundDeviceResume(EngineSoundDevice* device) {
  if (!device->context) return;
  soundDeviceMakeCurrent(device);
  alListener3f(AL_POSITION, 0, 0, 0);
  for (EngineSoundSource* source : device->sources) soundSourceCreateAL(source);
}

void soundDeviceSuspend(EngineSoundDevice* device) {
  if (!device->context) return;
  soundDeviceMakeCurrent(device);
  for (EngineSoundSource* source : device->sources) soundSourceReleaseAL(source);
}

void soundDeviceUpdate(EngineSoundDevice* device) {
  if (!device->context) return;
  soundDeviceMakeCurrent(device);
  for (EngineSoundSource* source : device->sources) soundSourceUpdate(source);
}

void soundDeviceSetPaused(EngineSoundDevice* device, bool paused) {
  // The paused field holds the last request, not the mixer's actual state, so repeating a request
  // does not wake the worker.
  if (!device->device || device->paused == paused) return;
  if (!device->pauser) device->pauser.reset(SoundDevicePauser::createFor(device->device));
  // A device that cannot pause keeps paused at false.
  if (!device->pauser) return;
  device->pauser->request(paused);
  device->paused = paused;
}

bool soundDeviceMixerPaused(EngineSoundDevice* device) {
  return device->pauser ? device->pauser->waitUntilApplied() : false;
}

bool soundDeviceNeedsUpdates(const EngineSoundDevice* device) {
  if (!device->context) return false;
  return std::any_of(device->sources.begin(), device->sources.end(), [](const EngineSoundSource* source) {
    // A looping source does not end by itself, so once playing it needs no updates. One without an
    // OpenAL object is skipped even if a play request is pending.
    return source->alSource && (source->state == kSoundSourcePlayRequested ||
                                (source->state == kSoundSourcePlaying && !source->looping));
  });
}

void soundDeviceAddSource(EngineSoundDevice* device, EngineSoundSource* source) {
  auto& sources = device->sources;
  if (std::find(sources.begin(), sources.end(), source) == sources.end()) sources.push_back(source);
}

void soundDeviceRemoveSource(EngineSoundDevice* device, EngineSoundSource* source) {
  auto& sources = device->sources;
  sources.erase(std::remove(sources.begin(), sources.end(), source), sources.end());
}
