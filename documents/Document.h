#pragma once

// The open drawing: its layers, colours, paper and guides, and the only way the rest of
// the app reaches a drawing. It creates, opens, saves and closes through the platform
// document base, hands its layers to an engine canvas and takes them back, and posts a
// notification for every change so panels can follow.

#include "documents/DocumentEngineHost.h"
#include "documents/DocumentError.h"
#include "documents/DocumentTypes.h"
#include "documents/model/DocumentColor.h"
#include "documents/model/GuidesSettings.h"
#include "documents/model/Layer.h"
#include "documents/model/PaperSettings.h"
#include "platform/document/DocumentBase.h"
#include "platform/foundation/OperationQueue.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct EngineCanvas;

namespace lumigra {

namespace DocumentNotification {
inline constexpr const char* WasCreated = "DocumentWasCreatedNotification";
inline constexpr const char* WasOpened = "DocumentWasOpenedNotification";
inline constexpr const char* WasClosed = "DocumentWasClosedNotification";
inline constexpr const char* LayersDidUpdate = "DocumentLayersDidUpdateNotification";
inline constexpr const char* LayerIndexDidUpdate = "DocumentLayerIndexDidUpdateNotification";
inline constexpr const char* ColorsDidChange = "DocumentColorsDidChangeNotification";
inline constexpr const char* ColorsDidUpdate = "DocumentColorsDidUpdateNotification";
inline constexpr const char* Color0DidUpdate = "DocumentColor0DidUpdateNotification";
inline constexpr const char* Color1DidUpdate = "DocumentColor1DidUpdateNotification";
inline constexpr const char* PaperGrainDidUpdate = "DocumentPaperGrainDidUpdateNotification";
inline constexpr const char* GuidesDidUpdate = "DocumentGuidesDidUpdateNotification";
// User-info keys.
inline constexpr const char* kDisplayed = "kDisplayed";
inline constexpr const char* kInsertedLayer = "kInsertedLayer";
inline constexpr const char* kDeletedLayer = "kDeletedLayer";
inline constexpr const char* kUpdatedLayer = "kUpdatedLayer";
inline constexpr const char* kLayerIndex = "kLayerIndex";
inline constexpr const char* kColors = "kColors";
inline constexpr const char* kInsertedColor = "kInsertedColor";
inline constexpr const char* kDeletedColor = "kDeletedColor";
inline constexpr const char* kUpdatedColor = "kUpdatedColor";
}  // namespace DocumentNotification

class Document : public platform::DocumentBase {
public:
    using CreateHandler = std::function<void(std::shared_ptr<Document>, platform::ErrorPtr)>;
    using OpenHandler = std::function<void(std::shared_ptr<Document>, bool reused, platform::ErrorPtr)>;

    ~Document() override;

    // Registry of open documents: every open document of any format.
    static std::vector<std::shared_ptr<Document>> documents();
    static std::shared_ptr<Document> documentForURL(const std::filesystem::path& url);
    // A new document of the class registered for the type; error 3 when none fits.
    static std::shared_ptr<Document> makeDocumentForURL(const std::filesystem::path& url, const std::string& type,
                                                        platform::ErrorPtr* error);

    // Life cycle; handlers run on the main queue.
    static void createDocumentAtURL(const std::filesystem::path& url, const std::string& type, bool display,
                                    CreateHandler handler);
    static void createDocumentAtURL(const std::filesystem::path& url, const std::string& type,
                                    const PaperSettings& paper, bool display, CreateHandler handler);
    static void openDocumentWithContentsOfURL(const std::filesystem::path& url, bool display, OpenHandler handler);
    static void closeDocumentsAtURLs(const std::vector<std::filesystem::path>& urls, std::function<void()> handler);
    void closeWithCompletionHandler(Completion completion) override;

    // Showing: the screen factory makes the engine host of a displayed document (the
    // canvas screen); without one a displayed document has no host until one is set.
    using EngineHostFactory = std::function<std::shared_ptr<DocumentEngineHost>(Document&)>;
    static void setEngineHostFactory(EngineHostFactory factory);
    void display();
    void hide();
    bool isDisplayed() const { return displayed_; }
    const std::shared_ptr<DocumentEngineHost>& engineHost() const { return engineHost_; }
    void setEngineHost(std::shared_ptr<DocumentEngineHost> host) { engineHost_ = std::move(host); }

