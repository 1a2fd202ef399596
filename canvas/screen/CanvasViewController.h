#pragma once

// The drawing screen: shows one document in a canvas view, starts and stops rendering
// with the screen's life and the application's, and wires its collaborators, each of
// which owns one concern and its state: the undo bridge, tools and colours, stickers,
// rulers, edit commands, imports, keys, engine options, the panels over the canvas, the
// chrome, and what the user is told. The engine's events go straight to the
// collaborator that owns each (CanvasEventHandlers.h); the screen itself answers the
// canvas's creation and destruction, which concern them all.

#include "canvas/presenters/CanvasPresenterRegistry.h"
#include "canvas/screen/CanvasChrome.h"
#include "canvas/screen/CanvasRecorder.h"
#include "canvas/screen/CanvasDocumentEvents.h"
#include "canvas/screen/CanvasEditor.h"
#include "canvas/screen/CanvasEnginePreferences.h"
#include "canvas/screen/CanvasExporter.h"
#include "canvas/screen/CanvasFeedback.h"
#include "canvas/screen/CanvasHelpBubbles.h"
#include "canvas/screen/CanvasImporter.h"
#include "canvas/screen/CanvasKeys.h"
#include "canvas/screen/CanvasMenus.h"
#include "canvas/screen/CanvasRulerBridge.h"
#include "canvas/screen/CanvasStickerController.h"
#include "canvas/screen/CanvasToolLoader.h"
#include "canvas/screen/CanvasUndoBridge.h"
#include "canvas/view/CanvasView.h"
#include "documents/DocumentEngineHost.h"
#include "platform/foundation/Hook.h"
#include "platform/view/controllers/ViewController.h"
#include "ui/screens/transitions/TransitionRequest.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace lumigra::platform {
class DisplayLink;
}

