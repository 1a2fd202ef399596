/*
 * Plays strokes through a real OpenAL context and reads the results back from both the engine's
 * structures and OpenAL itself. Each test creates a sound, begins a stroke at the origin and feeds
 * it timed positions; speed sets the source gain, and a change of direction switches buffers.
 * soundBegin must be followed by soundDeviceUpdate before playback is expected. The later tests
 * cover missing files, reference counts, suspending and the reversed copy.
 */
#include <AL/al.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/sound/Sound.h"
#include "engine/sound/SoundFiles.h"

namespace {

constexpr int kFrequency = 8000;
constexpr size_t kFrames = 80000;  // ten seconds: playback barely moves while a test runs
constexpr float kMinimumVelocity = 500;
constexpr float kMaximumVelocity = 3000;

// One canvas's sound device (OpenAL Soft's null output under CTest) with two recordings.
class StrokeSoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    device = soundDeviceCreate();
    ASSERT_NE(device->context, nullptr) << "OpenAL Soft's null output should always open";
    soundDeviceResume(device);
    forwardPath = sound_test::writeSoundFile(folder / "forward.wav", sound_test::sawTooth(kFrames), 1, kFrequency);
    // Half as long as the other file, so equal fractions are different frames: 0.3 is frame 24000
    // there and 12000 here.
    otherPath = sound_test::writeSoundFile(folder / "other.wav", sound_test::sawTooth(kFrames / 2), 1, kFrequency);
  }
  void TearDown() override {
    soundDeviceSuspend(device);
    soundDeviceFree(device);
  }

  // Begins at time 0 at the origin, so the first soundMove in a test measures its speed and
  // direction from there. The caller owns the sound and must release it before TearDown frees the
  // device.
  EngineSound* create(const char* forward, const char* backward) {
    EngineSound* sound = soundCreate(device, forward, backward, kMinimumVelocity, kMaximumVelocity);
    soundBegin(sound, 0, 0, 0);
    soundDeviceUpdate(device);
    return sound;
  }

  static float alGain(const EngineSound* sound) {
    // Starts at -1, which is not a valid gain, so a failed query cannot pass for silence.
    float gain = -1;
    alGetSourcef(sound->source->alSource, AL_GAIN, &gain);
    return gain;
  }

  sound_test::ResourceFolder folder;
  EngineSoundDevice* device = nullptr;
  std::string forwardPath, otherPath;
};

TEST_F(StrokeSoundTest, LoudnessFollowsSpeedAndTheVolumeAppliesOnce) {
  soundDeviceSetVolume(device, 0.5f);
  EngineSound* sound = create(forwardPath.c_str(), nullptr);
  EXPECT_EQ(sound->source->state, kSoundSourcePlaying);
  EXPECT_FLOAT_EQ(alGain(sound), 0) << "a sound loops silently until the stroke moves";

  // Moves to the right, 0.1 s apart, at the given speeds (units per second).
  struct Step {
    // Between the two limits the gain is (speed - 500) / 2500: 1750 gives 0.5 and 1125 gives 0.25.
    // Speeds of 500 or less give 0, and those of 3000 or more give 1.
    float speed;
    float sourceGain;
  } steps[] = {{400, 0}, {500, 0}, {1750, 0.5f}, {3000, 1}, {9000, 1}, {1125, 0.25f}};
  int64_t time = 0;
  float x = 0;
  for (const Step& step : steps) {
    // Times are in microseconds, so 100000 is 0.1 s and the step is a tenth of the speed: 1750
    // units per second moves x by 175.
    time += 100000;
    x += step.speed / 10;
    soundMove(sound, time, x, 0);
    EXPECT_NEAR(alGain(sound), step.sourceGain, 1e-4) << step.speed << " units/s";
  }
  // OpenAL scales every source by the listener gain itself: a full-speed stroke at volume
  // 0.5 is heard at 0.5, not 0.25.
  EXPECT_FLOAT_EQ(soundDeviceGetVolume(device), 0.5f);

  // No elapsed time gives no speed: the loudness stays where it was.
  soundMove(sound, time, x + 50, 0);
  EXPECT_NEAR(alGain(sound), 0.25f, 1e-4);

  soundEnd(sound);
  // Ending the stroke mutes the source rather than stopping it.
  EXPECT_FLOAT_EQ(alGain(sound), 0);
  EXPECT_EQ(sound->source->state, kSoundSourcePlayRequested) << "the loop is kept for the next stroke";
  soundRelease(sound);
}

