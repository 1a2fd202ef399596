#pragma once

// The drawing screen: shows one document in a canvas view, starts and stops rendering
// with the screen's life and the application's, installs the blocks through which the
// engine's events reach the document and its undo manager, gates and follows the
// engine's interaction states, loads tools and colours into the engine, maps the
// preferences to engine settings, and offers the screen's edit commands and keys.
//
// Panels and bars over the canvas are not built yet: the screen keeps the registry the
// state gate consults, and small hooks (toasts, sounds, alerts, the pasteboard) that
// the app points at its stand-ins.

#include "canvas/tools/ToolCase.h"
#include "canvas/view/CanvasView.h"
#include "documents/DocumentEngineHost.h"
#include "platform/foundation/Observable.h"
#include "platform/foundation/Value.h"
#include "platform/graphics/Color.h"
#include "platform/view/controllers/ViewController.h"
#include "platform/view/dragdrop/DragSession.h"

#include <QImage>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumigra::platform {
class DisplayLink;
class KeyCommand;
struct KeyPress;
class Error;
}

namespace lumigra {

class Document;
class UndoOperation;
class Sticker;
class StickerBarPresenter;
struct ImportedLayer;

// One named engine setting and the value a preference gives it.
struct CanvasSetting {
    std::string name;
    bool isInteger;
    double value;
    friend bool operator==(const CanvasSetting&, const CanvasSetting&) = default;
};
// The engine settings the canvas preferences give, in the order they are written.
// `value` reads a preference by identifier.
std::vector<CanvasSetting> canvasSettingsFromPreferences(const std::function<platform::Value(const std::string&)>& value,
                                                         bool isMac);

// Which stylus is in use and what a finger does while one is: until the stylus
// settings are built, a tablet pen seen by the window makes a stylus current.
struct StylusState {
    std::optional<std::string> currentStylusIdentifier;
    std::string currentFingerAction = "Tool without pressure";  // or "Eraser", "Nothing"
    static StylusState& shared();
};

// The colour mixer's state: two colours (the document's), the side in use and the
// erasing switch. A stand-in until the colour screens land.
struct ColorMixerState {
    double value = 1;  // above 0: colour 1 (black in a new drawing) is in use
    bool erasing = false;
};

// One button of an alert that offers a choice; the handler runs after the alert closes.
struct AlertChoice {
    enum class Style { normal, cancel, destructive };
    std::string title;
    Style style = Style::normal;
    bool preferred = false;
    std::function<void()> handler;
};

// One item dropped onto the canvas: a file, or image data. A shape dragged from the
// fill tools carries the size it takes where it is dropped (points).
struct CanvasDropItem {
    std::optional<std::filesystem::path> file = std::nullopt;
    std::optional<QImage> image = std::nullopt;
    std::optional<platform::Size> shapeSizeAtDrop = std::nullopt;
};

// The current ruler as the canvas screen drives it: what it sets in the engine
// (symmetry, straight line, grid, mask) and whether it moves stroke points or touches.
// Points are in ruler space: canvas points, the paper's transform taken out.
class CanvasRuler {
public:
    virtual ~CanvasRuler() = default;
    virtual void applyToCanvas(EngineCanvas* canvas) { (void)canvas; }
    virtual bool transformsPoints() const { return false; }
    virtual bool transformsTouches() const { return false; }
    virtual platform::Point transformPoint(platform::Point point, bool initialization) {
        (void)initialization;
        return point;
    }
};

class CanvasViewController : public platform::ViewController, public DocumentEngineHost {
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

    // Whether the application is in the background (the app points it at its state).
    static std::function<bool()>& applicationIsInBackground();

    const std::shared_ptr<CanvasView>& canvasView() const { return canvasView_; }
    std::shared_ptr<Document> document() const { return document_.lock(); }

    // DocumentEngineHost.
    EngineCanvas* canvas() override { return canvasView_->canvas(); }
    void synchronizeBlock(const std::function<void()>& block) override { canvasView_->synchronizeBlock(block); }
    bool isReady() override { return canvasView_->isReady(); }
    bool isIdle() override { return canvasView_->isIdle(); }
    bool isWet() override { return canvasView_->isWet(); }
    void imprintCanvas() override;

    // View life.
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

    // Rendering.
    void startRendering();
    void performStartRendering();
    void stopRendering();
    bool isRendering() const { return displayLink_ != nullptr; }
    void applicationWillEnterForeground() { performStartRendering(); }
    void applicationDidEnterBackground() { stopRendering(); }
    void canvasWasInitialized(EngineCanvas* canvas);
    void canvasWasDestroyed(EngineCanvas* canvas);

    // Interaction states.
    bool canvasStateShouldUpdate(int32_t from, int32_t to);
    void canvasStateDidUpdate(int32_t from, int32_t to);
    void canvasStateDidChange(int32_t state);
    void dismissPresentersWithState(int32_t state);
    void canvasTransformDidChange(const platform::AffineTransform& transform);
    uint64_t dockOptions() const { return dockOptions_; }