namespace lumigra {

class Document;

class CanvasViewController : public platform::ViewController,
                             public DocumentEngineHost,
                             public CanvasLifecycleHandler,
                             public CanvasWarningHandler,
                             public TransitionRequest {
public:
    static std::shared_ptr<CanvasViewController> canvasViewController(const std::shared_ptr<Document>& document);
    // Displayed documents get a canvas screen as their engine host.
    static void installAsDocumentHostFactory();
    ~CanvasViewController() override;
    std::string className() const override { return "CanvasViewController"; }

    // The drawing whose canvas is alive, kept for a reopening after an unexpected end.
    static std::optional<std::filesystem::path> lastWorkingDocumentURL();
    static std::optional<std::string> lastWorkingDocumentURLBookmarkData();
    static void setLastWorkingDocumentURLBookmarkData(const std::optional<std::string>& data);
    // Written in the background, in the order of the calls.
    static void setLastWorkingDocumentURL(const std::optional<std::filesystem::path>& url);
    static void waitForLastWorkingDocumentWrites();
    // The app is ending with its drawing on screen (the window closed over the canvas):
    // the canvas's end leaves the drawing named, so the next launch reopens it.
    static bool& keepsLastWorkingDocumentAtEnd();

    // Whether the application is in the background (the app points it at its state).
    static std::function<bool()>& applicationIsInBackground();

    const std::shared_ptr<CanvasView>& canvasView() const { return canvasView_; }
    std::shared_ptr<Document> document() const { return document_.lock(); }

    // The collaborators.
    CanvasFeedback& feedback() { return feedback_; }
    CanvasRecorder& recording() { return recording_; }
    CanvasUndoBridge& undoBridge() { return undo_; }
    CanvasToolLoader& tools() { return tools_; }
    const CanvasToolLoader& tools() const { return tools_; }
    CanvasStickerController& stickers() { return stickers_; }
    const CanvasStickerController& stickers() const { return stickers_; }
    CanvasRulerBridge& rulers() { return rulers_; }
    CanvasEditor& editing() { return editing_; }
    CanvasImporter& imports() { return imports_; }
    const CanvasImporter& imports() const { return imports_; }
    CanvasEnginePreferences& enginePreferences() { return preferences_; }
    // The registry of panels over the canvas (CanvasPresenterRegistry.h).
    CanvasPresenterRegistry& presenters() { return presenters_; }
    const CanvasPresenterRegistry& presenters() const { return presenters_; }
    CanvasMenus& menus() { return menus_; }
    CanvasKeys& keys() { return keys_; }
    CanvasExporter& exports() { return exports_; }
    CanvasChrome& chrome() { return chrome_; }
    CanvasHelpBubbles& helpBubbles() { return helpBubbles_; }
    const CanvasChrome& chrome() const { return chrome_; }

    // DocumentEngineHost.
    EngineCanvas* canvas() override { return canvasView_->canvas(); }
    void synchronizeBlock(const std::function<void()>& block) override { canvasView_->synchronizeBlock(block); }
    bool isReady() override { return canvasView_->isReady(); }
    bool isIdle() override { return canvasView_->isIdle(); }
    bool isWet() override { return canvasView_->isWet(); }
    void imprintCanvas() override { editing_.imprintCanvas(); }
    platform::SharedContextWorker* readBackWorker() override { return canvasView_->readBackWorker(); }

    // View life.
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;
    // A new size class: zen mode and the dock follow, the panels close.
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;

    // Rendering.
    void startRendering();
    void performStartRendering();
    void stopRendering();
    bool isRendering() const { return displayLink_ != nullptr; }
    void applicationWillEnterForeground() { performStartRendering(); }
    void applicationDidEnterBackground() { stopRendering(); }
    // CanvasLifecycleHandler.
    void canvasWasInitialized(EngineCanvas* canvas) override;
    void canvasWasDestroyed(EngineCanvas* canvas) override;

    // The sender may act: the canvas view itself, or anyone while the canvas is idle.
    bool canSenderInteract(const void* sender);

    // CanvasWarningHandler: a finger touch did nothing because fingers are set so.
    void canvasWarning(int32_t code) override;

    // Keys (CanvasKeys).
    std::vector<std::shared_ptr<platform::KeyCommand>> keyCommands() const override { return keys_.keyCommands(); }
    bool pressesBegan(const std::vector<platform::KeyPress>& presses) override { return keys_.pressesBegan(presses); }
    bool pressesEnded(const std::vector<platform::KeyPress>& presses) override { return keys_.pressesEnded(presses); }

    // Shows another drawing in place of this one (an import that made a new drawing).
    std::function<void(const std::shared_ptr<Document>& document)> displayDocument;
    // Ctrl+W: the app goes back to the library (here: closes the window).
    std::function<void()> closeRequested;
    // Runs at the end of every screen's viewDidLoad: the panel modules (tool bars,
    // colours, rulers) attach to the screen there, each replacing the hook at launch and
    // calling the previous one.
    static platform::Hook<void(CanvasViewController& screen)>& viewDidLoadHook();

    // Runs once the drawing's canvas is made and its tool chosen (at once when it is
    // there already): what the new drawing's paper screen asked to open next.
    void performWhenCanvasIsReady(std::function<void(CanvasViewController& screen)> action);

    // Screen recording, started and stopped from the menu and the dock's stop button.
    std::function<void()> startRecording, stopRecording;

    // What the panel modules attached through viewDidLoadHook keep for the screen's
    // life (released first when it goes).
    std::vector<std::shared_ptr<void>> panelModules;
    // Panel modules that take over some of the canvas view's event handlers: applied
    // every time the screen installs its own (each start of rendering).
    std::vector<std::function<void(CanvasEventHandlers& handlers)>> panelEventHandlers;
    // Keys the panel modules add to the screen's own.
    std::vector<std::shared_ptr<platform::KeyCommand>> panelKeyCommands;

private:
    CanvasViewController();
    friend class platform::ViewController;
    // Points the view's event handlers at the collaborators.
    void installEventHandlers();

    std::weak_ptr<Document> document_;
    std::shared_ptr<CanvasView> canvasView_ = platform::View::make<CanvasView>();
    std::shared_ptr<platform::DisplayLink> displayLink_;
    std::unique_ptr<CanvasDocumentEvents> documentEvents_;

    CanvasFeedback feedback_{*this};
    CanvasUndoBridge undo_{*this};
    CanvasToolLoader tools_{*this};
    CanvasStickerController stickers_{*this};
    CanvasRulerBridge rulers_{*this};
    CanvasEditor editing_{*this};
    CanvasImporter imports_{*this};
    CanvasKeys keys_{*this};
    CanvasEnginePreferences preferences_{*this};
    CanvasPresenterRegistry presenters_{*this};
    CanvasMenus menus_{*this};
    CanvasExporter exports_{*this};
    CanvasChrome chrome_{*this};
    CanvasRecorder recording_{*this};
    CanvasHelpBubbles helpBubbles_{*this};
    platform::Size laidOutSize_;
    std::vector<std::function<void(CanvasViewController&)>> whenCanvasIsReady_;
};

}  // namespace lumigra
