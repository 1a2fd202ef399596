// The chrome of the drawing screen: the dock by its situation, the buttons kept current,
// zen mode, the pull-down menu, and the exports read back by software we did not write.

#include "canvas/support/CanvasScreenFixture.h"
#include "common/ExternalTool.h"
#include "common/KeyPresses.h"

#include "app/info/ExternalLinks.h"
#include "app/preferences/Preferences.h"
#include "app/preferences/screens/PreferenceRowView.h"
#include "app/preferences/screens/SmoothingPreferencesViewController.h"
#include "app/stylus/StylusesManager.h"
#include "canvas/screen/CanvasBackup.h"
#include "canvas/screen/CanvasImageView.h"
#include "documents/share/ActivityTypes.h"
#include "platform/view/alerts/AlertController.h"
#include "platform/view/controls/SimpleControls.h"
#include "ui/optionpanel/OptionPanelViewController.h"
#include "ui/screens/toast/ToastViewController.h"
#include "canvas/menubar/MenuBarPresenter.h"
#include "canvas/menubar/MenuBarViewController.h"
#include "platform/view/input/KeyInput.h"
#include "platform/view/input/TouchSequencer.h"
#include "platform/view/share/ActivityViewController.h"
#include "platform/view/alerts/AlertPresentation.h"
#include "platform/view/core/Window.h"
#include "documents/share/ActivityTypes.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/pasteboard/Pasteboard.h"
#include "platform/view/render/ViewRenderer.h"

#include <QtCore/qnamespace.h>
#include <csignal>
#include <sys/resource.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <unistd.h>

