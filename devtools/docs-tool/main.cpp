// lumigra-docs: a small check of the drawing file road outside the app.
//
//   lumigra-docs create FILE.lmz [WIDTHxHEIGHT]   make a drawing with painted layers and save it
//   lumigra-docs show FILE.lmz|FILE.lmt           open a drawing and print paper and layers
//
// "create" paints three layers (a gradient, a disc, a stripe pattern) over the paper,
// gives them different modes and opacities, saves, closes, and then prints what the
// file reads back as.

#include "documents/Document.h"
#include "documents/formats/LMZDocument.h"
#include "platform/foundation/RunLoop.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

using namespace lumigra;

namespace {

bool pump(const std::function<bool()>& condition) { return platform::RunLoop::main().runUntil(condition, 60); }

RasterImage painted(int width, int height, int kind) {
    RasterImage image = RasterImage::filled(width, height, 0, 0, 0, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = image.pixel(x, y);
            if (kind == 0) {
                p[0] = static_cast<std::uint8_t>(255 * x / std::max(1, width - 1));
                p[1] = 80;
                p[2] = static_cast<std::uint8_t>(255 * y / std::max(1, height - 1));
                p[3] = 255;
            } else if (kind == 1) {
                double dx = x - width / 2.0, dy = y - height / 2.0;
                if (std::hypot(dx, dy) < std::min(width, height) / 3.0) p[0] = 230, p[1] = 40, p[2] = 40, p[3] = 255;
            } else if ((x / 8 + y / 8) % 2 == 0) {
                p[0] = 20, p[1] = 20, p[2] = 20, p[3] = 160;
            }
        }
    return image;
}

int show(const std::filesystem::path& url) {
    std::shared_ptr<Document> document;
    platform::ErrorPtr error;
    bool done = false;
    Document::openDocumentWithContentsOfURL(url, false, [&](std::shared_ptr<Document> d, bool, platform::ErrorPtr e) {
        document = std::move(d);
        error = std::move(e);
        done = true;
    });
    pump([&] { return done; });
    if (!document) {
        std::fprintf(stderr, "cannot open %s: %s\n", url.c_str(), error ? error->localizedDescription().c_str() : "?");
        return 1;
    }
    const auto& paper = document->paperSettings();
    std::printf("paper: size %s, colour %s, grain %s\n", paper.coreSize().c_str(), paper.coreColor().c_str(),
                paper.coreGrain().c_str());
    std::printf("colours: %s %s, %zu in the list; guides %s\n", colorHexString(document->color0()).c_str(),
                colorHexString(document->color1()).c_str(), document->colors().size(), document->guidesType().c_str());
    std::printf("layers: %zu, current %zu\n", document->layers().size(), document->layerIndex());
    for (std::size_t i = 0; i < document->layers().size(); ++i) {
        const auto& layer = document->layers()[i];
        std::string contents = "empty";
        if (layer->fileContents)
            if (auto image = decodePNG(*layer->fileContents))
                contents = std::to_string(image->width) + "x" + std::to_string(image->height) + " PNG, " +
                           std::to_string(layer->fileContents->size()) + " bytes";
        std::printf("  %zu: mode %d, opacity %.0f%s%s%s, %s\n", i, layer->compositingMode, layer->opacity,
                    layer->hidden ? ", hidden" : "", layer->grouped ? ", grouped" : "",
                    layer->alphaLocked ? ", alpha locked" : "", contents.c_str());
    }
    done = false;
    document->closeWithCompletionHandler([&](bool) { done = true; });
    pump([&] { return done; });
    return 0;
}

int create(const std::filesystem::path& url, const std::string& size) {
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
    auto paper = document->paperSettings().size();
    const int w = static_cast<int>(paper.width), h = static_cast<int>(paper.height);
    const struct { int mode; float opacity; } looks[] = {{0, 100}, {1, 80}, {11, 45}};
    // The new drawing's empty layer 1 stays; three painted layers go above it.
    for (int kind = 0; kind < 3; ++kind) {
        auto layer = document->addLayerWithImage(painted(w, h, kind));
        layer->compositingMode = looks[kind].mode;
        layer->opacity = looks[kind].opacity;
    }
    done = false;
    bool ok = false;
    document->closeWithCompletionHandler([&](bool success) { ok = success; done = true; });
    pump([&] { return done; });
    if (!ok) {
        std::fprintf(stderr, "saving %s failed\n", url.c_str());
        return 1;
    }
    std::printf("saved %s (%ju bytes)\n", url.c_str(), static_cast<std::uintmax_t>(std::filesystem::file_size(url)));
    return show(url);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "create") == 0) return create(argv[2], argc >= 4 ? argv[3] : "1024x768");
    if (argc == 3 && std::strcmp(argv[1], "show") == 0) return show(argv[2]);
    std::fprintf(stderr,
                 "usage: lumigra-docs create FILE.lmz [WIDTHxHEIGHT]\n"
                 "       lumigra-docs show FILE.lmz|FILE.lmt\n");
    return argc >= 2 && std::strcmp(argv[1], "--help") == 0 ? 0 : 2;
}
