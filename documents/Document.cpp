/*
 * Keeps a drawing's model (its ordered layers, current layer index, paper, guides and colours) and
 * carries it between the file, the engine canvas and the stored user defaults. A new drawing is
 * filled by initialize() and saved at once, while an existing one is read through the base class;
 * both paths report through a completion handler and then post a notification. display() makes the
 * engine host, initializeCanvas() moves the layers' contents into engine layers, and
 * downloadLayerContents() or destroyCanvas() bring them back with work put on the document's
 * operation queue. While a canvas exists, the canvasDid... callbacks keep layers_ and layerIndex_
 * in step with it. Index 0 is treated as the paper layer throughout.
 */
#include "documents/Document.h"

#include "documents/codec/PNGBands.h"

#include "engine/drawstate/CanvasGuides.h"

#include "documents/codec/RasterImage.h"
#include "engine/canvas/EngineCanvas.h"
#include "engine/canvas/EngineGuides.h"
#include "engine/drawstate/CanvasGuides.h"
#include "engine/layers/EngineLayer.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"

#include <algorithm>
#include <cstdio>
#include <future>
#include <new>
#include <thread>
#include <unistd.h>

namespace lumigra {

using platform::DispatchQueue;
using platform::ErrorPtr;
using platform::NotificationCenter;
using platform::SaveOperation;
using platform::UserDefaults;
using platform::Value;

namespace {

// One factory for the whole process, held in a function-local static so that it exists by the time
// of the first call, whatever the order of static initialisation. It stays empty until
// setEngineHostFactory() fills it, and display() then makes no host.
Document::EngineHostFactory& hostFactory() {
    static Document::EngineHostFactory factory;
    return factory;
}

// Only the ratio of the two sides matters here: creationPaperSettings() compares it with the
// paper's. The defaults describe a landscape screen until setScreenSize() replaces them.
struct ScreenSize {
    double width = 2732, height = 2048;
};
ScreenSize& screenSize() {
    static ScreenSize size;
    return size;
}

std::string pointerText(const void* p) {
    char text[32];
    std::snprintf(text, sizeof text, "%p", p);
    return text;
}

}  // namespace

Document::Document(std::filesystem::path url) : DocumentBase(std::move(url)) {
    operationQueue_ = platform::OperationQueue::make("document");
    operationQueue_->setMaxConcurrentOperationCount(64);
}

Document::~Document() {
    // The engine host is the drawing's screen, whose views live on the main thread; the
    // last hold on a document may go on a worker (an operation that kept it), so the
    // screen is let go of on the main thread.
    if (engineHost_ && !platform::isMainThread())
        platform::RunLoop::main().perform([host = std::move(engineHost_)]() mutable { host.reset(); });
}

// MARK: registry

std::vector<std::shared_ptr<Document>> Document::documents() {
    // The base class's registry holds documents of its own type, so those that are not of this
    // class are left out. The result is a snapshot whose shared pointers keep its documents alive
    // while the caller holds it.
    std::vector<std::shared_ptr<Document>> list;
    for (auto& document : openDocuments())
        if (auto ours = std::dynamic_pointer_cast<Document>(document)) list.push_back(ours);
    return list;
}

std::shared_ptr<Document> Document::documentForURL(const std::filesystem::path& url) {
    return std::dynamic_pointer_cast<Document>(openDocumentForURL(url));
}

// Looks up the class registered for the type and lets its make function build the document, so the
// result may be a derived class. Returns null, with UnsupportedFormat in error when the caller
// passed one, if the type has no entry or the entry has no make function. The document is neither
// filled nor read yet.
std::shared_ptr<Document> Document::makeDocumentForURL(const std::filesystem::path& url, const std::string& type,
                                                       ErrorPtr* error) {
    const DocumentClass* entry = documentClassForType(type);
    if (!entry || !entry->make) {
        if (error) *error = documentError(DocumentErrorCode::UnsupportedFormat);
        return nullptr;
    }
    auto document = entry->make(url);
    document->setFileType(type);
    return document;
}

// MARK: life cycle

void Document::createDocumentAtURL(const std::filesystem::path& url, const std::string& type, const PaperSettings& paper,
                                   bool display, CreateHandler handler) {
    // Stored first, because initialize() takes the new drawing's paper from the remembered
    // settings through creationPaperSettings(). The choice thereby also becomes the default for
    // later drawings, even if this creation fails.
    setLastPaperSettings(paper);
    createDocumentAtURL(url, type, display, std::move(handler));
}

void Document::createDocumentAtURL(const std::filesystem::path& url, const std::string& type, bool display,
                                   CreateHandler handler) {
    // Early failures reach the handler later on the main queue, never from inside this call. The
    // lambda may hold the handler by reference because it runs before the function returns; the
    // queued block takes its own copy.
    auto fail = [&handler](DocumentErrorCode code) {
        auto error = documentError(code);
        DispatchQueue::main()->async([handler, error] { if (handler) handler(nullptr, error); });
    };
    if (documentForURL(url)) return fail(DocumentErrorCode::AlreadyOpened);
    ErrorPtr error;
    auto document = makeDocumentForURL(url, type, &error);
    if (!document) return fail(DocumentErrorCode::UnsupportedFormat);
    // The model must be complete before the first save, which writes it out. The observer is
    // called in between, so it sees a filled drawing that is not yet remembered as last opened or
    // displayed.
    document->initialize();
    if (auto& observer = creationObserver()) observer(*document);
    // The callback's shared pointer keeps the new document alive until the save ends. On success
    // the document is displayed before the handler runs, and the notification comes last, so its
    // observers find the caller already informed.
    document->saveToURL(url, SaveOperation::ForCreating, [document, url, display, handler](bool ok) {
        if (!ok) {
            if (handler) handler(nullptr, documentError(DocumentErrorCode::CannotOpen));
            return;
        }
        setLastOpenedDocumentURL(url);
        if (display) document->display();
        if (handler) handler(document, nullptr);
        NotificationCenter::defaultCenter().post(DocumentNotification::WasCreated, document.get(),
                                                 {{DocumentNotification::kDisplayed, display}});
    });
}

// A URL that is already open in the Normal state is answered at once with the existing document,
// and the handler's second argument is true to say so. In any other case a new document is made
// for the file's type and read; failures found before reading go to the handler through the main
// queue.
void Document::openDocumentWithContentsOfURL(const std::filesystem::path& url, bool display, OpenHandler handler) {
    if (auto open = documentForURL(url); open && open->documentState() == platform::DocumentState::Normal) {
        setLastOpenedDocumentURL(url);
        if (display) open->display();
        if (handler) handler(open, true, nullptr);
        NotificationCenter::defaultCenter().post(DocumentNotification::WasOpened, open.get(),
                                                 {{DocumentNotification::kDisplayed, display}});
        return;
    }
    auto type = typeIdentifierForURL(url);
    if (!type) {
        auto error = platform::Error::make(platform::Error::kCocoaDomain, 256, "The file's type cannot be read.");
        DispatchQueue::main()->async([handler, error] { if (handler) handler(nullptr, false, error); });
        return;
    }
    ErrorPtr error;
    auto document = makeDocumentForURL(url, *type, &error);
    if (!document) {
        DispatchQueue::main()->async([handler, error] { if (handler) handler(nullptr, false, error); });
        return;
    }
    // The captured shared pointer holds the document while it is being read, since nothing else in
    // this function outlives the call.
    document->openWithCompletionHandler([document, url, display, handler](bool ok) {
        if (!ok) {
            // Always "cannot open"; the reader's own error, when it gave one, says why.
            auto general = documentError(DocumentErrorCode::CannotOpen);
            auto error = std::make_shared<const platform::Error>(general->domain(), general->code(), general->userInfo(),
                                                                 document->lastError());
            if (handler) handler(nullptr, false, error);
            return;
        }
        setLastOpenedDocumentURL(url);
        if (display) document->display();
        if (handler) handler(document, false, nullptr);
        NotificationCenter::defaultCenter().post(DocumentNotification::WasOpened, document.get(),
                                                 {{DocumentNotification::kDisplayed, display}});
    });
}

// Drops the decoded images kept from reading, stops a postponed autosave and then lets the base
// class close. The callback holds the document through self, so it is still there for WasClosed
// even if the caller lets go of it. WasClosed is posted only after a successful close, and after
// the completion has run.
void Document::closeWithCompletionHandler(Completion completion) {
    for (auto& layer : layers_) layer->decodedContents.reset();
    // A postponed autosave must not outlive the document's file being closed.
    if (autosaveRetry_) autosaveRetry_->invalidate();
    autosaveRetry_.reset();
    auto self = std::static_pointer_cast<Document>(shared_from_this());
    DocumentBase::closeWithCompletionHandler([self, completion = std::move(completion)](bool ok) {
        if (completion) completion(ok);
        if (ok) NotificationCenter::defaultCenter().post(DocumentNotification::WasClosed, self.get());
    });
}

// Closes the documents open at the given URLs and calls the handler once, when the last of them
// has answered. URLs without an open document are skipped, and two URLs that lead to the same
// document close it once. With nothing to close the handler runs immediately.
void Document::closeDocumentsAtURLs(const std::vector<std::filesystem::path>& urls, std::function<void()> handler) {
    std::vector<std::shared_ptr<Document>> open;
    for (const auto& url : urls)
        if (auto document = documentForURL(url);
            document && std::find(open.begin(), open.end(), document) == open.end())
            open.push_back(document);
    if (open.empty()) {
        if (handler) handler();
        return;
    }
    // Set to the full number before the first close starts, so a close that answers at once cannot
    // bring the count to zero early. With three documents it goes 3, 2, 1, 0 and the handler runs
    // at 0. A failed close counts down too, so the handler does not learn of it.
    auto remaining = std::make_shared<std::size_t>(open.size());
    for (auto& document : open)
        document->closeWithCompletionHandler([remaining, handler](bool) {
            if (--*remaining == 0 && handler) handler();
        });
}

void Document::setEngineHostFactory(EngineHostFactory factory) { hostFactory() = std::move(factory); }

void Document::display() {
    if (displayed_) return;
    undoManager().setLevelsOfUndo(0);
    // Set before the factory runs, so a display() reached from inside the factory returns at once
    // instead of making a second host.
    displayed_ = true;
    if (hostFactory()) engineHost_ = hostFactory()(*this);
}

void Document::hide() {
    if (!displayed_) return;
    // Undo actions are found by the host's address, so they have to be removed while the host
    // still exists.
    if (engineHost_) undoManager().removeAllActionsWithTarget(engineHost_.get());
    engineHost_.reset();
    displayed_ = false;
}

void Document::setScreenSize(double width, double height) { screenSize() = {width, height}; }

// Gives the remembered paper turned to match the screen. Each factor is positive when its width is
// less than its height and negative when it is more, so the product is below zero only when one is
// portrait and the other landscape. Paper of 2048 by 2732 on a 2732 by 2048 screen gives about
// 0.25 * -0.33, so the sides are swapped. Square paper gives 0 and stays as it is.
PaperSettings Document::creationPaperSettings() {
    PaperSettings paper = lastPaperSettings();
    int w = 0, h = 0, dpi = 0;
    paper.getWidthHeightDPI(&w, &h, &dpi);
    const ScreenSize& screen = screenSize();
    if (h > 0 && screen.height > 0 && (1.0 - double(w) / h) * (1.0 - screen.width / screen.height) < 0) {
        PaperSettings swapped = PaperSettings::settingsWith(PaperSettings::paperSizeString(h, w, dpi),
                                                            paper.coreColor(), paper.coreGrain());
        return swapped;
    }
    return paper;
}

// Fills a new drawing with a paper layer and one empty layer above it, which is made current. Only
// the paper gets file contents; the other layer has none, and initializeCanvas() then starts it
// empty without decoding. Must run on a document already owned by a shared_ptr, since the layers
// refer back to it through shared_from_this().
void Document::initialize() {
    LoadingScope loading(*this);
    paperSettings_ = creationPaperSettings();
    guidesSettings_ = GuidesSettings::settingsWithType(std::nullopt);
    auto paperSize = paperSettings_.size();
    std::vector<std::shared_ptr<Layer>> layers;
    for (int i = 0; i < 2; ++i) {
        auto layer = Layer::layer();
        layer->document = std::static_pointer_cast<Document>(shared_from_this());
        layer->width = static_cast<int>(paperSize.width);
        layer->height = static_cast<int>(paperSize.height);
        layers.push_back(layer);
    }
    layers[0]->fileContents = encodePNG(paperSettings_.layerImage());
    // The list is put in place only when both layers are ready. From here on readFromURL() treats
    // the document as open and refuses to read over it.
    layers_ = std::move(layers);
    layerIndex_ = 1;
    color0_ = lastColor0();
    color1_ = lastColor1();
    colors_ = sortedUniqueColors(lastColors());
}

bool Document::isDirty() const {
    return std::any_of(layers_.begin(), layers_.end(), [](const auto& layer) { return layer->isDirty(); });
}

// The setters call this for each edit. While loading_ is above zero changes are part of filling
// the model, not edits, and leave the change count alone.
void Document::markChanged() {
    if (loading_ > 0) return;
    updateChangeCount(platform::ChangeKind::Done);
}

void Document::post(const char* name, platform::UserInfo info) {
    NotificationCenter::defaultCenter().post(name, this, std::move(info));
}

// Replaces layers, paper and guides together, without marking a change or posting anything. An
// index of 5 with three layers becomes 2; with no layers the index is 0, which then refers to
// nothing, so users of it check the size first.
void Document::replaceModel(std::vector<std::shared_ptr<Layer>> layers, std::size_t layerIndex, PaperSettings paper,
                            GuidesSettings guides) {
    layers_ = std::move(layers);
    // A file's index may point past its layers: the top layer is then current.
    layerIndex_ = layers_.empty() ? 0 : std::min(layerIndex, layers_.size() - 1);
    paperSettings_ = std::move(paper);
    guidesSettings_ = std::move(guides);
}

// MARK: colours

void Document::setColors(std::vector<Color> colors) {
    // colors_ is kept sorted by compareColors() and free of duplicates. addColor() and
    // replaceColor() find their place by binary search and depend on that order.
    colors_ = sortedUniqueColors(std::move(colors));
    markChanged();
    post(DocumentNotification::ColorsDidChange, {{DocumentNotification::kColors, colors_}});
}

void Document::setColor0(const Color& color) {
    color0_ = color;
    markChanged();
    post(DocumentNotification::Color0DidUpdate, {{DocumentNotification::kUpdatedColor, color}});
}

void Document::setColor1(const Color& color) {
    color1_ = color;
    markChanged();
    post(DocumentNotification::Color1DidUpdate, {{DocumentNotification::kUpdatedColor, color}});
}

// Colours are equal when compareColors() gives 0, the same measure that sorts the list, so a
// colour found here is also the one an insertion would meet.
std::optional<std::size_t> Document::indexOfColor(const Color& color) const {
    for (std::size_t i = 0; i < colors_.size(); ++i)
        if (compareColors(colors_[i], color) == 0) return i;
    return std::nullopt;
}

// Inserts the colour at its sorted place, which keeps the order without sorting again. A colour
// already in the list is not added and marks no change, but the notification goes out either way.
void Document::addColor(const Color& color) {
    if (!containsColor(color)) {
        auto at = std::lower_bound(colors_.begin(), colors_.end(), color,
                                   [](const Color& a, const Color& b) { return compareColors(a, b) < 0; });
        colors_.insert(at, color);
        markChanged();
    }
    post(DocumentNotification::ColorsDidUpdate, {{DocumentNotification::kInsertedColor, color}});
}

void Document::removeColor(const Color& color) {
    auto index = indexOfColor(color);
    if (!index) return;
    colors_.erase(colors_.begin() + static_cast<long>(*index));
    markChanged();
    post(DocumentNotification::ColorsDidUpdate, {{DocumentNotification::kDeletedColor, color}});
}

// Does nothing when both colours are equal or the new one is already listed, since that would
// leave a duplicate. If the old colour is not in the list, the new one is still added.
void Document::replaceColor(const Color& oldColor, const Color& newColor) {
    if (compareColors(oldColor, newColor) == 0 || containsColor(newColor)) return;
    if (auto index = indexOfColor(oldColor)) colors_.erase(colors_.begin() + static_cast<long>(*index));
    // Searched for only after the erase, which shifts the later elements and makes iterators to
    // them invalid.
    auto at = std::lower_bound(colors_.begin(), colors_.end(), newColor,
                               [](const Color& a, const Color& b) { return compareColors(a, b) < 0; });
    colors_.insert(at, newColor);
    markChanged();
    post(DocumentNotification::ColorsDidUpdate,
         {{DocumentNotification::kDeletedColor, oldColor}, {DocumentNotification::kInsertedColor, newColor}});
}

// MARK: paper and guides

void Document::setPaperColor(const Color& color) {
    // The group makes the whole paper change one undo step. The undo action itself is registered
    // inside applyPaperColor(); updatePaperSettings() then shows the result.
    undoManager().beginUndoGrouping();
    applyPaperColor(colorHexString(color));
    updatePaperSettings();
    undoManager().endUndoGrouping();
}

void Document::registerPaperUndo(void (Document::*apply)(const std::string&), std::string previous) {
    // Undoing re-applies the previous string, which registers the redo the same way.
    std::weak_ptr<Document> weak = std::static_pointer_cast<Document>(shared_from_this());
    // Holds the document weakly, so the undo stack does not keep it alive; if it has gone, the
    // action does nothing. apply is the same method that registered this action, and previous is
    // the value from before the change.
    undoManager().registerUndo(this, [weak, apply, previous] {
        if (auto self = weak.lock()) {
            ((*self).*apply)(previous);
            self->updatePaperSettings();
        }
    });
}

// Takes the current colour for undo before overwriting it; the other way round, undo would restore
// the new colour. Only the colour is taken from the temporary settings, so grain and size stay.
void Document::applyPaperColor(const std::string& color) {
    registerPaperUndo(&Document::applyPaperColor, paperSettings_.coreColor());
    paperSettings_.applyColorFrom(PaperSettings::settingsWithColor(color));
}

void Document::setPaperGrain(const std::string& grain) {
    undoManager().beginUndoGrouping();
    applyPaperGrain(grain);
    updatePaperSettings();
    post(DocumentNotification::PaperGrainDidUpdate);
    undoManager().endUndoGrouping();
}

// Works as applyPaperColor() does, for the grain: the old value is registered first, and colour
// and size are left alone.
void Document::applyPaperGrain(const std::string& grain) {
    registerPaperUndo(&Document::applyPaperGrain, paperSettings_.coreGrain());
    paperSettings_.applyGrainFrom(PaperSettings::settingsWithGrain(grain));
}

// Brings the paper layer into line with paperSettings_. With a canvas the engine layer is redrawn
// under the engine lock. Without an engine layer the paper image is encoded anew as the layer's
// file contents. If the layer has an engine layer but the host or its canvas is gone, nothing is
// done.
void Document::updatePaperSettings() {
    if (layers_.empty() || !layers_[0]->engineLayer || !engineHost_ || !engineHost_->canvas()) {
        // Without a canvas the paper layer's file is the paper image itself.
        if (!layers_.empty() && !layers_[0]->engineLayer) {
            layers_[0]->fileContents = encodePNG(paperSettings_.layerImage());
            // An image decoded earlier would show the old paper, and initializeCanvas() prefers a
            // kept image to the file contents, so it has to go.
            layers_[0]->decodedContents.reset();
            post(DocumentNotification::LayersDidUpdate, {{DocumentNotification::kUpdatedLayer, layers_[0]}});
        }
        return;
    }
    EngineCanvas* canvas = engineHost_->canvas();
    EngineLayer* paper = layers_[0]->engineLayer;
    engineHost_->synchronizeBlock([&] {
        paperSettings_.applyToLayer(paper);
        layerClear(paper);
        float frame[4];
        layerGetFrame(paper, frame);
        canvasSetNeedsDisplayInRect(canvas, static_cast<int>(frame[0]), static_cast<int>(frame[1]),
                                    static_cast<int>(frame[2]), static_cast<int>(frame[3]));
    });
    post(DocumentNotification::LayersDidUpdate, {{DocumentNotification::kUpdatedLayer, layers_[0]}});
}

// Choosing a type also shows the guides again if they were hidden. The model is changed whether or
// not there is a canvas; initializeCanvas() applies it to a canvas made later.
void Document::setGuidesType(const std::string& type) {
    guidesSettings_.applyTypeFrom(GuidesSettings::settingsWithType(type));
    guidesSettings_.setHidden(false);
    markChanged();
    if (engineHost_ && engineHost_->canvas()) guidesSettings_.applyToCanvas(engineHost_->canvas());
    post(DocumentNotification::GuidesDidUpdate);
}

void Document::setGuidesScale(double scale) {
    guidesSettings_.applyScaleFrom(GuidesSettings::settingsWithScale(scale));
    markChanged();
    if (engineHost_ && engineHost_->canvas()) guidesSettings_.applyToCanvas(engineHost_->canvas());
    post(DocumentNotification::GuidesDidUpdate);
}

void Document::setGuidesHidden(bool hidden) {
    // With no guides chosen there is nothing to hide or show, so the drawing is not marked as
    // changed.
    if (guidesSettings_.type() == GuidesSettings::kNoGuides) return;
    guidesSettings_.setHidden(hidden);
    markChanged();
    if (engineHost_ && engineHost_->canvas()) guidesSettings_.applyToCanvas(engineHost_->canvas());
    post(DocumentNotification::GuidesDidUpdate);
}

// MARK: engine hand-over

Layer::Scheduler Document::operationScheduler() {
    // The returned function captures the queue and not the document, so it can still be used after
    // the document has gone.
    auto queue = operationQueue_;
    return [queue](std::function<void()> work) { queue->addOperation(std::move(work)); };
}

void Document::addOperationWithBlock(std::function<void()> block) { operationQueue_->addOperation(std::move(block)); }
void Document::waitUntilAllOperationsAreFinished() { operationQueue_->waitUntilAllOperationsAreFinished(); }

// Hands the model over to a fresh canvas: sizes it to the paper, applies the guides, then fills
// one engine layer for each document layer in index order and selects the current one.
void Document::initializeCanvas(EngineCanvas* canvas) {
    if (!canvas) return;
    // Layers may still have work on this queue, given to them by destroyCanvas() or
    // downloadLayerContents(). It has to end before their contents are read below.
    waitUntilAllOperationsAreFinished();
    auto paper = paperSettings_.size();
    canvasResize(canvas, static_cast<int>(paper.width), static_cast<int>(paper.height));
    guidesSettings_.applyToCanvas(canvas);
    // One layer at a time: each layer's pixels (kept from reading, else decoded on the
    // queue a few layers ahead) go into its engine layer and are let go of at once, so a
    // large drawing's pixels are never held twice over. A layer whose contents do not
    // decode (or finds no memory) starts empty and keeps its file contents. A file that
    // several layers name was decoded once and stays shared: each upload copies it.
    //
    // Contents this program wrote (8-bit RGBA PNGs of the paper's size) are not decoded
    // ahead at all: they go in a band of rows at a time as their layer's turn comes, so
    // no decoded image sits beside the engine's layers and paper.
    struct LayerPixels {
        // At most one source is set: owned is an image the upload may use up, shared is one that
        // other layers still need, and banded means the pixels are read straight from the file
        // contents. With none of them the layer starts empty.
        std::optional<RasterImage> owned;
        std::shared_ptr<const RasterImage> shared;
        bool banded = false;
    };
    const int paperWidth = static_cast<int>(paper.width), paperHeight = static_cast<int>(paper.height);
    const std::size_t count = layers_.size();
    // How many layers are prepared ahead of the upload. hardware_concurrency() may return 0 when
    // the number is unknown, which becomes 1; eight cores give 4, so many cores do not mean many
    // decoded images at once.
    const std::size_t ahead = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 4);
    std::vector<std::future<LayerPixels>> images(count);
    // Gives images[i] a valid future in every case, at once when there is nothing to decode or
    // through a queued task otherwise. Indexes past the last layer are ignored, so the upload loop
    // can ask for i + ahead without a check of its own.
    auto prepare = [&](std::size_t i) {
        if (i >= count) return;
        std::promise<LayerPixels> ready;
        if (auto kept = layers_[i]->takeDecodedContents(); kept || !layers_[i]->fileContents) {
            LayerPixels pixels;
            // A decode no other layer shares is used up by the upload like a fresh one (the
            // kept image is a mutable object, handed out read-only for the shared case).
            if (kept && kept.use_count() == 1) pixels.owned = std::move(const_cast<RasterImage&>(*kept));
            else pixels.shared = std::move(kept);
            // The value lives in the state shared with the future, so it remains after the local
            // promise is destroyed at the return.
            ready.set_value(std::move(pixels));
            images[i] = ready.get_future();
            return;
        }
        if (pngReadsInBands(*layers_[i]->fileContents, paperWidth, paperHeight)) {
            ready.set_value(LayerPixels{std::nullopt, nullptr, true});
            images[i] = ready.get_future();
            return;
        }
        // A packaged_task can only be moved, while std::function needs something it can copy,
        // hence the shared pointer. The task reads the layer's contents through a plain pointer;
        // that holds because the upload loop does not touch a layer until its future is ready.
        auto decode = std::make_shared<std::packaged_task<LayerPixels()>>(
            [contents = &*layers_[i]->fileContents] {
                // Running out of memory costs this layer its pixels and not the whole drawing: the
                // empty result starts the layer blank. Any other exception would be kept by the
                // task and thrown again from images[i].get().
                try {
                    return LayerPixels{decodePNG(*contents), nullptr};
                } catch (const std::bad_alloc&) {
                    platform::logWarning("Not enough memory to decode a layer");
                    return LayerPixels{};
                }
            });
        images[i] = decode->get_future();
        addOperationWithBlock([decode] { (*decode)(); });
    };
    for (std::size_t i = 0; i < ahead; ++i) prepare(i);
    // Engine layers are GL textures: the lock and the canvas's context both.
    canvasSynchronized(canvas, [&] {
        for (std::size_t i = 0; i < count; ++i) {
            // Waits for this layer's pixels before the next decode is queued, which keeps the
            // number in flight at the limit. With ten layers and a limit of 4, layers 0 to 3 are
            // prepared first, and taking layer 0 starts layer 4.
            LayerPixels pixels = images[i].get();
            prepare(i + ahead);
            auto& layer = layers_[i];
            layer->engineLayer = canvasCreateLayer(canvas, static_cast<std::uint32_t>(i));
            // The future has already been taken and the next layer prepared, so skipping here
            // leaves the rest of the loop in step. This layer stays without an engine layer.
            if (!layer->engineLayer) continue;
            layer->width = static_cast<int>(layerGetWidth(layer->engineLayer));
            layer->height = static_cast<int>(layerGetHeight(layer->engineLayer));
            // Only the layer at index 0 is given the paper settings. The image is moved in when
            // this layer alone owns it and passed read-only when it is shared.
            if (pixels.banded) layer->initializeLayerWithFileContents(i == 0 ? &paperSettings_ : nullptr);
            else if (pixels.shared) layer->initializeLayerWithImage(pixels.shared.get(), i == 0 ? &paperSettings_ : nullptr);
            else layer->initializeLayerWithImage(std::move(pixels.owned), i == 0 ? &paperSettings_ : nullptr);
        }
        if (layerIndex_ < layers_.size()) canvasSelectLayer(canvas, static_cast<std::uint32_t>(layerIndex_));
    });
}

