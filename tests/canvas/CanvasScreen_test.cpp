// The canvas screen's reactions: the state gate and state reaction, rendering with the
// app's life, the last working document, engine options from preferences, memory
// warnings, cut pixels and closing.

#include "canvas/support/CanvasScreenFixture.h"
#include "canvas/support/TestPanels.h"

#include "app/preferences/Preferences.h"
#include "documents/model/PaperSettings.h"
#include "engine/canvas/EngineCanvas.h"
#include "engine/sticker/CanvasSticker.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/system/MemoryPressure.h"

#include <GLES2/gl2.h>

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace lumigra {
namespace {

class CanvasScreenReactionTest : public testing::CanvasScreenTest {
protected:
    void SetUp() override {
        CanvasScreenTest::SetUp();
        showNewDrawing("Screen.lmz");
    }
};

// A tool-settings panel or pop-up refuses strokes and taps; the zen colour panel taps.
std::shared_ptr<testing::TestPanelPresenter> settingsPresenter(const std::shared_ptr<CanvasViewController>& screen,
                                                               const std::string& style) {
    return testing::TestPanelPresenter::make(screen, {CanvasPanelKinds::toolSettings, style}, {7, 8});
}

TEST_F(CanvasScreenReactionTest, ASettingsPopUpTurnsTheFirstStrokeIntoClosingIt) {
    const auto before = layerPixels(1);
    screen->presenters().present(settingsPresenter(screen, "sliderspopup"), false);
    stroke({{30, 60}, {60, 60}, {90, 60}});
    EXPECT_EQ(layerPixels(1), before);
    EXPECT_FALSE(screen->presenters().isPresentingAny(CanvasPanelKinds::toolSettings));
    // The next stroke draws.
    stroke({{30, 60}, {60, 60}, {90, 60}});
    EXPECT_NE(layerPixels(1), before);
}

TEST_F(CanvasScreenReactionTest, TheStateGate) {
    struct Case {
        const char* panel;
        bool zenColor;
        int to;
        bool allowed;
    };
    const Case cases[] = {
        {nullptr, false, 7, true},  {"panel", false, 7, false},  {"sliderspopup", false, 7, false},
        {nullptr, true, 7, true},   {nullptr, true, 8, false},   {"panel", false, 8, false},
        {nullptr, false, 8, true},  {"panel", false, 10, true},  {nullptr, true, 12, true},
    };
    auto& presenters = screen->presenters();
    for (const Case& c : cases) {
        presenters.dismissAllPresenters();
        if (c.panel) presenters.present(settingsPresenter(screen, c.panel), false);
        if (c.zenColor) presenters.present(testing::TestPanelPresenter::make(screen, {CanvasPanelKinds::zenColor}, {8}), false);
        EXPECT_EQ(presenters.canvasStateShouldChange(0, c.to), c.allowed) << (c.panel ? c.panel : "-") << " " << c.to;
        // Strokes and taps close the panels either way; other states leave them.
        if (c.to == 7 || c.to == 8) EXPECT_TRUE(presenters.allPresenters().empty());
        else EXPECT_EQ(presenters.isPresentingAny(CanvasPanelKinds::toolSettings), c.panel != nullptr);
    }
}

TEST_F(CanvasScreenReactionTest, TheStateReactionClosesPanelsOnlyForLeavingStates) {
    auto& presenters = screen->presenters();
    for (int state : {0, 1, 2, 3, 6, 4, 5, 7, 8, 11, 12, 13, 14}) {
        presenters.present(settingsPresenter(screen, "panel"), false);
        presenters.canvasStateDidChange(0, state);
        EXPECT_TRUE(presenters.isPresenting(CanvasPanelKinds::toolSettings, "panel")) << state;
    }
    for (int state : {9, 10, 15, 16}) {
        presenters.present(settingsPresenter(screen, "panel"), false);
        presenters.canvasStateDidChange(0, state);
        EXPECT_FALSE(presenters.isPresenting(CanvasPanelKinds::toolSettings, "panel")) << state;
    }
}

TEST_F(CanvasScreenReactionTest, RenderingFollowsTheAppAndStartsOnce) {
    EngineCanvas* first = canvas();
    screen->startRendering();
    EXPECT_EQ(canvas(), first);
    EXPECT_EQ(canvasCount(), 1);
    screen->applicationDidEnterBackground();
    EXPECT_EQ(canvas(), nullptr);
    // Appearing in the background does not start rendering; the foreground does.
    CanvasViewController::applicationIsInBackground() = [] { return true; };
    screen->startRendering();
    EXPECT_FALSE(screen->isRendering());
    CanvasViewController::applicationIsInBackground() = [] { return false; };
    screen->applicationWillEnterForeground();
    frames(2);
    EXPECT_NE(canvas(), nullptr);
}

TEST_F(CanvasScreenReactionTest, TheLastWorkingDocumentNamesTheLiveCanvasOnly) {
    CanvasViewController::waitForLastWorkingDocumentWrites();
    ASSERT_EQ(CanvasViewController::lastWorkingDocumentURL(), document->fileURL());
    EXPECT_TRUE(CanvasViewController::lastWorkingDocumentURLBookmarkData());
    // Closing right after opening: the writes keep their order, so a drawing closed
    // normally is never named afterwards.
    for (int i = 0; i < 3; ++i) {
        screen->stopRendering();
        screen->startRendering();
        frames(1);
    }
    screen->stopRendering();
    CanvasViewController::waitForLastWorkingDocumentWrites();
    EXPECT_FALSE(CanvasViewController::lastWorkingDocumentURL());
    EXPECT_FALSE(CanvasViewController::lastWorkingDocumentURLBookmarkData());
}

TEST_F(CanvasScreenReactionTest, ZoomingBackToTheFitHidesTheMagnifier) {
    auto view = screen->canvasView();
    view->zoomIn(1.25);
    frames(1);
    EXPECT_TRUE(screen->chrome().dockOptions() & kDockMagnifier);
    view->setCanvasTransform(view->defaultCanvasTransform());
    frames(1);
    EXPECT_FALSE(screen->chrome().dockOptions() & kDockMagnifier);
}

// A drawing opens fitted to the window it is shown in: not to the screen around it (a
// desktop window is often much smaller, and the paper would open magnified with its edges
// out of sight), and not to the size the view had before it was laid out (the paper
// would stay a dot). A paper nobody moved follows the window; a zoomed one keeps its zoom.
class FitOnOpenTest : public testing::CanvasScreenTest {
protected:
    void TearDown() override {
        CanvasView::setScreenPixelSize(0, 0);
        CanvasScreenTest::TearDown();
    }
    // The paper's shown sides (a turned paper shows its width down the window) and centre.
    struct Shown {
        double width, height, x, y;
    };
    Shown shown() {
        float centre[2], size[2], rotation;
        canvasGetTransform(canvas(), centre, size, &rotation);
        const double scale = screen->canvasView()->contentScaleFactor();
        const bool turned = std::abs(std::sin(rotation)) > 0.5;
        return {(turned ? size[1] : size[0]) / scale, (turned ? size[0] : size[1]) / scale, centre[0] / scale,
                centre[1] / scale};
    }
    void resizeWindow(double width, double height) {
        window->setFrame({0, 0, width, height});
        window->layoutIfNeeded();
        frames(3);
    }
    void expectFitted(double width, double height) {
        const Shown paper = shown();
        EXPECT_LE(paper.width, width + 0.5);
        EXPECT_LE(paper.height, height + 0.5);
        // As large as the window allows: it touches one pair of the window's edges.
        EXPECT_NEAR(std::max(paper.width / width, paper.height / height), 1.0, 0.01);
        EXPECT_NEAR(paper.x, width / 2, 0.5);
        EXPECT_NEAR(paper.y, height / 2, 0.5);
    }
};

TEST_F(FitOnOpenTest, ADrawingOpensFittedToTheWindowAndFollowsItUntilMoved) {
    struct Case {
        const char* paper;
        double openedWidth, openedHeight;  // the window while the canvas is made
        double width, height;               // the window once laid out
    };
    // Wider and narrower than the window, a paper smaller than window and screen, one far
    // larger, and windows laid out only after the canvas was made.
    const Case cases[] = {{"200x100x240", 320, 240, 320, 240},   {"90x120x240", 320, 240, 320, 240},
                          {"64x48x240", 160, 240, 160, 240},     {"4096x4096x240", 300, 200, 300, 200},
                          {"300x200x240", 1, 1, 400, 300},       {"2048x1536x240", 2, 2, 320, 240}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.paper) + " in " + std::to_string(int(c.width)) + "x" + std::to_string(int(c.height)));
        CanvasView::setScreenPixelSize(2560, 1440);
        Document::setLastPaperSettings(PaperSettings::settingsWithSize(c.paper));
        windowFrame = {0, 0, c.openedWidth, c.openedHeight};
        showNewDrawing(std::string(c.paper) + ".lmz");
        if (c.openedWidth != c.width) resizeWindow(c.width, c.height);
        expectFitted(c.width, c.height);
        // The window grows: the untouched paper grows with it.
        resizeWindow(c.width * 2, c.height * 1.5);
        expectFitted(c.width * 2, c.height * 1.5);
        EXPECT_FALSE(screen->chrome().dockOptions() & kDockMagnifier);
        screen->stopRendering();
        window->setRootViewController(nullptr);
        document->setEngineHost(nullptr);
        testing::closeSync(document);
    }
}