    // Fills a new drawing: paper and one drawing layer, the remembered colours and paper.
    void initialize();
    static PaperSettings creationPaperSettings();

    // Model.
    const std::vector<std::shared_ptr<Layer>>& layers() const { return layers_; }
    std::size_t layerIndex() const { return layerIndex_; }
    const Color& color0() const { return color0_; }
    const Color& color1() const { return color1_; }
    const std::vector<Color>& colors() const { return colors_; }
    const PaperSettings& paperSettings() const { return paperSettings_; }
    const GuidesSettings& guidesSettings() const { return guidesSettings_; }
    bool hasConflicts() const { return hasConflicts_; }
    bool isDirty() const;

    void setColors(std::vector<Color> colors);
    void setColor0(const Color& color);
    void setColor1(const Color& color);
    std::optional<std::size_t> indexOfColor(const Color& color) const;
    bool containsColor(const Color& color) const { return indexOfColor(color).has_value(); }
    void addColor(const Color& color);
    void removeColor(const Color& color);
    void replaceColor(const Color& oldColor, const Color& newColor);

    // Paper and guides (with undo where the user can undo them).
    std::string paperColor() const { return paperSettings_.coreColor(); }
    std::string paperGrain() const { return paperSettings_.coreGrain(); }
    void setPaperColor(const Color& color);
    void setPaperGrain(const std::string& grain);
    void applyPaperColor(const std::string& color);
    void applyPaperGrain(const std::string& grain);
    void updatePaperSettings();
    const std::string& guidesType() const { return guidesSettings_.type(); }
    double guidesScale() const { return guidesSettings_.scale(); }
    bool areGuidesHidden() const { return guidesSettings_.areHidden(); }
    void setGuidesType(const std::string& type);
    void setGuidesScale(double scale);
    void setGuidesHidden(bool hidden);

    // Engine hand-over.
    virtual void initializeCanvas(EngineCanvas* canvas);
    virtual void destroyCanvas(EngineCanvas* canvas);
    void selectLayerAtIndex(std::size_t index);
    // Layer structure changes, carried out in the model and the engine at once and
    // undoable on the document's undo manager. Out-of-range indexes or a missing canvas
    // make them do nothing; so does adding a layer when the drawing holds as many as it
    // may (canAddLayer), since a file with more would not open again.
    bool canAddLayer() const;
    void insertLayerAtIndex(std::size_t index);
    void deleteLayerAtIndex(std::size_t index);
    void moveLayerAtIndex(std::size_t from, std::size_t to);
    void copyLayerAtIndex(std::size_t from, std::size_t to);
    void mergeLayerAtIndex(std::size_t from, std::size_t to);
    void mergeLayerGroupAtIndex(std::size_t index);
    // Adds a layer with its pixels on top while no canvas holds the drawing (imports,
    // tools); it becomes the current layer. Nothing happens while a canvas exists.
    std::shared_ptr<Layer> addLayerWithImage(const RasterImage& image);
    void layerWasUpdated(const std::shared_ptr<Layer>& layer);
    // The engine's own layer and guides changes (undo and redo), mirrored into the model.
    void canvasDidCreateLayer(EngineCanvas* canvas, EngineLayer* layer, std::size_t index);
    void canvasDidDeleteLayer(EngineCanvas* canvas, EngineLayer* layer, std::size_t index);
    void canvasDidMoveLayer(EngineCanvas* canvas, EngineLayer* layer, std::size_t from, std::size_t to);
    void canvasDidUpdateLayer(EngineCanvas* canvas, EngineLayer* layer, int field, std::size_t index);
    void canvasDidUpdateGuidesField(EngineCanvas* canvas, int field);

    // Brings every layer's file contents up to date with the engine's pixels (exports,
    // previews of a shown drawing); returns once the encodings have finished.
    void downloadLayerContents();

    // Background work (PNG encoding, previews).
    void addOperationWithBlock(std::function<void()> block);
    void waitUntilAllOperationsAreFinished();

    virtual std::optional<RasterImage> thumbnailImage() const = 0;