namespace lumigra {
namespace {

namespace fs = std::filesystem;

class CanvasChromeTest : public testing::CanvasScreenTest {
protected:
    void SetUp() override {
        CanvasScreenTest::SetUp();
        if (auto zen = Preference::preferenceWithIdentifier("zen-mode")) zen->setValue(platform::Value(false));
        showNewDrawing("Chrome.lmz");
        resize(800, 600);
        screen->feedback().sendEvent = [this](const std::string& name, const platform::Dictionary& parameters) {
            events.push_back(name);
            eventParameters.push_back(parameters);
        };
    }
    void resize(double width, double height) {
        window->setFrame(platform::Rect(0, 0, width, height));
        window->layoutIfNeeded();
        frames(2);
        screen->canvasView()->setDefaultWindowSizeAnimated(false);
        frames(1);
    }
    // Runs the main loop until the flag is set (a save completes on it), 20 s at most.
    void waitFor(const bool& done) {
        for (int i = 0; i < 2000 && !done; ++i) {
            frames(1);
            platform::RunLoop::main().runOnce();
            if (!done) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    std::vector<std::string> visibleDock() const {
        std::vector<std::string> shown;
        for (const auto& button : screen->chrome().dockButtons())
            if (!button->isHidden()) shown.push_back(button->title());
        return shown;
    }
    std::vector<std::string> events;
    std::vector<platform::Dictionary> eventParameters;
    testing::TemporaryFolder folder;
};

TEST_F(CanvasChromeTest, TheDockFollowsTheSituation) {
    struct Case {
        bool vertical, zen, recording, stylus;
        std::vector<std::string> dock;
    };
    const Case cases[] = {
        {false, false, false, false, {"Menu", "Drawings", "Zen mode", "Layers"}},
        {false, false, false, true, {"Menu", "Stylus", "Drawings", "Zen mode", "Layers"}},
        {false, false, true, true, {"Menu", "Stop recording", "Zen mode", "Layers"}},
        {false, true, true, true, {"Menu", "Stylus", "Drawings", "Zen mode", "Layers"}},
        // Phone-sized: no stylus button and no zen mode, whatever is asked.
        {true, false, false, true, {"Menu", "Drawings", "Layers"}},
        {true, true, false, true, {"Menu", "Drawings", "Layers"}},
    };
    auto& chrome = screen->chrome();
    for (const Case& c : cases) {
        resize(c.vertical ? 400 : 800, 600);
        chrome.isRecording = [&] { return c.recording; };
        chrome.hasPreferredStylus = [&] { return c.stylus; };
        chrome.setZenModeEnabled(c.zen);
        chrome.updateDockOptions();
        EXPECT_EQ(visibleDock(), c.dock) << c.vertical << c.zen << c.recording << c.stylus;
        EXPECT_EQ(chrome.isZenModeEnabled(), c.zen && !c.vertical);
    }
    chrome.isRecording = nullptr;
    chrome.hasPreferredStylus = nullptr;
}

// A picture over the canvas: shown as given while "button-background" is off; switched
// on, it is drawn anew over the light disk, tinted, without a new picture being given;
// out of its window it no longer follows the preference, and catches up on its return.
// The dock's icon buttons show their icons through such a view; a word has none.
TEST_F(CanvasChromeTest, ACanvasImageViewDrawsItsPictureOverTheDiskWhileThePreferenceIsOn) {
    auto preference = Preference::preferenceWithIdentifier("button-background");
    ASSERT_TRUE(preference);
    const platform::Value before = preference->value();
    preference->setValue(platform::Value(false));
    QImage square(40, 40, QImage::Format_ARGB32_Premultiplied);  // 20 points at scale 2
    square.fill(Qt::transparent);
    for (int y = 14; y < 26; ++y)
        for (int x = 14; x < 26; ++x) square.setPixel(x, y, qRgba(0, 0, 0, 255));
    const platform::ViewImage picture{square, 2};
    auto view = CanvasImageView::create();
    view->setTintColor(platform::ViewColor::rgb(220, 40, 40));
    view->setImage(picture);
    EXPECT_EQ(view->image(), picture);
    EXPECT_EQ(view->originalImage(), picture);

    screen->view()->addSubview(view);
    EXPECT_TRUE(view->isObserving());
    preference->setValue(platform::Value(true));
    EXPECT_EQ(view->originalImage(), picture);
    const platform::ViewImage shown = view->image();
    ASSERT_EQ(shown.scale, 2);
    EXPECT_EQ(shown.size().width, 50);
    EXPECT_EQ(shown.size().height, 50);
    auto rgba = [&](double x, double y) { return QColor::fromRgba(shown.pixels.pixel(int(x * 2), int(y * 2))); };
    const QColor disk = CanvasImageView::diskColor().toQColor();
    EXPECT_EQ(rgba(25, 25), QColor(220, 40, 40)) << "the picture, tinted, in the middle";
    EXPECT_EQ(rgba(25, 8), disk) << "the disk around it";
    EXPECT_EQ(rgba(25, 2).rgb(), disk.rgb()) << "25 points across from the centre";
    EXPECT_EQ(rgba(2, 2).alpha(), 0) << "outside the disk";

    preference->setValue(platform::Value(false));
    EXPECT_EQ(view->image(), picture);
    view->removeFromSuperview();
    EXPECT_FALSE(view->isObserving());
    preference->setValue(platform::Value(true));
    EXPECT_EQ(view->image(), picture) << "out of a window the view no longer follows";
    screen->view()->addSubview(view);
    EXPECT_EQ(view->image().size().width, 50) << "back in a window it catches up";
    view->removeFromSuperview();

    ASSERT_TRUE(screen->chrome().layersButton->iconView());
    EXPECT_FALSE(screen->chrome().dryButton->iconView());
    frames(2);
    EXPECT_EQ(screen->chrome().layersButton->iconView()->image().size().width, 50);
    preference->setValue(platform::Value(false));
    frames(2);
    const auto icon = screen->chrome().layersButton->iconView()->image();
    EXPECT_EQ(icon, screen->chrome().layersButton->iconView()->originalImage());
    preference->setValue(before);
}

TEST_F(CanvasChromeTest, TheMagnifierRedoAndDryButtonsFollowTheCanvas) {
    auto& chrome = screen->chrome();
    EXPECT_TRUE(chrome.magnifierButton->isHidden());
    auto layersFrame = [&] {
        window->layoutIfNeeded();
        return chrome.layersButton->convertRectTo(chrome.layersButton->bounds(), nullptr);
    };
    const auto layersBefore = layersFrame();
    screen->canvasView()->zoomIn(1.25);
    frames(1);
    EXPECT_FALSE(chrome.magnifierButton->isHidden());
    // The magnifier moves no other button: Layers stays where the pointer expects it.
    frames(30);
    EXPECT_EQ(layersFrame(), layersBefore) << "the magnifier pushed Layers down";
    EXPECT_TRUE(chrome.redoButton->isHidden());
    stroke({{300, 300}, {400, 320}, {500, 340}});
    frames(2);
    screen->undoBridge().undo(screen->canvasView().get());
    EXPECT_FALSE(chrome.redoButton->isHidden());
    screen->undoBridge().redo(screen->canvasView().get());
    EXPECT_TRUE(chrome.redoButton->isHidden());
    // Wet paint (a watercolour stroke) shows the dry button until it is dried.
    screen->tools().selectToolCase("watercolor");
    frames(3);
    stroke({{300, 200}, {400, 220}, {500, 240}});
    frames(3);
    if (screen->canvasView()->isWet()) {
        EXPECT_FALSE(chrome.dryButton->isHidden());
        chrome.dryButton->sendActionsForControlEvents(platform::ControlEventTouchUpInside);
        EXPECT_TRUE(chrome.dryButton->isHidden());
        EXPECT_FALSE(screen->canvasView()->isWet());
    }
}

TEST_F(CanvasChromeTest, ZenModeHidesTheChromeAndCountsEachChange) {
    auto& chrome = screen->chrome();
    int posted = 0;
    auto observer = platform::NotificationCenter::defaultCenter().addObserver(
        "CanvasZenModeDidChangeNotification", nullptr, [&](const platform::Notification&) { ++posted; });
    EXPECT_FALSE(chrome.undoRedoStackView->isHidden());
    chrome.setZenModeEnabled(true);
    chrome.setZenModeEnabled(true);
    EXPECT_EQ(posted, 1);
    EXPECT_TRUE(chrome.undoRedoStackView->isHidden());
    EXPECT_TRUE(chrome.bottomStackView->isHidden());
    EXPECT_TRUE(chrome.zenModeButton->isSelected());
    EXPECT_TRUE(Preference::preferenceWithIdentifier("zen-mode")->value().boolValue());
    // Each change is counted once, with the mode as a truth value, whoever made it: here
    // the model, then the zen button. A new layout alone is not.
    chrome.updateForDisplay();
    chrome.zenModeButton->sendActionsForControlEvents(platform::ControlEventTouchUpInside);
    EXPECT_FALSE(chrome.isZenModeEnabled());
    EXPECT_FALSE(chrome.undoRedoStackView->isHidden());
    ASSERT_EQ(events, (std::vector<std::string>{"ce_zen_mode_tapped", "ce_zen_mode_tapped"}));
    EXPECT_TRUE(eventParameters[0]["cp_switch"].isBool());
    EXPECT_TRUE(eventParameters[0]["cp_switch"].boolValue());
    EXPECT_FALSE(eventParameters[1]["cp_switch"].boolValue());
    frames(90);  // the zen animation ends and takes its veil away
}

TEST_F(CanvasChromeTest, TheMenuOffersHelpExportImportPreferencesAndRecording) {
    auto menu = screen->menus().menu();
    std::vector<std::string> titles;
    for (const auto& row : menu->children) titles.push_back(row.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"Help", "Export", "Import", "Preferences", "Start recording"}));
    std::vector<std::string> exports;
    auto exportMenu = screen->menus().exportMenu();
    for (const auto& row : exportMenu->children) exports.push_back(row.title);
    EXPECT_EQ(exports, (std::vector<std::string>{"PNG", "JPEG", "PSD", "Lumigra file format", "Transparent background"}));
    // Online help opens the online page in the desktop's browser, and is counted.
    std::vector<std::string> opened;
    auto browser = ExternalLinks::opener();
    ExternalLinks::opener() = [&](const std::string& url) { return opened.push_back(url), true; };
    screen->menus().helpMenu()->children.at(1).handler();
    ExternalLinks::opener() = browser;
    EXPECT_EQ(opened, std::vector<std::string>{"https://lumigra.org/help"});
    ASSERT_EQ(events, std::vector<std::string>{"ce_import_in_document"});
    EXPECT_EQ(*eventParameters[0]["cp_help_type"].asString(), "online");
    // Paste only while the pasteboard holds a picture.
    platform::Pasteboard::generalPasteboard().setString("text");
    EXPECT_EQ(screen->menus().importMenu()->children.size(), 1u);
    QImage picture(4, 4, QImage::Format_RGBA8888);
    picture.fill(Qt::red);
    platform::Pasteboard::generalPasteboard().setImage(picture);
    EXPECT_EQ(screen->menus().importMenu()->children.size(), 2u);
    // The menu button carries a menu.
    ASSERT_TRUE(screen->chrome().menuButton->menu);
}

TEST_F(CanvasChromeTest, TheMenuBarReachesTheMenusCommandsAndGoesFirst) {
    auto shownBar = [this]() -> std::shared_ptr<MenuBarViewController> {
        auto presenter = screen->presenters().presenter(CanvasPanelKinds::menuBar);
        return presenter ? std::dynamic_pointer_cast<MenuBarViewController>(presenter->childViewController()) : nullptr;
    };
    auto openBar = [&] {
        MenuBarPresenter::presentMenuBar(*screen, false);
        frames(2);
        auto bar = shownBar();
        EXPECT_TRUE(bar);
        return bar;
    };
    auto bar = openBar();
    ASSERT_TRUE(bar);
    std::vector<std::string> titles;
    for (const auto& button : bar->buttons()) titles.push_back(button->currentTitle().value_or(""));
    EXPECT_EQ(titles, (std::vector<std::string>{"Help", "Export", "Import", "Preferences", "Share", "Start recording", ""}));
    // At the top of the screen, over the drawing and under the dock.
    EXPECT_EQ(bar->view()->frame().origin.y, 0);
    const auto& subviews = screen->view()->subviews();
    auto index = [&](const std::shared_ptr<platform::View>& view) { return std::find(subviews.begin(), subviews.end(), view) - subviews.begin(); };
    EXPECT_LT(index(bar->view()), index(screen->chrome().dockStackView));
    // A second present does nothing; the last button closes it, F10 opens and closes it.
    MenuBarPresenter::presentMenuBar(*screen, false);
    EXPECT_EQ(shownBar(), bar);
    bar->buttons().back()->sendActionsForControlEvents(platform::ControlEventTouchUpInside);
    frames(30);
    EXPECT_FALSE(MenuBarPresenter::isPresentingMenuBar(*screen));
    EXPECT_EQ(bar->view()->superview(), nullptr);
    platform::KeyPress f10;
    f10.keyCode = platform::hidUsageForQtKey(Qt::Key_F10);
    EXPECT_TRUE(window->sendKeyPress(f10));
    EXPECT_TRUE(MenuBarPresenter::isPresentingMenuBar(*screen));
    EXPECT_TRUE(window->sendKeyPress(f10));
    frames(30);
    EXPECT_FALSE(MenuBarPresenter::isPresentingMenuBar(*screen));

    // The export rows are the pull-down menu's; choosing one closes the bar and writes the file.
    bar = openBar();
    auto exportButton = bar->buttonWithTitle("Export");
    ASSERT_TRUE(exportButton && exportButton->menu && exportButton->showsMenuAsPrimaryAction);
    std::vector<std::string> rows;
    for (const auto& row : exportButton->menu->children) rows.push_back(row.title);
    std::vector<std::string> menuRows;
    const auto pullDownExports = screen->menus().exportMenu();
    for (const auto& row : pullDownExports->children) menuRows.push_back(row.title);
    EXPECT_EQ(rows, menuRows);
    std::optional<fs::path> exported;
    screen->exports().fileHandler = [&](const fs::path& file) { exported = file; };
    exportButton->menu->children.at(0).handler();
    EXPECT_FALSE(MenuBarPresenter::isPresentingMenuBar(*screen));
    for (int i = 0; i < 2000 && !exported; ++i) {
        frames(1);
        platform::RunLoop::main().runOnce();
    }
    ASSERT_TRUE(exported);
    EXPECT_EQ(testing::runCommand("identify -format '%m' " + testing::shellQuoted(exported->string())).output, "PNG");

    // Share closes the bar, then shows the share sheet with the drawing's exports.
    frames(30);
    bar = openBar();
    bar->buttonWithTitle("Share")->sendActionsForControlEvents(platform::ControlEventTouchUpInside);
    EXPECT_FALSE(MenuBarPresenter::isPresentingMenuBar(*screen));
    auto sheet = std::dynamic_pointer_cast<platform::ActivityViewController>(screen->presentedViewController());
    ASSERT_TRUE(sheet);
    std::vector<std::string> offered;
    for (const auto& activity : sheet->activities()) offered.push_back(activity->activityTitle());
    ASSERT_GE(offered.size(), 7u) << ::testing::PrintToString(offered);
    EXPECT_EQ(std::vector<std::string>(offered.begin(), offered.begin() + 7),
              (std::vector<std::string>{"Open in...", "Transparent background", "Lumigra file format", "PSD", "PNG", "JPEG",
                                        "Patterns Plist"}));
    sheet->dismissViewControllerAnimated(false);
    frames(30);

    // Recording starts from the bar as from the menu.
    int started = 0;
    screen->startRecording = [&] { ++started; };
    bar = openBar();
    bar->buttonWithTitle("Start recording")->sendActionsForControlEvents(platform::ControlEventTouchUpInside);
    EXPECT_EQ(started, 1);
    EXPECT_FALSE(MenuBarPresenter::isPresentingMenuBar(*screen));
}

// The share sheet is a panel under the menu button, not a screen over the whole window:
// the drawing stays in sight, and Cancel, Escape or a click beside it closes it, each
// telling its handler that nothing was shared. It follows the window's size.
TEST_F(CanvasChromeTest, TheShareSheetHangsUnderTheMenuButtonAndClosesEveryWay) {
    auto escape = [] {
        platform::KeyPress press;
        press.keyCode = 0x29;
        press.characters = press.charactersIgnoringModifiers = platform::KeyInputEscape;
        return press;
    };
    const std::vector<std::string> ways{"Cancel", "Escape", "click beside"};
    for (const auto& way : ways) {
        SCOPED_TRACE(way);
        auto sheet = screen->exports().presentShareActivities();
        ASSERT_TRUE(sheet);
        int told = 0;
        std::string toldType = "?";
        sheet->completionWithItemsHandler = [&](const std::string& type, bool completed, platform::ErrorPtr) {
            ++told;
            toldType = type;
            EXPECT_FALSE(completed);
        };
        frames(30);
        window->layoutIfNeeded();
        ASSERT_EQ(screen->presentedViewController(), sheet);
        const auto frame = sheet->view()->convertRectTo(sheet->view()->bounds(), nullptr);
        const auto bounds = window->bounds();
        EXPECT_EQ(frame.size.width, 320);
        EXPECT_EQ(frame.size.height, sheet->fittingHeight());
        EXPECT_GE(frame.minX(), bounds.minX());
        EXPECT_LE(frame.maxX(), bounds.maxX());
        EXPECT_LE(frame.maxY(), bounds.maxY());
        // Under the menu button.
        const auto button = screen->chrome().menuButton;
        const auto anchor = button->convertRectTo(button->bounds(), nullptr);
        EXPECT_GE(frame.minY(), anchor.maxY());
        EXPECT_LT(frame.minY(), anchor.maxY() + 20);
        // The Cancel button is on the sheet, below its rows.
        auto cancel = sheet->cancelButton();
        ASSERT_TRUE(cancel);
        EXPECT_EQ(cancel->titleForState(platform::ControlStateNormal), "Cancel");
        const auto cancelFrame = cancel->convertRectTo(cancel->bounds(), nullptr);
        EXPECT_GT(cancelFrame.size.height, 30);
        EXPECT_LE(cancelFrame.maxY(), frame.maxY() + 0.5);
        if (way == "Cancel") {
            cancel->sendActionsForControlEvents(platform::ControlEventTouchUpInside);
        } else if (way == "Escape") {
            EXPECT_TRUE(window->sendKeyPress(escape()));
        } else {
            // The window grows first: the sheet stays under the button, inside the window.
            window->setFrame(platform::Rect(0, 0, 1000, 700));
            window->layoutIfNeeded();
            frames(5);
            const auto moved = sheet->view()->convertRectTo(sheet->view()->bounds(), nullptr);
            const auto movedAnchor = button->convertRectTo(button->bounds(), nullptr);
            EXPECT_GE(moved.minY(), movedAnchor.maxY());
            EXPECT_LE(moved.maxX(), 1000);
            auto controller = std::dynamic_pointer_cast<platform::AlertPresentationController>(sheet->presentationController());
            ASSERT_TRUE(controller);
            ASSERT_TRUE(controller->onTapOutside);
            controller->onTapOutside();
        }
        frames(30);
        EXPECT_FALSE(screen->presentedViewController()) << "the sheet is still up";
        EXPECT_EQ(told, 1);
        EXPECT_EQ(toldType, "");
    }
    resize(800, 600);
}

// Something shared through the sheet sends the bird off over the drawing; nothing shared
// sends nothing.
TEST_F(CanvasChromeTest, ASharedDrawingSendsTheBirdOff) {
    for (const bool completed : {false, true}) {
        SCOPED_TRACE(completed);
        auto sheet = screen->exports().presentShareActivities();
        ASSERT_TRUE(sheet);
        frames(30);
        auto handler = sheet->completionWithItemsHandler;
        ASSERT_TRUE(handler);
        sheet->dismissViewControllerAnimated(false);
        frames(5);
        handler(kExportPNGActivityType, completed, nullptr);
        frames(5);
        EXPECT_EQ(bool(std::dynamic_pointer_cast<BirdAnimationViewController>(screen->presentedViewController())), completed);
        if (auto shown = screen->presentedViewController()) shown->dismissViewControllerAnimated(false);
        frames(5);
    }
}

TEST_F(CanvasChromeTest, EveryExportIsReadBackByAnotherReader) {
    stroke({{300, 300}, {400, 320}, {500, 340}});
    frames(3);
    std::map<std::string, fs::path> written;
    for (const auto& row : CanvasExporter::menuRows()) {
        bool done = false;
        screen->exports().writeExport(row.activityType, [&](const CanvasExporter::Result& result) {
            done = true;
            ASSERT_TRUE(result.file) << row.title << ": " << (result.error ? result.error->localizedDescription() : "");
            written[row.activityType] = *result.file;
        });
        waitFor(done);
        ASSERT_TRUE(done) << row.title;
    }
    // Each in a folder of its own: a second export never replaces the first.
    std::set<fs::path> folders;
    for (const auto& [type, file] : written) folders.insert(file.parent_path());
    EXPECT_EQ(folders.size(), written.size());

    auto identify = [](const fs::path& file) {
        return testing::runCommand("identify -format '%m %w %h %[opaque]' " + testing::shellQuoted(file.string()));
    };
    const auto png = identify(written[kExportPNGActivityType]);
    ASSERT_EQ(png.exitCode, 0) << png.output;
    EXPECT_EQ(png.output.substr(0, 3), "PNG");
    const auto jpeg = identify(written[kExportJPEGActivityType]);
    EXPECT_EQ(jpeg.output.substr(0, 4), "JPEG") << jpeg.output;
    // The transparent PNG has no paper: its corner is clear, the opaque one's is not.
    auto corner = [](const fs::path& file) {
        return testing::runCommand("convert " + testing::shellQuoted(file.string()) + " -format '%[fx:p{0,0}.a]' info:")
            .output;
    };
    EXPECT_EQ(corner(written[kExportTransparentPNGActivityType]), "0");
    EXPECT_EQ(corner(written[kExportPNGActivityType]), "1");
    // psd-tools is the system Python's (the package of install-deps).
    testing::writeBytes(folder / "read_psd.py", [] {
        const std::string script = "import sys\nfrom psd_tools import PSDImage\npsd = PSDImage.open(sys.argv[1])\n"
                                   "print(len(list(psd)), [layer.name.strip() for layer in psd])\n";
        return std::vector<uint8_t>(script.begin(), script.end());
    }());
    auto psd = testing::runCommand("/usr/bin/python3 " + testing::shellQuoted((folder / "read_psd.py").string()) + " " +
                                   testing::shellQuoted(written[kExportPSDActivityType].string()));
    ASSERT_EQ(psd.exitCode, 0) << psd.output;
    EXPECT_EQ(psd.output, "2 ['Layer 1', 'Layer 2']\n");
    auto lmz = testing::runPython(R"(
import sys, zipfile
names = zipfile.ZipFile(sys.argv[1]).namelist()
print(any(n.endswith('Properties.plist') for n in names), any('Layer~1.png' in n for n in names))
)",
                                  testing::shellQuoted(written[kExportLMZActivityType].string()));
    ASSERT_EQ(lmz.exitCode, 0) << lmz.output;
    EXPECT_EQ(lmz.output, "True True\n");

