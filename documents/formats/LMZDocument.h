#pragma once

// The zipped drawing, the type of new drawings: a 12-byte header, the PNG thumbnail, then
// a zip archive of the native package. Reading checks the header and the archive
// before anything is loaded; a damaged archive fails the open instead of loading part
// of a drawing that the next save would then write over the file.

#include "documents/formats/LMTDocument.h"

namespace lumigra {

class LMZDocument : public LMTDocument {
public:
    static std::shared_ptr<LMZDocument> make(const std::filesystem::path& url);
    static std::vector<std::string> pathExtensions() { return {"lmz"}; }

    // The file's bytes for a package and a thumbnail; nothing when zipping fails.
    static std::optional<std::vector<std::uint8_t>> fileDataForContents(const platform::FileWrapper& package,
                                                                       const std::optional<std::vector<std::uint8_t>>& thumbnail,
                                                                       platform::ErrorPtr* error);
    // The package tree of an LMZ file's bytes, or the document error that refuses them.
    static std::shared_ptr<platform::FileWrapper> packageForFileData(std::span<const std::uint8_t> data,
                                                                     platform::ErrorPtr* error);

    // Unopened files: the thumbnail from the header (only the first 12 + N bytes are
    // read), or the open document's thumbnail; the properties from the archive.
    static std::optional<RasterImage> thumbnailImageForDocumentAtURL(const std::filesystem::path& url);
    static std::optional<platform::Dictionary> propertiesForDocumentAtURL(const std::filesystem::path& url);
    // Rotates an unopened file in place by an angle in radians: thumbnail, properties and
    // every PNG and JPEG entry, written back atomically; the file is left as it was when
    // anything cannot be read.
    static void rotateDocumentAtURL(const std::filesystem::path& url, double angle);

protected:
    explicit LMZDocument(std::filesystem::path url) : LMTDocument(std::move(url)) {}
    bool performReadFromURL(const std::filesystem::path& url, platform::ErrorPtr* error) override;
    bool writeContents(const std::shared_ptr<platform::FileWrapper>& contents, const std::filesystem::path& url,
                       platform::SaveOperation operation, platform::ErrorPtr* error) override;
};

}  // namespace lumigra
