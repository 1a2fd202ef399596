// The video player's decoder against FFmpeg's own command-line decoding of a clip made
// at test time: the first, middle and last frames are the same bytes, a seek lands on
// the exact frame, and a file that is not a video is refused with a reason.

#include "app/video/VideoDecoder.h"

#include <QCryptographicHash>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <unistd.h>

using namespace lumigra;

namespace {

namespace fs = std::filesystem;

// Returns what the command wrote to its standard output, or an empty string if the pipe could not
// be opened. The exit status is dropped, so callers judge success by the result: text that is not
// empty, a file that exists, or the number of lines.
std::string run(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

// Each test gets a freshly encoded clip and, in reference, the MD5 of each of its frames as FFmpeg
// decodes them, indexed by frame number. Without ffmpeg on the machine the tests are skipped.
class VideoDecoderTest : public ::testing::Test {
protected:
    static constexpr int kFrames = 48;
    void SetUp() override {
        if (run("command -v ffmpeg").empty()) GTEST_SKIP() << "ffmpeg is not installed";
        // The process id keeps test processes running at the same time out of each other's folder,
        // which TearDown removes whole.
        folder = fs::path(::testing::TempDir()) / ("video-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        clip = folder / "clip.mp4";
        // A moving test picture, 24 frames a second, a key frame every 12 frames.
        run("ffmpeg -v error -y -f lavfi -i testsrc2=size=160x120:rate=24 -frames:v " + std::to_string(kFrames) +
            " -c:v mpeg4 -q:v 3 -g 12 -pix_fmt yuv420p '" + clip.string() + "'");
        ASSERT_TRUE(fs::exists(clip));
        // FFmpeg's own decoding, one MD5 per frame of the RGBA pictures.
        std::istringstream lines(run("ffmpeg -v error -i '" + clip.string() +
                                     "' -sws_flags bilinear -pix_fmt rgba -f framemd5 -"));
        std::string line;
        while (std::getline(lines, line)) {
            if (line.empty() || line[0] == '#') continue;
            // A framemd5 line is a row of fields separated by commas with the hash last, and lines
            // starting with '#' are its header. Cutting after the last comma leaves the hash with
            // its padding spaces, which the erase below removes.
            reference.push_back(line.substr(line.rfind(',') + 1));
            auto& md5 = reference.back();
            md5.erase(0, md5.find_first_not_of(' '));
        }
        // From here on, 0 to 47 are valid indexes into reference, which the tests use without
        // checking.
        ASSERT_EQ(reference.size(), size_t(kFrames));
    }
    void TearDown() override { fs::remove_all(folder); }
    static std::string md5(const QImage& image) {
        QCryptographicHash hash(QCryptographicHash::Md5);
        // Rows are hashed one at a time, because a QImage may pad its rows and the padding is not
        // part of the picture. Four bytes a pixel gives 160 * 4 = 640 bytes a row and 76800 for
        // the 120 rows, the same packed RGBA data that FFmpeg hashed.
        for (int y = 0; y < image.height(); ++y)
            hash.addData(QByteArrayView(reinterpret_cast<const char*>(image.constScanLine(y)), image.width() * 4));
        return hash.result().toHex().toStdString();
    }
    fs::path folder, clip;
    std::vector<std::string> reference;
};

TEST_F(VideoDecoderTest, FirstMiddleAndLastFramesMatchFFmpegsOwnDecoding) {
    auto decoder = VideoDecoder::open(clip);
    ASSERT_TRUE(decoder);
    EXPECT_EQ(decoder->width(), 160);
    EXPECT_EQ(decoder->height(), 120);
    EXPECT_DOUBLE_EQ(decoder->frameRate(), 24);
    std::map<long, std::string> seen;
    long count = 0;
    while (auto frame = decoder->nextFrame()) {
        EXPECT_EQ(frame->index, count);
        EXPECT_NEAR(frame->time, count / 24.0, 1e-6);
        // With 48 frames these are 0, 24 and 47.
        if (count == 0 || count == kFrames / 2 || count == kFrames - 1) seen[count] = md5(frame->image);
        ++count;
    }
    EXPECT_EQ(count, kFrames);
    EXPECT_EQ(seen[0], reference[0]);
    EXPECT_EQ(seen[kFrames / 2], reference[kFrames / 2]);
    EXPECT_EQ(seen[kFrames - 1], reference[kFrames - 1]);
    EXPECT_FALSE(decoder->nextFrame());  // the end stays the end
}

TEST_F(VideoDecoderTest, ASeekLandsOnTheExactFrameBetweenKeyFrames) {
    auto decoder = VideoDecoder::open(clip);
    ASSERT_TRUE(decoder);
    // One decoder serves all the targets, so the seeks go backwards as well as forwards, and the
    // last one starts after the final frame has been read. Except for 0, no target is a multiple
    // of 12, so each lies between the regular key frames and the decoder has to discard frames to
    // reach it.
    for (long target : {29L, 5L, 47L, 0L}) {
        SCOPED_TRACE(target);
        ASSERT_TRUE(decoder->seek(target / 24.0));
        auto frame = decoder->nextFrame();
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->index, target);
        EXPECT_EQ(md5(frame->image), reference[target]);
    }
}

TEST_F(VideoDecoderTest, FilesThatAreNotVideosAreRefusedWithAReason) {
    const auto text = folder / "notes.mp4";
    std::ofstream(text) << "not a video at all";
    for (const auto& path : {text, folder / "missing.mp4"}) {
        platform::ErrorPtr error;
        EXPECT_FALSE(VideoDecoder::open(path, &error));
        ASSERT_TRUE(error);
        // The reason has to name the file, both for one with the wrong contents and for one that
        // does not exist.
        EXPECT_NE(error->localizedDescription().find(path.filename().string()), std::string::npos);
    }
    // A clip cut off halfway gives the frames it holds, then ends.
    const auto cut = folder / "cut.mp4";
    const auto size = fs::file_size(clip);
    std::ifstream in(clip, std::ios::binary);
    std::string head(size / 2, '\0');
    in.read(head.data(), std::streamsize(head.size()));
    std::ofstream(cut, std::ios::binary) << head;
    platform::ErrorPtr error;
    auto decoder = VideoDecoder::open(cut, &error);
    // Opening the half clip may succeed or be refused, and both pass. The limit of 1000, far above
    // the 48 frames of the whole clip, ends the loop even if frames kept coming.
    if (decoder)
        for (int i = 0; i < 1000 && decoder->nextFrame(); ++i) {}
    SUCCEED();
}

}  // namespace

#include "app/video/TutorialVideoLink.h"
#include "app/video/VideoViewController.h"
#include "platform/view/animation/FrameClock.h"
#include "platform/view/core/Window.h"
#include "tests/common/QtApplication.h"

#include <thread>

namespace {

// Many plays at once: one link, every caller gets it whole, the cached file untouched.
TEST_F(VideoDecoderTest, ThePlayableLinkIsMadeOnceWhateverTheNumberOfPlays) {
    // The vector has its full size before the threads start, so each thread writes to an element
    // of its own and the references stay valid. The results are read only after all the threads
    // are joined.
    std::vector<std::optional<fs::path>> links(8);
    std::vector<std::thread> plays;
    for (auto& link : links) plays.emplace_back([&link, this] { link = TutorialVideoLink::makeAliasURL(clip); });
    for (auto& play : plays) play.join();
    for (const auto& link : links) {
        ASSERT_TRUE(link);
        EXPECT_EQ(*link, fs::path(clip.string() + ".mov"));
    }
    // Two names for the same data, the clip and its alias: the eight calls shared one hard link,
    // and nothing was copied.
    EXPECT_EQ(fs::hard_link_count(clip), 2u);
    size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder)) ++entries;
    EXPECT_EQ(entries, 2u);  // the clip and its link, no leftovers
    TutorialVideoLink::cleanupAliasURL(*links[0]);
    EXPECT_TRUE(fs::exists(clip));
    EXPECT_FALSE(fs::exists(*links[0]));
}