    // Panels over the canvas, by kind. The state gate refuses a stroke while a tool
    // settings panel ("panel") or pop-up ("sliderspopup") is shown, and a tap also
    // while the zen colour panel is.
    std::map<std::string, std::shared_ptr<void>> toolSettingsPresenters;
    std::shared_ptr<void> zenColorPresenter;
    void dismissAllPresenters();

    // The sticker bar, shown while a sticker floats (one at most; presenting it again
    // does nothing). Pattern creation picks the bar offered for cut or lifted stickers.
    std::shared_ptr<StickerBarPresenter> stickerBarPresenter;
    bool isPresentingStickerBar() const { return stickerBarPresenter != nullptr; }
    void presentStickerBarWithSourceView(const std::shared_ptr<platform::View>& sourceView, bool allowPatternCreation,
                                         bool colorMixerHidden, bool animated);
    void presentStickerBarWithSourceView(const std::shared_ptr<platform::View>& sourceView, bool allowPatternCreation,
                                         bool animated);
    void presentStickerBarWithSourceView(const std::shared_ptr<platform::View>& sourceView, bool animated);
    void dismissStickerBarAnimated(bool animated);
    // The colour mixer stand-in's visibility: hidden while the bar of a sticker that is
    // not coloured is shown.
    bool isColorMixerHidden() const { return colorMixerHidden_; }
    // The bar's actions. Fit: the sticker fitted to the paper and centred (one undo step).
    // Cancel: the sticker's own moves and the step that made it are undone. Validate:
    // the sticker is put down into the current layer.
    void fitSticker();
    void cancelSticker();
    void validateSticker();

    // Undo.
    void registerUndoOperation(const std::shared_ptr<UndoOperation>& operation);
    // The sender may act: the canvas view itself, or anyone while the canvas is idle.
    bool canSenderInteract(const void* sender);
    void undo(const void* sender);
    void redo(const void* sender);
    void rollback(const void* sender);
    void removeAllActionsWithTarget(const void* target);

    // Engine options.
    static const std::vector<std::string>& canvasPreferenceIdentifiers();
    void updateCanvasPreferences();
    std::function<void(EngineCanvas*)> canvasPreferencesHandler;

    // Tools and colours.
    std::shared_ptr<ToolCase> toolCase() const;
    std::shared_ptr<Tool> tool() const;
    std::shared_ptr<Tool> overrideTool;
    std::optional<std::string> toolPath() const;
    void selectToolCase(const std::string& identifier);
    void selectTool(const std::shared_ptr<Tool>& tool);
    void updateTool();
    void loadToolInBackground(bool background);
    void willUnloadTool();
    void didLoadTool();
    ColorMixerState colorMixer;
    platform::Color currentColor() const;
    // The colour stand-in: sets the colour of the side in use, then the engine's.
    void setCurrentColor(const platform::Color& color);
    void updateColor() { updateColorAndLoadDrawingTool(true); }
    void updateColorAndLoadDrawingTool(bool loadDrawingTool);
    void storeToolColor();
    void loadToolColor();
    void resetToolsColors();
    // Size and opacity of the current tool (0–1, the sliders' range), a stand-in for the
    // tool settings screens: set into the loaded presets of both slots and kept per
    // preset for the session, so a tool comes back with them after a reload. Without a
    // loaded tool nothing changes and the getters answer nothing.
    void setToolSize(double size);
    void setToolOpacity(double opacity);
    std::optional<double> toolSize() const;
    std::optional<double> toolOpacity() const;
    // Places the sticker as the floating sticker (see CanvasStickers.cpp). Without a
    // canvas it waits, and is placed after the next tool load. False (the user told why)
    // when it cannot be placed; the drawing is then as it was.
    bool importSticker(std::shared_ptr<Sticker> sticker);
    void importStickerIfNeeded();
    const std::shared_ptr<Sticker>& pendingSticker() const { return sticker_; }
    // Runs once a background tool load has reached the main queue (tests wait on it).
    std::function<void()> toolDidLoadObserver;

    // Rulers. `ruler` is the current one (none: no ruler); `updateRuler` applies it to
    // the engine under the lock and installs the view's touch and point transforms.
    std::shared_ptr<CanvasRuler> ruler;
    void updateRuler();
    void disableRuler();
    // Runs the block on the point taken from engine pixels into ruler space and brings
    // its answer back.
    platform::Point applyTransform(const std::function<platform::Point(platform::Point)>& block, platform::Point point);
    platform::Point applyRulerToPoint(platform::Point point);
    platform::Point applyRulerToTouchAtLocation(platform::Point point, bool initialization);

    // Edit commands.
    bool dryCanvasIfNeeded();
    bool putStickerIfNeeded();
    void eraseCurrentLayer();
    // Cut pixels: colour layers give 4 bytes per pixel, alpha-only layers 1.
    void copyImageWithPixels(const uint8_t* pixels, int width, int height, int bytesPerPixel);
    // Runs the body inside one undo group of the document's; an engine rollback inside
    // that already closed the group does not get it closed twice.
    void performInUndoGroup(const std::function<void()>& body);

