/*
 * Runs the drawing screen: it ties one document to a canvas view, starts and stops the frame loop
 * as the screen appears and disappears, and hands engine events to the collaborators. Appearing
 * leads to performStartRendering, which installs the handlers, holds touches and initialises the
 * canvas; canvasWasInitialized then fills it from the document and loads the tool. Disappearing
 * stops the loop and destroys the canvas, and canvasWasDestroyed winds the collaborators down
 * before the document lets go of it. The path and bookmark of the last working document are kept
 * in user defaults, written through one serial queue.
 */
#include "canvas/screen/CanvasViewController.h"

#include "app/preferences/UserDefaultsKeys.h"
#include "canvas/stickers/StickerBarPresenter.h"
#include "canvas/undo/UndoOperation.h"
#include "documents/Document.h"
#include "engine/layers/EngineLayer.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/system/MemoryPressure.h"
#include "platform/foundation/Log.h"
#include "platform/pasteboard/Pasteboard.h"
#include "platform/view/alerts/AlertController.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/view/animation/FrameClock.h"
#include "ui/screens/ViewControllerUtils.h"

namespace lumigra {

using platform::Value;

namespace {

// The path and its bookmark sit under separate keys. Both names pass through formattedKey on every
// read, write and removal, so the bare strings must not be used directly.
const char* kLastWorkingDocument = "last-working-document";
const char* kLastWorkingDocumentBookmark = "last-working-document-bookmark-data";

// One serial queue for every write of the last working document, so a close that
// follows an open can never be overtaken by it.
const std::shared_ptr<platform::DispatchQueue>& lastWorkingDocumentQueue() {
    static auto queue = platform::DispatchQueue::makeSerial("lumigra.last-working-document");
    return queue;
}

}  // namespace

// The document is set after construction, so the constructor must not rely on document_ or
// documentEvents_. Both have to be in place before rendering starts, as installEventHandlers
// passes on the bare documentEvents_ pointer.
std::shared_ptr<CanvasViewController> CanvasViewController::canvasViewController(
    const std::shared_ptr<Document>& document) {
    auto screen = ViewController::make<CanvasViewController>();
    screen->document_ = document;
    screen->documentEvents_ = std::make_unique<CanvasDocumentEvents>(document);
    return screen;
}

// Lets a document obtain its screen without knowing this class. The document must already be owned
// by a shared_ptr, since shared_from_this fails otherwise.
void CanvasViewController::installAsDocumentHostFactory() {
    Document::setEngineHostFactory([](Document& document) -> std::shared_ptr<DocumentEngineHost> {
        auto shared = std::static_pointer_cast<Document>(document.shared_from_this());
        return canvasViewController(shared);
    });
}

// The callbacks capture a bare this and are stored in members of the screen. A copy kept elsewhere
// must not be called once the screen is gone.
CanvasViewController::CanvasViewController() {
    startRecording = [this] { recording_.startRecording(); };
    stopRecording = [this] { recording_.stopRecording(); };
    chrome_.isRecording = [this] { return recording_.isRecording(); };
    // A tool-settings panel opened for another tool than the current one leaves with
    // that tool: the chooser's own comes back.
    presenters_.canvasDidBecomeIdle = [this] { chrome_.updateDryButton(); };
    presenters_.strokeDidEnd = [this] { helpBubbles_.displayCursorHelpBubbleIfNeeded(); };
    // The override is reset before updateTool because tool() prefers it while it is set; the other
    // way round, the temporary tool would be loaded again.
    presenters_.presenterWasRemoved = [this](const CanvasChildPresenter& presenter) {
        if (presenter.slot().kind == CanvasPanelKinds::stickerBar) stickers_.stickerBarWasRemoved();
        if (presenter.slot().kind != CanvasPanelKinds::toolSettings || !tools_.overrideTool) return;
        tools_.overrideTool.reset();
        tools_.updateTool();
    };
}

// Acts only when a size class changes; other trait changes leave the panels open.
void CanvasViewController::traitCollectionDidChange(const platform::TraitCollection& previous) {
    const platform::TraitCollection now = traitCollection();
    if (now.horizontalSizeClass == previous.horizontalSizeClass && now.verticalSizeClass == previous.verticalSizeClass)
        return;
    chrome_.updateForDisplay();
    presenters_.dismissAllPresenters();
}

CanvasViewController::~CanvasViewController() {
    // Normally stopRendering has dropped the link already; this covers a screen destroyed while
    // still rendering.
    if (displayLink_) displayLink_->invalidate();
    // The view may outlive the screen (held by its window): it must not call back here.
    canvasView_->setEventHandlers({});
    // The panel modules go before the collaborators they were attached to.
    panelModules.clear();
}

// ---- last working document

std::optional<std::filesystem::path> CanvasViewController::lastWorkingDocumentURL() {
    auto path = platform::UserDefaults::standard().stringForKey(formattedKey(kLastWorkingDocument));
    // An empty stored path counts as no document, the same as a missing entry.
    if (!path || path->empty()) return std::nullopt;
    return std::filesystem::path(*path);
}

std::optional<std::string> CanvasViewController::lastWorkingDocumentURLBookmarkData() {
    auto value = platform::UserDefaults::standard().objectForKey(formattedKey(kLastWorkingDocumentBookmark));
    if (!value || !value->asData()) return std::nullopt;
    return std::string(value->asData()->begin(), value->asData()->end());
}

// No value removes the entry, while an empty string would still be stored, as data of zero bytes.
void CanvasViewController::setLastWorkingDocumentURLBookmarkData(const std::optional<std::string>& data) {
    auto& defaults = platform::UserDefaults::standard();
    if (!data) {
        defaults.removeObject(formattedKey(kLastWorkingDocumentBookmark));
        return;
    }
    defaults.setObject(formattedKey(kLastWorkingDocumentBookmark), Value(platform::Data(data->begin(), data->end())));
}

// Returns before anything is written, so a read straight afterwards may still give the old path;
// waitForLastWorkingDocumentWrites closes that gap.
void CanvasViewController::setLastWorkingDocumentURL(const std::optional<std::filesystem::path>& url) {
    lastWorkingDocumentQueue()->async([url] {
        auto& defaults = platform::UserDefaults::standard();
        if (!url) {
            defaults.removeObject(formattedKey(kLastWorkingDocument));
            setLastWorkingDocumentURLBookmarkData(std::nullopt);
            return;
        }
        defaults.setObject(formattedKey(kLastWorkingDocument), Value(url->string()));
        // Our bookmark is the file's absolute, normalised path: enough to find it again.
        std::error_code error;
        // With /home/u as the working directory, "art/../b.doc" becomes "/home/u/b.doc". The
        // normalising is purely textual and resolves no symbolic links. On an error the path
        // written above stays and only the bookmark is removed.
        auto absolute = std::filesystem::absolute(*url, error).lexically_normal();
        if (error) {
            platform::logWarning("Error creating bookmark data: " + error.message());
            setLastWorkingDocumentURLBookmarkData(std::nullopt);
            return;
        }
        setLastWorkingDocumentURLBookmarkData(absolute.string());
    });
}

// The empty block runs after every write queued before it, so returning means those writes are
// done.
void CanvasViewController::waitForLastWorkingDocumentWrites() { lastWorkingDocumentQueue()->sync([] {}); }

// Returned by reference so the application can put its own probe in place; until then the answer
// is false.
std::function<bool()>& CanvasViewController::applicationIsInBackground() {
    static std::function<bool()> probe = [] { return false; };
    return probe;
}

// ---- view life

void CanvasViewController::loadView() {
    auto root = platform::View::make();
    root->setBackgroundColor(platform::ViewColor{0.9, 0.9, 0.9, 1});
    root->addSubview(canvasView_);
    setView(root);
    chrome_.installViews();
}

void CanvasViewController::viewDidLoad() {
    imports_.addDropInteraction();
    // The system running short of memory: repeated warnings advise on the layers.
    std::weak_ptr<CanvasViewController> weak = self<CanvasViewController>();
    // Kept with the panel modules, so the observer lives until the destructor clears them. The
    // weak pointer keeps the notification centre from holding the screen alive.
    panelModules.push_back(std::make_shared<platform::NotificationObserver>(platform::NotificationCenter::defaultCenter().addObserver(
        platform::kApplicationDidReceiveMemoryWarningNotification, nullptr, [weak](const platform::Notification&) {
            if (auto screen = weak.lock()) screen->editing().didReceiveMemoryWarning(platform::SystemClock::shared()->now());
        })));
    viewDidLoadHook()(*this);
}

// One hook shared by all screens; it runs last in viewDidLoad, when the observer is already
// registered.
platform::Hook<void(CanvasViewController&)>& CanvasViewController::viewDidLoadHook() {
    static platform::Hook<void(CanvasViewController&)> hook{[](CanvasViewController&) {}};
    return hook;
}

void CanvasViewController::viewDidLayoutSubviews() {
    const platform::Size size = view()->bounds().size;
    // A recorded width of 0 means no earlier layout to compare with: going from 0 to 800x600 only
    // records the size, while 800x600 to 600x800 closes the panels.
    if (laidOutSize_.width > 0 && (size.width != laidOutSize_.width || size.height != laidOutSize_.height)) {
        // A new window size: the panels close and the ruler goes, as the layout changes
        // under them.
        presenters_.dismissAllPresenters();
        rulers_.disableRuler();
        chrome_.updateUndoButton();
    }
    laidOutSize_ = size;
    canvasView_->setFrame(view()->bounds());
    // A new size is drawn by the next frame, at rest or not.
    canvasView_->requestFrame();
}

void CanvasViewController::viewWillAppear(bool) {
    startRendering();
    preferences_.observeScreenPreferences(true);
    presenters_.subscribeAll();
    chrome_.observeUndoManager(true);
    chrome_.updateDockOptions();
    chrome_.updateZenModeDisplay();
    chrome_.updateAllButtons();
    platform::NotificationCenter::defaultCenter().post("CanvasWillOpenNotification", nullptr);
    if (auto name = Document::lastOpenedDocumentURL()) platform::logWarning("Document name: " + name->filename().string());
}

void CanvasViewController::viewDidAppear(bool) { helpBubbles_.presentHelpBubbleStack(); }

// The closing notification goes out while the canvas still exists; rendering stops only in
// viewDidDisappear.
void CanvasViewController::viewWillDisappear(bool) {
    helpBubbles_.canvasWillClose();
    platform::NotificationCenter::defaultCenter().post("CanvasWillCloseNotification", nullptr);
}

void CanvasViewController::viewDidDisappear(bool) {
    stopRendering();
    preferences_.observeScreenPreferences(false);
    presenters_.unsubscribeAll();
    chrome_.observeUndoManager(false);
}

// ---- rendering

void CanvasViewController::startRendering() {
    if (applicationIsInBackground() && applicationIsInBackground()()) return;
    performStartRendering();
}

// The order matters: handlers go in before initialize so its events have a receiver, the layout
// settles before the frame is taken, and touches are held before canvasWasInitialized can release
// them. A second call does nothing while a link exists.
void CanvasViewController::performStartRendering() {
    if (displayLink_) return;
    installEventHandlers();
    view()->layoutIfNeeded();
    canvasView_->setFrame(view()->bounds());
    // Until the first tool is in the engine's slots a stroke would paint nothing.
    canvasView_->holdTouches();
    canvasView_->initialize();
    std::weak_ptr<CanvasView> weakView = canvasView_;
    // The link's block holds the view weakly and the view's request block holds the link weakly,
    // so neither keeps the other alive.
    displayLink_ = platform::DisplayLink::create([weakView](platform::DisplayLink& link) {
        auto view = weakView.lock();
        if (!view) return;
        view->display();
        // At rest the link asks for no frames: an idle window costs nothing. Any change
        // the view shows asks again (input, the engine's frame requests, a resize).
        link.setResting(!view->needsFrame());
    });
    std::weak_ptr<platform::DisplayLink> weakLink = displayLink_;
    canvasView_->frameRequestBlock = [weakLink] {
        if (auto link = weakLink.lock()) link->setResting(false);
    };
    displayLink_->start();
}

// The link goes first, so no frame is asked of a destroyed canvas. Resetting it also lets a later
// performStartRendering begin anew.
void CanvasViewController::stopRendering() {
    if (!displayLink_) return;
    displayLink_->invalidate();
    displayLink_.reset();
    canvasView_->destroy();
}

// The handlers are bare pointers into this screen, which is why the destructor replaces them. The
// panels' adjusters run after the defaults and can override any of them; one added later takes
// effect at the next start of rendering.
void CanvasViewController::installEventHandlers() {
    CanvasEventHandlers handlers;
    handlers.lifecycle = this;
    handlers.undo = &undo_;
    handlers.layers = documentEvents_.get();
    handlers.cut = &editing_;
    handlers.stickers = &stickers_;
    handlers.state = &presenters_;
    handlers.transform = &chrome_;
    handlers.colorPick = &tools_;
    handlers.warnings = this;
    handlers.drawOverride = &tools_;
    handlers.points = &rulers_;
    for (const auto& adjust : panelEventHandlers) adjust(handlers);
    canvasView_->setEventHandlers(handlers);
}

void CanvasViewController::canvasWarning(int32_t code) {
    // Only code 1 is answered, and only when the current tool has a path.
    if (code != 1 || !tools_.toolPath()) return;
    std::weak_ptr<CanvasViewController> weak = self<CanvasViewController>();
    feedback_.presentIdentifiedAlert("AlertIdentifierFingerActionNothing", [weak](bool openSettings) {
        if (auto screen = weak.lock(); screen && openSettings) screen->feedback().presentInfoSubpanel("stylus");
    });
}

bool CanvasViewController::canSenderInteract(const void* sender) {
    // Compared by address: the canvas view's own gestures pass even in mid-stroke, any other
    // sender has to wait until the canvas is idle.
    return sender == canvasView_.get() || canvasView_->isIdle();
}

// The document fills the canvas before preferences, tool and ruler are applied to it. Without a
// document the last working entry is cleared instead.
void CanvasViewController::canvasWasInitialized(EngineCanvas* canvas) {
    auto document = this->document();
    setLastWorkingDocumentURL(document ? std::optional(document->fileURL()) : std::nullopt);
    if (document) document->initializeCanvas(canvas);
    preferences_.updateCanvasPreferences();
    tools_.updateTool();
    // No tool to wait for: the touches go to the engine as they are.
    if (auto tool = tools_.tool(); !tool || !tool->isLoadable()) canvasView_->releaseHeldTouches();
    rulers_.updateRuler();
    presenters_.canvasWasInitialized(canvas);
    preferences_.observeCanvasPreferences(true);
    // After the engine work of this call: the actions may present screens.
    if (!whenCanvasIsReady_.empty()) {
        std::weak_ptr<CanvasViewController> weak = self<CanvasViewController>();
        platform::DispatchQueue::main()->async([weak] {
            auto screen = weak.lock();
            // If the canvas has gone again by this turn, the actions stay queued for the next one.
            if (!screen || !screen->canvas()) return;
            // The list is moved out first, so an action that queues another cannot disturb the
            // loop.
            auto actions = std::move(screen->whenCanvasIsReady_);
            screen->whenCanvasIsReady_.clear();
            for (auto& action : actions) action(*screen);
        });
    }
}

// Runs the action at once, inside this call, when a canvas exists; otherwise it waits for
// canvasWasInitialized. Empty actions are dropped, as calling one would throw.
void CanvasViewController::performWhenCanvasIsReady(std::function<void(CanvasViewController&)> action) {
    if (!action) return;
    if (canvas()) {
        action(*this);
        return;
    }
    whenCanvasIsReady_.push_back(std::move(action));
}

// While false, destroying the canvas removes the stored path and bookmark; true leaves both for a
// later read.
bool& CanvasViewController::keepsLastWorkingDocumentAtEnd() {
    static bool keeps = false;
    return keeps;
}

void CanvasViewController::canvasWasDestroyed(EngineCanvas* canvas) {
    if (!keepsLastWorkingDocumentAtEnd()) setLastWorkingDocumentURL(std::nullopt);
    preferences_.observeCanvasPreferences(false);
    // At once: the screen may be on its way out (the window closing, the app quitting),
    // and a bar still sliding away would outlive it.
    stickers_.dismissStickerBarAnimated(false);
    editing_.imprintCanvas();
    presenters_.canvasWasDestroyed(canvas);
    tools_.willUnloadTool();
    // Last, so that the imprint and the tool's unloading above still have the canvas to work with.
    if (auto document = this->document()) document->destroyCanvas(canvas);
}

}  // namespace lumigra
