#pragma once

// The app's one window: shows the canvas screen of the open drawing; closing it saves
// the drawing first (a failed save keeps the window open and says so).

#include "platform/view/controllers/ViewController.h"
#include "platform/view/host/WindowHost.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace lumigra {

class CanvasViewController;
class Document;

class AppWindow : public platform::WindowHost {
public:
    explicit AppWindow(std::shared_ptr<platform::Window> window);
    // Shows the drawing's canvas screen (closing the one shown before).
    void showDocument(const std::shared_ptr<Document>& document);
    std::shared_ptr<CanvasViewController> canvasScreen() const;
    // Shows the library's root screen; a drawing opened later closes back onto it.
    void showLibrary(std::shared_ptr<platform::ViewController> library);
    // A drawing that did not open: over the drawing shown, an alert that says why; with
    // none shown, an alert that says why and offers a new drawing (`newDrawing`) or
    // quitting. Ctrl+W and the close button close the window in either case.
    void showOpenFailure(const std::filesystem::path& url, const std::string& reason, std::function<void()> newDrawing);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void exposeEvent(QExposeEvent* event) override;

private:
    void closeDrawing(std::function<void(bool saved)> then);
    std::shared_ptr<Document> document_;  // the window keeps its drawing open
    std::shared_ptr<platform::ViewController> library_;
    bool closing_ = false;
    bool closed_ = false;
};

}  // namespace lumigra
