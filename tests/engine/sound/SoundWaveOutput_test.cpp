// Checks that a stroke is actually heard: OpenAL Soft's wave writer stands in for the sound
// card. OpenAL picks its output once per process, so the playing part runs in a fresh copy
// of this test program (a thread-safe death test re-executes it), with its own settings.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <thread>
#include <vector>

#include "engine/resources/EngineResources.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundFiles.h"

namespace {

constexpr const char* kFolderVariable = "LUMIGRA_TEST_WAVE_FOLDER";

void drawStrokeWithSound(const std::string& scratch, float volume) {
  EngineSoundDevice* device = soundDeviceCreate();
  soundDeviceResume(device);
  soundDeviceSetVolume(device, volume);
  EngineSound* sound = soundCreate(device, scratch.c_str(), nullptr, 500, 3000);
  soundBegin(sound, 0, 0, 0);
  soundDeviceUpdate(device);
  // Well above the maximum speed, for half a second.
  for (int step = 1; step <= 25; ++step) {
    soundMove(sound, step * 20000, step * 200.0f, 0);
    soundDeviceUpdate(device);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  soundEnd(sound);
  soundRelease(sound);
  soundDeviceSuspend(device);
  soundDeviceFree(device);
}

float peakOf(const std::string& path, sf_count_t* frames) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) return -1;
  std::vector<float> samples(static_cast<size_t>(info.frames * info.channels));
  *frames = sf_readf_float(file, samples.data(), info.frames);
  sf_close(file);
  float peak = 0;
  for (float s : samples) peak = std::max(peak, std::fabs(s));
  return peak;
}

TEST(SoundWaveOutput, AFastStrokeIsHeardAtTheVolumeSetting) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const char* inherited = std::getenv(kFolderVariable);
  // The re-executed copy works in the folder it inherits.
  const sound_test::ResourceFolder folder(inherited ? std::filesystem::path(inherited) : std::filesystem::path());
  // A full-scale square wave at 441 Hz.
  std::vector<int16_t> square(44100);
  for (size_t i = 0; i < square.size(); ++i) square[i] = (i / 50) % 2 ? 32767 : -32767;
  const std::string scratch = sound_test::writeSoundFile(folder / "scratch.wav", square, 1, 44100);
  setenv(kFolderVariable, folder.path().c_str(), 1);

  // The same fast stroke at full volume and at half volume, each into its own wave file.
  std::vector<float> peaks;
  for (float volume : {1.0f, 0.5f}) {
    const std::string name = "volume-" + std::to_string(volume);
    const std::string wave = (folder / (name + ".wav")).string();
    const std::string config = (folder / (name + ".conf")).string();
    std::ofstream(config) << "[general]\ndrivers = wave\n[wave]\nfile = " << wave << "\n";
    EXPECT_EXIT(
        {
          setenv("ALSOFT_DRIVERS", "wave", 1);
          setenv("ALSOFT_CONF", config.c_str(), 1);
          drawStrokeWithSound(scratch, volume);
          std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    sf_count_t frames = 0;
    peaks.push_back(peakOf(wave, &frames));
    ASSERT_GT(peaks.back(), 0.05f) << "nothing audible in " << wave;
    EXPECT_GT(frames, 4410) << "at least a tenth of a second was written to " << wave;
  }
  unsetenv(kFolderVariable);
  // Half the volume is half the amplitude, not a quarter: the volume is applied once.
  EXPECT_NEAR(peaks[1] / peaks[0], 0.5f, 0.05f);
}

}  // namespace
