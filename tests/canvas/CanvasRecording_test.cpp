// Screen recording from the canvas: confirmed, then the window's frames are encoded while
// the user draws; the video plays back in a preview, and a saved one lands beside the
// drawing under a free name. FFmpeg's own tools read the files back.

#include "canvas/support/CanvasScreenFixture.h"

#include "canvas/screen/CanvasChrome.h"
#include "canvas/screen/CanvasRecorder.h"
#include "canvas/screen/RecordingPreviewViewController.h"
#include "app/video/VideoViewController.h"
#include "documents/Document.h"
#include "platform/foundation/RunLoop.h"
#include "platform/video/ScreenRecorder.h"
#include "platform/video/VideoEncoder.h"
#include "platform/view/render/ViewRenderer.h"

#include <gtest/gtest.h>

#include <sstream>

namespace lumigra {
namespace {

namespace fs = std::filesystem;
using platform::ScreenRecorder;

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

class CanvasRecordingTest : public testing::CanvasScreenTest {
protected:
    // Records `count` window frames at 30 per second, a stroke drawn after the first.
    void recordFrames(int count) {
        for (int i = 0; i < count; ++i) {
            if (i == 1) stroke({{10, 50}, {80, 60}, {150, 70}});
            frames(1);
            lastPicture = platform::ViewRenderer::renderToImage(*window, 1);
            ScreenRecorder::shared().addFrame(lastPicture, i / 30.0);
            // The window would drop frames an encoder cannot keep up with; here each counts.
            ScreenRecorder::shared().waitUntilIdle();
        }
    }
    QImage lastPicture;
    void stopAndWait() {
        screen->recording().stopRecording();
        for (int i = 0; i < 200 && ScreenRecorder::shared().isRecording(); ++i) frames(1);
        platform::RunLoop::main().runUntilIdle();
    }
    // The preview shown once recording stopped, with its video loaded.
    std::shared_ptr<RecordingPreviewViewController> shownPreview() {
        auto preview = std::dynamic_pointer_cast<RecordingPreviewViewController>(screen->presentedViewController());
        if (!preview || preview->isFinished()) return nullptr;
        (void)preview->view();
        return preview;
    }
    std::vector<std::string> videosBesideDrawing() {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(document->fileURL().parent_path()))
            if (entry.path().extension() == ".mp4" || entry.path().extension() == ".webm")
                names.push_back(entry.path().stem().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(CanvasRecordingTest, AConfirmedRecordingOfAStrokeIsSavedBesideTheDrawing) {
    showNewDrawing("Recorded.lmz");
    std::vector<AlertChoice> offered;
    std::string asked;
    screen->feedback().presentChoices = [&](const std::string& title, const std::string&, std::vector<AlertChoice> choices) {
        asked = title;
        offered = std::move(choices);
    };
    screen->startRecording();
    ASSERT_EQ(asked, "Recording screen");
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0].title, "Start recording");
    EXPECT_FALSE(screen->recording().isRecording());
    offered[0].handler();
    ASSERT_TRUE(screen->recording().isRecording());
    // While recording, the dock offers the stop button and the menu says "Stop Recording".
    EXPECT_FALSE(screen->chrome().recordButton->isHidden());
    recordFrames(30);
    stopAndWait();
    EXPECT_TRUE(screen->chrome().recordButton->isHidden());
    // The preview plays the recording back before anything is kept.
    auto preview = shownPreview();
    ASSERT_TRUE(preview);
    EXPECT_TRUE(videosBesideDrawing().empty());
    ASSERT_TRUE(preview->player()->isAvailable());
    EXPECT_EQ(preview->player()->shownFrameIndex(), 0);
    preview->player()->scrubTo(29.0 / 30);
    EXPECT_EQ(preview->player()->shownFrameIndex(), 29);
    preview->saveButton()->sendActionsForControlEvents(platform::ControlEventTouchUpInside);
    EXPECT_TRUE(preview->isFinished());
    frames(90);
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    ASSERT_TRUE(screen->recording().lastRecording());
    const fs::path first = *screen->recording().lastRecording();
    EXPECT_EQ(first.parent_path(), document->fileURL().parent_path());
    EXPECT_EQ(first.stem(), "Recorded recording");
    const platform::Size size = window->bounds().size;
    EXPECT_EQ(probe(first), std::to_string(int(size.width) & ~1) + "," + std::to_string(int(size.height) & ~1) + ",30");

    // The last frame is the window's last picture, within the losses of the encoding.
    auto frameAt = [&](const std::string& select, const std::string& name) {
        const fs::path png = folder / name;
        auto made = testing::runCommand("ffmpeg -v error -y -i " + testing::shellQuoted(first.string()) + " -vf \"select=" +
                                        select + "\" -frames:v 1 " + testing::shellQuoted(png.string()));
        EXPECT_EQ(made.exitCode, 0) << made.output;
        return QImage(QString::fromStdString(png.string()));
    };
    const QImage closing = frameAt("eq(n\\,29)", "last.png");
    ASSERT_EQ(closing.size(), lastPicture.size());
    double difference = 0;
    for (int y = 0; y < closing.height(); ++y)
        for (int x = 0; x < closing.width(); ++x) difference += std::abs(qGray(closing.pixel(x, y)) - qGray(lastPicture.pixel(x, y)));
    EXPECT_LT(difference / (closing.width() * closing.height()), 6.0);

    // A discarded recording leaves nothing behind, not even its private copy.
    screen->recording().beginRecording();
    recordFrames(3);
    stopAndWait();
    preview = shownPreview();
    ASSERT_TRUE(preview);
    const fs::path discarded = preview->videoURL();
    ASSERT_TRUE(fs::exists(discarded));
    preview->discardButton()->sendActionsForControlEvents(platform::ControlEventTouchUpInside);
    frames(90);
    EXPECT_FALSE(fs::exists(discarded));
    EXPECT_EQ(*screen->recording().lastRecording(), first);
    EXPECT_EQ(videosBesideDrawing(), (std::vector<std::string>{"Recorded recording"}));

    // A second saved recording never overwrites the first.
    screen->recording().beginRecording();
    recordFrames(3);
    stopAndWait();
    ASSERT_TRUE(shownPreview());
    shownPreview()->save();
    ASSERT_TRUE(screen->recording().lastRecording());
    EXPECT_EQ(screen->recording().lastRecording()->stem(), "Recorded recording 2");
    EXPECT_TRUE(fs::exists(first));
}

TEST_F(CanvasRecordingTest, StoppingWithNothingRecordedSavesNothingAndSaysSo) {
    showNewDrawing("Empty.lmz");
    screen->recording().beginRecording();
    ASSERT_TRUE(screen->recording().isRecording());
    stopAndWait();
    EXPECT_FALSE(screen->recording().lastRecording());
    EXPECT_FALSE(shownPreview());
    ASSERT_FALSE(alerts.empty());
    EXPECT_EQ(alerts.back(), "Recording");
    for (const auto& entry : fs::directory_iterator(document->fileURL().parent_path()))
        EXPECT_NE(entry.path().extension(), ".mp4") << entry.path();
    // Stopping again does nothing.
    screen->recording().stopRecording();
}

}  // namespace
}  // namespace lumigra
