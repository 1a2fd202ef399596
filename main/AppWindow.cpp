#include "main/AppWindow.h"

#include "canvas/screen/CanvasViewController.h"
#include "documents/Document.h"
#include "platform/view/animation/FrameClock.h"
#include "platform/view/core/Window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

namespace lumigra {

AppWindow::AppWindow(std::shared_ptr<platform::Window> window) : WindowHost(std::move(window)) {}

std::shared_ptr<CanvasViewController> AppWindow::canvasScreen() const {
    return std::dynamic_pointer_cast<CanvasViewController>(window()->rootViewController());
}

void AppWindow::showDocument(const std::shared_ptr<Document>& document) {
    auto screen = std::dynamic_pointer_cast<CanvasViewController>(document->engineHost());
    if (!screen || screen == canvasScreen()) return;
    auto show = [this, screen, document] {
        screen->closeRequested = [this] { close(); };
        screen->displayDocument = [this](const std::shared_ptr<Document>& shown) { showDocument(shown); };
        screen->canvasView()->setContentScaleFactor(devicePixelRatio());
        document_ = document;
        window()->setRootViewController(screen);
        setTitle(QString::fromStdString(document->fileURL().filename().string()) + " — Lumigra");
        requestActivate();
        update();
    };
    if (canvasScreen()) closeDrawing([show](bool saved) { if (saved) show(); });
    else show();
}

void AppWindow::closeDrawing(std::function<void(bool)> then) {
    auto screen = canvasScreen();
    if (!screen) {
        then(true);
        return;
    }
    screen->closeDocument([this, screen, then](bool saved) {
        if (saved && canvasScreen() == screen) {
            window()->setRootViewController(nullptr);
            document_.reset();
        }
        then(saved);
    });
}

void AppWindow::exposeEvent(QExposeEvent* e) {
    WindowHost::exposeEvent(e);
    // Frames asked for before the window was on screen were dropped: ask again.
    if (isExposed() && platform::FrameClock::shared().wantsFrames()) requestUpdate();
}

bool AppWindow::event(QEvent* e) {
    if (e->type() == QEvent::Close && !closed_) {
        e->ignore();
        if (closing_) return true;
        closing_ = true;
        closeDrawing([this](bool saved) {
            closing_ = false;
            if (!saved) return;  // the screen told the user; the window stays
            closed_ = true;
            close();
            QGuiApplication::quit();
        });
        return true;
    }
    return WindowHost::event(e);
}

}  // namespace lumigra