    // Clipping masks: a new layer at `index` that clips the layer above it. An empty mask
    // shows nothing of that layer until painted; a full (grey) one shows all of it.
    void presentClippingMaskInsertionAtIndex(std::size_t index);
    void addClippingMaskAtIndex(std::size_t index, bool empty);

    // Imports onto the open drawing. Each is one undo step and makes what it adds the
    // current layer; a failure is told to the user and changes nothing.
    // A picture as a floating sticker over a new layer above the current one, fitted to
    // the paper; the sticker bar puts it down or throws it away.
    bool importImage(const QImage& image);
    // A PNG, JPEG or TIFF file as importImage; a PSD file's layers above the current one.
    bool importFileAtURL(const std::filesystem::path& url);
    // The same from a file's bytes; `name` is the file's name for messages.
    bool importData(const std::vector<std::uint8_t>& bytes, const std::string& name);
    // What the image pickers hand over: a PSD file asks whether it becomes a new drawing
    // or one flat picture; any other picture is imported as importImage.
    void imagePickerDidSelectImage(const std::optional<QImage>& image, const std::optional<std::filesystem::path>& url);
    // A copy of the PSD beside the open drawing, opened as a new drawing and shown.
    void importPSDDocumentAtURL(const std::filesystem::path& url);

    // The pasteboard: the current layer's picture out, a picture in as importImage.
    bool copyCurrentLayer();
    bool cutCurrentLayer();
    bool canPaste() const;
    bool paste();

    // Drops (files or image data), locations in the screen's view; the screen's drop
    // interaction calls them. A dropped shape floats coloured at the drop location.
    bool canHandleDrop(const std::vector<CanvasDropItem>& items) const;
    platform::DropOperation dropSessionDidUpdate(platform::Point location);
    bool performDrop(const std::vector<CanvasDropItem>& items, platform::Point location = {});
    void addDropInteraction();

    // Keys.
    std::vector<std::shared_ptr<platform::KeyCommand>> keyCommands() const override;
    bool pressesBegan(const std::vector<platform::KeyPress>& presses) override;
    bool pressesEnded(const std::vector<platform::KeyPress>& presses) override;

    // Memory warnings: advice when they repeat within 20 s while the drawing has 12
    // layers or more.
    void didReceiveMemoryWarning(double now);

    // Leaving the canvas: saves and closes; a failed save is told to the user.
    void closeDocument(std::function<void(bool saved)> completion);

    // The toolkit's toast over the screen (logged too); only the log while the screen is
    // in no window. A toast still showing makes way for the new one.
    void showToast(const std::string& title, const std::string& imageName);

    // Hooks the app points at its stand-ins (defaults log; toasts show with showToast).
    std::function<void(const std::string& name)> playSound;
    std::function<void(const std::string& title, const std::string& image)> presentToast;
    std::function<void(const std::string& title, const std::string& message)> presentAlert;
    // Defaults to the general pasteboard; false when the picture could not be put there.
    std::function<bool(const QImage& image)> copyToPasteboard;
    std::function<void(const std::string& title, const std::string& message, std::vector<AlertChoice> choices)>
        presentChoices;
    std::function<void(const std::string& helpGroup)> presentHelpGroup;
    // Shows another drawing in place of this one (an import that made a new drawing).
    std::function<void(const std::shared_ptr<Document>& document)> displayDocument;
    // Ctrl+W: the app goes back to the library (here: closes the window).
    std::function<void()> closeRequested;

private:
    CanvasViewController() = default;
    friend class platform::ViewController;
    void installViewBlocks();
    void observeCanvasPreferences(bool on);
    void observeScreenPreferences(bool on);
    void dismissPresenter(std::shared_ptr<void>& presenter);
    // Adds the layers (bottom first) above the current one in one undo step.
    bool importLayers(const std::vector<ImportedLayer>& layers);
    // A decoded picture as a sticker on its own layer (importSticker).
    bool importPicture(const QImage& image, platform::Point center = {}, platform::Size size = {},
                       bool colored = false);
    void reportImportFailure(const std::string& message);

    std::weak_ptr<Document> document_;
    std::shared_ptr<CanvasView> canvasView_ = platform::View::make<CanvasView>();
    std::shared_ptr<platform::DisplayLink> displayLink_;
    uint64_t dockOptions_ = 0;
    std::optional<double> lastMemoryWarning_;
    std::vector<platform::Observation> canvasPreferenceObservations_;
    std::vector<platform::Observation> screenPreferenceObservations_;
    std::string loadedToolCase_;
    struct ToolAdjustments {
        std::optional<double> size, opacity;
    };
    std::map<std::string, ToolAdjustments> toolAdjustments_;  // by preset path
    void applyToolAdjustments();
    int rollbacks_ = 0;
    std::shared_ptr<Sticker> sticker_;  // waiting for a canvas
    bool colorMixerHidden_ = false;
};

}  // namespace lumigra