TEST_F(FitOnOpenTest, AZoomedPaperKeepsItsZoomWhenTheWindowChanges) {
    Document::setLastPaperSettings(PaperSettings::settingsWithSize("300x200x240"));
    windowFrame = {0, 0, 300, 200};
    showNewDrawing("Zoomed.lmz");
    screen->canvasView()->zoomIn(2);
    frames(2);
    const Shown before = shown();
    resizeWindow(400, 300);
    const Shown after = shown();
    EXPECT_NEAR(after.width, before.width, 0.5);
    EXPECT_NEAR(after.height, before.height, 0.5);
    // Moved by half the change, so the same part of the paper stays in the middle.
    EXPECT_NEAR(after.x - before.x, 50, 0.5);
    EXPECT_NEAR(after.y - before.y, 50, 0.5);
}

TEST_F(CanvasScreenReactionTest, RepeatedMemoryWarningsAdviseWithManyLayers) {
    screen->editing().didReceiveMemoryWarning(100);
    screen->editing().didReceiveMemoryWarning(119);
    EXPECT_TRUE(alerts.empty());  // two layers are not many
}

class MemoryWarningTest : public testing::CanvasScreenTest {
protected:
    // Shows a drawing of twelve layers, many enough for a warning to advise.
    void showTwelveLayers(const std::string& name) {
        auto made = testing::createSync(folder / name).document;
        ASSERT_TRUE(made);
        while (made->layers().size() < 12) made->addLayerWithImage(RasterImage::filled(64, 48, 0, 0, 0));
        show(made);
    }
};

