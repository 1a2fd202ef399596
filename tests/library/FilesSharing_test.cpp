// Sharing drawings from the files screen without opening them: one drawing gets the
// Export menu, several the share sheet; every export is read back by programs nobody
// here wrote (ImageMagick, psd-tools, Python's zipfile), and a drawing with no picture
// to give shares a question mark.

#include "../documents/support/DocumentTestSupport.h"
#include "common/ExternalTool.h"
#include "common/MainLoop.h"
#include "common/QtApplication.h"
#include "documents/share/ActivityTypes.h"
#include "library/screens/files/DrawingShareSource.h"
#include "library/screens/files/FilesImport.h"
#include "canvas/screen/CanvasExporter.h"
#include "library/screens/files/FilesSharing.h"
#include "library/screens/files/FilesViewController.h"
#include "library/screens/files/ThumbnailCache.h"
#include "platform/view/animation/FrameClock.h"
#include "platform/view/core/Window.h"
#include "platform/view/menus/MenuViewController.h"
#include "support/LibraryFixture.h"

#include <QColor>
#include <QImage>
#include <gtest/gtest.h>

namespace lumigra::library {
namespace {

using testing::pumpMainLoopUntil;

// Fixture that imports small one-colour drawings and catches the files an export hands on, so
// tests can read them back from disk. Exports finish asynchronously, so a test starts one, pumps
// the main loop until handedOn reaches the expected count, then inspects the files. Animation time
// is virtual and moves only when a test advances the shared FrameClock.
class FilesSharingTest : public testing::LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        testing::ensureQtApplication();
        platform::FrameClock::shared().useVirtualTime();
        // Exports land here instead of going to a folder picker.
        static std::vector<Path>* collecting = nullptr;
        // The static's initialiser runs only once, so this assignment is what points the hook at
        // the current fixture's vector in each later test.
        collecting = &handedOn;
        // The lambda captures nothing and reads only the static pointer, so it may stay installed
        // after this fixture is gone. While the pointer is null, exports go to the previous
        // handler.
        FilesSharing::exportedFilesHook().replaceOnce(
            [](const auto& previous, platform::ViewController& presenter, const std::vector<Path>& files) {
                if (collecting) collecting->insert(collecting->end(), files.begin(), files.end());
                else previous(presenter, files);
            });
        // The pointer is local to SetUp, so this closure is how TearDown reaches it.
        stopCollecting = [] { collecting = nullptr; };
    }
    void TearDown() override {
        // Goes first: handedOn dies with the fixture, and the hook must not keep a pointer to it.
        stopCollecting();
        // Only the screen test creates a window; in the others the pointer is empty.
        if (window) window->setRootViewController(nullptr);
        ThumbnailCache::shared().waitUntilIdle();
        LibraryTest::TearDown();
    }
    // Gets a real drawing by importing a filled 80x48 PNG, then renames the result, because the
    // tests predict export names from it: "Red" becomes Red.lmz and its PNG export Red.png.
    Path makeDrawing(const Path& folder, const std::string& name, QColor colour) {
        const Path picture = scratch.path() / (name + ".png");
        QImage image(80, 48, QImage::Format_RGB32);
        image.fill(colour);
        image.save(QString::fromStdString(picture.string()));
        Path made;
        bool done = false;
        // The callback writes to locals by reference, so the function has to wait for it before
        // returning.
        FilesImport::importFile(picture, folder, [&](const Path& drawing, platform::ErrorPtr) {
            made = drawing;
            done = true;
        });
        // EXPECT rather than ASSERT, since gtest's ASSERT macros return without a value and this
        // function returns a Path.
        EXPECT_TRUE(pumpMainLoopUntil([&] { return done; }));
        std::filesystem::rename(made, folder / (name + ".lmz"));
        return folder / (name + ".lmz");
    }
    // Drops the exit code, so a command that fails shows up as output that differs from the
    // expected text.
    static std::string run(const std::string& command) { return testing::runCommand(command).output; }
    static std::string quoted(const Path& path) { return testing::shellQuoted(path.string()); }

    testing::TemporaryFolder scratch;
    // Grows over a whole test and is not cleared between exports, so waits compare against the
    // running total.
    std::vector<Path> handedOn;
    std::function<void()> stopCollecting;
    std::shared_ptr<platform::Window> window;
};