    void autosaveWithCompletionHandler(Completion completion) override;
    double autosavingDelay() const override { return 5; }
    // Pending changes older than this are saved at the next quiet moment even while the
    // canvas stays busy.
    static constexpr double kAutosaveCeiling = 60;
    // The conflict copy's path: "<name>~<device><.ext>", the first that does not exist.
    std::filesystem::path conflictCopyURL() const;

    // Told of each new drawing once it is made and initialised, before its first save
    // (main thread; the usage events count new drawings). Set once at launch.
    static std::function<void(const Document& created)>& creationObserver();

    // Remembered values for new drawings.
    static std::optional<std::filesystem::path> lastOpenedDocumentURL();
    static void setLastOpenedDocumentURL(const std::optional<std::filesystem::path>& url);
    static std::vector<Color> lastColors();
    static void setLastColors(const std::vector<Color>& colors);
    static Color lastColor0();
    static Color lastColor1();
    static void setLastColor0(const Color& color);
    static void setLastColor1(const Color& color);
    static PaperSettings lastPaperSettings();
    static void setLastPaperSettings(const PaperSettings& paper);
    static std::vector<Color> systemColors();
    static std::vector<Color> defaultColors();
    // The device's name as conflict copies carry it (unsafe characters removed).
    static std::string deviceName();
    // The screen size new drawings orient their paper to.
    static void setScreenSize(double width, double height);

protected:
    explicit Document(std::filesystem::path url);
    // Saving: a document with conflicts saves to a copy beside its file.
    void performSave(const std::filesystem::path& url, platform::SaveOperation operation, Completion completion) override;
    bool readFromURL(const std::filesystem::path& url, platform::ErrorPtr* error) override;
    // Format classes read the file here (file-access queue); the default reads it from disk.
    virtual bool performReadFromURL(const std::filesystem::path& url, platform::ErrorPtr* error);

    // Changes made by loading are not user changes: nothing is marked while loading.
    void markChanged();
    struct LoadingScope {
        explicit LoadingScope(Document& d) : document(d) { ++document.loading_; }
        ~LoadingScope() { --document.loading_; }
        Document& document;
    };
    // Replaces the whole model at once (the package reader).
    void replaceModel(std::vector<std::shared_ptr<Layer>> layers, std::size_t layerIndex, PaperSettings paper,
                      GuidesSettings guides);
    Layer::Scheduler operationScheduler();
    std::shared_ptr<platform::OperationQueue> operationQueue_;

private:
    void post(const char* name, platform::UserInfo info = {});
    bool autosaveCanvasIsQuiet();
    void registerPaperUndo(void (Document::*apply)(const std::string&), std::string previous);
    void retryAutosave(Completion completion);

    // A layer as it was in the engine (raw engine pixels and its mirrored fields), kept by
    // undo so that a removed or merged layer comes back exactly.
    struct LayerState {
        std::shared_ptr<Layer> layer;
        std::vector<std::uint8_t> pixels;
        bool empty = true;
    };
    EngineCanvas* layerCanvas() const;
    std::shared_ptr<Layer> makeLayer();
    LayerState captureLayer(std::size_t index);
    // Puts a captured layer back at the index in the model and the engine (no undo, no
    // notification); false when the engine could not make the layer.
    bool placeLayer(const LayerState& state, std::size_t index);
    void restoreLayer(const LayerState& state, std::size_t index);
    void bindLayerToEngine(const std::shared_ptr<Layer>& layer, std::size_t index);
    void unmerge(const LayerState& upper, std::size_t from, const LayerState& lower, std::size_t to,
                 std::size_t merged);
    // Merges without registering undo; returns the target's index afterwards.
    std::size_t mergeInEngine(std::size_t from, std::size_t to);
    void registerUnmerge(LayerState upper, std::size_t from, LayerState lower, std::size_t to, std::size_t merged);

    std::vector<std::shared_ptr<Layer>> layers_;
    std::size_t layerIndex_ = 0;
    Color color0_ = Color::white();
    Color color1_ = Color::black();
    std::vector<Color> colors_;
    PaperSettings paperSettings_;
    GuidesSettings guidesSettings_;
    bool hasConflicts_ = false;
    bool displayed_ = false;
    std::shared_ptr<DocumentEngineHost> engineHost_;
    int loading_ = 0;
    std::shared_ptr<platform::Timer> autosaveRetry_;
    double pendingSince_ = -1;  // run-loop time of the oldest unsaved change
};

}  // namespace lumigra