TEST_F(MemoryWarningTest, TwoWarningsWithinTwentySecondsAndTwelveLayersAdvise) {
    showTwelveLayers("Many.lmz");
    screen->editing().didReceiveMemoryWarning(100);
    EXPECT_TRUE(alerts.empty());  // a single warning never does
    screen->editing().didReceiveMemoryWarning(121);
    EXPECT_TRUE(alerts.empty());  // 21 s apart
    screen->editing().didReceiveMemoryWarning(140);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0], "Memory Warning");
}

// The system's low-memory signal reaches the screen: two warnings in a row advise.
TEST_F(MemoryWarningTest, TheSystemsLowMemorySignalReachesTheScreen) {
    showTwelveLayers("Short.lmz");
    for (int i = 0; i < 2; ++i) {
        platform::NotificationCenter::defaultCenter().post(platform::kApplicationDidReceiveMemoryWarningNotification);
        frames(1);
    }
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0], "Memory Warning");

    // A cgroup's counters: a shortage is "high", "max" or "oom" going up, nothing else.
    using platform::MemoryPressure;
    const auto before = MemoryPressure::parseMemoryEvents("low 0\nhigh 3\nmax 0\noom 0\noom_kill 0\n");
    EXPECT_EQ(before.at("high"), 3u);
    struct Case {
        const char* after;
        bool shortage;
    };
    for (const Case& c : {Case{"low 0\nhigh 3\nmax 0\noom 0\noom_kill 0\n", false}, Case{"low 5\nhigh 3\nmax 0\noom 0\n", false},
                          Case{"low 0\nhigh 4\nmax 0\noom 0\n", true}, Case{"low 0\nhigh 3\nmax 1\noom 0\n", true},
                          Case{"low 0\nhigh 3\nmax 0\noom 2\n", true}})
        EXPECT_EQ(MemoryPressure::memoryRanShort(before, MemoryPressure::parseMemoryEvents(c.after)), c.shortage) << c.after;
}

