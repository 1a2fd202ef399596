#include "main/AppWindow.h"

#include "canvas/screen/CanvasViewController.h"
#include "documents/Document.h"
#include "documents/formats/ImportedDocument.h"
#include "main/OpenFailure.h"
#include "platform/view/alerts/AlertController.h"
#include "platform/view/animation/FrameClock.h"
#include "platform/view/core/Window.h"

#include <QCloseEvent>
#include <QKeyEvent>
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
        // With the library behind it, closing a drawing goes back to the library.
        screen->closeRequested = [this] {
            if (!library_) return (void)close();
            closeDrawing([this](bool saved) {
                if (saved) showLibrary(library_);
            });
        };
        screen->displayDocument = [this](const std::shared_ptr<Document>& shown) { showDocument(shown); };
        screen->canvasView()->setContentScaleFactor(devicePixelRatio());
        document_ = document;
        // An alert of a drawing that did not open goes with the screen it is over.
        if (auto shown = window()->rootViewController(); shown && shown->presentedViewController())
            shown->dismissViewControllerAnimated(false);
        window()->setRootViewController(screen);
        // What an import could not keep as it was is told as the drawing shows.
        auto imported = std::dynamic_pointer_cast<ImportedDocument>(document);
        if (imported && !imported->importWarnings().empty() && screen->feedback().presentAlert)
            screen->feedback().presentAlert("Import", ImportedDocument::importWarningsMessage(
                                                          document->fileURL().filename().string(), imported->importWarnings()));
        setTitle(QString::fromStdString(document->fileURL().filename().string()) + " — Lumigra");
        requestActivate();
        update();
    };
    if (canvasScreen()) closeDrawing([show](bool saved) { if (saved) show(); });
    else show();
}

void AppWindow::showLibrary(std::shared_ptr<platform::ViewController> library) {
    library_ = std::move(library);
    if (canvasScreen()) return;
    window()->setRootViewController(library_);
    setTitle("Lumigra");
    requestActivate();
    update();
}

void AppWindow::closeDrawing(std::function<void(bool)> then) {
    auto screen = canvasScreen();
    if (!screen) {
        then(true);
        return;
    }
    screen->editing().closeDocument([this, screen, then](bool saved) {
        if (saved && canvasScreen() == screen) {
            window()->setRootViewController(nullptr);
            document_.reset();
        }
        then(saved);
    });
}

void AppWindow::showOpenFailure(const std::filesystem::path& url, const std::string& reason,
                                std::function<void()> newDrawing) {
    const std::string title = url.empty() ? std::string("A new drawing could not be made") : OpenFailure::title(url);
    if (auto screen = canvasScreen()) {
        // The drawing shown stays: the user is told, nothing more.
        screen->feedback().presentAlert(title, reason);
        return;
    }
    // No drawing to fall back on: a plain screen under an alert with the way on.
    auto root = platform::ViewController::make<platform::ViewController>();
    root->view()->setBackgroundColor(platform::ViewColor{0.9, 0.9, 0.9, 1});
    window()->setRootViewController(root);
    setTitle("Lumigra");
    auto alert = platform::AlertController::alertControllerWithTitle(
        title, reason + "\n\nStart a new drawing in the library instead, or quit.");
    auto start = platform::AlertAction::actionWithTitle(
        "New Drawing", platform::AlertActionStyle::Default,
        [newDrawing = std::move(newDrawing)](platform::AlertAction&) { if (newDrawing) newDrawing(); });
    alert->addAction(platform::AlertAction::actionWithTitle("Quit", platform::AlertActionStyle::Cancel,
                                                            [this](platform::AlertAction&) { close(); }));
    alert->addAction(start);
    alert->setPreferredAction(start);
    root->presentViewController(alert, false);
    requestActivate();
    update();
}

void AppWindow::keyPressEvent(QKeyEvent* e) {
    // Without a drawing no screen answers Ctrl+W: the window does, as with a drawing.
    if (!canvasScreen() && e->key() == Qt::Key_W && (e->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier) {
        close();
        return;
    }
    WindowHost::keyPressEvent(e);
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