// Takes the drawing back from a canvas that is about to go. The layers get the scheduler so that
// work on the copied pixels can continue on the queue; initializeCanvas() waits for that work
// before it reads the contents again.
void Document::destroyCanvas(EngineCanvas* canvas) {
    if (!canvas) return;
    auto schedule = operationScheduler();
    // The pixels are copied out under the engine lock before any engine layer goes.
    canvasSynchronized(canvas, [&] {
        for (auto& layer : layers_) layer->destroyLayer(schedule);
    });
}

// Brings the layers' file contents up to date with the canvas and returns only when the queued
// work is done. Without a canvas it just waits for work queued earlier.
void Document::downloadLayerContents() {
    EngineCanvas* canvas = engineHost_ ? engineHost_->canvas() : nullptr;
    if (canvas) {
        auto schedule = operationScheduler();
        engineHost_->synchronizeBlock([&] {
            for (auto& layer : layers_) layer->downloadFileContents(schedule);
        });
    }
    // Waits after the engine lock has been released, so the lock is not held for the length of the
    // queued work.
    waitUntilAllOperationsAreFinished();
}

// Works only with a canvas, and an index past the last layer is ignored. The current layer counts
// as part of the drawing, so selecting one marks a change.
void Document::selectLayerAtIndex(std::size_t index) {
    if (index >= layers_.size() || !engineHost_ || !engineHost_->canvas()) return;
    layerIndex_ = index;
    markChanged();
    canvasSelectLayer(engineHost_->canvas(), static_cast<std::uint32_t>(index));
    post(DocumentNotification::LayerIndexDidUpdate, {{DocumentNotification::kLayerIndex, index}});
}