// The machine-wide stall trigger warns only when memory is truly nearly gone: a busy
// machine with memory to spare stalls on reclaim as well.
TEST(MemoryPressureTest, AStallWarnsOnlyWithLittleMemoryAvailable) {
    using platform::MemoryPressure;
    struct Case {
        const char* meminfo;
        bool low;
    };
    for (const Case& c : {Case{"MemTotal:       24681092 kB\nMemFree:  1000 kB\nMemAvailable:   23785064 kB\n", false},
                          Case{"MemTotal:       24681092 kB\nMemAvailable:    2468110 kB\n", false},
                          Case{"MemTotal:       24681092 kB\nMemAvailable:    2000000 kB\n", true},
                          Case{"MemTotal:       24681092 kB\n", true}, Case{"", true}})
        EXPECT_EQ(MemoryPressure::availableMemoryIsLow(c.meminfo), c.low) << c.meminfo;
}

TEST_F(CanvasScreenReactionTest, CutPixelsKeepTheirBytesPerPixel) {
    std::vector<QImage> copied;
    screen->feedback().copyToPasteboard = [&](const QImage& image) {
        copied.push_back(image);
        return true;
    };
    const uint8_t coverage[6] = {0, 64, 128, 255, 32, 16};  // 3 x 2, one byte a pixel
    screen->editing().copyImageWithPixels(coverage, 3, 2, 1);
    ASSERT_EQ(copied.size(), 1u);
    EXPECT_EQ(copied[0].size(), QSize(3, 2));
    EXPECT_EQ(qAlpha(copied[0].pixel(2, 0)), 128);
    EXPECT_EQ(qAlpha(copied[0].pixel(2, 1)), 16);
    const uint8_t rgba[8] = {255, 0, 0, 255, 0, 0, 255, 255};
    screen->editing().copyImageWithPixels(rgba, 2, 1, 4);
    EXPECT_EQ(copied[1].pixelColor(1, 0), QColor(0, 0, 255));
    EXPECT_EQ(toasts.back(), "Copied");
}