    // "Save to files" keeps what is there: a taken name gets a number.
    platform::ErrorPtr error;
    const fs::path target = folder / "saved";
    fs::create_directories(target);
    auto first = CanvasExporter::copyNumbered(written[kExportPNGActivityType], target, error);
    auto second = CanvasExporter::copyNumbered(written[kExportPNGActivityType], target, error);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->filename(), "Chrome.png");
    EXPECT_EQ(second->filename(), "Chrome 2.png");
    EXPECT_EQ(fs::file_size(*second), fs::file_size(written[kExportPNGActivityType]));
    // A copy that fails leaves no file, named or half-written.
    EXPECT_FALSE(CanvasExporter::copyNumbered(folder / "missing.png", target, error));
    EXPECT_TRUE(error);
    EXPECT_EQ(std::distance(fs::directory_iterator(target), fs::directory_iterator()), 2);
}

TEST_F(CanvasChromeTest, AFailedSaveBeforeSharingTheFileIsReported) {
    stroke({{300, 300}, {400, 320}, {500, 340}});
    frames(3);
    // The drawing's folder cannot be written: the save fails, nothing is shared.
    const fs::path parent = document->fileURL().parent_path();
    fs::permissions(parent, fs::perms::owner_read | fs::perms::owner_exec);
    bool done = false, shared = true;
    screen->exports().exportWithActivityType(kExportLMZActivityType, [&](const CanvasExporter::Result& result) {
        done = true;
        shared = result.file.has_value();
    });
    waitFor(done);
    fs::permissions(parent, fs::perms::owner_all);
    ASSERT_TRUE(done);
    if (::geteuid() == 0) GTEST_SKIP() << "root writes anywhere";
    EXPECT_FALSE(shared);
    ASSERT_FALSE(alerts.empty());
    EXPECT_EQ(alerts.back(), "Export");
}