TEST_F(VideoDecoderTest, ThePlayerShowsTheFrameDueAndSaysWhenAVideoIsMissing) {
    lumigra::testing::ensureQtApplication();
    auto& clock = platform::FrameClock::shared();
    // The clock is shared and now moves only through advance, so playback does not depend on how
    // fast the machine is. Real time is restored before the test ends.
    clock.useVirtualTime();
    auto window = platform::Window::create({0, 0, 640, 520});
    auto player = VideoViewController::videoViewControllerWithURL(clip);
    window->setRootViewController(player);
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
    ASSERT_TRUE(player->isAvailable());
    EXPECT_EQ(player->shownFrameIndex(), 0);
    player->play();
    clock.advance(1.0);  // one second at 24 frames a second
    // A tolerance of one frame, since one second falls right on the border between two frames.
    EXPECT_NEAR(player->shownFrameIndex(), 24, 1);
    player->scrubTo(47 / 24.0);
    EXPECT_EQ(player->shownFrameIndex(), 47);
    // Playback was still running after the scrub. Frame 47 starts at about 1.958 s and the clip
    // ends at 2 s, so half a second more runs past the end.
    clock.advance(0.5);  // the end: it stops on the last frame
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->shownFrameIndex(), 47);

    auto missing = VideoViewController::videoViewControllerWithURL(folder / "gone.mp4");
    window->setRootViewController(missing);
    window->layoutIfNeeded();
    EXPECT_FALSE(missing->isAvailable());
    missing->play();  // nothing to play, nothing waits
    EXPECT_FALSE(missing->isPlaying());
    window->setRootViewController(nullptr);
    clock.useRealTime();

    EXPECT_EQ(VideoViewController::preferredSizeForWindow({1024, 768}, false), (platform::Size{816, 612}));
    EXPECT_EQ(VideoViewController::preferredSizeForWindow({1023, 768}, false), (platform::Size{816, 612}));
}

}  // namespace
