/*
 * Runs a device's pause and resume calls on a worker thread. Callers set wanted_; the worker makes
 * the device call and then records the result in applied_. One mutex guards the flags, and one
 * condition variable wakes both the worker and those waiting for it.
 */
#include "engine/sound/SoundDevicePauser.h"

SoundDevicePauser* SoundDevicePauser::createFor(ALCdevice* device) {
  if (!device || !alcIsExtensionPresent(device, "ALC_SOFT_pause_device")) return nullptr;
  auto pause = reinterpret_cast<DeviceFunction>(alcGetProcAddress(device, "alcDevicePauseSOFT"));
  auto resume = reinterpret_cast<DeviceFunction>(alcGetProcAddress(device, "alcDeviceResumeSOFT"));
  if (!pause || !resume) return nullptr;
  return new SoundDevicePauser(device, pause, resume);
}

// worker_ is the last member declared, so the mutex and flags that run() uses exist before the
// thread starts.
SoundDevicePauser::SoundDevicePauser(ALCdevice* device, DeviceFunction pause, DeviceFunction resume)
    : device_(device), pause_(pause), resume_(resume), worker_([this] { run(); }) {}

SoundDevicePauser::~SoundDevicePauser() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  worker_.join();
}

void SoundDevicePauser::request(bool paused) {
  {
    std::lock_guard lock(mutex_);
    wanted_ = paused;
  }
  changed_.notify_all();
}

bool SoundDevicePauser::waitUntilApplied() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return applied_ == wanted_ || stopping_; });
  return applied_;
}

void SoundDevicePauser::run() {
  std::unique_lock lock(mutex_);
  while (true) {
    changed_.wait(lock, [this] { return stopping_ || applied_ != wanted_; });
    if (stopping_) return;
    // Copied under the lock because wanted_ may change during the device call; if it does, the
    // next wait returns at once and the loop applies the newer state.
    const bool paused = wanted_;
    // The device call can take a mixing period: requests made meanwhile wait their turn
    // without blocking whoever makes them.
    lock.unlock();
    (paused ? pause_ : resume_)(device_);
    lock.lock();
    applied_ = paused;
    changed_.notify_all();
  }
}