// The smoothing control opens the smoothing preferences as a fixed-size popover beside
// it; the stylus control without a stylus in use opens the stylus options, whose "Hide"
// takes the stylus button off the dock at once.
TEST_F(CanvasChromeTest, TheSmoothingAndStylusControlsOpenTheirPanels) {
    auto& chrome = screen->chrome();
    chrome.smoothingButton->sendActionsForControlEvents(platform::ControlEventTouchUpInside);
    frames(20);
    auto smoothing = screen->presentedViewController();
    ASSERT_TRUE(smoothing);
    EXPECT_EQ(smoothing->className(), "SmoothingPreferencesViewController");
    const auto frame = smoothing->view()->convertRectTo(smoothing->view()->bounds(), nullptr);
    const auto button = chrome.smoothingButton->convertRectTo(chrome.smoothingButton->bounds(), nullptr);
    EXPECT_EQ(frame.size, (platform::Size{320, 288}));
    EXPECT_TRUE(frame.maxY() <= button.minY() || frame.minY() >= button.maxY()) << "the popover covers its control";
    EXPECT_LT(std::abs(frame.midX() - button.midX()), 200);
    smoothing->dismissViewControllerAnimated(false);
    frames(2);

    StylusesManager::sharedManager().resetForTesting();
    StylusesManager::sharedManager().setPreferredStylusIdentifier("wacom");
    chrome.hasPreferredStylus = nullptr;
    chrome.updateDockOptions();
    if (!StylusesManager::sharedManager().preferredStylusIdentifier()) GTEST_SKIP() << "no such stylus here";
    ASSERT_FALSE(chrome.stylusButton->isHidden());
    chrome.stylusButton->sendActionsForControlEvents(platform::ControlEventTouchUpInside);
    frames(20);
    auto options = std::dynamic_pointer_cast<OptionPanelViewController>(screen->presentedViewController());
    ASSERT_TRUE(options);
    EXPECT_EQ(options->title, "Stylus");
    // Beside the stylus button, which stays lit while they show; a click beside them
    // closes them and the button goes dark.
    {
        const auto shown = options->view()->convertRectTo(options->view()->bounds(), nullptr);
        const auto stylus = chrome.stylusButton->convertRectTo(chrome.stylusButton->bounds(), nullptr);
        EXPECT_GT(shown.size.width, 100);
        EXPECT_GT(shown.size.height, 80);
        EXPECT_TRUE(shown.minY() >= stylus.maxY() || shown.maxY() <= stylus.minY()) << "the options cover their button";
        EXPECT_LT(std::abs(shown.midX() - stylus.midX()), 200);
        EXPECT_TRUE(chrome.stylusButton->isHighlighted());
        EXPECT_EQ(screen->menus().currentStylusPanel(), options);
        auto controller = std::dynamic_pointer_cast<platform::AlertPresentationController>(options->presentationController());
        ASSERT_TRUE(controller && controller->onTapOutside);
        controller->onTapOutside();
        frames(20);
        EXPECT_FALSE(screen->presentedViewController());
        EXPECT_FALSE(chrome.stylusButton->isHighlighted());
        EXPECT_FALSE(screen->menus().currentStylusPanel());
    }
    chrome.stylusButton->sendActionsForControlEvents(platform::ControlEventTouchUpInside);
    frames(20);
    options = std::dynamic_pointer_cast<OptionPanelViewController>(screen->presentedViewController());
    ASSERT_TRUE(options);
    ASSERT_EQ(options->options().size(), 2u);
    EXPECT_EQ(options->options()[0]->title, "Connect");
    options->options()[1]->select();
    frames(20);
    EXPECT_TRUE(chrome.stylusButton->isHidden());
    EXPECT_FALSE(StylusesManager::sharedManager().preferredStylusIdentifier());
}

