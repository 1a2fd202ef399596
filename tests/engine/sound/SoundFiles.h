#pragma once
// Small sound files for the tests, written with libsndfile into a folder of the test's own.

#include <sndfile.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/resources/EngineResources.h"

namespace sound_test {

// A fresh folder per test and process, made the engine's resource root (and no Documents
// folder), so the sound files written into it are found by name.
inline std::filesystem::path resourceFolder() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) /
                                 ("lumigra-sound-" + std::string(info->test_suite_name()) + "-" +
                                  info->name() + "-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  resourceSetRoot(folder.string());
  resourceSetDocumentsFolder("");
  return folder;
}

// Writes interleaved 16-bit samples and answers the file's resource name;
// format e.g. SF_FORMAT_WAV | SF_FORMAT_PCM_16.
inline std::string writeSoundFile(const std::filesystem::path& path, const std::vector<int16_t>& samples,
                                  int channels, int frequency, int format = SF_FORMAT_WAV | SF_FORMAT_PCM_16) {
  SF_INFO info{};
  info.channels = channels;
  info.samplerate = frequency;
  info.format = format;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  EXPECT_NE(file, nullptr) << sf_strerror(nullptr);
  if (file) {
    sf_writef_short(file, samples.data(), static_cast<sf_count_t>(samples.size() / channels));
    sf_close(file);
  }
  return path.filename().string();
}

// A mono saw-tooth of the given number of frames.
inline std::vector<int16_t> sawTooth(size_t frames) {
  std::vector<int16_t> samples(frames);
  for (size_t i = 0; i < frames; ++i) samples[i] = static_cast<int16_t>((i % 200) * 300 - 30000);
  return samples;
}

}  // namespace sound_test
