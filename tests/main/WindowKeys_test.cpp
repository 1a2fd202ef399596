// Keys as the app's window hands them on: the screen shown answers first, so Ctrl+W and
// Escape on a folder's files go back to the folders and leave the window open, Ctrl+N
// and Ctrl+comma make drawings there; only a Ctrl+W that no screen takes (on the
// folders) closes the window.

#include "main/AppWindow.h"

#include "library/screens/files/FilesViewController.h"
#include "library/screens/files/LastOpenedFolder.h"
#include "library/support/FilesScreenFixture.h"
#include "platform/view/navigation/NavigationController.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

namespace lumigra {
namespace {

using testing::pumpMainLoopUntil;

// Counts the window's close requests and keeps them from closing it (a closed window
// ends the program).
class CloseCounter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::Close) return false;
        ++closes;
        return true;
    }
    int closes = 0;
};

class WindowKeysTest : public testing::FilesScreenFixture {
protected:
    void SetUp() override {
        FilesScreenFixture::SetUp();
        window = platform::Window::create(platform::Rect(0, 0, 1024, 768));
        window->makeKeyAndVisible();
        host = std::make_unique<AppWindow>(window);
        // A window never made on the platform closes without a close event to count.
        host->create();
        host->installEventFilter(&counter);
    }
    void TearDown() override {
        host.reset();
        FilesScreenFixture::TearDown();
    }
    // The folders (a plain screen that takes no keys) with a folder's files over them,
    // as the window's library.
    void showFiles(const library::Path& folder) {
        folders = platform::ViewController::make<platform::ViewController>();
        files = library::FilesViewController::make(folder);
        navigation = platform::NavigationController::create(folders);
        navigation->pushViewController(files, false);
        host->showLibrary(navigation);
        window->layoutIfNeeded();
        ASSERT_TRUE(pumpMainLoopUntil([&] { return !files->files().empty(); }));
    }
    void press(int key, Qt::KeyboardModifiers modifiers, const QString& text) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
        QCoreApplication::sendEvent(host.get(), &event);
    }
    bool backOnTheFolders() {
        return pumpMainLoopUntil([&] {
            platform::FrameClock::shared().advance(0.1);
            return navigation->topViewController() == folders && !navigation->isTransitioning();
        });
    }

    CloseCounter counter;
    std::unique_ptr<AppWindow> host;
    std::shared_ptr<platform::ViewController> folders;
    std::shared_ptr<library::FilesViewController> files;
    std::shared_ptr<platform::NavigationController> navigation;
};

TEST_F(WindowKeysTest, TheFilesScreenAnswersItsKeysBeforeTheWindow) {
    const auto folder = makeFolder("Desk|Sketches");
    makeFile(folder / "A.lmz");
    enum class Outcome { Folders, NewDrawing, PaperAsked };
    struct Case {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        Outcome outcome;
    };
    int paperAsked = 0;
    static int* counting = nullptr;
    counting = &paperAsked;
    library::FilesViewController::paperSettingsHook().replaceOnce(
        [](const auto& previous, library::FilesViewController& screen, library::FilesViewController::PaperCompletion done) {
            if (counting) ++*counting;
            else previous(screen, std::move(done));
        });
    for (const Case& c : {Case{"Ctrl+W", Qt::Key_W, Qt::ControlModifier, "\x17", Outcome::Folders},
                          Case{"Escape", Qt::Key_Escape, Qt::NoModifier, "\x1b", Outcome::Folders},
                          Case{"Ctrl+N", Qt::Key_N, Qt::ControlModifier, "\x0e", Outcome::NewDrawing},
                          Case{"Ctrl+comma", Qt::Key_Comma, Qt::ControlModifier, ",", Outcome::PaperAsked}}) {
        SCOPED_TRACE(c.name);
        showFiles(folder);
        std::vector<library::Path> made;
        files->documentPresenter = [&](const std::shared_ptr<Document>& document) { made.push_back(document->fileURL()); };
        const int asked = paperAsked;
        press(c.key, c.modifiers, c.text);
        switch (c.outcome) {
        case Outcome::Folders:
            EXPECT_TRUE(backOnTheFolders());
            EXPECT_EQ(library::lastOpenedFolderURL(), std::nullopt);
            break;
        case Outcome::NewDrawing:
            ASSERT_TRUE(pumpMainLoopUntil([&] { return !made.empty(); }));
            EXPECT_EQ(made[0].parent_path(), folder);
            EXPECT_EQ(navigation->topViewController(), files);
            break;
        case Outcome::PaperAsked:
            EXPECT_EQ(paperAsked, asked + 1);
            EXPECT_EQ(navigation->topViewController(), files);
            break;
        }
        EXPECT_EQ(counter.closes, 0) << "the window was asked to close";
    }
    counting = nullptr;

    // Back on the folders no screen takes Ctrl+W: the window closes, as it always did there.
    press(Qt::Key_W, Qt::ControlModifier, "\x17");
    ASSERT_TRUE(backOnTheFolders());
    EXPECT_EQ(counter.closes, 0);
    press(Qt::Key_W, Qt::ControlModifier, "\x17");
    EXPECT_EQ(counter.closes, 1);
}

}  // namespace
}  // namespace lumigra
