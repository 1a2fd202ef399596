// A canvas stops its sound mixer each time it comes to rest and starts it again on the
// next stroke; the mixer follows on a thread of its own, so the frame never waits for it.
#include <AL/alc.h>
#include <AL/alext.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "engine/sound/Sound.h"

namespace {

// The device's clock counts the time it has mixed: it stands still while mixing is stopped.
ALCint64SOFT mixedNanoseconds(ALCdevice* device) {
  static const auto read =
      reinterpret_cast<LPALCGETINTEGER64VSOFT>(alcGetProcAddress(device, "alcGetInteger64vSOFT"));
  ALCint64SOFT clock = 0;
  read(device, ALC_DEVICE_CLOCK_SOFT, 1, &clock);
  return clock;
}

// Whether the device mixes: its clock moves within a few of its periods.
bool mixes(ALCdevice* device) {
  const ALCint64SOFT start = mixedNanoseconds(device);
  for (int wait = 0; wait < 30; ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (mixedNanoseconds(device) != start) return true;
  }
  return false;
}

struct PauseSequence {
  const char* name;
  std::vector<bool> requests;
  bool pausedAtTheEnd;
};

void PrintTo(const PauseSequence& sequence, std::ostream* out) { *out << sequence.name; }

class SoundDevicePause : public testing::TestWithParam<PauseSequence> {};

TEST_P(SoundDevicePause, TheMixerEndsInTheStateLastAskedFor) {
  EngineSoundDevice* device = soundDeviceCreate();
  if (!device->device) GTEST_SKIP() << "OpenAL opened no output here";
  for (bool paused : GetParam().requests) soundDeviceSetPaused(device, paused);
  EXPECT_EQ(soundDeviceMixerPaused(device), GetParam().pausedAtTheEnd);
  EXPECT_EQ(device->paused, GetParam().pausedAtTheEnd);
  if (alcIsExtensionPresent(device->device, "ALC_SOFT_device_clock"))
    EXPECT_EQ(mixes(device->device), !GetParam().pausedAtTheEnd);
  soundDeviceFree(device);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, SoundDevicePause,
    testing::Values(PauseSequence{"RestOnce", {true}, true},
                    PauseSequence{"RestThenWake", {true, false}, false},
                    // Strokes and rests quicker than a mixing period fold into the last.
                    PauseSequence{"QuickStrokes", {true, false, true, false, true, false, true}, true},
                    PauseSequence{"WakeWithoutRest", {false}, false}),
    [](const testing::TestParamInfo<PauseSequence>& info) { return std::string(info.param.name); });

TEST(SoundDevicePauseWhileFreeing, ADeviceFreedAsItsMixerStopsGoesCleanly) {
  for (int round = 0; round < 20; ++round) {
    EngineSoundDevice* device = soundDeviceCreate();
    soundDeviceSetPaused(device, true);
    soundDeviceFree(device);
  }
}

TEST(SoundDevicePauseWhileFreeing, ASilentDeviceHasNoMixerToStop) {
  EngineSoundDevice* device = soundDeviceCreateSilent();
  soundDeviceSetPaused(device, true);
  EXPECT_FALSE(soundDeviceMixerPaused(device));
  soundDeviceFree(device);
}

}  // namespace
