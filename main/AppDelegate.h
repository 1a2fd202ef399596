#pragma once

// The application's life: launch, the folder new and handed-over drawings go to,
// opening a drawing (from the command line or another program) and creating a new one.
// A drawing that opens is handed to `documentPresenter`, which shows its canvas screen.

#include "documents/Document.h"

#include <filesystem>
#include <functional>
#include <memory>

namespace lumigra {

class AppDelegate {
public:
    using Completion = std::function<void(bool success, platform::ErrorPtr error)>;

    static AppDelegate& shared();

    // The launch sequence: core data, preferences feeding the pen pressure, the canvas
    // screen as the host of displayed documents.
    void didFinishLaunching();
    static bool hasMoreThanFiveSecondsPassedSinceLaunch();

    // Where drawings made or handed over from outside go: the folder of the last opened
    // drawing, else the library folder (made when missing).
    std::filesystem::path folderURL() const;
    static std::filesystem::path libraryFolder();
    // The URL in the same folder whose name's version number is raised until free
    // ("Drawing.lmz", "Drawing 2.lmz", …).
    static std::filesystem::path incrementingVersion(const std::filesystem::path& url);

    // A drawing given by path: our own formats open in place; anything else is refused.
    bool openURL(const std::filesystem::path& url, Completion completion = nullptr);
    void openDocumentAtURL(const std::filesystem::path& url, Completion completion);
    void createDocumentWithCompletionHandler(Completion completion);

    std::function<void(const std::shared_ptr<Document>&)> documentPresenter;

private:
    void documentWasOpened(const std::shared_ptr<Document>& document, platform::ErrorPtr error, Completion completion);
    double launchTime_ = 0;
};

}  // namespace lumigra