TEST_F(CanvasScreenReactionTest, PreferencesBecomeEngineSettings) {
    auto set = [](const char* id, platform::Value v) { Preference::preferenceWithIdentifier(id)->setValue(v); };
    // Out of the box a stroke is finished to where the pen lifted.
    EXPECT_EQ(canvasGetIntParameter(canvas(), "ToolAutocomplete"), 1);
    set("eyedropper", platform::Value(false));
    set("rotation", platform::Value(false));
    set("play-audio", platform::Value(false));
    set("sound-volume", platform::Value(0.7));
    set("line-smoothing-time-constant", platform::Value(0.0));
    // Observed while the canvas lives: every change reaches the engine.
    EXPECT_TRUE(std::isinf(canvasGetFloatParameter(canvas(), "LongPressDelay")));
    EXPECT_TRUE(std::isinf(canvasGetFloatParameter(canvas(), "AngleLimit")));
    EXPECT_TRUE(std::isinf(canvasGetFloatParameter(canvas(), "AngleLimitAfterPinch")));
    EXPECT_FLOAT_EQ(canvasGetFloatParameter(canvas(), "SoundVolume"), 0);
    EXPECT_FLOAT_EQ(canvasGetFloatParameter(canvas(), "PT1MaxTimeConstant"), 0.06f);
    EXPECT_FLOAT_EQ(canvasGetFloatParameter(canvas(), "PT1MaxSpeed"), 70);
    set("play-audio", platform::Value(true));
    EXPECT_FLOAT_EQ(canvasGetFloatParameter(canvas(), "SoundVolume"), 0.7f);
    set("line-smoothing-time-constant", platform::Value(5.0));
    EXPECT_FLOAT_EQ(canvasGetFloatParameter(canvas(), "PT1MaxTimeConstant"), 0.6f);
    EXPECT_FLOAT_EQ(canvasGetFloatParameter(canvas(), "PT1MaxSpeed"), 700);
    set("eyedropper", platform::Value(true));
    EXPECT_FLOAT_EQ(canvasGetFloatParameter(canvas(), "LongPressDelay"), 0.5f);
    // The handler runs after the mapping.
    screen->enginePreferences().canvasPreferencesHandler = [](EngineCanvas* c) { canvasSetFloatParameter(c, "MinScale", 0.5f); };
    screen->enginePreferences().updateCanvasPreferences();
    EXPECT_FLOAT_EQ(canvasGetFloatParameter(canvas(), "MinScale"), 0.5f);
}

TEST(CanvasSettingsTest, ACursorIsAlwaysOnOnAMac) {
    auto off = [](const std::string&) { return platform::Value(false); };
    auto settings = canvasSettingsFromPreferences(off, true);
    auto cursor = std::find_if(settings.begin(), settings.end(), [](auto& s) { return s.name == "CursorEnabled"; });
    ASSERT_NE(cursor, settings.end());
    EXPECT_EQ(cursor->value, 1);
    EXPECT_EQ(canvasSettingsFromPreferences(off, false)[4].value, 0);
}

// A floating sticker is put down into the layer before edits that need it settled, and
// erasing the layer throws it away in the same undo step as the clear.
TEST_F(CanvasScreenReactionTest, FloatingStickersArePutDownOrThrownAwayWithTheLayer) {
    auto floatRedSquare = [&] {
        std::vector<uint8_t> pixels(8 * 8 * 4, 0);
        for (std::size_t i = 0; i < pixels.size(); i += 4) pixels[i] = pixels[i + 3] = 255;
        screen->synchronizeBlock([&] {
            ASSERT_NE(canvasCreateSticker(canvas(), 8, 8, GL_RGBA, pixels.data(), true, false), nullptr);
        });
        frames(1);
    };
    const auto blank = layerPixels(1);
    floatRedSquare();
    EXPECT_TRUE(screen->editing().putStickerIfNeeded());
    frames(1);
    EXPECT_FALSE(canvasHasSticker(canvas()));
    const auto stamped = layerPixels(1);
    EXPECT_NE(stamped, blank);
    EXPECT_FALSE(screen->editing().putStickerIfNeeded());

    floatRedSquare();
    screen->editing().eraseCurrentLayer();
    frames(1);
    EXPECT_FALSE(canvasHasSticker(canvas()));
    EXPECT_EQ(layerPixels(1), blank);
    screen->undoBridge().undo(screen.get());
    frames(1);
    // One undo brings back both: the layer's pixels and the sticker floating over them.
    EXPECT_EQ(layerPixels(1), stamped);
    EXPECT_TRUE(canvasHasSticker(canvas()));
}

