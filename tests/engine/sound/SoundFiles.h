#pragma once
// Small sound files for the tests, written with libsndfile into a folder of the test's own.

#include <sndfile.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/resources/EngineResources.h"

namespace sound_test {

// A folder of the test's own made the engine's resource root (with no Documents folder)
// for as long as this object lives, so sound files written into it are found by name;
// the previous root and Documents folder come back when it goes, so tests that run
// after it in the same process see the resources they expect. Without a folder given,
// a fresh one per test and process is made.
class ResourceFolder {
 public:
  explicit ResourceFolder(std::filesystem::path existing = {})
      : savedRoot_(resourceGetRoot()), savedDocuments_(resourceGetDocumentsFolder()), folder_(std::move(existing)) {
    if (folder_.empty()) {
      const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
      folder_ = std::filesystem::path(::testing::TempDir()) /
                ("lumigra-sound-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
                 std::to_string(getpid()));
    }
    std::filesystem::create_directories(folder_);
    resourceSetRoot(folder_.string());
    resourceSetDocumentsFolder("");
  }
  ~ResourceFolder() {
    resourceSetRoot(savedRoot_);
    resourceSetDocumentsFolder(savedDocuments_);
  }
  ResourceFolder(const ResourceFolder&) = delete;
  ResourceFolder& operator=(const ResourceFolder&) = delete;

  const std::filesystem::path& path() const { return folder_; }
  std::filesystem::path operator/(const std::string& name) const { return folder_ / name; }

 private:
  std::string savedRoot_, savedDocuments_;
  std::filesystem::path folder_;
};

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
