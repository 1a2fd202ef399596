/*
 * Turns the stored previews of a folder's drawings into the pages of one PDF held in memory.
 * render collects and sorts the drawings, then draws them one by one, creating the writer and
 * painter only at the first usable preview. write calls render and puts the bytes on disk.
 */
#include "library/screens/folders/FolderPDF.h"

#include "documents/DocumentTypes.h"
#include "documents/formats/UnopenedDocument.h"
#include "library/disk/LibraryLayout.h"
#include "library/disk/LibraryNames.h"
#include "platform/files/AtomicFileWriter.h"
#include "platform/foundation/Log.h"

#include <QBuffer>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <memory>

namespace lumigra::library {

namespace {

// The preview the drawing stores for the library, as the file keeps it.
std::optional<RasterImage> storedPreview(const Path& drawing) {
    auto package = UnopenedPackage::read(drawing);
    if (!package) return std::nullopt;
    return package->image("QuickLook/Preview.jpg");
}

QImage previewQImage(const RasterImage& image) {
    // This QImage only points at the pixels of image, four bytes each, so a row of 800 pixels
    // takes 3200 bytes. The copy owns its pixels and stays valid after image is gone.
    QImage wrapped(image.rgba.data(), image.width, image.height, image.width * 4, QImage::Format_RGBA8888);
    return wrapped.copy();
}

}  // namespace

FolderPDF::Result FolderPDF::render(const Path& folder) {
    Result result;
    std::vector<Path> drawings;
    for (auto& entry : LibraryLayout::contentsOfDirectory(folder)) {
        const auto name = entry.filename().string();
        // Placeholders are dropped before the loop over drawings, so they do not show up in
        // skipped.
        if (name.starts_with(".") || isFileUbiquitous(name)) continue;
        if (filePredicate(entry)) drawings.push_back(std::move(entry));
    }
    std::sort(drawings.begin(), drawings.end(), [](const Path& a, const Path& b) {
        return compareFileNames(a.filename().string(), b.filename().string()) < 0;
    });

    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The painter uses the writer and the writer uses the buffer. Declared in this order, they are
    // destroyed in reverse, each before what it depends on.
    std::unique_ptr<QPdfWriter> writer;
    std::unique_ptr<QPainter> painter;
    for (const auto& drawing : drawings) {
        auto preview = storedPreview(drawing);
        // A page of no size would divide by zero in any reader's scaling: no page.
        if (!preview || preview->isEmpty()) {
            result.skipped.push_back(drawing);
            continue;
        }
        // ExactMatch keeps Qt from snapping to a standard paper size that is nearly the same.
        const QPageSize size(QSizeF(preview->width, preview->height), QPageSize::Point, QString(), QPageSize::ExactMatch);
        if (!writer) {
            buffer.open(QIODevice::WriteOnly);
            writer = std::make_unique<QPdfWriter>(&buffer);
            // At 72 dots per inch one painter unit is one point, so an 800 by 600 preview fills a
            // page of 800 by 600 points.
            writer->setResolution(72);
            writer->setPageMargins(QMarginsF(0, 0, 0, 0));
            // The first page takes its size when the painter starts, so the size is set before
            // that. Later pages need it before newPage.
            writer->setPageSize(size);
            writer->setCreator("Lumigra");
            writer->setTitle(QString::fromStdString(splitFolderName(folder.filename().string()).title));
            painter = std::make_unique<QPainter>(writer.get());
        } else {
            writer->setPageSize(size);
            writer->newPage();
        }
        painter->drawImage(QRectF(0, 0, preview->width, preview->height), previewQImage(*preview));
        ++result.pages;
    }
    // Ending the painter makes the writer finish the document; bytes copied earlier would lack its
    // closing part.
    if (painter) painter->end();
    if (result.pages > 0) result.data.assign(bytes.begin(), bytes.end());
    return result;
}

// Returns the path only after a successful write. Two folders with the same title give the same
// file name, so they need different directories.
std::optional<Path> FolderPDF::write(const Path& folder, const Path& directory) {
    const auto pdf = render(folder);
    if (pdf.data.empty()) return std::nullopt;
    const Path target = directory / (splitFolderName(folder.filename().string()).title + ".pdf");
    if (!platform::writeFileAtomically(target, pdf.data)) {
        platform::logWarning("Error writing the PDF of " + folder.string() + " to " + target.string());
        return std::nullopt;
    }
    return target;
}

}  // namespace lumigra::library
