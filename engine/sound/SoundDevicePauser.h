#pragma once
// Stops and restarts a device's mixing away from the caller's thread. Stopping OpenAL
// Soft's mixer waits for its thread to finish the period it is mixing (up to tens of
// milliseconds), and the canvas asks for it on the frame that comes to rest: done there,
// every frame after a stroke, a tap or a hover would stall the main thread that long.
// A worker thread applies the state last asked for; requests that come while it is busy
// fold into one, so a quick rest-and-wake costs nothing.

#include <AL/alc.h>

#include <condition_variable>
#include <mutex>
#include <thread>

class SoundDevicePauser {
 public:
  using DeviceFunction = void(ALC_APIENTRY*)(ALCdevice*);

  // Null when the device cannot pause (OpenAL lacks the extension).
  static SoundDevicePauser* createFor(ALCdevice* device);
  ~SoundDevicePauser();

  SoundDevicePauser(const SoundDevicePauser&) = delete;
  SoundDevicePauser& operator=(const SoundDevicePauser&) = delete;

  // Returns at once; the worker pauses or resumes the device soon after.
  void request(bool paused);
  // Waits until the device is in the state last asked for, and returns that state.
  bool waitUntilApplied();

 private:
  SoundDevicePauser(ALCdevice* device, DeviceFunction pause, DeviceFunction resume);
  void run();

  ALCdevice* const device_;
  const DeviceFunction pause_;
  const DeviceFunction resume_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool wanted_ = false;
  bool applied_ = false;
  bool stopping_ = false;
  std::thread worker_;
};