TEST_F(FilesSharingTest, EachExportOfTheMenuReadsBackInAnIndependentReader) {
    const auto folder = makeFolder("Desk|Sketches");
    const auto red = makeDrawing(folder, "Red", QColor(220, 30, 30));
    int chosen = 0;
    auto presenter = platform::ViewController::make<platform::ViewController>();
    auto menu = FilesSharing::exportMenu({red}, [&] { ++chosen; }, [presenter] { return presenter; });
    std::vector<std::string> titles;
    for (const auto& row : menu->children) titles.push_back(row.title);
    // Fatal on mismatch, because the loop below indexes titles and the map by these names.
    ASSERT_EQ(titles, (std::vector<std::string>{"PNG", "JPEG", "PSD", "Lumigra file format", "Transparent background"}));

    std::map<std::string, Path> written;
    // One row at a time: waiting for i + 1 files ties handedOn.back() to the row just chosen.
    for (std::size_t i = 0; i < menu->children.size(); ++i) {
        menu->children[i].handler();
        ASSERT_TRUE(pumpMainLoopUntil([&] { return handedOn.size() == i + 1; })) << titles[i];
        written[titles[i]] = handedOn.back();
    }
    EXPECT_EQ(chosen, 5);
    EXPECT_EQ(written["PNG"].filename(), "Red.png");
    // The picture of the drawing, red in its middle.
    EXPECT_EQ(run("identify -format '%m %w %h' " + quoted(written["PNG"])), "PNG 80 48");
    // Pixel 40,24 is the centre of the 80x48 picture. ImageMagick's fx gives channels from 0 to 1,
    // so the factor 255 brings back the 220 the drawing was filled with.
    EXPECT_EQ(run("convert " + quoted(written["PNG"]) + " -format '%[fx:int(255*p{40,24}.r)]' info:"), "220");
    // %Q is the JPEG quality ImageMagick estimates from the file. Colour is not compared here, as
    // JPEG is lossy.
    EXPECT_EQ(run("identify -format '%m %w %h %Q' " + quoted(written["JPEG"])), "JPEG 80 48 92");
    EXPECT_EQ(run("identify -format '%m %[channels]' " + quoted(written["Transparent background"])), "PNG srgba");
    // psd-tools is the system Python's (the package of install-deps).
    auto psd = testing::runCommand("/usr/bin/python3 -c 'import sys\nfrom psd_tools import PSDImage\n"
                                   "psd = PSDImage.open(sys.argv[1])\nprint(psd.width, psd.height, len(list(psd)))' " +
                                   quoted(written["PSD"]));
    ASSERT_EQ(psd.exitCode, 0) << psd.output;
    // The first six characters are width, height and a space; the layer count printed after them
    // is left open.
    EXPECT_EQ(psd.output.substr(0, 6), "80 48 ") << psd.output;
    // The zipped drawing is the drawing's own file, which zipfile reads as an archive.
    EXPECT_EQ(run("cmp " + quoted(red) + " " + quoted(written["Lumigra file format"]) + " && echo same"), "same\n");
    auto lmz = testing::runPython(R"(
import sys, zipfile
archive = zipfile.ZipFile(sys.argv[1])
print(archive.testzip(), any(n.endswith('Properties.plist') for n in archive.namelist()))
)", quoted(written["Lumigra file format"]));
    // testzip returns None when every entry passes its CRC check; True means some entry name ends
    // in Properties.plist.
    EXPECT_EQ(lmz.output, "None True\n");
}

TEST_F(FilesSharingTest, ADrawingWithNoPictureSharesAQuestionMark) {
    const auto folder = makeFolder("Desk|Sketches");
    const auto broken = makeFile(folder / "Broken.lmz", "not a drawing");
    DrawingShareSource source(broken);
    // Pairs each activity type with the format expected back. The pasteboard type stands for an
    // activity outside the app's own export kinds.
    const std::vector<std::pair<std::string, std::string>> cases{{kExportPNGActivityType, "PNG"},
                                                                 {kExportJPEGActivityType, "JPEG"},
                                                                 {kExportTransparentPNGActivityType, "PNG"},
                                                                 {"com.apple.UIKit.activity.CopyToPasteboard", "PNG"}};
    for (const auto& [type, format] : cases) {
        const auto item = source.itemForActivityType(type);
        ASSERT_TRUE(item.isData()) << type;
        // Without an extension, identify has to judge the format from the content.
        const Path file = scratch.path() / "mark";
        testing::writeBytes(file, item.data());
        EXPECT_EQ(run("identify -format '%m' " + quoted(file)), format) << type;
        EXPECT_EQ(item.data(), DrawingShareSource::questionMark(format == "JPEG")) << type;
    }
    // The file kinds are the drawing itself: their exports read it.
    EXPECT_EQ(source.itemForActivityType(kExportPSDActivityType).file(), broken);
    EXPECT_EQ(source.itemForActivityType(kExportLMZActivityType).file(), broken);
}

