#pragma once

// The application's life: launch, the folder new and handed-over drawings go to,
// opening a drawing (from the command line or another program) and creating a new one.
// A drawing that opens is handed to `documentPresenter`, which shows its canvas screen.

#include "documents/Document.h"
#include "main/ActiveCondition.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>

namespace lumigra {

namespace platform {
class ViewController;
class Window;
}  // namespace platform

class AppDelegate {
public:
    using Completion = std::function<void(bool success, platform::ErrorPtr error)>;

    static AppDelegate& shared();

    // The launch sequence: core data, preferences feeding the pen pressure, the canvas
    // screen as the host of displayed documents.
    void didFinishLaunching();
    static bool hasMoreThanFiveSecondsPassedSinceLaunch();

    // Where new and handed-over drawings go: the folder of the drawing opened last when
    // it is one of the library's folders, else the library's first folder (made when the
    // library has none). `libraryFolder` is the documents folder that holds them.
    std::filesystem::path folderURL() const;
    static std::filesystem::path libraryFolder();
    // The URL in the same folder whose name's version number is raised until free
    // ("Drawing.lmz", "Drawing 2.lmz", …).
    static std::filesystem::path incrementingVersion(const std::filesystem::path& url);

    // A drawing given by path: our own formats open in place; a picture or PSD is copied
    // into the library and the copy opens as a new drawing (the user's file is never
    // moved, changed or removed); anything else is refused (false) before it is read. Either way a failure reaches the completion with an
    // error whose description says why (see OpenFailure); the file is never written.
    bool openURL(const std::filesystem::path& url, Completion completion = nullptr);
    void openDocumentAtURL(const std::filesystem::path& url, Completion completion);
    void createDocumentWithCompletionHandler(Completion completion);
    // A new drawing in that folder, shown as any drawing that opens.
    void createDocumentInFolder(const std::filesystem::path& folder, Completion completion);
    // The command line's and a second launch's request: the drawing at the path, or a
    // new drawing for an empty one. A drawing that opens goes to `documentPresenter`, a
    // failure to `openFailurePresenter` with the path (empty: a new drawing) and why.
    void open(const std::filesystem::path& url);
    // The desktop entry's "last drawing" action: the drawing opened last when it is still
    // there; with none, a new drawing at launch (`newWhenNone`), otherwise nothing.
    void openLastDrawing(bool newWhenNone);
    // What a second launch hands over for openLastDrawing (never an absolute path).
    static constexpr const char* kLastDrawingRequest = "--last";

    // Active: the app has the desktop's focus and its window shows the library (the
    // folders, or a folder's files with a drawing over them), not the start screen.
    // Requests from outside (files, desktop actions, links) wait for it.
    void setWindow(std::shared_ptr<platform::Window> window);
    void setActive(bool applicationActive);
    // The window's root screen changed: active is decided anew.
    void windowRootDidChange();
    bool isActive() const { return activeCondition_.isActive(); }
    static bool showsLibrary(const platform::ViewController* root);
    void waitUntilActiveAndPerformBlock(std::function<void()> block);

    std::function<void(const std::shared_ptr<Document>&)> documentPresenter;
    std::function<void(const std::filesystem::path& url, const std::string& reason)> openFailurePresenter;

private:
    void importCopyOf(const std::filesystem::path& url, Completion completion);
    // A handed-over picture's copy goes once the drawing made of it is saved and closed.
    void forgetCopyOnceConverted(const std::filesystem::path& copy);
    void documentWasOpened(const std::shared_ptr<Document>& document, platform::ErrorPtr error, Completion completion);
    double launchTime_ = 0;
    std::weak_ptr<platform::Window> window_;
    ActiveCondition activeCondition_;
    std::map<const Document*, platform::NotificationObserver> handedOverCopies_;
};

}  // namespace lumigra
