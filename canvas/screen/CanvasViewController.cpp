#include "canvas/screen/CanvasViewController.h"

#include "app/preferences/UserDefaultsKeys.h"
#include "canvas/stickers/StickerBarPresenter.h"
#include "canvas/undo/UndoOperation.h"
#include "documents/Document.h"
#include "engine/layers/EngineLayer.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/pasteboard/Pasteboard.h"
#include "platform/view/alerts/AlertController.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/view/animation/FrameClock.h"
#include "ui/screens/ViewControllerUtils.h"

namespace lumigra {

using platform::Value;

namespace {

const char* kLastWorkingDocument = "last-working-document";
const char* kLastWorkingDocumentBookmark = "last-working-document-bookmark-data";

// One serial queue for every write of the last working document, so a close that
// follows an open can never be overtaken by it.
const std::shared_ptr<platform::DispatchQueue>& lastWorkingDocumentQueue() {
    static auto queue = platform::DispatchQueue::makeSerial("lumigra.last-working-document");
    return queue;
}

bool isIdleState(int32_t state) { return CanvasView::isIdle(state); }

}  // namespace

StylusState& StylusState::shared() {
    static StylusState state;
    return state;
}

std::shared_ptr<CanvasViewController> CanvasViewController::canvasViewController(
    const std::shared_ptr<Document>& document) {
    auto screen = ViewController::make<CanvasViewController>();
    screen->document_ = document;
    screen->playSound = [](const std::string& name) { platform::logInfo("sound: " + name); };
    std::weak_ptr<CanvasViewController> weak = screen;
    screen->presentToast = [weak](const std::string& title, const std::string& image) {
        if (auto shown = weak.lock()) shown->showToast(title, image);
    };
    screen->presentChoices = [weak](const std::string& title, const std::string& message,
                                    std::vector<AlertChoice> choices) {
        platform::logWarning(title + ": " + message);
        auto shown = weak.lock();
        // A screen that is not in a window has nowhere to show it: the log keeps it.
        if (!shown || !shown->isViewLoaded() || !shown->view()->window()) return;
        auto alert = platform::AlertController::alertControllerWithTitle(
            title, message.empty() ? std::nullopt : std::optional<std::string>(message));
        for (auto& choice : choices) {
            const auto style = choice.style == AlertChoice::Style::cancel        ? platform::AlertActionStyle::Cancel
                               : choice.style == AlertChoice::Style::destructive ? platform::AlertActionStyle::Destructive
                                                                                 : platform::AlertActionStyle::Default;
            auto action = platform::AlertAction::actionWithTitle(
                choice.title, style, [handler = choice.handler](platform::AlertAction&) {
                    if (handler) handler();
                });
            alert->addAction(action);
            if (choice.preferred) alert->setPreferredAction(action);
        }
        // A toast still showing makes way for the alert.
        ViewControllerUtils::presentViewController(*shown, alert, true, {});
    };
    screen->presentAlert = [weak](const std::string& title, const std::string& message) {
        if (auto shown = weak.lock()) shown->presentChoices(title, message, {{"OK", AlertChoice::Style::cancel, true, {}}});
    };
    screen->presentHelpGroup = [](const std::string& group) { platform::logInfo("help: " + group); };
    screen->copyToPasteboard = [](const QImage& image) {
        return platform::Pasteboard::generalPasteboard().setImage(image);
    };
    return screen;
}

void CanvasViewController::installAsDocumentHostFactory() {
    Document::setEngineHostFactory([](Document& document) -> std::shared_ptr<DocumentEngineHost> {
        auto shared = std::static_pointer_cast<Document>(document.shared_from_this());
        return canvasViewController(shared);
    });
}

CanvasViewController::~CanvasViewController() {
    if (displayLink_) displayLink_->invalidate();
}

// ---- last working document

std::optional<std::filesystem::path> CanvasViewController::lastWorkingDocumentURL() {
    auto path = platform::UserDefaults::standard().stringForKey(formattedKey(kLastWorkingDocument));
    if (!path || path->empty()) return std::nullopt;
    return std::filesystem::path(*path);
}

std::optional<std::string> CanvasViewController::lastWorkingDocumentURLBookmarkData() {
    auto value = platform::UserDefaults::standard().objectForKey(formattedKey(kLastWorkingDocumentBookmark));
    if (!value || !value->asData()) return std::nullopt;
    return std::string(value->asData()->begin(), value->asData()->end());
}

void CanvasViewController::setLastWorkingDocumentURLBookmarkData(const std::optional<std::string>& data) {
    auto& defaults = platform::UserDefaults::standard();
    if (!data) {
        defaults.removeObject(formattedKey(kLastWorkingDocumentBookmark));
        return;
    }
    defaults.setObject(formattedKey(kLastWorkingDocumentBookmark), Value(platform::Data(data->begin(), data->end())));
}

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
        auto absolute = std::filesystem::absolute(*url, error).lexically_normal();
        if (error) {
            platform::logWarning("Error creating bookmark data: " + error.message());
            setLastWorkingDocumentURLBookmarkData(std::nullopt);
            return;
        }
        setLastWorkingDocumentURLBookmarkData(absolute.string());
    });
}

