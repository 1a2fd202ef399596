// lumigra-docs: a small check of the drawing file road outside the app.
//
//   lumigra-docs create FILE.lmz [WIDTHxHEIGHT [LAYERS]]   make a drawing with painted layers and save it
//   lumigra-docs show FILE.lmz|FILE.lmt           open a drawing and print paper and layers
//   lumigra-docs export-psd DRAWING OUT.psd       write a drawing as a layered PSD
//   lumigra-docs import FILE.psd|png|jpg|tif      open another program's file as a drawing,
//                                                 print its layers, save it beside the file
//
// "create" paints three layers (a gradient, a disc, a stripe pattern; or LAYERS of them,
// the three in turn) over the paper, gives them different modes and opacities, saves, closes, and then prints what the
// file reads back as.

#include "documents/Document.h"
#include "documents/export/DocumentPSDExport.h"
#include "documents/formats/LMZDocument.h"
#include "documents/psd/PSDReader.h"
#include "platform/foundation/RunLoop.h"

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>

using namespace lumigra;

namespace {

// Opening, creating and closing report through callbacks, so the main run loop has to turn for
// them to arrive. Callers ignore the result and judge by the values their callback filled in,
// which keep their initial state if the wait gives up.
bool pump(const std::function<bool()>& condition) { return platform::RunLoop::main().runUntil(condition, 60); }

RasterImage painted(int width, int height, int kind) {
    // Starts fully transparent, so pixels a pattern leaves out let the layers below show through.
    RasterImage image = RasterImage::filled(width, height, 0, 0, 0, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = image.pixel(x, y);
            if (kind == 0) {
                // Red runs from 0 in the first column to 255 in the last: at width 1024, x = 512
                // gives 255 * 512 / 1023 = 127. The max keeps a one-pixel side from dividing by
                // zero.
                p[0] = static_cast<std::uint8_t>(255 * x / std::max(1, width - 1));
                p[1] = 80;
                p[2] = static_cast<std::uint8_t>(255 * y / std::max(1, height - 1));
                p[3] = 255;
            } else if (kind == 1) {
                double dx = x - width / 2.0, dy = y - height / 2.0;
                // The radius is a third of the shorter side: 256 on a 1024x768 paper, around (512,
                // 384).
                if (std::hypot(dx, dy) < std::min(width, height) / 3.0) p[0] = 230, p[1] = 40, p[2] = 40, p[3] = 255;
            } else if ((x / 8 + y / 8) % 2 == 0) {
                // Fills alternate 8-pixel squares: (0, 0) and (8, 8) are painted, (8, 0) is not.
                // Alpha 160 keeps them translucent.
                p[0] = 20, p[1] = 20, p[2] = 20, p[3] = 160;
            }
        }
    return image;
}

std::shared_ptr<Document> openDrawing(const std::filesystem::path& url) {
    std::shared_ptr<Document> document;
    platform::ErrorPtr error;
    bool done = false;
    Document::openDocumentWithContentsOfURL(url, false, [&](std::shared_ptr<Document> d, bool, platform::ErrorPtr e) {
        document = std::move(d);
        error = std::move(e);
        done = true;
    });
    pump([&] { return done; });
    // The document alone decides success. If the callback never came there is no error object
    // either, and the reason prints as a question mark.
    if (!document) {
        const auto& reason = error;
        std::fprintf(stderr, "cannot open %s: %s\n", url.c_str(), reason ? reason->localizedDescription().c_str() : "?");
    }
    return document;
}

bool closeDrawing(const std::shared_ptr<Document>& document) {
    // ok starts false, so a close that never reports counts as failed.
    bool done = false, ok = false;
    document->closeWithCompletionHandler([&](bool success) { ok = success; done = true; });
    pump([&] { return done; });
    return ok;
}

void printDrawing(const Document& document) {
    const auto& paper = document.paperSettings();
    std::printf("paper: size %s, colour %s, grain %s\n", paper.coreSize().c_str(), paper.coreColor().c_str(),
                paper.coreGrain().c_str());
    std::printf("colours: %s %s, %zu in the list; guides %s\n", colorHexString(document.color0()).c_str(),
                colorHexString(document.color1()).c_str(), document.colors().size(), document.guidesType().c_str());
    std::printf("layers: %zu, current %zu\n", document.layers().size(), document.layerIndex());
    for (std::size_t i = 0; i < document.layers().size(); ++i) {
        const auto& layer = document.layers()[i];
        std::string contents = "empty";
        // A layer without contents, or with contents that do not decode as PNG, is listed as
        // empty.
        if (layer->fileContents)
            if (auto image = decodePNG(*layer->fileContents))
                contents = std::to_string(image->width) + "x" + std::to_string(image->height) + " PNG, " +
                           std::to_string(layer->fileContents->size()) + " bytes";
        std::printf("  %zu: mode %d, opacity %.0f%s%s%s, %s\n", i, layer->compositingMode, layer->opacity,
                    layer->hidden ? ", hidden" : "", layer->grouped ? ", grouped" : "",
                    layer->alphaLocked ? ", alpha locked" : "", contents.c_str());
    }
}

int show(const std::filesystem::path& url) {
    auto document = openDrawing(url);
    if (!document) return 1;
    printDrawing(*document);
    closeDrawing(document);
    return 0;
}

int exportPSD(const std::filesystem::path& url, const std::filesystem::path& out) {
    auto document = openDrawing(url);
    if (!document) return 1;
    std::string reason;
    // The PSD drawing is made while the document is open. Its result is tested only after closing,
    // so the document is closed on failure too.
    auto drawing = psdDrawingForDocument(*document, &reason);
    // Only looked at: nothing to save.
    document->updateChangeCount(platform::ChangeKind::Cleared);
    closeDrawing(document);
    if (!drawing) {
        std::fprintf(stderr, "cannot export %s: %s\n", url.c_str(), reason.c_str());
        return 1;
    }
    PSDWriteResult written = createPSDFile(*drawing, out);
    if (!written.written()) {
        std::fprintf(stderr, "writing %s failed: %s\n", out.c_str(), written.reason.c_str());
        return 1;
    }
    // The new file is read again and the figures printed below come from it, so a file that cannot
    // be parsed makes the command fail.
    PSDReadResult read = readPSDFile(out.string());
    if (!read.document) {
        std::fprintf(stderr, "%s does not read back: %s\n", out.c_str(), read.error ? read.error->reason.c_str() : "?");
        return 1;
    }
    std::printf("wrote %s: %dx%d, %zu layers\n", out.c_str(), read.document->width, read.document->height,
                read.document->layers.size());
    for (const auto& layer : read.document->layers)
        std::printf("  %-15s %s opacity %3d%s\n", layer.name.c_str(), psdBlendKeyString(layer.blendKey).c_str(),
                    int(layer.opacity), layer.visible ? "" : ", hidden");
    return 0;
}

int import(const std::filesystem::path& url) {
    auto document = openDrawing(url);
    if (!document) return 1;
    printDrawing(*document);
    // Closing is what saves the drawing, so its result decides the exit status here.
    if (!closeDrawing(document)) {
        std::fprintf(stderr, "saving the drawing of %s failed\n", url.c_str());
        return 1;
    }
    // The location is asked of the document because the drawing is stored under a different file
    // from the one given.
    std::printf("saved as %s\n", document->fileURL().c_str());
    return 0;
}

int create(const std::filesystem::path& url, const std::string& size, int layers) {
    // createDocumentAtURL takes no paper, so the wanted one is set beforehand as the last used.
    // The size argument is only extended as text: "1024x768" becomes "1024x768x132".
    Document::setLastPaperSettings(PaperSettings::settingsWith(size + "x132", "#fdf6e3", "<<none>>"));
    std::shared_ptr<Document> document;
    platform::ErrorPtr error;
    bool done = false;
    Document::createDocumentAtURL(url, kLMZType, false, [&](std::shared_ptr<Document> d, platform::ErrorPtr e) {
        document = std::move(d);
        error = std::move(e);
        done = true;
    });
    pump([&] { return done; });
    if (!document) {
        std::fprintf(stderr, "cannot create %s: %s\n", url.c_str(), error ? error->localizedDescription().c_str() : "?");
        return 1;
    }
    // The layers take their size from the paper the document really has, not from the argument.
    auto paper = document->paperSettings().size();
    const int w = static_cast<int>(paper.width), h = static_cast<int>(paper.height);
    // Indexed by the kind of painting. Five layers get kinds 0, 1, 2, 0, 1, so the fourth is a
    // gradient at mode 0 and opacity 100 again.
    const struct { int mode; float opacity; } looks[] = {{0, 100}, {1, 80}, {11, 45}};
    // The new drawing's empty layer 1 stays; the painted layers go above it.
    for (int index = 0; index < layers; ++index) {
        const int kind = index % 3;
        auto layer = document->addLayerWithImage(painted(w, h, kind));
        layer->compositingMode = looks[kind].mode;
        layer->opacity = looks[kind].opacity;
    }
    // done is still true from the creation. Without this reset the wait would end at once and ok
    // could be read before the close has finished.
    done = false;
    bool ok = false;
    document->closeWithCompletionHandler([&](bool success) { ok = success; done = true; });
    pump([&] { return done; });
    if (!ok) {
        std::fprintf(stderr, "saving %s failed\n", url.c_str());
        return 1;
    }
    std::printf("saved %s (%ju bytes)\n", url.c_str(), static_cast<std::uintmax_t>(std::filesystem::file_size(url)));
    // Opens the file anew, so the listing shows what was stored and not what is in memory.
    return show(url);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "create") == 0) {
        // atoi gives 0 for text that is not a number, which the range check then turns away.
        const int layers = argc >= 5 ? std::atoi(argv[4]) : 3;
        if (layers < 1 || layers > 100) {
            std::fprintf(stderr, "LAYERS is a count from 1 to 100\n");
            return 2;
        }
        return create(argv[2], argc >= 4 ? argv[3] : "1024x768", layers);
    }
    // The other commands need their exact number of arguments; anything else falls through to the
    // usage text.
    if (argc == 3 && std::strcmp(argv[1], "show") == 0) return show(argv[2]);
    if (argc == 4 && std::strcmp(argv[1], "export-psd") == 0) return exportPSD(argv[2], argv[3]);
    if (argc == 3 && std::strcmp(argv[1], "import") == 0) return import(argv[2]);
    std::fprintf(stderr,
                 "usage: lumigra-docs create FILE.lmz [WIDTHxHEIGHT [LAYERS]]\n"
                 "       lumigra-docs show FILE.lmz|FILE.lmt\n"
                 "       lumigra-docs export-psd DRAWING OUT.psd\n"
                 "       lumigra-docs import FILE.psd|FILE.png|FILE.jpg|FILE.tif\n");
    // Asking for help is a success; a wrong call returns 2, which sets it apart from the 1 of a
    // command that failed.
    return argc >= 2 && std::strcmp(argv[1], "--help") == 0 ? 0 : 2;
}