// The smoothing popover works where it hangs: a tap on its switch reaches the engine
// before the next stroke and keeps the popover open for more; Escape or a click beside
// it closes it.
TEST_F(CanvasChromeTest, TheSmoothingPopoverChangesTheNextStrokeAndClosesEveryWay) {
    platform::TouchSequencer touches(window);
    auto& chrome = screen->chrome();
    auto smoothing = Preference::preferenceWithIdentifier("line-smoothing");
    ASSERT_TRUE(smoothing);
    for (const std::string way : {"Escape", "click beside"}) {
        SCOPED_TRACE(way);
        const bool before = smoothing->value().boolValue();
        chrome.smoothingButton->sendActionsForControlEvents(platform::ControlEventTouchUpInside);
        frames(20);
        window->layoutIfNeeded();
        auto popover = std::dynamic_pointer_cast<SmoothingPreferencesViewController>(screen->presentedViewController());
        ASSERT_TRUE(popover);
        auto row = popover->rowForPreferenceWithIdentifier("line-smoothing");
        ASSERT_TRUE(row && row->switchControl());
        const auto toggle = row->switchControl()->convertRectTo(row->switchControl()->bounds(), nullptr);
        const auto frame = popover->view()->convertRectTo(popover->view()->bounds(), nullptr);
        ASSERT_TRUE(frame.contains(toggle.center())) << "the switch is outside its popover";
        touches.down(1, toggle.center());
        touches.up(1);
        frames(2);
        EXPECT_EQ(smoothing->value().boolValue(), !before);
        EXPECT_EQ(canvasGetIntParameter(canvas(), "PT1Adaptive"), before ? 0 : 1);
        EXPECT_EQ(chrome.smoothingButton->isSelected(), !before);
        ASSERT_EQ(screen->presentedViewController(), popover);
        if (const char* renders = std::getenv("LUMIGRA_TEST_RENDERS"))
            platform::ViewRenderer::renderToImage(*window).save(QString::fromStdString(std::string(renders) + "/smoothing-popover.png"));

        if (way == "Escape") {
            EXPECT_TRUE(window->sendKeyPress(testing::key(0x29, platform::KeyInputEscape)));
        } else {
            // Right of the popover, on the drawing.
            const platform::Point beside{frame.maxX() + 40, frame.midY()};
            ASSERT_FALSE(frame.contains(beside));
            touches.down(2, beside);
            touches.up(2);
        }
        frames(30);
        EXPECT_FALSE(screen->presentedViewController());
    }
}