// Adds a layer on top and makes it current, for a drawing that has no canvas. With a canvas it
// returns null and changes nothing, since new layers then arrive through canvasDidCreateLayer().
std::shared_ptr<Layer> Document::addLayerWithImage(const RasterImage& image) {
    if (engineHost_ && engineHost_->canvas()) return nullptr;
    auto layer = Layer::layer();
    layer->document = std::static_pointer_cast<Document>(shared_from_this());
    auto paper = paperSettings_.size();
    layer->width = static_cast<int>(paper.width);
    layer->height = static_cast<int>(paper.height);
    // A fully transparent image leaves the layer without file contents, which stands for an empty
    // layer. Other images are brought to the paper's size first, so the contents match the width
    // and height set above.
    if (!image.isFullyTransparent()) {
        RasterImage sized = (image.width == layer->width && image.height == layer->height)
                                ? image : scaleImage(image, layer->width, layer->height);
        layer->fileContents = encodePNG(sized);
    }
    layers_.push_back(layer);
    layerIndex_ = layers_.size() - 1;
    markChanged();
    post(DocumentNotification::LayersDidUpdate, {{DocumentNotification::kInsertedLayer, layer}});
    return layer;
}

void Document::layerWasUpdated(const std::shared_ptr<Layer>& layer) {
    post(DocumentNotification::LayersDidUpdate, {{DocumentNotification::kUpdatedLayer, layer}});
}

