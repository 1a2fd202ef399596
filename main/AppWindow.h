#pragma once

// The app's one window: shows the canvas screen of the open drawing; closing it saves
// the drawing first (a failed save keeps the window open and says so).

#include "platform/view/host/WindowHost.h"

#include <QDropEvent>
#include <memory>

namespace lumigra {

class CanvasViewController;
class Document;

class AppWindow : public platform::WindowHost {
public:
    explicit AppWindow(std::shared_ptr<platform::Window> window);
    // Shows the drawing's canvas screen (closing the one shown before).
    void showDocument(const std::shared_ptr<Document>& document);
    std::shared_ptr<CanvasViewController> canvasScreen() const;

protected:
    bool event(QEvent* event) override;
    void exposeEvent(QExposeEvent* event) override;

private:
    // Files and pictures dragged in from other applications land on the canvas.
    void handleDrop(QDropEvent* event);
    void closeDrawing(std::function<void(bool saved)> then);
    std::shared_ptr<Document> document_;  // the window keeps its drawing open
    bool closing_ = false;
    bool closed_ = false;
};

}  // namespace lumigra
