#include "documents/formats/LMTDocument.h"

#include "documents/codec/DrawingLimits.h"
#include "documents/codec/EngineReadBack.h"
#include "engine/canvas/PreviewComposition.h"
#include "documents/codec/EnginePixels.h"
#include "documents/codec/PNGBands.h"
#include "documents/formats/LayerComposite.h"
#include "engine/canvas/EngineCanvas.h"
#include "engine/canvas/EngineLockWait.h"
#include "engine/layers/EngineLayer.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyListFile.h"
#include "platform/gl/SharedContextWorker.h"

#include <atomic>
#include <cmath>
#include <map>
#include <new>
#include <sstream>

namespace lumigra {

using platform::Array;
using platform::Dictionary;
using platform::ErrorPtr;
using platform::FileWrapper;
using platform::Value;

namespace {

constexpr const char* kProperties = LMTDocument::kPropertiesEntry;
constexpr const char* kQuickLook = LMTDocument::kQuickLookEntry;
constexpr const char* kPreview = LMTDocument::kPreviewEntry;
constexpr const char* kThumbnail = LMTDocument::kThumbnailEntry;

bool boolOf(const Value& value) { return value.numberAsInteger().value_or(0) != 0; }

// An old-form colour: three reals in 0-1, or three integers in 0-255.
std::optional<Color> oldColor(const Value& value, bool bytes) {
    const Array* parts = value.asArray();
    if (!parts || parts->size() < 3) return std::nullopt;
    double c[3];
    for (int i = 0; i < 3; ++i) {
        auto number = (*parts)[i].numberAsDouble();
        if (!number) return std::nullopt;
        c[i] = bytes ? *number / 255.0 : *number;
    }
    return Color::rgb(c[0], c[1], c[2]);
}

}  // namespace

std::function<bool()>& LMTDocument::keepsColorsAsSaved() {
    static std::function<bool()> keeps;
    return keeps;
}

std::shared_ptr<LMTDocument> LMTDocument::make(const std::filesystem::path& url) {
    auto document = std::shared_ptr<LMTDocument>(new LMTDocument(url));
    document->setFileType(kLMTType);
    return document;
}

std::optional<RasterImage> LMTDocument::thumbnailImage() const {
    std::lock_guard lock(previewMutex_);
    if (!preview_.thumbnailImage) return std::nullopt;
    return *preview_.thumbnailImage;
}

SharedBytes LMTDocument::preview() const {
    std::lock_guard lock(previewMutex_);
    return preview_.preview;
}

SharedBytes LMTDocument::thumbnail() const {
    std::lock_guard lock(previewMutex_);
    return preview_.thumbnail;
}

void LMTDocument::applyPreview(DrawingPreview made, std::uint64_t number) {
    std::lock_guard lock(previewMutex_);
    if (number <= previewHeld_) return;
    previewHeld_ = number;
    preview_ = std::move(made);
}

std::size_t LMTDocument::previewSignature() const {
    std::lock_guard lock(previewMutex_);
    return previewSignature_;
}

void LMTDocument::setPreviewSignature(std::size_t signature) {
    std::lock_guard lock(previewMutex_);
    previewSignature_ = signature;
}

int LMTDocument::compareVersions(const std::string& a, const std::string& b) {
    auto fields = [](const std::string& text) {
        std::vector<long> parts;
        std::stringstream stream(text);
        std::string part;
        while (std::getline(stream, part, '.')) parts.push_back(std::strtol(part.c_str(), nullptr, 10));
        return parts;
    };
    auto x = fields(a), y = fields(b);
    for (std::size_t i = 0; i < std::max(x.size(), y.size()); ++i) {
        long p = i < x.size() ? x[i] : 0, q = i < y.size() ? y[i] : 0;
        if (p != q) return p < q ? -1 : 1;
    }
    return 0;
}

void LMTDocument::setPreviewImage(const RasterImage& image) { applyPreview(DrawingPreview::withImage(image), nextPreviewNumber()); }

RasterImage LMTDocument::previewComposedFromLayers() const {
    // Half the paper size, as the canvas renders it; white when no layer can be read.
    auto paper = paperSettings().size();
    const int width = std::max(1, static_cast<int>(paper.width * 0.5));
    const int height = std::max(1, static_cast<int>(paper.height * 0.5));
    LayerComposite composite(static_cast<int>(paper.width), static_cast<int>(paper.height));
    const auto& all = layers();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Layer& layer = *all[i];
        const CompositeLayerLook look{layer.hidden, layer.grouped, layer.compositingMode, layer.opacity / 100.0f};
        const bool nextIsGrouped = i + 1 < all.size() && all[i + 1]->grouped;
        // One layer decoded at a time: a large drawing never holds all of them at once.
        std::optional<RasterImage> image;
        if (layer.fileContents && LayerComposite::isNeeded(i, look, nextIsGrouped)) image = decodePNG(*layer.fileContents);
        composite.add(i, image ? &*image : nullptr, look);
    }
    if (auto image = std::move(composite).image()) return scaleImage(*image, width, height);
    return RasterImage::filled(width, height, 255, 255, 255);
}