TEST_F(StrokeSoundTest, ReversingWithOneFileContinuesMirroredInItsReversedCopy) {
  EngineSound* sound = create(forwardPath.c_str(), nullptr);
  // Both pointers are taken now because turning back swaps the sound's own fields: afterwards
  // forwardBuffer is the reversed copy.
  EngineSoundBuffer* forward = sound->forwardBuffer;
  EngineSoundBuffer* reversed = sound->backwardBuffer;
  ASSERT_TRUE(forward && reversed && sound->backwardIsReversedCopy);

  // The first move sets the direction that later moves are compared with.
  soundMove(sound, 100000, 200, 0);
  soundSourceSetPosition(sound->source, 0.3f);
  soundMove(sound, 200000, 100, 0);  // turned back
  EXPECT_EQ(sound->source->buffer, reversed);
  EXPECT_EQ(sound->forwardBuffer, reversed);
  // Frame order is reversed in the copy, so the same spot in the recording lies at 1 - 0.3 = 0.7.
  // The tolerance of 0.02 allows 0.2 s of playback during the test.
  EXPECT_NEAR(soundSourceGetPosition(sound->source), 0.7f, 0.02f);

  soundMove(sound, 300000, 90, 0);  // same direction: no switch
  EXPECT_EQ(sound->source->buffer, reversed);
  soundMove(sound, 400000, 150, 0);  // forward again
  EXPECT_EQ(sound->source->buffer, forward);
  // Mirrored back, 1 - 0.7 = 0.3; the tolerance is wider because playback has gone on through more
  // steps.
  EXPECT_NEAR(soundSourceGetPosition(sound->source), 0.3f, 0.03f);

  // From the very start, the mirror is the last frame of the copy, still inside it.
  soundSourceSetPosition(sound->source, 0);
  // Clears an error left by earlier calls, so the check after the move reports just what the
  // switch caused.
  alGetError();
  soundMove(sound, 500000, 100, 0);
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
  float position = soundSourceGetPosition(sound->source);
  // The loop may already have run past the last frame and wrapped, so a position just after the
  // start is accepted too.
  EXPECT_TRUE(position > 0.98f || position < 0.02f) << position;
  soundRelease(sound);
}

TEST_F(StrokeSoundTest, ReversingWithTwoFilesSwitchesFileAtTheSameFraction) {
  EngineSound* sound = create(forwardPath.c_str(), otherPath.c_str());
  EngineSoundBuffer* forward = sound->forwardBuffer;
  EngineSoundBuffer* backward = sound->backwardBuffer;
  ASSERT_TRUE(forward && backward);
  EXPECT_FALSE(sound->backwardIsReversedCopy);

  soundMove(sound, 100000, 0, 200);
  soundSourceSetPosition(sound->source, 0.3f);
  // The movement was (0, 200) and is now (10, -100), whose dot product is -20000.
  soundMove(sound, 200000, 10, 100);  // turned back (negative dot product)
  EXPECT_EQ(sound->source->buffer, backward);
  // Two separate recordings are not mirror images, so the fraction is kept at 0.3 instead of
  // becoming 0.7.
  EXPECT_NEAR(soundSourceGetPosition(sound->source), 0.3f, 0.03f);
  soundMove(sound, 300000, 20, 200);
  EXPECT_EQ(sound->source->buffer, forward);
  soundRelease(sound);
}