class LeavingTest : public testing::CanvasScreenTest {
protected:
    // A drawing, closed, in a folder of its own.
    std::filesystem::path makeDrawing(const std::string& name) {
        const auto drawings = folder / "Drawings";
        std::filesystem::create_directories(drawings);
        const auto url = drawings / name;
        EXPECT_TRUE(testing::createSync(url).document);
        Document::closeDocumentsAtURLs({url}, [] {});
        EXPECT_TRUE(testing::pumpUntil([&] { return !Document::documentForURL(url); }));
        return url;
    }
    void showWithAStroke(const std::filesystem::path& url) {
        show(testing::openSync(url).document);
        stroke({{30, 60}, {60, 60}, {90, 60}});
        screen->feedback().presentChoices = [this](const std::string& title, const std::string& message,
                                                   std::vector<AlertChoice> choices) {
            offers.push_back({title, message, std::move(choices)});
        };
        screen->closeRequested = [this] { ++leaveRequests; };
    }
    // Closes as the window does when the canvas is left; the drawing counts as closed.
    bool close() {
        std::optional<bool> closed;
        screen->editing().closeDocument([&](bool ok) { closed = ok; });
        EXPECT_TRUE(testing::pumpUntil([&] { return closed.has_value(); }));
        return closed.value_or(false);
    }
    void answer(const std::string& choice) {
        ASSERT_FALSE(offers.empty());
        // A copy: the answer may offer the next alert at once.
        for (auto offered : offers.back().choices)
            if (offered.title == choice) {
                offered.handler();
                return;
            }
        FAIL() << "no \"" << choice << "\" offered with " << offers.back().title;
    }
    struct Offer {
        std::string title, message;
        std::vector<AlertChoice> choices;
    };
    std::vector<Offer> offers;
    int leaveRequests = 0;
};