// Mirrors a layer the canvas has just made. An index equal to the number of layers is allowed and
// appends; a greater one is ignored.
void Document::canvasDidCreateLayer(EngineCanvas* canvas, EngineLayer* engineLayer, std::size_t index) {
    if (index > layers_.size()) return;
    auto layer = Layer::layer();
    layer->document = std::static_pointer_cast<Document>(shared_from_this());
    layer->engineLayer = engineLayer;
    if (engineLayer) {
        layer->width = static_cast<int>(layerGetWidth(engineLayer));
        layer->height = static_cast<int>(layerGetHeight(engineLayer));
    }
    layer->updateAllFields();
    layers_.insert(layers_.begin() + static_cast<long>(index), layer);
    // The canvas decides which layer is current after a change. A negative answer becomes 0, as it
    // would turn into a huge number when cast to an unsigned index.
    layerIndex_ = static_cast<std::size_t>(std::max(0, canvasGetCurrentLayerIndex(canvas)));
    post(DocumentNotification::LayersDidUpdate, {{DocumentNotification::kInsertedLayer, layer}});
}

// Removes the layer at the canvas's index. A different engine layer at that index is logged but
// does not stop the removal, because the index is what counts. The local shared pointer keeps the
// layer alive for the notification.
void Document::canvasDidDeleteLayer(EngineCanvas* canvas, EngineLayer* engineLayer, std::size_t index) {
    if (index >= layers_.size()) return;
    auto layer = layers_[index];
    if (layer->engineLayer != engineLayer)
        platform::logError("The deleted layer at index #" + std::to_string(index) + " should be " +
                           pointerText(engineLayer) + " while it's " + pointerText(layer->engineLayer) + ".");
    layers_.erase(layers_.begin() + static_cast<long>(index));
    layerIndex_ = static_cast<std::size_t>(std::max(0, canvasGetCurrentLayerIndex(canvas)));
    post(DocumentNotification::LayersDidUpdate, {{DocumentNotification::kDeletedLayer, layer}});
}

