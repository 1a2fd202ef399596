#pragma once

// What an open drawing hands the share sheet: per activity, the rendered drawing as PNG
// (without the paper for the transparent-background activity) or JPEG, the drawing's own
// file for the file and PSD activities, or the pattern tool's property list. The shown
// drawing is rendered through a callback, by default from the engine canvas of the
// document's host.

#include "documents/codec/RasterImage.h"
#include "platform/share/ActivityItemSource.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace lumigra {

class Document;
class DocumentEngineHost;

// The flattened drawing at its paper size, with the paper layer left out when asked;
// nothing when there is no canvas or no image.
using FlattenedImageFunction = std::function<std::optional<RasterImage>(bool withoutPaper)>;

// Renders the host's engine canvas under its synchronize block, without the engine's
// paper background. Layer 0 is hidden only for the rendering when `withoutPaper`; a
// paper layer that was hidden already stays hidden.
std::optional<RasterImage> flattenedImageFromEngineHost(DocumentEngineHost& host, int width, int height,
                                                        bool withoutPaper);

class DocumentActivityItemSource : public platform::ActivityItemSource {
public:
    // Told of every item asked for (the analytics "ce_export_tapped" event).
    using ExportEventHandler = std::function<void(const std::string& event, const platform::Dictionary& parameters)>;
    // The pattern tool's property list, from the tools.
    using PatternsPropertyList = std::function<std::optional<platform::Value>()>;

    static void setExportEventHandler(ExportEventHandler handler);
    static void setPatternsPropertyListProvider(PatternsPropertyList provider);

    // Without `flattened`, the document's engine host renders the drawing.
    explicit DocumentActivityItemSource(const std::shared_ptr<Document>& document, FlattenedImageFunction flattened = {});

    // Empty data: the export activities act on exactly one data item.
    platform::ActivityItem placeholderItem() override;
    platform::ActivityItem itemForActivityType(const std::string& activityType) override;
    // "public.png" for every activity.
    std::string dataTypeIdentifierForActivityType(const std::string& activityType) override;
    std::string subjectForActivityType(const std::string& activityType) override;
    std::optional<platform::Data> thumbnailForActivityType(const std::string& activityType, int width,
                                                           int height) override;

private:
    std::optional<RasterImage> flattenedImage(bool withoutPaper);

    std::weak_ptr<Document> document_;
    std::filesystem::path fileURL_;
    FlattenedImageFunction flattened_;
};

}  // namespace lumigra