namespace {

// The canvas's flattened picture at half the paper size, composed (engine lock).
EngineLayer* createCanvasPicture(EngineCanvas* canvas, const PaperSettings& paper) {
    if (!canvas) return nullptr;
    auto size = paper.size();
    return canvasCreateFlattenedLayer(canvas, static_cast<int>(size.width * 0.5), static_cast<int>(size.height * 0.5),
                                      false, 0);
}

// The same picture read back at once (engine lock).
std::optional<EnginePixelCopy> copyCanvasPicture(EngineCanvas* canvas, const PaperSettings& paper) {
    EngineLayer* flattened = createCanvasPicture(canvas, paper);
    if (!flattened) return std::nullopt;
    EnginePixelCopy picture = copyEngineLayerPixels(flattened);
    layerFree(flattened);
    return picture;
}

EngineReadBack::Pixels readyPixels(EnginePixelCopy pixels) {
    std::promise<std::shared_ptr<EnginePixelCopy>> ready;
    ready.set_value(std::make_shared<EnginePixelCopy>(std::move(pixels)));
    return ready.get_future().share();
}

}  // namespace

void LMTDocument::downloadPreviewFromCanvas(EngineCanvas* canvas) {
    auto picture = copyCanvasPicture(canvas, paperSettings());
    if (!picture) return;
    auto pixels = std::make_shared<EnginePixelCopy>(std::move(*picture));
    const std::uint64_t number = nextPreviewNumber();
    std::weak_ptr<LMTDocument> weak = std::static_pointer_cast<LMTDocument>(shared_from_this());
    addOperationWithBlock([weak, pixels, number] {
        if (auto self = weak.lock())
            self->applyPreview(DrawingPreview::withImage(imageWithEnginePixels(std::move(*pixels))), number);
    });
}