void Document::canvasDidMoveLayer(EngineCanvas* canvas, EngineLayer* engineLayer, std::size_t from, std::size_t to) {
    if (from >= layers_.size() || to >= layers_.size()) return;
    auto layer = layers_[from];
    if (layer->engineLayer != engineLayer)
        platform::logError("The moved layer at index #" + std::to_string(from) + " should be " +
                           pointerText(engineLayer) + " while it's " + pointerText(layer->engineLayer) + ".");
    layers_.erase(layers_.begin() + static_cast<long>(from));
    // to is the position after the removal. Moving index 0 to 2 in A, B, C first leaves B, C and
    // then gives B, C, A. The check above ensures that to is at most the shortened list's size.
    layers_.insert(layers_.begin() + static_cast<long>(to), layer);
    layerIndex_ = static_cast<std::size_t>(std::max(0, canvasGetCurrentLayerIndex(canvas)));
    post(DocumentNotification::LayersDidUpdate, {{DocumentNotification::kUpdatedLayer, layer}});
}

void Document::canvasDidUpdateLayer(EngineCanvas*, EngineLayer* engineLayer, int field, std::size_t index) {
    if (index >= layers_.size()) return;
    auto layer = layers_[index];
    if (layer->engineLayer != engineLayer)
        platform::logError("The updated layer at index #" + std::to_string(index) + " should be " +
                           pointerText(engineLayer) + " while it's " + pointerText(layer->engineLayer) + ".");
    layer->updateField(field);
    post(DocumentNotification::LayersDidUpdate, {{DocumentNotification::kUpdatedLayer, layer}});
    // The layer below became or stopped being a group's base.
    if (field == Layer::Grouped && index > 0)
        post(DocumentNotification::LayersDidUpdate, {{DocumentNotification::kUpdatedLayer, layers_[index - 1]}});
}

