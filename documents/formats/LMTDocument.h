#pragma once

// The native package: a folder with "Properties.plist", one "Layer~<index>.png" per layer
// that has contents, and "QuickLook" with a preview and a thumbnail.

#include "documents/Document.h"
#include "platform/foundation/Value.h"

#include <set>

namespace lumigra {

class LMTDocument : public Document {
public:
    static std::shared_ptr<LMTDocument> make(const std::filesystem::path& url);
    static std::vector<std::string> pathExtensions() { return {"lmt"}; }
    static constexpr const char* kVersion = "4.0";

    // Extra entries and keys added while writing (the package entries and properties).
    using ContentsProvider = std::function<void(platform::FileWrapper& package, platform::Dictionary& properties)>;
    void setContentsProvider(ContentsProvider provider) { contentsProvider_ = std::move(provider); }

    const std::optional<std::vector<std::uint8_t>>& preview() const { return preview_; }
    const std::optional<std::vector<std::uint8_t>>& thumbnail() const { return thumbnail_; }
    std::optional<RasterImage> thumbnailImage() const override;
    // Renders preview, thumbnail image and thumbnail from the canvas (under the engine lock).
    void downloadPreviewFromCanvas(EngineCanvas* canvas);
    void destroyCanvas(EngineCanvas* canvas) override;

    // The properties dictionary this document writes (after its layers were encoded).
    platform::Dictionary propertiesForWriting() const;
    // The properties rotated by an angle in radians: the paper size turns with the
    // drawing. Nothing for the old form.
    static std::optional<platform::Dictionary> rotateProperties(const platform::Dictionary& properties, double angle);
    // Compares dotted versions field by field: negative, zero or positive.
    static int compareVersions(const std::string& a, const std::string& b);
    // A package read from an unopened file: its properties, or nothing.
    static std::optional<platform::Dictionary> propertiesForDocumentAtURL(const std::filesystem::path& url);

    // The package entries the reader reads for these properties ("Properties.plist",
    // the layer files they name, the QuickLook images); a zipped file inflates no other.
    static std::set<std::string> packageEntriesRead(const platform::Dictionary& properties);
    static constexpr const char* kPropertiesEntry = "Properties.plist";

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
    std::shared_ptr<platform::FileWrapper> contentsForType(const std::string& type, platform::ErrorPtr* error) override;
    bool loadFromContents(const std::shared_ptr<platform::FileWrapper>& contents, const std::string& type,
                          platform::ErrorPtr* error) override;

    std::optional<std::vector<std::uint8_t>> preview_;
    std::optional<std::vector<std::uint8_t>> thumbnail_;
    std::optional<RasterImage> thumbnailImage_;
    ContentsProvider contentsProvider_;
    std::optional<platform::Dictionary> activity_;
    // The layers the preview shows, by signature; whether the preview was last taken from
    // a canvas that has gone since (it then shows the layers as they are).
    std::size_t previewSignature_ = 0;
    bool previewFollowsCanvas_ = false;

private:
    bool loadPackage(const std::shared_ptr<platform::FileWrapper>& contents, const std::string& type,
                     platform::ErrorPtr* error);
    void loadActivity(const platform::Dictionary& properties);
};

}  // namespace lumigra
