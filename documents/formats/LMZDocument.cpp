#include "documents/formats/LMZDocument.h"

#include "documents/codec/DrawingLimits.h"
#include "documents/codec/ImageRotation.h"
#include "documents/lmz/LMZContainer.h"
#include "documents/zip/FileWrapperZip.h"
#include "platform/files/AtomicFileWriter.h"
#include "platform/files/PosixFile.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyListFile.h"

#include <cmath>
#include <cstring>
#include <fstream>

namespace lumigra {

using platform::Dictionary;
using platform::ErrorPtr;
using platform::FileWrapper;

namespace {

// The whole file in one buffer, read in place (a drawing is tens of megabytes). A
// drawing reached through a symbolic link is read where the link points.
std::optional<std::vector<std::uint8_t>> readFileBytes(const std::filesystem::path& path, ErrorPtr* error) {
    std::error_code ec;
    auto target = std::filesystem::canonical(path, ec);
    std::vector<std::uint8_t> bytes;
    auto read = platform::posix::readAll(ec ? path : target, bytes);
    if (!read) {
        if (error) *error = read.error();
        return std::nullopt;
    }
    return bytes;
}

// What the entries a reader inflates may declare: one entry no more than a layer PNG of
// the largest drawing stored without compression needs (with room to spare), the
// properties far less, and all together no more than a drawing's layers take decoded.
constexpr std::uint64_t kMaximumEntryBytes = 2 * 4 * std::uint64_t(kMaximumDrawingPixels);
constexpr std::uint64_t kMaximumPropertiesBytes = std::uint64_t(64) << 20;

ZipUnpackOptions entriesRead(std::function<bool(const std::string&)> wanted, std::uint64_t maximumEntryBytes) {
    ZipUnpackOptions options;
    options.wanted = std::move(wanted);
    options.maximumEntryBytes = maximumEntryBytes;
    options.maximumTotalBytes = kMaximumDrawingLayerBytes;
    return options;
}

// The archive's properties alone, or nothing when there are none to read (the caller
// sees the unpacking's status).
std::optional<Dictionary> archiveProperties(std::span<const std::uint8_t> archive, ZipUnpacking& unpacking) {
    unpacking = fileWrapperWithCompressedData(
        archive, entriesRead([](const std::string& path) { return path == LMTDocument::kPropertiesEntry; },
                             kMaximumPropertiesBytes));
    if (!unpacking.complete()) return std::nullopt;
    auto file = unpacking.root->childNamed(LMTDocument::kPropertiesEntry);
    if (!file || !file->isRegularFile()) return std::nullopt;
    const auto& bytes = file->regularFileContents();
    auto list = platform::parsePropertyList(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (!list || !list->asDictionary()) return std::nullopt;
    return *list->asDictionary();
}

// Rotation inflates and rewrites every entry: each, and all together, must declare no
// more than an open drawing may hold.
bool isWithinRotationBounds(std::span<const std::uint8_t> archive) {
    const ZipDirectory directory = readZipDirectory(archive);
    std::uint64_t total = 0;
    for (const ZipEntryInfo& entry : directory.entries) {
        if (entry.uncompressedSize > kMaximumEntryBytes || entry.uncompressedSize > kMaximumDrawingLayerBytes - total) {
            platform::logWarning("The entry \"" + entry.path + "\" declares more bytes than a drawing may hold");
            return false;
        }
        total += entry.uncompressedSize;
    }
    return true;
}

std::string lastComponent(const std::string& entry) {
    auto slash = entry.find_last_of('/');
    return slash == std::string::npos ? entry : entry.substr(slash + 1);
}

}  // namespace

std::shared_ptr<LMZDocument> LMZDocument::make(const std::filesystem::path& url) {
    auto document = std::shared_ptr<LMZDocument>(new LMZDocument(url));
    document->setFileType(kLMZType);
    return document;
}

std::optional<std::vector<std::uint8_t>> LMZDocument::fileDataForContents(
    const FileWrapper& package, const std::optional<std::vector<std::uint8_t>>& thumbnail, ErrorPtr* error) {
    std::span<const std::uint8_t> thumbnailBytes;
    if (thumbnail) thumbnailBytes = *thumbnail;
    // The archive goes straight after the header and thumbnail, into the one buffer that
    // is written: a large drawing's archive is tens of megabytes, and copying it behind a
    // header would hold it twice.
    std::vector<std::uint8_t> data = lmzFileData(thumbnailBytes, {});
    const std::size_t headerBytes = data.size();
    if (!appendCompressedData(package, data) || data.size() == headerBytes) {
        if (error) *error = documentError(DocumentErrorCode::EmptyFile);
        return std::nullopt;
    }
    return data;
}

std::shared_ptr<FileWrapper> LMZDocument::packageForFileData(std::span<const std::uint8_t> data, ErrorPtr* error) {
    auto fail = [error](DocumentErrorCode code) -> std::shared_ptr<FileWrapper> {
        if (error) *error = documentError(code);
        return nullptr;
    };
    auto layout = parseLMZLayout(data);
    if (!layout) return fail(DocumentErrorCode::UnsupportedFormat);
    if (layout->archive.empty()) return FileWrapper::directory();  // the reader reports what is missing
    // The properties first: they name the entries the drawing is read from, and only
    // those are inflated, after their declared sizes were checked.
    ZipUnpacking unpacked;
    auto properties = archiveProperties(layout->archive, unpacked);
    if (unpacked.complete()) {
        const auto read = LMTDocument::packageEntriesRead(properties.value_or(Dictionary{}));
        unpacked = fileWrapperWithCompressedData(
            layout->archive, entriesRead([&read](const std::string& path) { return read.count(path) > 0; },
                                         kMaximumEntryBytes));
    }
    switch (unpacked.status) {
    case ZipUnpackStatus::Complete: return unpacked.root;
    case ZipUnpackStatus::NotAZip: return fail(DocumentErrorCode::EmptyFile);
    case ZipUnpackStatus::UnsafeEntryName: return fail(DocumentErrorCode::UnsupportedFormat);
    case ZipUnpackStatus::TooLarge:
        platform::logWarning("The entry \"" + unpacked.failedEntry + "\" declares more bytes than a drawing may hold");
        return fail(DocumentErrorCode::CannotOpen);
    case ZipUnpackStatus::Damaged: {
        // A damaged layer is a layer file that cannot be had; anything else damaged
        // leaves no drawing to read.
        const std::string name = lastComponent(unpacked.failedEntry);
        return fail(name.rfind("Layer~", 0) == 0 ? DocumentErrorCode::MissingLayerFile : DocumentErrorCode::EmptyFile);
    }
    }
    return fail(DocumentErrorCode::EmptyFile);
}

bool LMZDocument::performReadFromURL(const std::filesystem::path& url, ErrorPtr* error) {
    std::error_code ec;
    auto status = std::filesystem::status(url, ec);
    if (!std::filesystem::exists(status)) {
        if (error) *error = documentError(DocumentErrorCode::EmptyFile);
        return false;
    }
    if (std::filesystem::is_directory(status)) {
        // A package folder with our extension is a native package (activity drawings
        // are written that way): read it as one.
        return DocumentBase::readFromURL(url, error);
    }
    auto bytes = readFileBytes(url, error);
    if (!bytes) return false;
    auto package = packageForFileData(*bytes, error);
    if (!package) return false;
    return loadOnMainQueue([&](ErrorPtr* loadError) { return loadFromContents(package, kLMZType, loadError); }, error);
}


bool LMZDocument::writeContents(const std::shared_ptr<FileWrapper>& contents, const std::filesystem::path& url,
                                platform::SaveOperation operation, ErrorPtr* error) {
    if (!contents) {
        if (error) *error = documentError(DocumentErrorCode::EmptyFile);
        return false;
    }
    if (!contents->isDirectory()) {
        if (error) *error = documentError(DocumentErrorCode::UnsupportedFormat);
        return false;
    }
    SharedBytes thumbnail = this->thumbnail();
    if (!finishPendingSave(*contents, error, &thumbnail)) return false;
    std::error_code ec;
    if (std::filesystem::is_directory(url, ec)) {
        // A package folder stays a package folder (activity drawings).
        return LMTDocument::writeContents(contents, url, operation, error);
    }
    auto data = fileDataForContents(*contents, thumbnail ? std::optional(*thumbnail) : std::nullopt, error);
    if (!data) return false;
    auto result = platform::writeFileAtomically(url, *data, atomicWriteOptions());
    if (!result) {
        if (error) *error = result.error();
        return false;
    }
    return true;
}

std::optional<RasterImage> LMZDocument::thumbnailImageForDocumentAtURL(const std::filesystem::path& url) {
    if (auto open = documentForURL(url)) return open->thumbnailImage();
    auto bytes = readLMZThumbnail(url);
    if (!bytes) return std::nullopt;
    return decodePNG(*bytes);
}

std::optional<Dictionary> LMZDocument::propertiesForDocumentAtURL(const std::filesystem::path& url) {
    auto bytes = readFileBytes(url, nullptr);
    if (!bytes) return std::nullopt;
    auto layout = parseLMZLayout(*bytes);
    if (!layout) return std::nullopt;
    ZipUnpacking unpacking;
    return archiveProperties(layout->archive, unpacking);
}

void LMZDocument::rotateDocumentAtURL(const std::filesystem::path& url, double angle) {
    if (std::abs(angle) < 0.01) return;
    platform::FileCoordinator coordinator;
    auto coordinated = coordinator.coordinateWritingItemAtURL(url, std::chrono::milliseconds(5000), [&](const std::filesystem::path& path) {
        auto bytes = readFileBytes(path, nullptr);
        if (!bytes) return;
        auto layout = parseLMZLayout(*bytes);
        if (!layout || !isWithinRotationBounds(layout->archive)) return;
        std::vector<std::uint8_t> thumbnail;
        if (!layout->thumbnail.empty())
            if (auto image = decodePNG(layout->thumbnail)) thumbnail = encodePNG(imageRotatedBy(*image, angle));
        std::vector<std::uint8_t> archive;
        bool readAll = true;
        bool written = prepareForWritingZipByAccessor(archive, [&](const ZipFileWriter& writer) {
            auto walk = prepareForReadingZipByAccessor(layout->archive, [&](const std::string& entry, platform::FileType type,
                                                                           const platform::FileAttributes& attributes,
                                                                           const ZipDataProvider* provider, bool& stop) {
                if (type != platform::FileType::Regular || !provider) return;
                auto data = (*provider)();
                if (!data) { readAll = false; stop = true; return; }
                std::vector<std::uint8_t> out = *data;
                const std::string name = lastComponent(entry);
                const std::string extension = name.size() > 4 ? name.substr(name.size() - 4) : "";
                if (entry == "/Properties.plist") {
                    auto list = platform::parsePropertyList(std::string_view(reinterpret_cast<const char*>(data->data()), data->size()));
                    if (list && list->asDictionary())
                        if (auto rotated = LMTDocument::rotateProperties(*list->asDictionary(), angle)) {
                            std::string xml = platform::serializePropertyList(platform::Value(*rotated));
                            if (!xml.empty()) out.assign(xml.begin(), xml.end());
                        }
                } else if (extension == ".png" || extension == ".jpg" || name.ends_with(".jpeg")) {
                    if (auto image = decodeImage(*data)) {
                        RasterImage turned = imageRotatedBy(*image, angle);
                        auto encoded = extension == ".png" ? encodePNG(turned) : encodeJPEG(turned, 0.6);
                        if (!encoded.empty()) out = std::move(encoded);
                    }
                }
                if (!writer(entry, attributes, out)) { readAll = false; stop = true; }
            });
            if (walk != ZipWalkResult::Complete) readAll = false;
        });
        if (!written || !readAll) {
            platform::logWarning("Failed to read lmz format");
            return;
        }
        auto data = lmzFileData(thumbnail, archive);
        // The header's version is written back as it was read.
        std::memcpy(data.data() + 4, bytes->data() + 4, 4);
        platform::writeFileAtomically(path, data);
    });
    if (!coordinated) platform::logWarning("Error rotating the document at " + url.string() + ":\n" + coordinated.error()->localizedDescription());
}

}  // namespace lumigra