// A PSD export runs under the "Processing..." alert, whose bar follows the layers
// written; the alert goes once the file is there.
TEST_F(CanvasChromeTest, APSDExportShowsItsProgress) {
    for (int i = 0; i < 6; ++i) document->insertLayerAtIndex(document->layers().size());
    frames(2);
    bool done = false;
    std::optional<fs::path> file;
    screen->exports().writeExport(kExportPSDActivityType, [&](const CanvasExporter::Result& result) {
        done = true;
        file = result.file;
    });
    auto alert = std::dynamic_pointer_cast<platform::AlertController>(screen->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->alertTitle, std::optional<std::string>("Processing..."));
    EXPECT_EQ(alert->message, std::optional<std::string>("Please wait"));
    std::shared_ptr<platform::ProgressView> bar;
    for (const auto& view : alert->view()->subviews())
        if (auto progress = std::dynamic_pointer_cast<platform::ProgressView>(view)) bar = progress;
    ASSERT_TRUE(bar);
    std::set<double> seen;
    for (int i = 0; i < 2000 && !done; ++i) {
        seen.insert(bar->progress());
        frames(1);
        platform::RunLoop::main().runOnce();
        if (!done) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(done);
    ASSERT_TRUE(file);
    EXPECT_DOUBLE_EQ(bar->progress(), 1);
    EXPECT_GE(seen.size(), 2u) << "the bar moved on its way";
    frames(30);
    EXPECT_FALSE(screen->presentedViewController());
    // psd-tools is the system Python's (the package of install-deps).
    const auto layers = testing::runCommand("/usr/bin/python3 -c " +
                                            testing::shellQuoted("from psd_tools import PSDImage\nimport sys\nprint(len(PSDImage.open(sys.argv[1])))") +
                                            " " + testing::shellQuoted(file->string()));
    ASSERT_EQ(layers.exitCode, 0) << layers.output;
    EXPECT_EQ(layers.output, std::to_string(document->layers().size()) + "\n");
}

std::string fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Every file anywhere under the folder, sorted (earlier cases leave their exports there).
std::vector<fs::path> filesUnder(const fs::path& root) {
    std::vector<fs::path> found;
    std::error_code code;
    for (auto it = fs::recursive_directory_iterator(root, code); !code && it != fs::recursive_directory_iterator(); it.increment(code))
        if (!it->is_directory()) found.push_back(it->path());
    std::sort(found.begin(), found.end());
    return found;
}

// Cancel on the progress alert stops the export: nothing is handed on, nothing is
// reported as failed, and no file (whole or half) is left behind.
TEST_F(CanvasChromeTest, ACancelledPSDExportLeavesNoFile) {
    for (int i = 0; i < 6; ++i) document->insertLayerAtIndex(document->layers().size());
    frames(2);
    std::vector<fs::path> handed;
    screen->exports().fileHandler = [&](const fs::path& file) { handed.push_back(file); };
    const auto before = filesUnder(platform::AppPaths::temporaryDirectory());
    bool done = false;
    CanvasExporter::Result result;
    screen->exports().exportWithActivityType(kExportPSDActivityType, [&](const CanvasExporter::Result& got) {
        done = true;
        result = got;
    });
    auto alert = std::dynamic_pointer_cast<platform::AlertController>(screen->presentedViewController());
    const bool cancellable = alert && alert->actions().size() == 1 && alert->actions().front()->title == "Cancel";
    EXPECT_TRUE(cancellable) << "the progress alert has one button, Cancel";
    if (cancellable) alert->performAction(alert->actions().front());
    // Waited for in every case: the export's completion writes into this case's locals.
    waitFor(done);
    ASSERT_TRUE(done);
    EXPECT_TRUE(result.cancelled);
    EXPECT_FALSE(result.file);
    EXPECT_FALSE(result.error);
    EXPECT_TRUE(handed.empty());
    EXPECT_TRUE(alerts.empty()) << alerts.front();
    EXPECT_EQ(filesUnder(platform::AppPaths::temporaryDirectory()), before);
    frames(30);
    EXPECT_FALSE(screen->presentedViewController());
}

// An export that cannot be written says so, and leaves no file: neither when no private
// folder can be made for it (it once went into the working folder instead; a file where
// the temporary folder should be stands in for one that cannot be written, even by root)
// nor when the disk fills up halfway (a file-size limit stands in for a full disk).
TEST_F(CanvasChromeTest, AFailedPSDExportIsReportedAndLeavesNoFile) {
    for (int i = 0; i < 3; ++i) document->insertLayerAtIndex(document->layers().size());
    stroke({{300, 300}, {400, 320}, {500, 340}});
    frames(3);
    const fs::path temporary = platform::AppPaths::temporaryDirectory();
    enum class Failure { unwritableFolder, fullDisk };
    for (const Failure failure : {Failure::unwritableFolder, Failure::fullDisk}) {
        SCOPED_TRACE(failure == Failure::fullDisk ? "full disk" : "unwritable folder");
        alerts.clear();
        alertMessages.clear();
        std::vector<fs::path> handed;
        screen->exports().fileHandler = [&](const fs::path& file) { handed.push_back(file); };
        const auto before = filesUnder(temporary);
        rlimit old{};
        ::getrlimit(RLIMIT_FSIZE, &old);
        const fs::path aside = temporary.string() + ".aside";
        if (failure == Failure::unwritableFolder) {
            fs::rename(temporary, aside);
            std::ofstream(temporary) << "not a folder";
        } else {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit small = old;
            small.rlim_cur = 2048;
            ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        }
        bool done = false;
        CanvasExporter::Result result;
        screen->exports().exportWithActivityType(kExportPSDActivityType, [&](const CanvasExporter::Result& got) {
            done = true;
            result = got;
        });
        waitFor(done);
        ::setrlimit(RLIMIT_FSIZE, &old);
        if (failure == Failure::unwritableFolder) {
            fs::remove(temporary);
            fs::rename(aside, temporary);
        }
        ASSERT_TRUE(done);
        EXPECT_FALSE(result.file);
        EXPECT_FALSE(result.cancelled);
        ASSERT_TRUE(result.error);
        EXPECT_TRUE(handed.empty());
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts.front(), "Export");
        EXPECT_NE(alertMessages.front().find("could not be written"), std::string::npos) << alertMessages.front();
        EXPECT_EQ(filesUnder(temporary), before);
        EXPECT_FALSE(fs::exists(fs::current_path() / "Chrome.psd"));
        fs::remove(fs::current_path() / "Chrome.psd");
        frames(30);
    }
}

