// The video's sound against FFmpeg's own decoding of a clip made at test time: the
// samples are the same, a seek lands on the exact sample, and the player keeps the
// sound on the picture's time through play, scrub, drift and pause.

#include "app/video/VideoSoundDecoder.h"
#include "app/video/VideoViewController.h"
#include "common/ExternalTool.h"
#include "common/QtApplication.h"
#include "platform/view/animation/FrameClock.h"
#include "platform/view/core/Window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

using namespace lumigra;
using lumigra::testing::runCommand;
using lumigra::testing::shellQuoted;

namespace {

class VideoSoundTest : public ::testing::Test {
protected:
    static constexpr int kRate = 44100;
    void SetUp() override {
        if (runCommand("command -v ffmpeg").exitCode != 0) GTEST_SKIP() << "ffmpeg is not installed";
        // Two seconds of pictures and a rising tone in AAC, the usual pair of a tutorial.
        clip = folder / "clip.mp4";
        runCommand("ffmpeg -v error -y -f lavfi -i testsrc2=size=160x120:rate=24 -f lavfi "
                   "-i 'aevalsrc=sin(2*PI*(220+200*t)*t)|0.5*sin(2*PI*330*t):s=" + std::to_string(kRate) +
                   "' -t 2 -c:v mpeg4 -q:v 3 -g 12 -pix_fmt yuv420p -c:a aac -b:a 128k " + shellQuoted(clip.string()));
        ASSERT_TRUE(std::filesystem::exists(clip));
        // FFmpeg's own decoding: 16-bit stereo at the stream's rate.
        const auto raw = folder / "reference.raw";
        runCommand("ffmpeg -v error -y -i " + shellQuoted(clip.string()) + " -map 0:a -f s16le -ac 2 " +
                   shellQuoted(raw.string()));
        std::ifstream in(raw, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        reference.resize(bytes.size() / 2);
        std::memcpy(reference.data(), bytes.data(), reference.size() * 2);
        ASSERT_GT(reference.size(), std::size_t(kRate) * 2);  // more than a second of stereo
    }
    // How far a run of decoded samples is from the reference at a frame: 16-bit
    // rounding in the two converters may differ by one step.
    int largestDifference(const std::vector<std::int16_t>& samples, std::size_t frame) const {
        int worst = 0;
        for (std::size_t i = 0; i < samples.size() && frame * 2 + i < reference.size(); ++i)
            worst = std::max(worst, std::abs(int(samples[i]) - int(reference[frame * 2 + i])));
        return worst;
    }
    lumigra::testing::TemporaryFolder folder;
    std::filesystem::path clip;
    std::vector<std::int16_t> reference;
};

TEST_F(VideoSoundTest, TheSoundIsFFmpegsOwnAndASeekLandsOnTheExactSample) {
    auto sound = VideoSoundDecoder::open(clip);
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->sampleRate(), kRate);
    std::vector<std::int16_t> all;
    while (auto chunk = sound->nextChunk()) {
        EXPECT_NEAR(chunk->time, double(all.size() / 2) / kRate, 1.0 / kRate);
        all.insert(all.end(), chunk->samples.begin(), chunk->samples.end());
    }
    EXPECT_EQ(all.size(), reference.size());
    EXPECT_LE(largestDifference(all, 0), 1);

    for (double at : {1.25, 0.5, 0.05, 0.0}) {
        SCOPED_TRACE(at);
        ASSERT_TRUE(sound->seek(at));
        auto chunk = sound->nextChunk();
        ASSERT_TRUE(chunk);
        EXPECT_NEAR(chunk->time, at, 0.5 / kRate);
        EXPECT_LE(largestDifference(chunk->samples, std::size_t(std::llround(at * kRate))), 1);
    }
}

TEST_F(VideoSoundTest, ASilentVideoHasNoSoundAndThePlayerShowsItsPicturesAlone) {
    const auto silent = folder / "silent.mp4";
    runCommand("ffmpeg -v error -y -i " + shellQuoted(clip.string()) + " -an -c copy " + shellQuoted(silent.string()));
    platform::ErrorPtr error;
    EXPECT_FALSE(VideoSoundDecoder::open(silent, &error));
    ASSERT_TRUE(error);
    EXPECT_NE(error->localizedDescription().find("no sound"), std::string::npos);

    lumigra::testing::ensureQtApplication();
    auto window = platform::Window::create({0, 0, 640, 520});
    auto player = VideoViewController::videoViewControllerWithURL(silent);
    window->setRootViewController(player);
    window->layoutIfNeeded();
    EXPECT_TRUE(player->isAvailable());
    EXPECT_FALSE(player->sound());
    window->setRootViewController(nullptr);
}

TEST_F(VideoSoundTest, TheSoundFollowsThePicturesThroughPlayScrubDriftAndPause) {
    lumigra::testing::ensureQtApplication();
    auto& clock = platform::FrameClock::shared();
    clock.useVirtualTime();
    auto window = platform::Window::create({0, 0, 640, 520});
    auto player = VideoViewController::videoViewControllerWithURL(clip);
    window->setRootViewController(player);
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
    auto* sound = player->sound();
    if (!sound) {
        window->setRootViewController(nullptr);
        clock.useRealTime();
        GTEST_SKIP() << "no audio output on this machine";
    }
    EXPECT_FALSE(sound->isPlaying());
    player->play();
    EXPECT_TRUE(sound->isPlaying());
    EXPECT_NEAR(sound->position(), 0, 0.05);

    player->scrubTo(1.5);
    EXPECT_TRUE(sound->isPlaying());
    EXPECT_NEAR(sound->position(), player->currentTime(), 0.05);

    // The pictures run on a virtual clock far ahead of the real sound: the sound is
    // brought back to them, never left behind by more than the tolerance plus a step.
    player->scrubTo(0.25);
    clock.advance(0.5);
    EXPECT_TRUE(sound->isPlaying());
    EXPECT_NEAR(sound->position(), player->currentTime(), VideoViewController::kSoundDriftTolerance + 0.05);

    player->pause();
    EXPECT_FALSE(sound->isPlaying());
    window->setRootViewController(nullptr);
    clock.useRealTime();
}

}  // namespace