TEST_F(FilesSharingTest, OneDrawingGetsTheExportMenuAndSeveralTheShareSheet) {
    const auto folder = makeFolder("Desk|Sketches");
    std::vector<Path> drawings;
    for (auto name : {"A", "B", "C"}) drawings.push_back(makeDrawing(folder, name, QColor(30, 90, 200)));
    auto screen = FilesViewController::make(folder);
    window = platform::Window::create(platform::Rect(0, 0, 1024, 768));
    window->setRootViewController(screen);
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
    // The folder listing has to hold all three drawings before sharing starts.
    ASSERT_TRUE(pumpMainLoopUntil([&] { return screen->files().size() == 3; }));

    screen->shareFiles({drawings[0]});
    ASSERT_TRUE(pumpMainLoopUntil([&] { return screen->shownExportMenu() != nullptr; }));
    auto menu = screen->shownExportMenu();
    EXPECT_EQ(menu->shownMenu()->children.size(), 5u);
    const auto button = screen->titleBar()->shareButton;
    // The menu is anchored to the share button, compared after converting the button's bounds out
    // of its own coordinates.
    EXPECT_EQ(menu->sourceRect(), button->convertRectTo(button->bounds(), nullptr));
    ASSERT_TRUE(menu->chooseRowWithTitle("PNG"));
    // The clock is advanced inside the condition, so animations progress with each poll.
    ASSERT_TRUE(pumpMainLoopUntil([&] {
        platform::FrameClock::shared().advance(0.1);
        return handedOn.size() == 1;
    }));
    platform::FrameClock::shared().advance(1);

    // Several: the sheet, whose zipped-file row exports each of them.
    screen->shareFiles(drawings);
    ASSERT_TRUE(pumpMainLoopUntil([&] {
        platform::FrameClock::shared().advance(0.1);
        return std::dynamic_pointer_cast<platform::ActivityViewController>(screen->presentedViewController()) != nullptr;
    }));
    auto sheet = std::dynamic_pointer_cast<platform::ActivityViewController>(screen->presentedViewController());
    std::vector<std::string> rows;
    for (const auto& activity : sheet->activities()) rows.push_back(activity->activityTitle());
    // Guards the rows.begin() + 4 below.
    ASSERT_GE(rows.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(rows.begin(), rows.begin() + 4),
              (std::vector<std::string>{"Open in...", "Transparent background", "Lumigra file format", "PSD"}));
    // A panel hanging under the button that asked, inside the window (over the whole
    // window, its first rows ran off the top).
    const auto window = screen->view()->window()->bounds();
    const auto shown = sheet->view()->convertRectTo(sheet->view()->bounds(), nullptr);
    EXPECT_LT(shown.height(), window.height() / 2);
    EXPECT_GE(shown.minY(), 0);
    EXPECT_LE(shown.maxY(), window.maxY());
    // Row 2 is "Lumigra file format" in the list checked above.
    sheet->chooseActivity(2);
    ASSERT_TRUE(pumpMainLoopUntil([&] {
        platform::FrameClock::shared().advance(0.1);
        // One PNG from the menu plus three zipped drawings makes four.
        return handedOn.size() == 4;
    }));
    std::vector<std::string> names;
    // Starts at 1 to skip that PNG; the names are sorted because the order of the exports is not
    // part of the check.
    for (std::size_t i = 1; i < 4; ++i) names.push_back(handedOn[i].filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"A.lmz", "B.lmz", "C.lmz"}));
    // The old sheet must be gone, or the next wait for a sheet would find this one and end at
    // once.
    ASSERT_TRUE(pumpMainLoopUntil([&] {
        platform::FrameClock::shared().advance(0.1);
        return screen->presentedViewController() == nullptr;
    }));

    // "Open in..." hands each drawing's picture, as PNG, to the desktop's program.
    std::vector<Path> opened;
    const auto opener = CanvasExporter::fileOpener();
    CanvasExporter::fileOpener() = [&](const Path& file) { opened.push_back(file); return true; };
    screen->shareFiles(drawings);
    ASSERT_TRUE(pumpMainLoopUntil([&] {
        platform::FrameClock::shared().advance(0.1);
        return std::dynamic_pointer_cast<platform::ActivityViewController>(screen->presentedViewController()) != nullptr;
    }));
    std::dynamic_pointer_cast<platform::ActivityViewController>(screen->presentedViewController())->chooseActivity(0);
    // The result is kept instead of asserted here, so the process-wide opener is put back before a
    // failure returns from the test; the replacement refers to the local opened.
    const bool allOpened = pumpMainLoopUntil([&] {
        platform::FrameClock::shared().advance(0.1);
        return opened.size() == 3;
    });
    CanvasExporter::fileOpener() = opener;
    ASSERT_TRUE(allOpened);
    for (const auto& file : opened) EXPECT_EQ(run("identify -format '%m' " + quoted(file)), "PNG") << file;
}

}  // namespace
}  // namespace lumigra::library
