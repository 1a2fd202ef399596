#include "main/AppWindow.h"

#include "canvas/screen/CanvasViewController.h"
#include "documents/Document.h"
#include "platform/view/animation/FrameClock.h"
#include "platform/view/core/Window.h"

#include <QCloseEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QGuiApplication>
#include <QScreen>

namespace lumigra {

namespace {

// What another application drops: local files, and image data.
std::vector<CanvasDropItem> dropItems(const QMimeData* data) {
    std::vector<CanvasDropItem> items;
    if (!data) return items;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) items.push_back({std::filesystem::path(url.toLocalFile().toStdString()), std::nullopt});
    if (data->hasImage()) items.push_back({std::nullopt, qvariant_cast<QImage>(data->imageData())});
    return items;
}

}  // namespace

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
    if (e->type() == QEvent::DragEnter || e->type() == QEvent::DragMove || e->type() == QEvent::Drop) {
        handleDrop(static_cast<QDropEvent*>(e));
        return true;
    }
    return WindowHost::event(e);
}

void AppWindow::handleDrop(QDropEvent* e) {
    auto screen = canvasScreen();
    const auto items = dropItems(e->mimeData());
    const platform::Point location =
        screen ? screen->view()->convertPointFrom({e->position().x(), e->position().y()}, nullptr) : platform::Point{};
    if (!screen || !screen->canHandleDrop(items) || screen->dropSessionDidUpdate(location) != DropOperation::copy) {
        e->ignore();
        return;
    }
    e->setDropAction(Qt::CopyAction);
    e->accept();
    if (e->type() == QEvent::Drop) screen->performDrop(items);
}

}  // namespace lumigra
