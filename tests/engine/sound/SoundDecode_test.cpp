/*
 * Writes small sound files into a temporary resource root and decodes them by name, checking
 * samples, channels and frequency. For files that cannot be used, a log sink collects messages in
 * a shared vector, so the tests can check both the refusal and the reason given. The last test
 * checks which folder wins when two hold the same name.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/resources/EngineLog.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundFiles.h"

namespace {

// Shared at file level because the sink is a plain function and cannot carry state of its own.
std::vector<std::string> logged;

void captureLog(int, const char* tag, const char* message) {
  logged.push_back(std::string(tag) + ": " + message);
}

struct LogCapture {
  // This initialiser runs before the constructor body, so the sink is in place first and the log
  // is then emptied; the destructor puts the earlier sink back.
  EngineLogSink previous = engineSetLogSink(captureLog);
  LogCapture() { logged.clear(); }
  ~LogCapture() { engineSetLogSink(previous); }
};

TEST(SoundDecode, ReadsMonoAndStereoFilesAsSixteenBitPCM) {
  const sound_test::ResourceFolder folder;
  // The last frame holds both ends of the 16-bit range, so scaling or clipping on the way would
  // show.
  const std::vector<int16_t> stereo = {100, -100, 200, -200, 32767, -32768};
  struct Case {
    std::string path;
    std::vector<int16_t> samples;
    int channels, frequency;
  } cases[] = {
      {sound_test::writeSoundFile(folder / "mono.wav", {1, 2, 3, -4}, 1, 22050), {1, 2, 3, -4}, 1, 22050},
      {sound_test::writeSoundFile(folder / "stereo.aiff", stereo, 2, 44100, SF_FORMAT_AIFF | SF_FORMAT_PCM_16),
       stereo, 2, 44100},
  };
  for (const Case& c : cases) {
    EngineDecodedSound decoded;
    ASSERT_TRUE(soundDecode(c.path.c_str(), &decoded)) << c.path;
    EXPECT_EQ(decoded.samples, c.samples) << c.path;
    EXPECT_EQ(decoded.channels, c.channels) << c.path;
    EXPECT_EQ(decoded.frequency, c.frequency) << c.path;
  }
}

TEST(SoundDecode, RefusesUnusableFilesWithALoggedError) {
  const sound_test::ResourceFolder folder;
  // 30 samples over 3 channels make 10 whole frames, so the channel count is the reason for
  // refusal.
  const std::string surround =
      sound_test::writeSoundFile(folder / "surround.wav", std::vector<int16_t>(30, 7), 3, 8000);
  const std::string empty = sound_test::writeSoundFile(folder / "empty.wav", {}, 1, 8000);
  std::filesystem::path garbage = folder / "garbage.wav";
  FILE* f = std::fopen(garbage.c_str(), "w");
  std::fputs("not a sound", f);
  std::fclose(f);
  // The last two names are refused for their form, a full path and one with "..", although the
  // full path leads to an existing file.
  struct Case {
    std::string path;
    const char* logMentions;
  } cases[] = {
      {surround, "3 channels"},
      {empty, "no samples"},
      {"garbage.wav", "Error while reading this file"},
      {"missing.wav", "Error while reading this file"},
      {(folder / "surround.wav").string(), "Refusing the sound name"},
      {"../surround.wav", "Refusing the sound name"},
  };
  for (const Case& c : cases) {
    // A new capture per case empties the log, so the front message below comes from this case's
    // soundDecode call.
    LogCapture capture;
    EngineDecodedSound decoded;
    EXPECT_FALSE(soundDecode(c.path.c_str(), &decoded)) << c.path;
    EXPECT_EQ(soundBufferCreate(c.path.c_str()), nullptr) << c.path;
    ASSERT_FALSE(logged.empty()) << c.path;
    EXPECT_NE(logged.front().find(c.logMentions), std::string::npos) << logged.front();
    // Searching backwards from position 0 can match just at the start, which makes this a prefix
    // check.
    EXPECT_EQ(logged.front().rfind("SOUND: ", 0), 0u) << logged.front();
  }
}

TEST(SoundDecode, AFileInDocumentsStandsInForTheBuiltInOne) {
  const sound_test::ResourceFolder folder;
  sound_test::writeSoundFile(folder / "scratch.wav", {5, 6}, 1, 8000);
  std::filesystem::create_directories(folder / "Documents");
  sound_test::writeSoundFile(folder / "Documents" / "scratch.wav", {7, 8, 9}, 1, 8000);
  // ResourceFolder starts with no Documents folder, so it is set here; its destructor restores the
  // earlier one.
  resourceSetDocumentsFolder((folder / "Documents").string());
  EngineDecodedSound decoded;
  ASSERT_TRUE(soundDecode("scratch.wav", &decoded));
  EXPECT_EQ(decoded.samples, (std::vector<int16_t>{7, 8, 9}));
}

}  // namespace