// A save that fails on leaving (the folder gone) or that the user declines (a read-only
// drawing, "Don't Save") has closed the document: the canvas stays only until the user has
// answered, then asks to be left, and a second try at leaving before that answer never
// passes for a save.
TEST_F(LeavingTest, AFailedOrDeclinedSaveLeavesTheCanvasOnceAnswered) {
    namespace fs = std::filesystem;
    struct Case {
        std::string name;
        std::function<void(const fs::path& url)> spoil;
        bool spoiledOpen;  // else before it opens: no autosave may write it either
        std::string title, message, answer;
    };
    const std::vector<Case> cases = {
        {"Gone.lmz", [](const fs::path& url) { fs::remove_all(url.parent_path()); }, true, "Cannot Save",
         "The drawing could not be saved. The folder of the file no longer exists. Your latest changes may be lost.", "OK"},
        {"Kept.lmz", [](const fs::path& url) { fs::permissions(url, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read); },
         false, "Read-Only Drawing",
         "\"Kept.lmz\" is read-only, so your changes were not saved in it. Save a copy beside it to keep them.", "Don't Save"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        offers.clear();
        leaveRequests = 0;
        const auto url = makeDrawing(c.name);
        if (!c.spoiledOpen) c.spoil(url);
        showWithAStroke(url);
        if (c.spoiledOpen) c.spoil(url);
        EXPECT_FALSE(close());
        ASSERT_EQ(offers.size(), 1u);
        EXPECT_EQ(offers.back().title, c.title);
        // It says why, not only that it failed.
        EXPECT_EQ(offers.back().message, c.message);
        EXPECT_TRUE(alerts.empty()) << "no second alert about the same save";

        EXPECT_FALSE(close()) << "leaving again before the answer is no save";
        EXPECT_EQ(offers.size(), 1u);
        EXPECT_EQ(leaveRequests, 0);

        answer(c.answer);
        EXPECT_EQ(leaveRequests, 1) << "answered, the canvas is left";
        EXPECT_TRUE(close()) << "the drawing was closed";
        EXPECT_EQ(offers.size(), 1u);
        if (fs::exists(url)) fs::permissions(url, fs::perms::owner_all);
        fs::remove_all(folder / "Drawings");
    }
}

// A copy of a read-only drawing that cannot be written either is told, and the canvas is
// left once the user has read why.
TEST_F(LeavingTest, ACopyThatCannotBeSavedIsToldAndTheCanvasLeft) {
    namespace fs = std::filesystem;
    const auto url = makeDrawing("Kept.lmz");
    fs::permissions(url, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    showWithAStroke(url);
    EXPECT_FALSE(close());
    // The folder goes before the copy is written beside the drawing.
    fs::remove_all(url.parent_path());
    answer("Save a Copy");
    ASSERT_TRUE(testing::pumpUntil([&] { return offers.size() == 2; }));
    EXPECT_EQ(offers.back().title, "Cannot Save");
    EXPECT_EQ(leaveRequests, 0);
    answer("OK");
    EXPECT_EQ(leaveRequests, 1);
    EXPECT_TRUE(close());
}

// A drawing whose file is marked read-only (0444) in a writable folder: leaving it saves
// nothing over the file, says why, and offers a copy beside it, which holds the changes
// and is what the user goes on editing.
TEST_F(LeavingTest, ADrawingMarkedReadOnlyIsLeftAsItWasAndACopyOffered) {
    auto drawings = folder / "Drawings";
    std::filesystem::create_directories(drawings);
    const auto url = drawings / "Kept.lmz";
    ASSERT_TRUE(testing::createSync(url).document);
    ASSERT_TRUE(testing::createSync(drawings / "Kept 2.lmz").document);  // the next free name is "Kept 3"
    Document::closeDocumentsAtURLs({url}, [] {});
    ASSERT_TRUE(testing::pumpUntil([&] { return !Document::documentForURL(url); }));
    // Marked read-only before it is opened: neither an autosave nor the save on leaving
    // may write it.
    std::filesystem::permissions(url, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                          std::filesystem::perms::others_read);
    const auto before = testing::readBytes(url);
    show(testing::openSync(url).document);
    const auto blank = layerPixels(1);
    stroke({{30, 60}, {60, 60}, {90, 60}});
    const auto drawn = layerPixels(1);
    ASSERT_NE(drawn, blank);
    std::vector<std::string> titles, messages;
    std::vector<AlertChoice> offered;
    screen->feedback().presentChoices = [&](const std::string& title, const std::string& message,
                                            std::vector<AlertChoice> choices) {
        titles.push_back(title);
        messages.push_back(message);
        offered = std::move(choices);
    };
    std::shared_ptr<Document> displayed;
    screen->displayDocument = [&](const std::shared_ptr<Document>& document) { displayed = document; };
    bool done = false, saved = true;
    screen->editing().closeDocument([&](bool ok) {
        saved = ok;
        done = true;
    });
    ASSERT_TRUE(testing::pumpUntil([&] { return done && !titles.empty(); }));
    EXPECT_FALSE(saved);
    EXPECT_EQ(testing::readBytes(url), before) << "the read-only file keeps its contents";
    EXPECT_TRUE(alerts.empty()) << "no second alert about the same save";
    EXPECT_EQ(titles.back(), "Read-Only Drawing");
    EXPECT_EQ(messages.back(),
              "\"Kept.lmz\" is read-only, so your changes were not saved in it. Save a copy beside it to keep them.");
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(offered[0].title, "Save a Copy");
    EXPECT_TRUE(offered[0].preferred);
    EXPECT_EQ(offered[1].title, "Don't Save");

    // The copy holds the stroke and is shown; the read-only file stays as it was.
    offered[0].handler();
    ASSERT_TRUE(testing::pumpUntil([&] { return displayed != nullptr || !alerts.empty(); }));
    ASSERT_TRUE(displayed) << (alertMessages.empty() ? "" : alertMessages.back());
    EXPECT_EQ(displayed->fileURL(), drawings / "Kept 3.lmz");
    EXPECT_EQ(testing::readBytes(url), before);
    show(displayed);
    EXPECT_EQ(layerPixels(1), drawn);
}

}  // namespace
}  // namespace lumigra