// The share sheet's first row, Open in..., hands a PNG of the drawing to the program the
// desktop picks; when none takes it, the row says it failed.
TEST_F(CanvasChromeTest, OpenInHandsAPictureOfTheDrawingToTheDesktop) {
    const auto previous = CanvasExporter::fileOpener();
    for (const bool taken : {true, false}) {
        SCOPED_TRACE(taken ? "a program took it" : "no program took it");
        std::optional<fs::path> handed;
        CanvasExporter::fileOpener() = [&](const fs::path& file) {
            handed = file;
            return taken;
        };
        const auto activities = screen->exports().activities();
        ASSERT_FALSE(activities.empty());
        ASSERT_EQ(activities.front()->activityTitle(), "Open in...");
        bool done = false, completed = false;
        activities.front()->perform({}, *screen, [&](bool ok, platform::ErrorPtr) {
            completed = ok;
            done = true;
        });
        waitFor(done);
        ASSERT_TRUE(done);
        EXPECT_EQ(completed, taken);
        ASSERT_TRUE(handed);
        EXPECT_EQ(testing::runCommand("identify -format '%m %w %h' " + testing::shellQuoted(handed->string())).output,
                  "PNG " + std::to_string(int(document->paperSettings().size().width)) + " " +
                      std::to_string(int(document->paperSettings().size().height)));
    }
    CanvasExporter::fileOpener() = previous;
}

// Without a desktop of its own (as here) Open in... runs xdg-open with the picture's path
// as its one argument, whatever characters the drawing's name holds: no shell sees it.
TEST_F(CanvasChromeTest, OpenInGivesXdgOpenThePathAsOneArgument) {
    showNewDrawing("Odd #1 & 'quote' $(touch pwned) \"x\".lmz");
    const fs::path bin = folder / "bin", received = folder / "received";
    fs::create_directories(bin);
    {
        std::ofstream script(bin / "xdg-open");
        script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > " << testing::shellQuoted((received.string() + ".part")) << "\nmv "
               << testing::shellQuoted(received.string() + ".part") << " " << testing::shellQuoted(received.string()) << "\n";
    }
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (bin.string() + ":" + path).c_str(), 1);
    bool done = false, completed = false;
    screen->exports().activities().front()->perform({}, *screen, [&](bool ok, platform::ErrorPtr) {
        completed = ok;
        done = true;
    });
    waitFor(done);
    for (int i = 0; i < 500 && !fs::exists(received); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ::setenv("PATH", path.c_str(), 1);
    ASSERT_TRUE(done);
    EXPECT_TRUE(completed);
    ASSERT_TRUE(fs::exists(received));
    std::ifstream in(received);
    std::string count, argument;
    std::getline(in, count);
    std::getline(in, argument);
    EXPECT_EQ(count, "1");
    EXPECT_EQ(fs::path(argument).filename(), "Odd #1 & 'quote' $(touch pwned) \"x\".png");
    EXPECT_TRUE(fs::is_regular_file(argument));
    EXPECT_FALSE(fs::exists(fs::current_path() / "pwned"));
    EXPECT_FALSE(fs::exists(folder / "pwned"));
}