// Copies a guides change made on the canvas back into the settings: field 1 is the texture that
// names the type, 2 the scale and 4 the hidden flag. The values come from the canvas and are not
// applied to it again. The notification is posted for other fields too.
void Document::canvasDidUpdateGuidesField(EngineCanvas* canvas, int field) {
    if (canvas && canvas->guides) {
        if (field == 1) guidesSettings_.updateTypeWithFileName(canvasGetGuidesTexture(canvas));
        if (field == 4) guidesSettings_.setHidden(canvas->guides->hidden);
        if (field == 2) guidesSettings_.updateScale(canvas->guides->scale);
    }
    post(DocumentNotification::GuidesDidUpdate);
}

// MARK: saving

std::filesystem::path Document::conflictCopyURL() const {
    // Names the copy after the file and this device. For a file "Sketch.abc" on a device called
    // "Studio" it tries "Sketch~Studio.abc", then "Sketch~Studio 2.abc", "Sketch~Studio 3.abc" and
    // so on. symlink_status() looks at the link itself, so a link whose target is missing also
    // counts as a taken name.
    const auto& url = fileURL();
    const std::string stem = url.stem().string() + "~" + deviceName();
    const std::string extension = url.extension().string();
    auto candidate = url.parent_path() / (stem + extension);
    // Never over an earlier copy: the next free numbered name.
    for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(candidate)); ++n)
        candidate = url.parent_path() / (stem + " " + std::to_string(n) + extension);
    return candidate;
}

