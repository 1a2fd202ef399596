// The screen recorder hands out pictures from a pool only for frames the video still
// needs, and drops frames rather than queueing them when the encoder falls behind; a
// window painted while recording looks as it does otherwise and reaches the video.
// FFmpeg's own tools read back what was written.

#include "common/ExternalTool.h"
#include "common/QtApplication.h"
#include "platform/video/ScreenRecorder.h"
#include "platform/view/core/View.h"
#include "platform/view/core/Window.h"
#include "platform/view/host/WindowFramePainter.h"

#include <gtest/gtest.h>

#include <QColor>

namespace lumigra::platform {
namespace {

namespace fs = std::filesystem;

// "frames,width,height" of the video's first stream, counted by decoding it.
std::string probe(const fs::path& video) {
    auto probed = testing::runCommand("ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                                      "stream=nb_read_frames,width,height -of csv=p=0 " +
                                      testing::shellQuoted(video.string()));
    EXPECT_EQ(probed.exitCode, 0) << probed.output;
    std::string text = probed.output;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

class ScreenRecorderTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::ensureQtApplication();
        if (!ScreenRecorder::isAvailable()) GTEST_SKIP() << "no video encoder";
    }
    void TearDown() override {
        if (recorder.isRecording()) stop();
    }
    void start(QSize size) {
        ErrorPtr error;
        ASSERT_TRUE(recorder.start((folder / "recorded").string(), size.width(), size.height(), error))
            << (error ? error->localizedDescription() : "");
    }
    // Stops and returns the written file (its completion runs on the main queue, which
    // these tests never run: the path is known from the start).
    fs::path stop() {
        recorder.stop(nullptr);
        for (const auto& entry : fs::directory_iterator(folder.path()))
            if (entry.path().stem() == "recorded") return entry.path();
        return {};
    }
    ScreenRecorder& recorder = ScreenRecorder::shared();
    testing::TemporaryFolder folder;
};

TEST_F(ScreenRecorderTest, PicturesComeFromAPoolAndOnlyForFramesTheVideoStillNeeds) {
    const QSize size(64, 48);
    EXPECT_TRUE(recorder.frameToPaint(size, 0).isNull()) << "nothing records yet";
    // A recording that cannot start says why and leaves the recorder ready for the next.
    ErrorPtr error;
    EXPECT_FALSE(recorder.start((folder / "tiny").string(), 1, 1, error));
    EXPECT_TRUE(error);
    EXPECT_FALSE(recorder.isRecording());
    start(size);

    QImage first = recorder.frameToPaint(size, 10.0);
    ASSERT_EQ(first.size(), size);
    const uchar* pooled = first.constBits();
    first.fill(Qt::red);
    recorder.addFrame(std::move(first), 10.0);
    // A display refresh between two video frames (30 per second) is not painted twice.
    EXPECT_TRUE(recorder.frameToPaint(size, 10.0 + 1.0 / 120).isNull());
    recorder.waitUntilIdle();

    // Once encoded, the picture is painted into again, and nobody else holds it: writing
    // to it copies nothing.
    QImage second = recorder.frameToPaint(size, 10.0 + 1.0 / 30);
    ASSERT_FALSE(second.isNull());
    second.fill(Qt::green);
    EXPECT_EQ(second.constBits(), pooled);
    recorder.addFrame(std::move(second), 10.0 + 1.0 / 30);
    // A picture of another size (the window was resized) is made anew.
    recorder.waitUntilIdle();
    EXPECT_EQ(recorder.frameToPaint(QSize(32, 24), 10.0 + 2.0 / 30).size(), QSize(32, 24));

    EXPECT_EQ(recorder.framesDropped(), 0);
    EXPECT_EQ(probe(stop()), "64,48,2");
}

TEST_F(ScreenRecorderTest, AnEncoderThatFallsBehindDropsFramesInsteadOfQueueingThem) {
    const QSize size(1920, 1080);
    start(size);
    QImage frame(size, QImage::Format_RGB32);
    frame.fill(QColor(40, 90, 160));
    // Handed over far faster than a full-HD encoder keeps up with.
    constexpr int handedOver = 40;
    for (int i = 0; i < handedOver; ++i) recorder.addFrame(frame, i / 30.0);
    recorder.waitUntilIdle();
    const int encoded = recorder.framesEncoded(), dropped = recorder.framesDropped();
    EXPECT_GT(dropped, 0);
    EXPECT_EQ(encoded + dropped, handedOver);
    EXPECT_EQ(probe(stop()), "1920,1080," + std::to_string(encoded));
}

TEST_F(ScreenRecorderTest, AWindowPaintedWhileRecordingLooksAsUsualAndReachesTheVideo) {
    auto window = Window::create(Rect(0, 0, 64, 48));
    auto swatch = View::withFrame(Rect(0, 0, 64, 48));
    swatch->setBackgroundColor(ViewColor::rgb(220, 30, 30));
    window->addSubview(swatch);
    QImage unrecorded(64, 48, QImage::Format_RGB32);
    WindowFramePainter::paint(*window, unrecorded, 0);

    start(QSize(64, 48));
    QImage shown(64, 48, QImage::Format_RGB32);
    shown.fill(Qt::blue);
    WindowFramePainter::paint(*window, shown, 0);
    EXPECT_EQ(shown, unrecorded);
    swatch->setBackgroundColor(ViewColor::rgb(30, 200, 30));
    WindowFramePainter::paint(*window, shown, 1.0 / 30);
    EXPECT_EQ(shown.pixelColor(32, 24), QColor(30, 200, 30));
    recorder.waitUntilIdle();
    const fs::path video = stop();
    ASSERT_EQ(probe(video), "64,48,2");

    // The video's last frame is the green one the window showed last.
    const fs::path last = folder / "last.png";
    auto made = testing::runCommand("ffmpeg -v error -y -i " + testing::shellQuoted(video.string()) +
                                    " -vf \"select=eq(n\\,1)\" -frames:v 1 " + testing::shellQuoted(last.string()));
    ASSERT_EQ(made.exitCode, 0) << made.output;
    const QColor middle = QImage(QString::fromStdString(last.string())).pixelColor(32, 24);
    EXPECT_NEAR(middle.red(), 30, 12);
    EXPECT_NEAR(middle.green(), 200, 12);
    EXPECT_NEAR(middle.blue(), 30, 12);
}

}  // namespace
}  // namespace lumigra::platform