void LMTDocument::freeDrawnPreviewLayers(EngineCanvas* canvas, bool waiting) {
    // The worker may need the engine lock (held here) for reads queued before these.
    if (waiting)
        canvasWaitUnlocked([&] {
            for (const DrawnPreviewLayer& drawn : drawnPreviewLayers_) drawn.read.wait();
        });
    std::erase_if(drawnPreviewLayers_, [&](const DrawnPreviewLayer& drawn) {
        if (!waiting && drawn.read.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
        // The worker reads it only after the fence, which the canvas's own work reaches.
        drawn.read.wait();
        if (canvas) layerFree(drawn.layer);
        return true;
    });
}

void LMTDocument::destroyCanvas(EngineCanvas* canvas) {
    Document::destroyCanvas(canvas);
    if (canvas) {
        canvasSynchronized(canvas, [&] {
            freeDrawnPreviewLayers(canvas, true);
            downloadPreviewFromCanvas(canvas);
        });
        previewFollowsCanvas_ = true;  // the last picture of the canvas is the drawing's
    }
}

Dictionary LMTDocument::propertiesForWriting() const {
    Dictionary properties;
    properties["Version"] = kVersion;
    properties["Color0"] = colorHexString(color0());
    properties["Color1"] = colorHexString(color1());
    Array colorList;
    for (const auto& color : colors()) colorList.emplace_back(colorHexString(color));
    properties["Colors"] = colorList;
    properties["Guides"] = Dictionary{{"Type", guidesType()}, {"Scale", guidesScale()}, {"Hidden", areGuidesHidden()}};
    properties["LayerIndex"] = static_cast<long long>(layerIndex());
    int w = 0, h = 0, dpi = 0;
    paperSettings().getWidthHeightDPI(&w, &h, &dpi);
    properties["Paper"] = Dictionary{{"Size", PaperSettings::paperSizeString(w, h, dpi)},
                                     {"Color", paperSettings().coreColor()},
                                     {"Grain", paperSettings().coreGrain()}};
    Array layerList;
    for (std::size_t i = 0; i < layers().size(); ++i) {
        const auto& layer = layers()[i];
        Dictionary entry{{"AlphaLocked", layer->alphaLocked},
                         {"Grouped", layer->grouped},
                         {"CompositingMode", layer->compositingMode},
                         {"Hidden", layer->hidden},
                         {"Opacity", static_cast<double>(layer->opacity)}};
        layerList.emplace_back(std::move(entry));
    }
    properties["Layers"] = layerList;
    return properties;
}

std::size_t LMTDocument::layersSignature() const {
    // Read once the document's queue has finished (the layers' contents are then theirs).
    std::vector<PackageSnapshot::LayerEntry> entries;
    for (const auto& layer : layers()) {
        std::promise<SharedBytes> contents;
        contents.set_value(layer->fileContents);
        entries.push_back({contents.get_future().share(), layer->hidden, layer->compositingMode, layer->opacity});
    }
    return PackageSnapshot::signatureOf(entries);
}

std::shared_ptr<FileWrapper> LMTDocument::contentsForType(const std::string&, ErrorPtr*) {
    auto snapshot = std::make_shared<PackageSnapshot>();
    bool fromCanvas = false;
    if (auto host = engineHost()) {
        if (host->isReady() && host->canvas()) {
            fromCanvas = true;
            auto schedule = operationScheduler();
            // One moment for every layer and the picture: each is copied as it is now, and
            // a stroke comes in before or after, never between them. With a worker sharing
            // the canvas's textures, this thread only copies the changed layers on the GPU
            // and starts the picture's composition; the worker reads them back.
            host->synchronizeBlock([&] {
                EngineCanvas* canvas = host->canvas();
                freeDrawnPreviewLayers(canvas, false);
                platform::SharedContextWorker* worker = host->readBackWorker();
                if (!worker) {
                    if (auto picture = copyCanvasPicture(canvas, paperSettings()))
                        snapshot->canvasPicture = readyPixels(std::move(*picture));
                    for (auto& layer : layers()) layer->downloadFileContents(schedule);
                    return;
                }
                EngineReadBack readBack(*worker);
                for (auto& layer : layers()) layer->downloadFileContents(schedule, &readBack);
                const auto paper = paperSettings().size();
                if (auto* composition = previewCompositionTake(canvas, static_cast<int>(paper.width * 0.5),
                                                               static_cast<int>(paper.height * 0.5))) {
                    snapshot->canvasPicture = readBack.composePicture(composition);
                } else if (EngineLayer* flattened = createCanvasPicture(canvas, paperSettings())) {
                    snapshot->canvasPicture = readBack.readLayerWhenDrawn(flattened);
                    drawnPreviewLayers_.push_back({flattened, *snapshot->canvasPicture});
                }
                readBack.submit();
            });
        } else {
            platform::logWarning("Canvas is not ready, probably destroyed and contents were already downloaded.");
        }
    }
    // Without a canvas, what its end downloaded is awaited here (nothing is left to copy).
    if (!fromCanvas) waitUntilAllOperationsAreFinished();

    for (const auto& layer : layers())
        snapshot->layers.push_back({layer->contentsForSave(), layer->hidden, layer->compositingMode, layer->opacity});
    snapshot->properties = propertiesForWriting();
    snapshot->package = FileWrapper::directory();
    if (contentsProvider_) contentsProvider_(*snapshot->package, snapshot->properties);

    std::uint64_t previewNumber = 0;
    if (fromCanvas) {
        previewFollowsCanvas_ = false;
        previewNumber = nextPreviewNumber();
    } else {
        // Without a canvas (an import, a drawing made by a program, one saved after its
        // canvas went) the preview is composed from the layers whenever they changed
        // since it was made.
        const std::size_t signature = PackageSnapshot::signatureOf(snapshot->layers);
        if (previewFollowsCanvas_) previewFollowsCanvas_ = false;
        else if (!preview() || previewSignature() != signature) setPreviewImage(previewComposedFromLayers());
        setPreviewSignature(signature);
    }
    {
        // Stored as it is unless the canvas's picture makes a new one.
        std::lock_guard lock(previewMutex_);
        snapshot->preview = preview_;
    }
    pendingSave_ = PendingSave{snapshot->package.get(), snapshot, previewNumber};
    return snapshot->package;
}

bool LMTDocument::finishPendingSave(const FileWrapper& package, ErrorPtr* error, SharedBytes* thumbnail) {
    if (pendingSave_.package != &package) return true;
    PendingSave pending = std::exchange(pendingSave_, PendingSave{});
    auto finished = pending.snapshot->finish(error);
    if (!finished) return false;
    if (finished->madePreview) {
        applyPreview(*finished->madePreview, pending.previewNumber);
        setPreviewSignature(finished->layersSignature);
    }
    if (thumbnail) *thumbnail = pending.snapshot->preview.thumbnail;
    return true;
}

bool LMTDocument::writeContents(const std::shared_ptr<FileWrapper>& contents, const std::filesystem::path& url,
                                platform::SaveOperation operation, ErrorPtr* error) {
    if (contents && !finishPendingSave(*contents, error)) return false;
    return Document::writeContents(contents, url, operation, error);
}

bool LMTDocument::loadFromContents(const std::shared_ptr<FileWrapper>& contents, const std::string& type, ErrorPtr* error) {
    // A file may declare more than there is memory for: it is refused, never the end of
    // the program, and the document keeps what it had.
    try {
        return loadPackage(contents, type, error);
    } catch (const std::bad_alloc&) {
        platform::logWarning("Cannot open " + fileURL().string() + ": there is not enough memory for it");
        if (error) *error = documentError(DocumentErrorCode::CannotOpen);
        return false;
    }
}

bool LMTDocument::loadPackage(const std::shared_ptr<FileWrapper>& contents, const std::string&, ErrorPtr* error) {
    LoadingScope loading(*this);
    auto fail = [error](DocumentErrorCode code) {
        if (error) *error = documentError(code);
        return false;
    };
    // A drawing larger than the app makes is refused with its reason in the log.
    auto refuse = [this, error](const std::string& reason) {
        platform::logWarning("Cannot open " + fileURL().string() + ": " + reason);
        if (error) *error = documentError(DocumentErrorCode::CannotOpen);
        return false;
    };
    if (!contents || !contents->isDirectory()) return fail(DocumentErrorCode::EmptyFile);
    auto propertiesFile = contents->childNamed(kProperties);
    if (!propertiesFile || !propertiesFile->isRegularFile() || propertiesFile->regularFileContents().empty())
        return fail(DocumentErrorCode::EmptyFile);
    const auto& bytes = propertiesFile->regularFileContents();
    auto parsed = platform::parsePropertyList(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    Dictionary properties;
    if (parsed && parsed->asDictionary()) properties = *parsed->asDictionary();

    const Value root(properties);
    std::string version = root["Version"].asString() ? *root["Version"].asString() : "0.0";
    if (compareVersions(version, kVersion) > 0) return fail(DocumentErrorCode::UnsupportedVersion);
    const bool oldForm = compareVersions(version, "2.1") < 0;

    std::optional<Color> c0, c1;
    std::vector<Color> colorList;
    std::optional<std::string> size;
    std::string paperColor = PaperSettings::kDefaultColor;
    std::string grain = PaperSettings::kNoGrain;
    GuidesSettings guides;
    if (!oldForm) {
        if (auto text = root["Color0"].asString()) c0 = colorWithHexString(*text);
        if (auto text = root["Color1"].asString()) c1 = colorWithHexString(*text);
        if (auto list = root["Colors"].asArray())
            for (const auto& entry : *list)
                if (auto text = entry.asString())
                    if (auto color = colorWithHexString(*text)) colorList.push_back(*color);
        const Value& guidesValue = root["Guides"];
        guides = GuidesSettings::settingsWith(guidesValue["Type"].asString() ? std::optional(*guidesValue["Type"].asString()) : std::nullopt,
                                              guidesValue["Scale"].numberAsDouble().value_or(1),
                                              boolOf(guidesValue["Hidden"]));
        const Value& paper = root["Paper"];
        if (auto text = paper["Size"].asString(); text && *text != PaperSettings::kNativeSize) size = *text;
        if (auto text = paper["Color"].asString()) paperColor = *text;
        if (auto text = paper["Grain"].asString()) grain = *text;
    } else {
        c0 = oldColor(root["Color0"], false);
        c1 = oldColor(root["Color1"], false);
        if (auto list = root["Colors"].asArray())
            for (const auto& entry : *list)
                if (auto color = oldColor(entry, true)) colorList.push_back(*color);
        if (auto name = root["Paper"].asString()) {
            if (*name == "Plain") grain = PaperSettings::kNoGrain;
            else if (*name == "paper.fat.png") grain = "watercolor2.paper.png";
            else grain = *name;
        }
        if (auto color = oldColor(root["PaperColor"], true)) paperColor = colorHexString(*color);
        guides = GuidesSettings::settingsWithType(std::nullopt);
    }
    Color color0 = c0.value_or(lastColor0());
    Color color1 = c1.value_or(lastColor1());
    // A white second colour would leave nothing to draw with: it becomes black or takes
    // the first one's place, unless the mixer shows both colours to mix.
    const bool keepColors = keepsColorsAsSaved() && keepsColorsAsSaved()();
    if (!keepColors && colorHexString(color1) == "#ffffff") {
        if (colorHexString(color0) == "#ffffff") color1 = Color::black();
        else { color1 = color0; color0 = Color::white(); }
    }
    if (colorList.empty()) colorList = lastColors();

    // Layers: every named file must be there and must decode; a damaged layer fails
    // the open rather than coming back empty and being saved over. Before anything is
    // decoded the drawing must fit the limits of one the app makes, whatever the file
    // declares; a file named by several layers is decoded once and its pixels shared.
    const Array* layerList = root["Layers"].asArray();
    const std::size_t layerCount = layerList ? layerList->size() : 0;
    if (layerCount > kMaximumDrawingLayers) return refuse("it has " + std::to_string(layerCount) + " layers, more than a drawing may hold");
    struct LayerFile {
        const std::vector<std::uint8_t>* bytes = nullptr;
        std::vector<Layer*> layers;
        std::optional<RasterImage> image;
        bool checkedInBands = false;  // read through and found whole, its pixels not kept
    };
    std::map<std::string, LayerFile> files;
    std::vector<std::shared_ptr<Layer>> layers;
    std::uint64_t heldBytes = 0;
    auto self = std::static_pointer_cast<Document>(shared_from_this());
    std::optional<std::pair<int, int>> firstImageSize;
    for (std::size_t i = 0; i < layerCount; ++i) {
        const Value& entry = (*layerList)[i];
        auto layer = Layer::layer();
        layer->document = self;
        layer->alphaLocked = boolOf(entry["AlphaLocked"]);
        layer->grouped = boolOf(entry["Grouped"]);
        layer->compositingMode = static_cast<int>(entry["CompositingMode"].numberAsInteger().value_or(0));
        layer->hidden = boolOf(entry["Hidden"]);
        layer->opacity = static_cast<float>(entry["Opacity"].numberAsDouble().value_or(0));
        if (auto file = entry["File"].asString()) {
            auto child = platform::isPlainFileName(*file) ? contents->childNamed(*file) : nullptr;
            if (!child || !child->isRegularFile()) return fail(DocumentErrorCode::MissingLayerFile);
            const auto& bytes = child->regularFileContents();
            // Counted once per layer that names the file, as if each held its own copy.
            if (bytes.size() > kMaximumDrawingLayerBytes - heldBytes) return refuse("its layer files hold more bytes than a drawing may");
            heldBytes += bytes.size();
            LayerFile& shared = files[*file];
            if (!shared.bytes) {
                // The size from the header: a file beyond the limits is never decoded.
                auto size = pngSize(bytes);
                if (!size) return fail(DocumentErrorCode::MissingLayerFile);
                if (!isWithinDrawingLimits(size->first, size->second))
                    return refuse("a layer image is " + std::to_string(size->first) + " × " + std::to_string(size->second) +
                                  " pixels, more than a drawing may be");
                if (!firstImageSize) firstImageSize = size;
                shared.bytes = &bytes;
            }
            shared.layers.push_back(layer.get());
            layer->fileContents = SharedBytes(child->sharedRegularFileContents());
        }
        layers.push_back(layer);
    }
    if (!size && firstImageSize) size = PaperSettings::paperSizeString(firstImageSize->first, firstImageSize->second, 240);
    if (!size) return fail(DocumentErrorCode::EmptyFile);

    PaperSettings paper = PaperSettings::settingsWith(*size, paperColor, grain);
    auto paperSize = paper.size();
    // A paper without area cannot be drawn on; the canvas would fall back to a layer of
    // its own that the drawing does not have.
    if (paperSize.width <= 0 || paperSize.height <= 0) return fail(DocumentErrorCode::EmptyFile);
    // The paper takes the limits of a new drawing; the layers, each of the paper's size,
    // and the images they are decoded from, those of the memory one drawing may take.
    if (!isWithinDrawingLimits(static_cast<long long>(paperSize.width), static_cast<long long>(paperSize.height)))
        return refuse("its paper is " + *size + ", more than a drawing may be");
    if (!isWithinDrawingLayerLimits(layers.size(), static_cast<long long>(paperSize.width),
                                    static_cast<long long>(paperSize.height)))
        return refuse("its " + std::to_string(layers.size()) + " layers of " + *size + " need more memory than a drawing may take");
    std::uint64_t imageBytes = 0;
    for (const auto& [name, file] : files) {
        auto [width, height] = *pngSize(*file.bytes);
        imageBytes += static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) * 4;
    }
    if (imageBytes > kMaximumDrawingLayerBytes) return refuse("its layer images need more memory than a drawing may take");

    std::atomic<bool> outOfMemory{false};
    const int paperWidth = static_cast<int>(paperSize.width), paperHeight = static_cast<int>(paperSize.height);
    for (auto& [name, file] : files) {
        LayerFile* target = &file;
        addOperationWithBlock([target, &outOfMemory, paperWidth, paperHeight] {
            // A full decode: libpng checks every chunk's CRC and the image data. A layer
            // image of one layer that the canvas reads in bands is checked a band at a
            // time and its pixels are not kept: held for every layer at once they would
            // double the drawing's memory until the canvas has them. Any other image is
            // kept for the canvas, which would otherwise decode it again (once for all
            // the layers that name it).
            if (target->layers.size() == 1 && pngReadsInBands(*target->bytes, paperWidth, paperHeight) &&
                checkPNGInBands(*target->bytes, paperWidth, paperHeight)) {
                target->checkedInBands = true;
                return;
            }
            try {
                target->image = decodePNG(*target->bytes);
            } catch (const std::bad_alloc&) {
                outOfMemory = true;
            }
        });
    }
    waitUntilAllOperationsAreFinished();
    if (outOfMemory) return refuse("there is not enough memory for its layers");
    for (auto& [name, file] : files) {
        if (file.checkedInBands) continue;
        if (!file.image) return fail(DocumentErrorCode::MissingLayerFile);
        Layer* first = file.layers.front();
        first->keepDecodedContents(std::move(*file.image));
        for (Layer* other : file.layers) other->decodedContents = first->decodedContents;
    }
    for (auto& layer : layers) {
        layer->width = static_cast<int>(paperSize.width);
        layer->height = static_cast<int>(paperSize.height);
    }
    if (auto quickLook = contents->childNamed(kQuickLook); quickLook && quickLook->isDirectory()) {
        DrawingPreview stored;
        if (auto preview = quickLook->childNamed(kPreview)) stored.preview = preview->regularFileContents();
        if (auto thumbnail = quickLook->childNamed(kThumbnail)) {
            stored.thumbnail = thumbnail->regularFileContents();
            if (auto image = decodePNG(*stored.thumbnail)) stored.thumbnailImage = std::make_shared<RasterImage>(std::move(*image));
        }
        applyPreview(std::move(stored), nextPreviewNumber());
    }
    setColor0(color0);
    setColor1(color1);
    setColors(colorList);
    std::size_t layerIndex = static_cast<std::size_t>(std::max<std::int64_t>(0, root["LayerIndex"].numberAsInteger().value_or(0)));
    replaceModel(std::move(layers), layerIndex, paper, guides);
    setPreviewSignature(layersSignature());  // the stored preview shows these layers
    loadActivity(properties);
    return true;
}

void LMTDocument::loadActivity(const Dictionary& properties) {
    auto it = properties.find("Activity");
    if (it == properties.end() || !it->second.asDictionary()) return;
    activity_ = *it->second.asDictionary();
    // Saving keeps the activity's description in the file.
    auto description = *activity_;
    setContentsProvider([description](FileWrapper&, Dictionary& written) { written["Activity"] = description; });
}

std::optional<Dictionary> LMTDocument::rotateProperties(const Dictionary& properties, double angle) {
    const Value root(properties);
    std::string version = root["Version"].asString() ? *root["Version"].asString() : "0.0";
    if (compareVersions(version, "2.1") < 0) return std::nullopt;
    Dictionary rotated = properties;
    const Value& paper = root["Paper"];
    if (!paper.asDictionary()) return rotated;
    Dictionary newPaper = *paper.asDictionary();
    if (auto size = paper["Size"].asString()) {
        int w = 0, h = 0, dpi = 0;
        PaperSettings::settingsWithSize(*size).getWidthHeightDPI(&w, &h, &dpi);
        double c = std::cos(angle), s = std::sin(angle);
        double nw = std::round(std::abs(w * c - h * s)), nh = std::round(std::abs(w * s + h * c));
        newPaper["Size"] = PaperSettings::paperSizeString(nw, nh, dpi);
    }
    rotated["Paper"] = newPaper;
    return rotated;
}

std::set<std::string> LMTDocument::packageEntriesRead(const Dictionary& properties) {
    std::set<std::string> entries{kProperties, std::string(kQuickLook) + "/" + kPreview,
                                  std::string(kQuickLook) + "/" + kThumbnail};
    auto layers = properties.find("Layers");
    if (const Array* list = layers != properties.end() ? layers->second.asArray() : nullptr)
        for (const auto& layer : *list)
            if (auto file = layer["File"].asString(); file && platform::isPlainFileName(*file)) entries.insert(*file);
    return entries;
}

std::optional<Dictionary> LMTDocument::propertiesForDocumentAtURL(const std::filesystem::path& url) {
    auto list = platform::readPropertyListFile((url / kProperties).string());
    if (!list || !list->asDictionary()) return std::nullopt;
    return *list->asDictionary();
}

}  // namespace lumigra
