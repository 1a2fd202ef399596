#pragma once

// The native package: a folder with "Properties.plist", one "Layer~<index>.png" per layer
// that has contents, and "QuickLook" with a preview and a thumbnail.

#include "documents/Document.h"
#include "documents/formats/DrawingPreview.h"
#include "documents/formats/PackageSnapshot.h"
#include "platform/foundation/Value.h"

#include <mutex>
#include <set>

namespace lumigra {

class LMTDocument : public Document {
public:
    static std::shared_ptr<LMTDocument> make(const std::filesystem::path& url);
    static std::vector<std::string> pathExtensions() { return {"lmt"}; }
    static constexpr const char* kVersion = "4.0";

    // Whether reading a drawing keeps its two colours as saved. A white second colour is
    // otherwise fixed up (it would draw nothing on white paper); with the colour mixer on
    // screen both colours are the user's to mix, so they stay. The app points this at its
    // mixer preference and window; unset, the colours are fixed up.
    static std::function<bool()>& keepsColorsAsSaved();

    // Extra entries and keys added while writing (the package entries and properties).
    using ContentsProvider = std::function<void(platform::FileWrapper& package, platform::Dictionary& properties)>;
    void setContentsProvider(ContentsProvider provider) { contentsProvider_ = std::move(provider); }

    // The preview and thumbnail, made on other threads (a save, the canvas's end): any
    // thread may ask.
    SharedBytes preview() const;
    SharedBytes thumbnail() const;
    std::optional<RasterImage> thumbnailImage() const override;
    // Renders preview, thumbnail image and thumbnail from the canvas (under the engine
    // lock; only the copy of the flattened picture is made there).
    void downloadPreviewFromCanvas(EngineCanvas* canvas);
    void destroyCanvas(EngineCanvas* canvas) override;

    // The properties dictionary this document writes, but for the layers' "File" keys,
    // which a save adds once each layer's encoding is done.
    platform::Dictionary propertiesForWriting() const;
    // The properties rotated by an angle in radians: the paper size turns with the
    // drawing. Nothing for the old form.
    static std::optional<platform::Dictionary> rotateProperties(const platform::Dictionary& properties, double angle);
    // Rotates an unopened package in place by an angle in radians: its properties and
    // every PNG and JPEG in it, the thumbnail among them. The turned package is made beside
    // the old one and swapped in whole; the old one stays as it was when anything cannot
    // be read or written.
    static void rotateDocumentAtURL(const std::filesystem::path& url, double angle);
    // Compares dotted versions field by field: negative, zero or positive.
    static int compareVersions(const std::string& a, const std::string& b);
    // A package read from an unopened file: its properties, or nothing.
    static std::optional<platform::Dictionary> propertiesForDocumentAtURL(const std::filesystem::path& url);

    // The package entries the reader reads for these properties ("Properties.plist",
    // the layer files they name, the QuickLook images); a zipped file inflates no other.
    static std::set<std::string> packageEntriesRead(const platform::Dictionary& properties);
    static constexpr const char* kPropertiesEntry = "Properties.plist";
    // The QuickLook folder and the preview and thumbnail in it.
    static constexpr const char* kQuickLookEntry = "QuickLook";
    static constexpr const char* kPreviewEntry = "Preview.jpg";
    static constexpr const char* kThumbnailEntry = "Thumbnail.png";

    // The activity a drawing was made for, as its properties describe it.
    const std::optional<platform::Dictionary>& activity() const { return activity_; }

    // Makes the preview and thumbnail from a flattened image of the drawing.
    void setPreviewImage(const RasterImage& image);
    // The preview of a drawing saved without ever being shown (an import, a drawing made
    // by a program): its layers composed without a canvas, at half the paper size.
    RasterImage previewComposedFromLayers() const;
    // Tells apart the layers' contents and looks, so that a preview made from other
    // layers is seen to be out of date.
    std::size_t layersSignature() const;

protected:
    explicit LMTDocument(std::filesystem::path url) : Document(std::move(url)) {}
    // Takes the save's snapshot (main thread); writeContents finishes it on the
    // file-access queue.
    std::shared_ptr<platform::FileWrapper> contentsForType(const std::string& type, platform::ErrorPtr* error) override;
    bool writeContents(const std::shared_ptr<platform::FileWrapper>& contents, const std::filesystem::path& url,
                       platform::SaveOperation operation, platform::ErrorPtr* error) override;
    // Completes the package contentsForType returned (file-access queue); the thumbnail it
    // stores goes to `thumbnail`. Nothing to do for any other package, or a second time.
    bool finishPendingSave(const platform::FileWrapper& package, platform::ErrorPtr* error, SharedBytes* thumbnail = nullptr);
    bool loadFromContents(const std::shared_ptr<platform::FileWrapper>& contents, const std::string& type,
                          platform::ErrorPtr* error) override;

    ContentsProvider contentsProvider_;
    std::optional<platform::Dictionary> activity_;
    // The layers the preview shows, by signature; whether the preview was last taken from
    // a canvas that has gone since (it then shows the layers as they are).
    bool previewFollowsCanvas_ = false;

private:
    // A preview made on another thread replaces the one held only when it was asked for
    // later (numbers taken on the main thread), whatever order the work ends in.
    std::uint64_t nextPreviewNumber() { return ++previewsAsked_; }
    void applyPreview(DrawingPreview made, std::uint64_t number);
    std::size_t previewSignature() const;
    void setPreviewSignature(std::size_t signature);
    mutable std::mutex previewMutex_;
    DrawingPreview preview_;
    std::size_t previewSignature_ = 0;
    std::uint64_t previewsAsked_ = 0;
    std::uint64_t previewHeld_ = 0;
    struct PendingSave {
        const platform::FileWrapper* package = nullptr;
        std::shared_ptr<PackageSnapshot> snapshot;
        std::uint64_t previewNumber = 0;
    };
    // Taken on the main thread, finished on the file-access queue: saves run one at a time.
    PendingSave pendingSave_;
    // Flattened pictures a worker reads after their composition; they go under the engine
    // lock once read (at the next save, or all at the canvas's end).
    struct DrawnPreviewLayer {
        EngineLayer* layer = nullptr;
        EngineReadBack::Pixels read;
    };
    std::vector<DrawnPreviewLayer> drawnPreviewLayers_;
    void freeDrawnPreviewLayers(EngineCanvas* canvas, bool waiting);

    bool loadPackage(const std::shared_ptr<platform::FileWrapper>& contents, const std::string& type,
                     platform::ErrorPtr* error);
    void loadActivity(const platform::Dictionary& properties);
};

}  // namespace lumigra
