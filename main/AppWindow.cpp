#include "main/AppWindow.h"

#include "canvas/screen/CanvasViewController.h"
#include "canvas/screen/ImportWarningsText.h"
#include "documents/Document.h"
#include "documents/formats/ImportedDocument.h"
#include "library/disk/LibraryLayout.h"
#include "library/screens/files/FilesNavigationController.h"
#include "library/screens/files/FilesViewController.h"
#include "library/screens/folders/FoldersViewController.h"
#include "library/screens/root/CanvasOpening.h"
#include "library/screens/root/RootSplitViewController.h"
#include "main/AppDelegate.h"
#include "main/OpenFailure.h"
#include "platform/view/alerts/AlertController.h"
#include "platform/view/animation/FrameClock.h"
#include "platform/view/core/Window.h"
#include "ui/foundation/Localization.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QScreen>

namespace lumigra {

AppWindow::AppWindow(std::shared_ptr<platform::Window> window) : WindowHost(std::move(window)) {}

std::shared_ptr<CanvasViewController> AppWindow::canvasScreen() const {
    if (!navigation_ || window()->rootViewController() != navigation_) return nullptr;
    return std::dynamic_pointer_cast<CanvasViewController>(navigation_->topViewController());
}

std::shared_ptr<library::FilesViewController> AppWindow::filesScreen() const {
    if (!navigation_ || navigation_->viewControllers().empty()) return nullptr;
    return std::dynamic_pointer_cast<library::FilesViewController>(navigation_->viewControllers().front());
}

std::shared_ptr<library::FilesViewController> AppWindow::filesScreenForFolder(const std::filesystem::path& wanted) {
    // A drawing from outside the library shows the library folder new drawings go to.
    std::filesystem::path folder = wanted;
    const bool inLibrary = library::isEqualToURL(folder.parent_path(), library::LibraryLayout::documentsDirectory()) &&
                           (library::LibraryLayout::isLibraryFolder(folder) || library::isTrashFolder(folder));
    if (!inLibrary) folder = AppDelegate::shared().folderURL();
    if (auto files = filesScreen(); files && library::isEqualToURL(files->folderURL(), folder)) return files;
    auto files = library::FilesViewController::make(folder);
    files->documentPresenter = [this](const std::shared_ptr<Document>& document) { showDocument(document); };
    // Back to the folders: the library's own stack goes back to its folders too, so
    // the way back never lands on a folder's files again.
    std::weak_ptr<library::FilesViewController> weakFiles = files;
    files->navigateToFoldersHandler = [this, weakFiles] {
        if (!library_) return;
        if (auto root = std::dynamic_pointer_cast<library::RootSplitViewController>(library_)) {
            // The carousel comes back centred on the folder just left.
            if (auto left = weakFiles.lock(); left && root->folders()) root->folders()->setFocusedURL(left->folderURL());
            root->showFolders(false);
        }
        showLibrary(library_);
    };
    return files;
}

void AppWindow::setRoot(const std::shared_ptr<platform::ViewController>& root) {
    window()->setRootViewController(root);
    if (rootChanged) rootChanged();
}

void AppWindow::showCover(const std::shared_ptr<platform::ViewController>& screen) {
    setRoot(screen);
    update();
}

void AppWindow::showLibrary(std::shared_ptr<platform::ViewController> library) {
    library_ = std::move(library);
    if (canvasScreen()) return;
    setRoot(library_);
    setTitle("Lumigra");
    requestActivate();
    update();
}

void AppWindow::leaveDrawing() {
    auto screen = canvasScreen();
    if (!screen || navigation_->isTransitioning()) return;
    // Closing lets go of the engine canvas: where it shows the paper is read before.
    auto paper = library::CanvasPaper::of(screen.get());
    closeDrawing([this, screen, paper](bool saved) {
        if (!saved || canvasScreen() != screen) return;
        navigation_->leavingPaper = paper;
        navigation_->popToRootViewControllerAnimated(true);
        navigation_->leavingPaper.reset();
        if (auto files = filesScreen())
            setTitle(QString::fromStdString(library::folderTitle(files->folderURL())) + " — Lumigra");
        update();
    });
}

void AppWindow::showDocument(const std::shared_ptr<Document>& document) {
    auto screen = std::dynamic_pointer_cast<CanvasViewController>(document->engineHost());
    if (!screen || screen == canvasScreen()) return;
    auto show = [this, screen, document] {
        screen->closeRequested = [this] { leaveDrawing(); };
        screen->displayDocument = [this](const std::shared_ptr<Document>& shown) { showDocument(shown); };
        screen->canvasView()->setContentScaleFactor(devicePixelRatio());
        document_ = document;
        // An alert of a drawing that did not open goes with the screen it is over.
        if (auto shown = window()->rootViewController(); shown && shown->presentedViewController())
            shown->dismissViewControllerAnimated(false);
        if (!navigation_) navigation_ = library::FilesNavigationController::create();
        auto files = filesScreenForFolder(document->fileURL().parent_path());
        files->setLastOpenedURL(document->fileURL());
        // From a files screen on show (the files stack's, or the library's beside its
        // sidebar or filling a narrow window) the tile grows into the canvas; from
        // anywhere else the canvas just shows.
        const auto shown = window()->rootViewController();
        const auto opening = isExposed() ? library::canvasOpeningFrom(shown, files->folderURL()) : library::CanvasOpening{};
        if (opening.place == library::CanvasOpeningPlace::filesStack && opening.files == files && shown == navigation_) {
            navigation_->pushViewController(screen, true);
        } else {
            navigation_->setViewControllers({files, screen}, false);
            if (shown != navigation_ && opening.files && opening.place != library::CanvasOpeningPlace::filesStack)
                library::zoomIntoCanvas(window(), shown, navigation_, opening, screen, [this] { setRoot(navigation_); });
            else if (shown != navigation_)
                setRoot(navigation_);
        }
        // What an import could not keep as it was is told as the drawing shows.
        auto imported = std::dynamic_pointer_cast<ImportedDocument>(document);
        if (imported && !imported->importWarnings().empty() && screen->feedback().presentAlert)
            screen->feedback().presentAlert("Import", localizedImportWarnings(document->fileURL().filename().string(),
                                                                              imported->importWarnings()));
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
    screen->editing().closeDocument([this, screen, then](bool saved) {
        if (saved && canvasScreen() == screen) document_.reset();
        then(saved);
    });
}

void AppWindow::showOpenFailure(const std::filesystem::path& url, const std::string& reason,
                                std::function<void()> newDrawing) {
    const std::string title = url.empty() ? localizedValue("A new drawing could not be made") : OpenFailure::title(url);
    if (auto screen = canvasScreen()) {
        // The drawing shown stays: the user is told, nothing more.
        screen->feedback().presentAlert(title, reason);
        return;
    }
    // No drawing to fall back on: a plain screen under an alert with the way on.
    auto root = platform::ViewController::make<platform::ViewController>();
    root->view()->setBackgroundColor(platform::ViewColor{0.9, 0.9, 0.9, 1});
    setRoot(root);
    openFailureScreen_ = root;
    setTitle("Lumigra");
    auto alert = platform::AlertController::alertControllerWithTitle(
        title, localizedFormat("%@\n\nStart a new drawing in the library instead, or quit.", {reason}));
    auto start = platform::AlertAction::actionWithTitle(
        localizedValue("New Drawing"), platform::AlertActionStyle::Default,
        [newDrawing = std::move(newDrawing)](platform::AlertAction&) { if (newDrawing) newDrawing(); });
    alert->addAction(platform::AlertAction::actionWithTitle(localizedValue("Quit"), platform::AlertActionStyle::Cancel,
                                                            [this](platform::AlertAction&) { close(); }));
    alert->addAction(start);
    alert->setPreferredAction(start);
    root->presentViewController(alert, false);
    requestActivate();
    update();
}

int AppWindow::exitStatus() const {
    auto failure = openFailureScreen_.lock();
    return failure && window()->rootViewController() == failure ? 1 : 0;
}

void AppWindow::keyPressEvent(QKeyEvent* e) {
    if (e->isAutoRepeat()) return;
    // The screens answer first: the canvas and a folder's files go back a screen on
    // Ctrl+W. Without a drawing, a Ctrl+W that no screen takes (on the folders, or an
    // alert with nothing under it) closes the window.
    if (sendKeyPress(e) || canvasScreen()) return;
    if (e->key() == Qt::Key_W && (e->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier) close();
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
        // Closed over the canvas, the app ends with its drawing on screen: the next plain
        // launch opens it again.
        CanvasViewController::keepsLastWorkingDocumentAtEnd() = canvasScreen() != nullptr;
        closeDrawing([this](bool saved) {
            closing_ = false;
            if (!saved) {
                CanvasViewController::keepsLastWorkingDocumentAtEnd() = false;
                return;  // the screen told the user; the window stays
            }
            CanvasViewController::waitForLastWorkingDocumentWrites();
            closed_ = true;
            const int status = exitStatus();
            close();
            QGuiApplication::exit(status);
        });
        return true;
    }
    return WindowHost::event(e);
}

}  // namespace lumigra
