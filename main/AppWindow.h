#pragma once

// The app's one window: the library's root screen, or the files screen of the open
// drawing's folder with the drawing's canvas screen over it. Ctrl+W on the canvas (or its library button) saves the drawing
// and goes back to the files; closing the window saves the drawing first (a failed save
// keeps the window open and says so).

#include "platform/view/controllers/ViewController.h"
#include "platform/view/host/WindowHost.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace lumigra {

namespace library {
class FilesNavigationController;
class FilesViewController;
}  // namespace library

class CanvasViewController;
class Document;

class AppWindow : public platform::WindowHost {
public:
    explicit AppWindow(std::shared_ptr<platform::Window> window);
    // Shows the drawing's canvas screen (closing the one shown before).
    void showDocument(const std::shared_ptr<Document>& document);
    std::shared_ptr<CanvasViewController> canvasScreen() const;
    // Shows the library's root screen (folders beside the sidebar); a drawing opened later
    // leaves onto its folder's files, whose back button comes back here.
    void showLibrary(std::shared_ptr<platform::ViewController> library);
    // Keeps the library for the files screen's way back, without showing it now.
    void keepLibrary(std::shared_ptr<platform::ViewController> library) { library_ = std::move(library); }
    // The files screen under the canvas (made for the folder when it shows another).
    std::shared_ptr<library::FilesViewController> filesScreen() const;
    // Saves and closes the drawing shown, then goes back to its folder's files.
    void leaveDrawing();
    // A drawing that did not open: over the drawing shown, an alert that says why; with
    // none shown, an alert that says why and offers a new drawing (`newDrawing`) or
    // quitting. Ctrl+W and the close button close the window in either case.
    void showOpenFailure(const std::filesystem::path& url, const std::string& reason, std::function<void()> newDrawing);
    // Saves and closes the drawing shown; `then(false)` when its save failed (it stays
    // open and its screen told the user).
    void saveAndCloseDrawing(std::function<void(bool saved)> then) { closeDrawing(std::move(then)); }
    // A screen in front of everything, as the window's root (one that covers a move of
    // the library, say), until showLibrary or showDocument replace it.
    void showCover(const std::shared_ptr<platform::ViewController>& screen);
    // Told after the window's root screen changed.
    std::function<void()> rootChanged;
    // The status the program ends with when the window closes now: 1 while the alert of
    // a drawing that did not open is all it shows (quitting there is not a success, and
    // a script that opened the drawing must hear so), else 0.
    int exitStatus() const;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void exposeEvent(QExposeEvent* event) override;

private:
    void setRoot(const std::shared_ptr<platform::ViewController>& root);
    void closeDrawing(std::function<void(bool saved)> then);
    std::shared_ptr<library::FilesViewController> filesScreenForFolder(const std::filesystem::path& folder);
    std::shared_ptr<library::FilesNavigationController> navigation_;
    std::shared_ptr<Document> document_;  // the window keeps its drawing open
    std::shared_ptr<platform::ViewController> library_;
    std::weak_ptr<platform::ViewController> openFailureScreen_;
    bool closing_ = false;
    bool closed_ = false;
};

}  // namespace lumigra
