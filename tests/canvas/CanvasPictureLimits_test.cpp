// Pictures beyond the drawing limits (8000 pixels a side, 16,777,216 pixels in all) are
// refused with one alert and one reason, whether they come as a file (a drop, an import)
// or pasted from another program, and however far beyond the limits they are: Qt's own
// decoding would give up on the largest ones without a word.

#include "canvas/support/CanvasScreenFixture.h"
#include "common/BlankPNG.h"

#include "documents/codec/ImageFile.h"
#include "engine/sticker/CanvasSticker.h"
#include "platform/view/render/ViewRenderer.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <gtest/gtest.h>

#include <cstdlib>

namespace lumigra {
namespace {

TEST(PictureLimitsTest, OneSizeRuleReadFromTheHeaderBeforeAnyDecoding) {
    struct Case {
        long long width, height;
        bool within;
    };
    for (const Case& c : {Case{8000, 2097, true}, Case{4096, 4096, true}, Case{1, 8000, true}, Case{8000, 2098, false},
                          Case{4097, 4096, false}, Case{8001, 1, false}, Case{0, 10, false}, Case{12000, 12000, false}}) {
        EXPECT_EQ(isWithinDrawingLimits(c.width, c.height), c.within) << c.width << " × " << c.height;
    }
    // A header that promises more than the limits is refused as such, without a decode:
    // the pixel data is cut off after its first hundred bytes.
    auto png = testing::blankPNG(12000, 12000);
    png.resize(33 + 8 + 100);  // signature, header, then the start of the pixel data
    const ImageFileResult decoded = decodeImageFile(png);
    EXPECT_FALSE(decoded.image);
    EXPECT_EQ(decoded.reason, "it is 12000 × 12000 pixels; a drawing holds at most 8000 pixels a side and "
                              "16,777,216 pixels in all");
}

class CanvasPictureLimitsTest : public testing::CanvasScreenTest {};

TEST_F(CanvasPictureLimitsTest, TooLargePicturesAreRefusedWithOneReasonHoweverTheyCome) {
    showNewDrawing("Limits.lmz");
    std::vector<std::pair<std::string, std::string>> told;
    screen->feedback().presentAlert = [&](const std::string& title, const std::string& message) { told.push_back({title, message}); };
    const std::size_t layers = document->layers().size(), undoSteps = document->undoManager().undoCount();

    struct Size {
        int width, height;
    };
    for (const Size size : {Size{5000, 5000}, Size{12000, 12000}, Size{8001, 16}}) {
        const std::string dimensions = std::to_string(size.width) + "x" + std::to_string(size.height);
        SCOPED_TRACE(dimensions);
        const std::string reason = "it is " + std::to_string(size.width) + " × " + std::to_string(size.height) +
                                   " pixels; a drawing holds at most 8000 pixels a side and 16,777,216 pixels in all.";
        const auto png = testing::blankPNG(size.width, size.height);
        const auto file = folder / ("big-" + dimensions + ".png");
        testing::writeBytes(file, png);

        // Dropped or imported as a file.
        told.clear();
        EXPECT_FALSE(screen->imports().performDrop({{.file = file}}));
        // Pasted from another program, which offers the PNG's bytes.
        auto* mime = new QMimeData;
        mime->setData("image/png", QByteArray(reinterpret_cast<const char*>(png.data()), qsizetype(png.size())));
        QGuiApplication::clipboard()->setMimeData(mime);
        EXPECT_TRUE(screen->imports().canPaste());
        EXPECT_FALSE(screen->imports().paste());

        using Told = std::vector<std::pair<std::string, std::string>>;
        EXPECT_EQ(told, (Told{{"Import", "“" + file.filename().string() + "” could not be imported: " + reason},
                              {"Import", "“Pasted picture” could not be imported: " + reason}}));
        EXPECT_EQ(document->layers().size(), layers);
        EXPECT_FALSE(canvasHasSticker(canvas()));
        EXPECT_EQ(document->undoManager().undoCount(), undoSteps);
    }
    // A decoded picture (image data handed over as an image) says the same.
    told.clear();
    QImage wide(8001, 2, QImage::Format_RGBA8888);
    wide.fill(Qt::red);
    EXPECT_FALSE(screen->imports().importImage(wide));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].second, "The picture could not be imported: it is 8001 × 2 pixels; a drawing holds at most "
                              "8000 pixels a side and 16,777,216 pixels in all.");

    // What the user sees: the screen's alert over the drawing, rendered for a person to
    // look at (where the build says).
    if (const char* renders = std::getenv("LUMIGRA_ALERT_RENDERS")) {
        window->setFrame(platform::Rect(0, 0, 640, 480));
        window->layoutIfNeeded();
        frames(3);
        screen->feedback().presentChoices("Import", "“big-12000x12000.png” could not be imported: " +
                                             drawingLimitsReason(12000, 12000) + ".",
                               {{"OK", AlertChoice::Style::cancel, true, {}}});
        frames(30);
        window->layoutIfNeeded();
        std::filesystem::create_directories(renders);
        EXPECT_TRUE(platform::ViewRenderer::writePNG(
            *window, QString::fromStdString((std::filesystem::path(renders) / "too-large.png").string()), 2));
    }
}

}  // namespace
}  // namespace lumigra