// Records the colours for the next new drawing, then saves. If another writer has changed the
// drawing's own file, the save goes to a conflict copy beside it, and the document continues with
// that copy.
void Document::performSave(const std::filesystem::path& url, SaveOperation operation, Completion completion) {
    setLastColors(colors_);
    setLastColor0(color0_);
    setLastColor1(color1_);
    // Canonical paths are compared so that two spellings of one path count as the same file.
    const bool ownFile = platform::canonicalFilePath(url) == platform::canonicalFilePath(fileURL());
    if (operation == SaveOperation::ForOverwriting && ownFile && !hasConflicts_ && fileChangedOnDisk())
        presentedItemDidChange();  // refused below: marks the conflict
    // Reads hasConflicts_ after the check above, which may just have set it. Saves to another file
    // and first saves pass straight through, because they do not overwrite what the other writer
    // left.
    if (!hasConflicts_ || !ownFile || operation == SaveOperation::ForCreating) {
        DocumentBase::performSave(url, operation, std::move(completion));
        return;
    }
    auto copy = conflictCopyURL();
    auto self = std::static_pointer_cast<Document>(shared_from_this());
    DocumentBase::performSave(copy, SaveOperation::ForCreating, [self, copy, completion = std::move(completion)](bool ok) {
        if (ok) {
            self->hasConflicts_ = false;
            // The copy now holds this drawing's contents and the file keeps the other
            // writer's: later saves go to the copy, never over the other writer's file.
            self->continueWithFileAtURL(copy);
            // The copy was written under another URL, so the change count is cleared here. The
            // completion comes after this and the move to the new URL, so the caller sees the
            // document in its final state.
            self->updateChangeCount(platform::ChangeKind::Cleared);
            setLastOpenedDocumentURL(copy);
        }
        if (completion) completion(ok);
    });
}

// Reads only into a document without layers. A second read means that the file changed under an
// open drawing; it fails, and the conflict it marks sends the next save of the same file to a
// copy.
bool Document::readFromURL(const std::filesystem::path& url, ErrorPtr* error) {
    if (!layers_.empty()) {
        // The file changed under an open drawing: keep what is open, save a copy next time.
        hasConflicts_ = true;
        if (error) *error = documentError(DocumentErrorCode::AlreadyOpened);
        return false;
    }
    // A file may declare more than there is memory for: it is refused, never the end of
    // the program. (Loading on the main queue catches its own.)
    try {
        return performReadFromURL(url, error);
    } catch (const std::bad_alloc&) {
        platform::logWarning("Not enough memory to open " + url.string());
        if (error) *error = documentError(DocumentErrorCode::CannotOpen);
        return false;
    }
}

bool Document::performReadFromURL(const std::filesystem::path& url, ErrorPtr* error) {
    return DocumentBase::readFromURL(url, error);
}

// Quiet means that the engine is idle and has no wet paint, both asked under one hold of the
// engine lock so that the answers belong together. Without a host nothing can be in progress, so
// the answer is true.
bool Document::autosaveCanvasIsQuiet() {
    if (!engineHost_) return true;
    bool quiet = true;
    engineHost_->synchronizeBlock([&] { quiet = engineHost_->isIdle() && !engineHost_->isWet(); });
    return quiet;
}

// Saves at once when the canvas is quiet and otherwise tries again after the autosave delay. Once
// the wait reaches kAutosaveCeiling the save is made anyway, so steady drawing cannot put it off
// without end.
void Document::autosaveWithCompletionHandler(Completion completion) {
    auto& loop = platform::RunLoop::main();
    if (autosaveCanvasIsQuiet()) {
        pendingSince_ = -1;
        DocumentBase::autosaveWithCompletionHandler(std::move(completion));
        return;
    }
    // A negative value means that no autosave is waiting. The first busy attempt is dated back by
    // one delay, to count the wait that came before it: with a delay of 10 seconds and now at 100
    // it becomes 90, so a retry at 110 counts 20 seconds. Later attempts keep the first value.
    if (pendingSince_ < 0) pendingSince_ = loop.now() - autosavingDelay();
    if (loop.now() - pendingSince_ >= kAutosaveCeiling) {
        // Busy for too long: dry what is wet and save what there is.
        pendingSince_ = -1;
        engineHost_->synchronizeBlock([&] { engineHost_->imprintCanvas(); });
        DocumentBase::autosaveWithCompletionHandler(std::move(completion));
        return;
    }
    retryAutosave(std::move(completion));
}