void CanvasViewController::waitForLastWorkingDocumentWrites() { lastWorkingDocumentQueue()->sync([] {}); }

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
}

void CanvasViewController::viewDidLoad() { addDropInteraction(); }

void CanvasViewController::viewDidLayoutSubviews() {
    canvasView_->setFrame(view()->bounds());
    // A new size is drawn by the next frame, at rest or not.
    canvasView_->requestFrame();
}

void CanvasViewController::viewWillAppear(bool) {
    startRendering();
    observeScreenPreferences(true);
    platform::NotificationCenter::defaultCenter().post("CanvasWillOpenNotification", nullptr);
    if (auto name = Document::lastOpenedDocumentURL()) platform::logWarning("Document name: " + name->filename().string());
}

void CanvasViewController::viewWillDisappear(bool) {
    platform::NotificationCenter::defaultCenter().post("CanvasWillCloseNotification", nullptr);
}

void CanvasViewController::viewDidDisappear(bool) {
    stopRendering();
    observeScreenPreferences(false);
}

// ---- rendering

void CanvasViewController::startRendering() {
    if (applicationIsInBackground() && applicationIsInBackground()()) return;
    performStartRendering();
}

void CanvasViewController::performStartRendering() {
    if (displayLink_) return;
    installViewBlocks();
    view()->layoutIfNeeded();
    canvasView_->setFrame(view()->bounds());
    // Until the first tool is in the engine's slots a stroke would paint nothing.
    canvasView_->holdTouches();
    canvasView_->initialize();
    std::weak_ptr<CanvasView> weakView = canvasView_;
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

void CanvasViewController::stopRendering() {
    if (!displayLink_) return;
    displayLink_->invalidate();
    displayLink_.reset();
    canvasView_->destroy();
}

void CanvasViewController::installViewBlocks() {
    std::weak_ptr<CanvasViewController> weak = self<CanvasViewController>();
    auto& v = *canvasView_;
    const void* viewSender = canvasView_.get();
    v.canvasInitializationBlock = [weak](EngineCanvas* c) { if (auto s = weak.lock()) s->canvasWasInitialized(c); };
    v.canvasDestructionBlock = [weak](EngineCanvas* c) { if (auto s = weak.lock()) s->canvasWasDestroyed(c); };
    v.registerUndoBlock = [weak](EngineCanvas*, std::shared_ptr<UndoOperation> op) {
        if (auto s = weak.lock()) s->registerUndoOperation(op);
    };
    v.rollbackBlock = [weak, viewSender](EngineCanvas*) { if (auto s = weak.lock()) s->rollback(viewSender); };
    v.undoBlock = [weak, viewSender](EngineCanvas*) { if (auto s = weak.lock()) s->undo(viewSender); };
    v.redoBlock = [weak, viewSender](EngineCanvas*) { if (auto s = weak.lock()) s->redo(viewSender); };
    v.beginUndoGroupingBlock = [weak](EngineCanvas*) {
        if (auto s = weak.lock()) if (auto d = s->document()) d->undoManager().beginUndoGrouping();
    };
    v.endUndoGroupingBlock = [weak](EngineCanvas*) {
        if (auto s = weak.lock()) if (auto d = s->document()) d->undoManager().endUndoGrouping();
    };
    v.colorPickedBlock = [weak](EngineCanvas*, platform::Point, platform::Color color, bool) {
        if (auto s = weak.lock()) s->setCurrentColor(color);
    };
    v.layerCutBlock = [weak](EngineCanvas*, EngineLayer* layer, int32_t w, int32_t h, const uint8_t* pixels) {
        if (auto s = weak.lock()) s->copyImageWithPixels(pixels, w, h, layer ? int(layerGetBytesPerPixel(layer)) : 4);
    };
    v.layerCreationBlock = [weak](EngineCanvas* c, EngineLayer* l, int32_t i) {
        if (auto s = weak.lock()) if (auto d = s->document()) d->canvasDidCreateLayer(c, l, std::size_t(i));
    };
    v.layerDeletionBlock = [weak](EngineCanvas* c, EngineLayer* l, int32_t i) {
        if (auto s = weak.lock()) if (auto d = s->document()) d->canvasDidDeleteLayer(c, l, std::size_t(i));
    };
    v.layerMoveBlock = [weak](EngineCanvas* c, EngineLayer* l, int32_t from, int32_t to) {
        if (auto s = weak.lock()) if (auto d = s->document()) d->canvasDidMoveLayer(c, l, std::size_t(from), std::size_t(to));
    };
    v.layerUpdateBlock = [weak](EngineCanvas* c, EngineLayer* l, int32_t field, int32_t i) {
        if (auto s = weak.lock()) if (auto d = s->document()) d->canvasDidUpdateLayer(c, l, field, std::size_t(i));
    };
    // A sticker the engine made (a lasso cut, a layer lift, an undo that brings one
    // back) gets the bar; one it let go takes the bar away.
    v.stickerCreationBlock = [weak](EngineCanvas*, bool allowPatternCreation) {
        if (auto s = weak.lock()) s->presentStickerBarWithSourceView(nullptr, allowPatternCreation, true);
    };
    v.stickerDeletionBlock = [weak](EngineCanvas*) { if (auto s = weak.lock()) s->dismissStickerBarAnimated(true); };
    v.guidesUpdateBlock = [weak](EngineCanvas* c, int32_t field) {
        if (auto s = weak.lock()) if (auto d = s->document()) d->canvasDidUpdateGuidesField(c, field);
    };
    v.canvasStateShouldUpdateBlock = [weak](EngineCanvas*, int32_t from, int32_t to) {
        auto s = weak.lock();
        return s ? s->canvasStateShouldUpdate(from, to) : false;
    };
    v.canvasStateUpdateBlock = [weak](EngineCanvas*, int32_t from, int32_t to) {
        if (auto s = weak.lock()) s->canvasStateDidUpdate(from, to);
    };
    v.canvasTransformUpdateBlock = [weak](EngineCanvas*, const platform::AffineTransform&,
                                          const platform::AffineTransform& to) {
        if (auto s = weak.lock()) s->canvasTransformDidChange(to);
    };
    v.canvasWarningBlock = [weak](EngineCanvas*, int32_t code) {
        auto s = weak.lock();
        if (!s || code != 1 || !s->toolPath()) return;
        s->presentAlert("Pencil connected and finger is set not to draw", "");
    };
    v.overrideDrawBlock = [weak](EngineCanvas*, float x, float y, bool initialization, float* opacity, int32_t* mode) {
        auto s = weak.lock();
        auto tool = s ? s->tool() : nullptr;
        if (!tool) return false;
        if (!initialization) {
            tool->overrideDraw(x, y);
            return true;
        }
        if (!tool->shouldOverrideDraw(x, y, opacity, mode)) return false;
        if (mode) *mode = 0;
        return true;
    };
}

void CanvasViewController::canvasWasInitialized(EngineCanvas* canvas) {
    auto document = this->document();
    setLastWorkingDocumentURL(document ? std::optional(document->fileURL()) : std::nullopt);
    if (document) document->initializeCanvas(canvas);
    updateCanvasPreferences();
    updateTool();
    // No tool to wait for: the touches go to the engine as they are.
    if (auto tool = this->tool(); !tool || !tool->isLoadable()) canvasView_->releaseHeldTouches();
    updateRuler();
    observeCanvasPreferences(true);
}

void CanvasViewController::canvasWasDestroyed(EngineCanvas* canvas) {
    setLastWorkingDocumentURL(std::nullopt);
    observeCanvasPreferences(false);
    // At once: the screen may be on its way out (the window closing, the app quitting),
    // and a bar still sliding away would outlive it.
    dismissStickerBarAnimated(false);
    imprintCanvas();
    willUnloadTool();
    if (auto document = this->document()) document->destroyCanvas(canvas);
}

// ---- interaction states

bool CanvasViewController::canvasStateShouldUpdate(int32_t, int32_t to) {
    const bool settingsShown = toolSettingsPresenters.count("panel") || toolSettingsPresenters.count("sliderspopup");
    if (to == 7) {
        dismissPresentersWithState(7);
        return !settingsShown;
    }
    if (to == 8) {
        const bool refuse = settingsShown || zenColorPresenter != nullptr;
        dismissPresentersWithState(8);
        return !refuse;
    }
    return true;
}

void CanvasViewController::canvasStateDidUpdate(int32_t, int32_t to) { canvasStateDidChange(to); }

void CanvasViewController::canvasStateDidChange(int32_t state) {
    constexpr uint32_t kBusyStates = 0x79B0;  // zoom rectangle, hand drag, drawing, tap, transforms
    if (state >= 0 && state < 32 && ((kBusyStates >> state) & 1u)) return;
    if (isIdleState(state)) return;
    dismissPresentersWithState(state);
}

void CanvasViewController::dismissPresenter(std::shared_ptr<void>& presenter) { presenter.reset(); }

void CanvasViewController::dismissPresentersWithState(int32_t) {
    dismissPresenter(zenColorPresenter);
    toolSettingsPresenters.clear();
    if (overrideTool) {
        overrideTool.reset();
        updateTool();
    }
}

void CanvasViewController::dismissAllPresenters() { dismissPresentersWithState(0); }

void CanvasViewController::canvasTransformDidChange(const platform::AffineTransform& transform) {
    constexpr uint64_t kMagnifier = 1u << 4;
    if (transform == canvasView_->defaultCanvasTransform()) dockOptions_ &= ~kMagnifier;
    else dockOptions_ |= kMagnifier;
}

// ---- edit commands shared with the document

void CanvasViewController::imprintCanvas() {
    dryCanvasIfNeeded();
    putStickerIfNeeded();
}

}  // namespace lumigra