TEST_F(StrokeSoundTest, MissingFilesGiveASilentSound) {
  EngineSound* sound = create("missing.wav", nullptr);
  EXPECT_EQ(sound->forwardBuffer, nullptr);
  EXPECT_EQ(sound->backwardBuffer, nullptr);
  soundMove(sound, 100000, 300, 0);
  // Turns back, so the switch of direction also runs with no buffers to switch between.
  soundMove(sound, 200000, 0, 0);
  soundDeviceUpdate(device);
  EXPECT_NE(sound->source->state, kSoundSourcePlaying);
  soundRelease(sound);

  EngineSound* none = create(nullptr, nullptr);
  EXPECT_EQ(none->forwardBuffer, nullptr);
  soundRelease(none);
}

TEST_F(StrokeSoundTest, ReleasingASoundRetainedElsewhereKeepsItPlaying) {
  EngineSound* sound = create(forwardPath.c_str(), nullptr);
  EXPECT_EQ(soundRetain(sound), sound);
  // Drops one of two references; the sound stays valid for the reads below until the second
  // release removes its source from the device.
  soundRelease(sound);
  ASSERT_EQ(device->sources.size(), 1u);
  ALint state = 0;
  alGetSourcei(sound->source->alSource, AL_SOURCE_STATE, &state);
  EXPECT_EQ(state, AL_PLAYING);
  soundRelease(sound);
  EXPECT_TRUE(device->sources.empty());
}

TEST_F(StrokeSoundTest, SuspendingTheDeviceDropsItsSourcesAndResumingPlaysTheNextStroke) {
  EngineSound* sound = create(forwardPath.c_str(), nullptr);
  soundDeviceSuspend(device);
  // The OpenAL source is gone, with 0 as its mark, while the engine's source object stays and can
  // be given a new one.
  EXPECT_EQ(sound->source->alSource, 0u);
  soundMove(sound, 100000, 300, 0);  // harmless while suspended
  soundDeviceResume(device);
  ASSERT_NE(sound->source->alSource, 0u);
  ALint attached = 0;
  alGetSourcei(sound->source->alSource, AL_BUFFER, &attached);
  // Resuming must attach the buffer again, since a newly made OpenAL source has none.
  EXPECT_EQ(static_cast<ALuint>(attached), sound->forwardBuffer->alBuffer);
  // A new begin and update are what set the recreated source playing.
  soundBegin(sound, 200000, 300, 0);
  soundDeviceUpdate(device);
  ALint state = 0;
  alGetSourcei(sound->source->alSource, AL_SOURCE_STATE, &state);
  EXPECT_EQ(state, AL_PLAYING);
  soundRelease(sound);
}

TEST_F(StrokeSoundTest, ReversedCopyReversesWholeFrames) {
  // Three stereo frames of left and right pairs; reversing sample by sample would swap the
  // channels.
  EngineSoundBuffer* stereo = soundBufferCreateWithSamples({1, -1, 2, -2, 3, -3}, 2, kFrequency);
  EngineSoundBuffer* reversed = soundBufferCreateReversed(stereo);
  EXPECT_EQ(reversed->samples, (std::vector<int16_t>{3, -3, 2, -2, 1, -1})) << "left stays left";
  EXPECT_EQ(reversed->format, kSoundFormatStereo16);
  EXPECT_EQ(reversed->size, stereo->size);
  EXPECT_EQ(reversed->frequency, kFrequency);

  // OpenAL calls act on the current context, so one must be current before the upload.
  soundDeviceMakeCurrent(device);
  soundBufferUpload(reversed);
  // Length counts frames, not samples: 6 samples over 2 channels are 3.
  EXPECT_EQ(reversed->length, 3u);
  EXPECT_EQ(soundBufferOffset(reversed, 0), 0u);
  EXPECT_EQ(soundBufferOffset(reversed, 0.5f), 1u);
  // Fraction 1 gives the last frame, 2, because an offset of 3 would lie past the end; negative
  // fractions are held at 0.
  EXPECT_EQ(soundBufferOffset(reversed, 1), 2u);
  EXPECT_EQ(soundBufferOffset(reversed, -0.5f), 0u);
  // The way back divides by the length, so frame 2 of 3 is two thirds and not 1.
  EXPECT_FLOAT_EQ(soundBufferFraction(reversed, 2), 2.0f / 3);
  soundBufferFree(reversed);
  soundBufferFree(stereo);
}

}  // namespace
