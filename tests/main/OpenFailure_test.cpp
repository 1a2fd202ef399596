// Drawings that do not open: the window shows an alert naming the reason and offering a
// new drawing (made in the library folder) or quitting, and the file is never written.

#include "main/AppDelegate.h"
#include "main/AppWindow.h"
#include "platform/view/navigation/NavigationController.h"

#include "canvas/screen/CanvasViewController.h"
#include "documents/psd/PSDWriter.h"
#include "main/OpenFailure.h"

#include "common/QtApplication.h"
#include "documents/support/DocumentTestSupport.h"
#include "platform/view/alerts/AlertController.h"
#include "platform/view/animation/FrameClock.h"
#include "platform/view/core/Window.h"
#include "platform/view/render/ViewRenderer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <algorithm>
#include <map>

namespace lumigra {
namespace {

namespace fs = std::filesystem;

// Everything a write could change: each entry's bytes and time of last change.
struct FileState {
    std::map<std::string, std::pair<std::vector<std::uint8_t>, fs::file_time_type>> entries;
    bool operator==(const FileState&) const = default;
};

FileState fileState(const fs::path& path) {
    FileState state;
    std::error_code error;
    if (!fs::exists(path, error)) return state;
    auto note = [&](const fs::path& entry) {
        state.entries[entry.string()] = {fs::is_directory(entry) ? std::vector<std::uint8_t>{} : testing::readBytes(entry),
                                         fs::last_write_time(entry)};
    };
    note(path);
    if (fs::is_directory(path))
        for (const auto& entry : fs::recursive_directory_iterator(path)) note(entry.path());
    return state;
}

class OpenFailureTest : public testing::DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        testing::ensureQtApplication();
        window = platform::Window::create(platform::Rect(0, 0, 640, 480));
        window->makeKeyAndVisible();
        host = std::make_unique<AppWindow>(window);
        auto& delegate = AppDelegate::shared();
        delegate.documentPresenter = [this](const std::shared_ptr<Document>& document) { presented.push_back(document); };
        delegate.openFailurePresenter = [this](const fs::path& url, const std::string& reason) {
            ++failures;
            host->showOpenFailure(url, reason, [] { AppDelegate::shared().open({}); });
        };
    }
    void TearDown() override {
        AppDelegate::shared().documentPresenter = nullptr;
        AppDelegate::shared().openFailurePresenter = nullptr;
        presented.clear();
        host.reset();
        window.reset();
        DocumentTest::TearDown();
    }
    // Opens as the command line does and waits for the answer.
    void open(const fs::path& url) {
        const int before = failures;
        const std::size_t shown = presented.size();
        AppDelegate::shared().open(url);
        ASSERT_TRUE(testing::pumpUntil([&] { return failures > before || presented.size() > shown; }));
    }
    std::shared_ptr<platform::AlertController> shownAlert() const {
        auto root = window->rootViewController();
        auto shown = root ? root->presentedViewController() : nullptr;
        // Over a drawing the alert is the canvas screen's, inside the files' stack.
        if (auto stack = std::dynamic_pointer_cast<platform::NavigationController>(root); !shown && stack)
            if (auto top = stack->topViewController()) shown = top->presentedViewController();
        return std::dynamic_pointer_cast<platform::AlertController>(shown);
    }
    // Where the renders of the alerts go for a person to look at (set by the build).
    void render(const std::string& name) {
        const char* folder = std::getenv("LUMIGRA_ALERT_RENDERS");
        if (!folder) return;
        fs::create_directories(folder);
        window->layoutIfNeeded();
        EXPECT_TRUE(platform::ViewRenderer::writePNG(*window, QString::fromStdString((fs::path(folder) / name).string()), 2));
    }

    std::shared_ptr<platform::Window> window;
    std::unique_ptr<AppWindow> host;
    std::vector<std::shared_ptr<Document>> presented;
    int failures = 0;
};

// A reader that says why it refused a file is quoted rather than "damaged".
TEST(OpenFailureReason, AReaderThatSaysWhyIsTakenAtItsWord) {
    auto cause = documentError(DocumentErrorCode::EmptyFile, "16-bit PSD files are not supported, only 8-bit");
    auto general = documentError(DocumentErrorCode::CannotOpen);
    auto error = std::make_shared<const platform::Error>(general->domain(), general->code(), general->userInfo(), cause);
    EXPECT_EQ(OpenFailure::reasonAfterReading("/drawings/Deep.psd", error), "16-bit PSD files are not supported, only 8-bit.");
    EXPECT_EQ(OpenFailure::reasonAfterReading("/drawings/Cut.lmz", documentError(DocumentErrorCode::EmptyFile)),
              "It is damaged, or is not a Lumigra drawing.");
}