// Keeps at most one retry timer by stopping the earlier one. The timer holds the document weakly,
// so a waiting autosave does not keep it alive, and it does nothing for a document that has been
// closed.
void Document::retryAutosave(Completion completion) {
    std::weak_ptr<Document> weak = std::static_pointer_cast<Document>(shared_from_this());
    if (autosaveRetry_) autosaveRetry_->invalidate();
    autosaveRetry_ = platform::RunLoop::main().scheduleTimer(
        autosavingDelay(), false, [weak, completion = std::move(completion)](platform::Timer&) {
            auto self = weak.lock();
            if (!self || (self->documentState() & platform::DocumentState::Closed)) return;
            // Cleared before the new attempt, which may store a fresh timer in the same place;
            // otherwise retryAutosave() would invalidate the timer that is just running.
            self->autosaveRetry_.reset();
            self->autosaveWithCompletionHandler(completion);
        });
}

// MARK: remembered values

namespace {
UserDefaults& defaults() { return UserDefaults::standard(); }

// Entries that are not strings or not readable as hex colours are skipped one by one, so a damaged
// entry does not cost the rest of the list. Order and duplicates are left as stored.
std::vector<Color> colorsFromValue(const std::optional<platform::Array>& array) {
    std::vector<Color> colors;
    if (!array) return colors;
    for (const auto& entry : *array)
        if (auto text = entry.asString())
            if (auto color = colorWithHexString(*text)) colors.push_back(*color);
    return colors;
}

Value colorsValue(const std::vector<Color>& colors) {
    platform::Array array;
    for (const auto& color : colors) array.emplace_back(colorHexString(color));
    return array;
}
}  // namespace

// Returns a reference to the single observer of the process, so callers set it by assignment.
// While it is empty, createDocumentAtURL() skips it.
std::function<void(const Document&)>& Document::creationObserver() {
    static std::function<void(const Document&)> observer;
    return observer;
}

std::optional<std::filesystem::path> Document::lastOpenedDocumentURL() {
    auto path = defaults().stringForKey("last-opened-document");
    if (!path) return std::nullopt;
    return std::filesystem::path(*path);
}

void Document::setLastOpenedDocumentURL(const std::optional<std::filesystem::path>& url) {
    // No URL stores an empty Value under the key, in place of the earlier path.
    defaults().setObject("last-opened-document", url ? Value(url->string()) : Value());
}

// The system colours are used only when no list was ever stored. A stored empty list is returned
// as empty, so a user who removed every colour does not get them back in the next drawing.
std::vector<Color> Document::lastColors() {
    auto stored = defaults().arrayForKey("last-colors");
    if (!stored) return systemColors();
    return colorsFromValue(stored);
}

namespace {

// Every save records the drawing's colours for the next new drawing; the defaults file is
// rewritten only when they changed, since each write costs the saving thread a file.
void setDefaultIfChanged(const std::string& key, const platform::Value& value) {
    auto& stored = defaults();
    if (stored.objectForKey(key) != value) stored.setObject(key, value);
}

}  // namespace

void Document::setLastColors(const std::vector<Color>& colors) { setDefaultIfChanged("last-colors", colorsValue(colors)); }

// Falls back in two steps: a missing key reads as "#ffffff", and stored text that is not a colour
// gives white.
Color Document::lastColor0() {
    auto text = defaults().stringForKey("last-color0");
    return colorWithHexString(text.value_or("#ffffff")).value_or(Color::white());
}
Color Document::lastColor1() {
    auto text = defaults().stringForKey("last-color1");
    return colorWithHexString(text.value_or("#000000")).value_or(Color::black());
}
void Document::setLastColor0(const Color& color) { setDefaultIfChanged("last-color0", colorHexString(color)); }
void Document::setLastColor1(const Color& color) { setDefaultIfChanged("last-color1", colorHexString(color)); }

// Size, colour and grain are stored under separate keys, and each has its own fallback, so one
// missing value does not discard the other two.
PaperSettings Document::lastPaperSettings() {
    return PaperSettings::settingsWith(defaults().stringForKey("last-paper-settings-size").value_or(PaperSettings::kNativeSize),
                                       defaults().stringForKey("last-paper-settings-color").value_or("#ffffff"),
                                       defaults().stringForKey("last-paper-settings-grain").value_or("finegrain.paper.png"));
}

void Document::setLastPaperSettings(const PaperSettings& paper) {
    defaults().setObject("last-paper-settings-size", paper.coreSize());
    defaults().setObject("last-paper-settings-color", paper.coreColor());
    defaults().setObject("last-paper-settings-grain", paper.coreGrain());
}

// Read from the bundle's property list once, on the first call, and kept for the life of the
// process. If the list is missing or has no readable colour, white and black take its place, so
// the result is not empty.
std::vector<Color> Document::systemColors() {
    static const std::vector<Color> colors = [] {
        auto list = platform::Bundle::main().propertyListForResource("SystemColors", "plist");
        std::vector<Color> parsed = colorsFromValue(list && list->asArray() ? std::optional(*list->asArray()) : std::nullopt);
        return sortedUniqueColors(parsed.empty() ? defaultColors() : parsed);
    }();
    return colors;
}

std::vector<Color> Document::defaultColors() { return {Color::white(), Color::black()}; }

// The host name made fit for use in the file names of conflict copies, worked out once.
// Punctuation such as dots, slashes and colons is dropped, so "Studio#1.local" becomes
// "Studio1local". A name with nothing left becomes "Unknown".
std::string Document::deviceName() {
    static const std::string name = [] {
        char host[256] = {};
        // The buffer starts zeroed and its last byte is never offered to the call, so the text
        // stays terminated even if a long name is cut, and is empty if the call fails without
        // writing.
        gethostname(host, sizeof host - 1);
        std::string cleaned;
        for (char c : std::string(host))
            if (std::string_view(".#%;:?,/|[]{}@$^*").find(c) == std::string_view::npos && c != '\0') cleaned += c;
        return cleaned.empty() ? std::string("Unknown") : cleaned;
    }();
    return name;
}

}  // namespace lumigra