// Leaving a drawing with "backup" on puts a PNG of it into the app's folder under the
// user's pictures, showing what the drawing shows; each visit adds a picture and never
// replaces an earlier one; with it off, nothing is written there; a folder that cannot
// be made is told once per run.
TEST_F(CanvasChromeTest, LeavingWithBackupOnPutsAPictureInThePicturesFolder) {
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const std::string oldConfig = config ? config : "";
    ::setenv("HOME", folder.path().c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (folder / ".config").c_str(), 1);
    auto backup = Preference::preferenceWithIdentifier("backup");
    ASSERT_TRUE(backup);
    const fs::path pictures = folder / "Pictures" / "Lumigra";
    EXPECT_EQ(CanvasBackup::folder(), pictures);
    // The picture is written under a hidden name in that folder and only then given its
    // own, so the folder holds something before the backup is done: the backup's report
    // in the log is what tells that it is finished.
    std::mutex reportsMutex;
    std::vector<std::string> reports;
    const auto previousSink = platform::setLogSink([&](platform::LogLevel level, const std::string& message) {
        if (message.starts_with("backup: ") || message.starts_with("The backup picture")) {
            std::lock_guard lock(reportsMutex);
            reports.push_back(message);
        }
        std::fprintf(stderr, "%s %s\n", platform::logMark(level), message.c_str());
    });
    struct SinkRestorer {
        platform::LogSink previous;
        ~SinkRestorer() { platform::setLogSink(previous); }
    } restoreSink{previousSink};
    auto reported = [&] {
        std::lock_guard lock(reportsMutex);
        return reports;
    };
    auto count = [&] { return fs::exists(pictures) ? std::size_t(std::distance(fs::directory_iterator(pictures), {})) : 0; };
    // Draws, leaves the drawing (its backup done when one is due) and opens it again.
    auto visit = [&](bool backedUp) {
        {
            std::lock_guard lock(reportsMutex);
            reports.clear();
        }
        stroke({{300, 300}, {400, 320}, {500, 340}});
        frames(3);
        bool closed = false;
        screen->editing().closeDocument([&](bool saved) { closed = saved; });
        waitFor(closed);
        ASSERT_TRUE(closed);
        if (backedUp) ASSERT_TRUE(testing::pumpUntil([&] { return !reported().empty(); }));
        else frames(20);
        document = testing::openSync(document->fileURL()).document;
        ASSERT_TRUE(document);
        show(document);
    };
    backup->setValue(platform::Value(false));
    visit(false);
    EXPECT_EQ(count(), 0u);
    EXPECT_TRUE(reported().empty());

    backup->setValue(platform::Value(true));
    visit(true);
    EXPECT_EQ(reported(), std::vector<std::string>{"backup: " + (pictures / "Chrome.png").string()});
    EXPECT_EQ(count(), 1u);
    const auto first = fileBytes(pictures / "Chrome.png");
    visit(true);
    EXPECT_EQ(reported(), std::vector<std::string>{"backup: " + (pictures / "Chrome 2.png").string()});
    EXPECT_EQ(count(), 2u);
    EXPECT_EQ(fileBytes(pictures / "Chrome.png"), first) << "an earlier picture is never replaced";

    // The latest picture shows the drawing as its PNG export does (the canvas's own
    // rendering, another path than the saved layers the backup composes).
    bool exported = false;
    std::optional<fs::path> png;
    screen->exports().writeExport(kExportPNGActivityType, [&](const CanvasExporter::Result& result) {
        exported = true;
        png = result.file;
    });
    waitFor(exported);
    ASSERT_TRUE(png);
    const auto compared = testing::runCommand("compare -metric AE -fuzz 2% " + testing::shellQuoted((pictures / "Chrome 2.png").string()) +
                                              " " + testing::shellQuoted(png->string()) + " null: 2>&1");
    EXPECT_EQ(compared.output, "0") << "pixels that differ";
    EXPECT_EQ(testing::runCommand("identify -format '%m %w %h' " + testing::shellQuoted((pictures / "Chrome 2.png").string())).output,
              "PNG " + std::to_string(int(document->paperSettings().size().width)) + " " +
                  std::to_string(int(document->paperSettings().size().height)));

    // A folder that cannot be made (a file stands in its place): the user is told why, and
    // nothing is written.
    {
        alerts.clear();
        alertMessages.clear();
        const fs::path aside = folder / "Pictures" / "Lumigra.aside";
        fs::rename(pictures, aside);
        std::ofstream(pictures) << "not a folder";
        visit(true);
        ASSERT_EQ(reported().size(), 1u);
        EXPECT_TRUE(reported().front().starts_with("The backup picture could not be written: ")) << reported().front();
        frames(5);
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts.front(), "Backup");
        EXPECT_TRUE(alertMessages.front().starts_with("Error while saving the picture to the Pictures folder.\n\n"))
            << alertMessages.front();
        // Told once per run: the next visit that fails alike only logs it.
        visit(true);
        frames(5);
        ASSERT_EQ(reported().size(), 1u);
        EXPECT_TRUE(reported().front().starts_with("The backup picture could not be written (told before): ")) << reported().front();
        EXPECT_EQ(alerts.size(), 1u);
        fs::remove(pictures);
        fs::rename(aside, pictures);
        EXPECT_EQ(count(), 2u);
    }
    // As in a new run, where the failure is told again.
    CanvasBackup::forgetToldFailures();
    // The same failure once the drawing has been left: the screen shown in its place tells it.
    {
        {
            std::lock_guard lock(reportsMutex);
            reports.clear();
        }
        const fs::path aside = folder / "Pictures" / "Lumigra.aside";
        fs::rename(pictures, aside);
        std::ofstream(pictures) << "not a folder";
        stroke({{300, 300}, {400, 320}, {500, 340}});
        frames(3);
        auto library = platform::ViewController::make<platform::ViewController>();
        bool closed = false;
        screen->editing().closeDocument([&](bool saved) {
            closed = saved;
            window->setRootViewController(library);
        });
        waitFor(closed);
        const bool told = testing::pumpUntil([&] { return !reported().empty(); });
        fs::remove(pictures);
        fs::rename(aside, pictures);
        ASSERT_TRUE(closed);
        ASSERT_TRUE(told);
        auto alert = std::dynamic_pointer_cast<platform::AlertController>(library->presentedViewController());
        ASSERT_TRUE(alert) << "no alert on the screen shown after the drawing";
        EXPECT_EQ(alert->alertTitle, std::optional<std::string>("Backup"));
        EXPECT_TRUE(alert->message && alert->message->starts_with("Error while saving the picture to the Pictures folder.\n\n"));
        document = testing::openSync(document->fileURL()).document;
        ASSERT_TRUE(document);
        show(document);
    }
    backup->setValue(platform::Value(false));
    ::setenv("HOME", home.c_str(), 1);
    if (config) ::setenv("XDG_CONFIG_HOME", oldConfig.c_str(), 1);
    else ::unsetenv("XDG_CONFIG_HOME");
}

TEST_F(CanvasChromeTest, TheChromeRendersForAPerson) {
    const char* renders = std::getenv("LUMIGRA_ALERT_RENDERS");
    if (!renders) GTEST_SKIP();
    resize(960, 640);
    stroke({{300, 300}, {400, 320}, {500, 340}});
    screen->canvasView()->zoomIn(1.25);
    frames(30);
    std::filesystem::create_directories(renders);
    EXPECT_TRUE(platform::ViewRenderer::writePNG(
        *window, QString::fromStdString((fs::path(renders) / "chrome.png").string()), 1));
    MenuBarPresenter::presentMenuBar(*screen, true);
    frames(30);
    EXPECT_TRUE(platform::ViewRenderer::writePNG(
        *window, QString::fromStdString((fs::path(renders) / "chrome-menubar.png").string()), 1));
    MenuBarPresenter::dismissMenuBar(*screen, false);
    screen->chrome().setZenModeEnabled(true);
    frames(90);
    EXPECT_TRUE(platform::ViewRenderer::writePNG(
        *window, QString::fromStdString((fs::path(renders) / "chrome-zen.png").string()), 1));
    // The buttons over their disks.
    auto background = Preference::preferenceWithIdentifier("button-background");
    const platform::Value before = background->value();
    background->setValue(platform::Value(true));
    frames(2);
    EXPECT_TRUE(platform::ViewRenderer::writePNG(
        *window, QString::fromStdString((fs::path(renders) / "chrome-zen-disks.png").string()), 1));
    background->setValue(before);
}

}  // namespace
}  // namespace lumigra