TEST_F(OpenFailureTest, EachFailureIsExplainedOfferingANewDrawingAndNeverWritesTheFile) {
    // A real drawing cut in half, as a copy broken off mid-way leaves it.
    const fs::path damaged = folder / "Damaged.lmz";
    auto made = testing::createSync(damaged).document;
    ASSERT_TRUE(made);
    testing::closeSync(made);
    auto bytes = testing::readBytes(damaged);
    bytes.resize(bytes.size() / 2);
    testing::writeBytes(damaged, bytes);
    const std::vector<std::uint8_t> text{'m', 'i', 'l', 'k', '\n', 'e', 'g', 'g', 's', '\n'};
    testing::writeBytes(folder / "Notes.lmz", text);
    testing::writeBytes(folder / "notes.txt", text);
    fs::create_directories(folder / "Pictures");
    testing::writeBytes(folder / "Pictures" / "cat.png", text);
    fs::create_directories(folder / "Empty.lmt");

    struct Case {
        std::string name, reason, render;
    };
    const std::string damagedReason = "It is damaged, or is not a Lumigra drawing.";
    const Case cases[] = {
        {"Damaged.lmz", damagedReason, "damaged-lmz.png"},
        {"Notes.lmz", damagedReason, "text-named-lmz.png"},
        {"notes.txt", "It is not a drawing: Lumigra opens its own .lmz and .lmt drawings, and PNG, JPEG, TIFF and PSD",
         "text-file.png"},
        {"Missing.lmz", "There is no “Missing.lmz” in " + folder.path().string() + ".", "missing-path.png"},
        {"Pictures", "It is a folder, not a drawing.", "directory.png"},
        {"Empty.lmt", "The folder does not hold a Lumigra drawing that can be read.", "folder-named-lmt.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = folder / c.name;
        const FileState before = fileState(path);
        open(path);
        EXPECT_TRUE(presented.empty());
        auto alert = shownAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->alertTitle, "“" + c.name + "” could not be opened");
        ASSERT_TRUE(alert->message);
        EXPECT_EQ(alert->message->rfind(c.reason, 0), 0u) << *alert->message;
        // The way on: a new drawing (Return) or quitting (Escape).
        ASSERT_EQ(alert->actions().size(), 2u);
        EXPECT_EQ(alert->preferredAction()->title, "New Drawing");
        EXPECT_EQ(alert->actions()[0]->title, "Quit");
        EXPECT_EQ(alert->actions()[0]->style, platform::AlertActionStyle::Cancel);
        render(c.render);
        // Quitting here ends the program as a failure.
        EXPECT_EQ(host->exitStatus(), 1);
        // Nothing is left open that could save over the file later.
        EXPECT_TRUE(Document::documents().empty());
        EXPECT_EQ(fileState(path), before);
    }
}

TEST_F(OpenFailureTest, ANewDrawingGoesToTheLibraryFolderNeverBesideTheDrawingOpenedLast) {
    // The drawing opened last lives elsewhere.
    const fs::path elsewhere = folder / "Elsewhere";
    fs::create_directories(elsewhere);
    auto last = testing::createSync(elsewhere / "Last.lmz").document;
    ASSERT_TRUE(last);
    testing::closeSync(last);
    ASSERT_EQ(Document::lastOpenedDocumentURL(), elsewhere / "Last.lmz");

    // The alert's way on makes a new drawing.
    open(folder / "Missing.lmz");
    auto alert = shownAlert();
    ASSERT_TRUE(alert);
    alert->performAction(alert->preferredAction());
    // The alert goes (animated, on the frame clock), then the action runs.
    ASSERT_TRUE(testing::pumpUntil([&] {
        platform::FrameClock::shared().tick();
        return presented.size() == 1;
    }));
    EXPECT_EQ(presented[0]->fileURL().filename(), "Lumigra.lmz");
    EXPECT_EQ(presented[0]->fileURL().parent_path().parent_path(), AppDelegate::libraryFolder());
    EXPECT_TRUE(fs::exists(presented[0]->fileURL()));
    // Once the window shows something else, quitting is an ordinary end again.
    EXPECT_EQ(host->exitStatus(), 1);
    host->showLibrary(platform::ViewController::make<platform::ViewController>());
    EXPECT_EQ(host->exitStatus(), 0);

    // So does a launch without a drawing, after a drawing elsewhere was opened.
    ASSERT_TRUE(testing::openSync(elsewhere / "Last.lmz").document);
    open({});
    ASSERT_EQ(presented.size(), 2u);
    EXPECT_EQ(presented[1]->fileURL(), presented[0]->fileURL().parent_path() / "Lumigra 2.lmz");
    EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere), fs::directory_iterator()), 1);
    EXPECT_EQ(AppDelegate::libraryFolder(), fs::path(folder.path()) / "data" / "Drawings");
}

// Not a failure, but the same window: a PSD that could not come in exactly as it was
// opens as a new drawing, and the window says what changed.
TEST_F(OpenFailureTest, APSDImportedWithChangesSaysWhatChanged) {
    PSDWriter writer(4, 4);
    PSDLayerImage image{std::vector<uint8_t>(4 * 4 * 4, 200), 4, 4};
    ASSERT_TRUE(writer.addLayer(std::move(image), {.name = "Odd", .blendMode = 4}).written());
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(writer.createPSDData(bytes).written());
    // A blend key no program of ours writes.
    const std::string key = "mul ";
    auto at = std::search(bytes.begin(), bytes.end(), key.begin(), key.end());
    ASSERT_NE(at, bytes.end());
    std::copy_n("xyz!", 4, at);
    const fs::path psd = folder / "Odd.psd";
    testing::writeBytes(psd, bytes);
    // Drawings open onto canvas screens, as at launch.
    CanvasViewController::installAsDocumentHostFactory();

    open(psd);
    ASSERT_EQ(presented.size(), 1u);
    host->showDocument(presented[0]);
    ASSERT_TRUE(testing::pumpUntil([&] {
        platform::FrameClock::shared().tick();
        return shownAlert() != nullptr;
    }));
    auto alert = shownAlert();
    ASSERT_TRUE(alert->message);
    EXPECT_NE(alert->message->find("\u201cOdd.psd\u201d was imported with changes."), std::string::npos) << *alert->message;
    EXPECT_NE(alert->message->find("\"xyz!\""), std::string::npos) << *alert->message;
    render("psd-imported-with-changes.png");
    // The canvas stops drawing before the process ends: GL work must not outlive it.
    if (auto screen = host->canvasScreen()) screen->stopRendering();
    testing::closeSync(presented[0]);
}

}  // namespace
}  // namespace lumigra
