// lumigra-psd: the PSD format layer from the command line. Writes a layered sample drawing
// as PSD, and reads PSD files the way the import does, printing every layer it sees.

#include "documents/psd/PSDDrawing.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

using namespace lumigra;

// Runs one command on one file path. Export generates four layers, hands them to the writer and
// then goes through the same printout as import, so what it shows comes from the finished file and
// not from memory. Layers prints the records as read, while import first converts them to a
// drawing; both open the file through read(), which reports a failure itself and returns nothing.
// Failures of a file give status 1 and a wrong command line gives 2.
void printUsage()
{
    std::puts(
        "usage: lumigra-psd COMMAND FILE\n"
        "\n"
        "commands:\n"
        "  export FILE   write a 320x240 sample drawing with four layers (paper, a multiply\n"
        "                layer, a hidden layer, a half-transparent screen layer) as a\n"
        "                layered PSD, then import it back and print its layers\n"
        "  layers FILE   print the layer records of a PSD: kind, bounds, blend key,\n"
        "                opacity, flags and name\n"
        "  import FILE   print the drawing the import makes of a PSD: compositing mode,\n"
        "                opacity 0-100, flags and name of every layer, bottom first\n"
        "\n"
        "Exit status 1 when a file cannot be written or read; the reason is printed.");
}

// The switch has no default, so a compiler can warn when a kind is added without a label; "?"
// covers a value outside the enumerators. The longest label, "group end", just fills the
// nine-character column in printLayers.
const char* kindName(PSDLayerKind kind)
{
    switch (kind) {
    case PSDLayerKind::pixel: return "pixels";
    case PSDLayerKind::groupStart: return "group";
    case PSDLayerKind::groupEnd: return "group end";
    case PSDLayerKind::other: return "other";
    }
    return "?";
}

std::optional<PSDReadDocument> read(const std::string& path)
{
    PSDReadResult result = readPSDFile(path);
    // The error is read only when there is no document, so readPSDFile has to supply one in that
    // case.
    if (!result.document) {
        std::fprintf(stderr, "%s: cannot open (%s %d): %s\n", path.c_str(), PSDError::domain, result.error->code,
                     result.error->reason.c_str());
        return std::nullopt;
    }
    // A member of a local is not moved implicitly on return; without std::move this would ask for
    // a copy of the whole document, pixels included.
    return std::move(result.document);
}

int printLayers(const std::string& path)
{
    std::optional<PSDReadDocument> psd = read(path);
    if (!psd)
        return 1;
    std::printf("%s: %d x %d, %zu layer records (bottom first)\n", path.c_str(), psd->width, psd->height,
                psd->layers.size());
    for (size_t i = 0; i < psd->layers.size(); ++i) {
        const PSDReadLayer& l = psd->layers[i];
        // Each flag text brings its own leading spaces, so an unset flag leaves no gap in the
        // line.
        std::printf("%3zu  %-9s  (%d,%d)-(%d,%d)  \"%s\"  opacity %3d%s%s%s  %s\n", i, kindName(l.kind), l.left,
                    l.top, l.right, l.bottom, psdBlendKeyString(l.blendKey).c_str(), l.opacity,
                    l.visible ? "" : "  hidden", l.transparencyProtected ? "  alpha-locked" : "",
                    l.clipping ? "  clipped" : "", l.name.c_str());
    }
    return 0;
}

int printImport(const std::string& path)
{
    std::optional<PSDReadDocument> psd = read(path);
    if (!psd)
        return 1;
    // The document is moved into the drawing, so psd must not be read after this line.
    PSDDrawing drawing = psdDrawingFromDocument(std::move(*psd));
    std::printf("%s: drawing %d x %d, %zu layers, selected layer %d\n", path.c_str(), drawing.width, drawing.height,
                drawing.layers.size(), drawing.layerIndex());
    for (size_t i = 0; i < drawing.layers.size(); ++i) {
        const PSDDrawingLayer& l = drawing.layers[i];
        std::printf("%3zu  mode %2d  opacity %6.2f%s%s%s%s  %s\n", i, l.compositingMode, double(l.opacity),
                    l.hidden ? "  hidden" : "", l.alphaLocked ? "  alpha-locked" : "", l.grouped ? "  grouped" : "",
                    l.pixels.empty() ? "  (empty)" : "", l.name.c_str());
    }
    return 0;
}

// Makes a test layer: red grows to the right, green downwards, and the seed sets the blue and the
// pattern of opaque blocks.
PSDDrawingLayer sampleLayer(const std::string& name, int mode, float opacity, bool hidden, int width, int height,
                            int seed)
{
    PSDDrawingLayer layer{name, {}, mode, opacity, hidden, false, false};
    // Widened before multiplying, so the byte count is not computed in int. A 320x240 layer takes
    // 307200 bytes.
    layer.pixels.resize(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &layer.pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
            // Seed 0 is opaque throughout. Otherwise the layer is cut into 40-pixel blocks and
            // every third diagonal is opaque: with seed 1, block (0,0) gives 1 and is clear, block
            // (2,0) gives 3 and is opaque.
            bool inside = seed == 0 || ((x / 40 + y / 40 + seed) % 3 == 0);
            // Stays below 255: at x = 319 of 320 this is 254.
            p[0] = uint8_t(x * 255 / width);
            p[1] = uint8_t(y * 255 / height);
            // Seeds up to 3 fit a byte (240); 4 would wrap to 64.
            p[2] = uint8_t(seed * 80);
            p[3] = inside ? 255 : 0;
        }
    return layer;
}

int exportSample(const std::string& path)
{
    const int width = 320, height = 240;
    PSDDrawing drawing{width, height, {}};
    // Layers go in bottom first. Mode 1 is the multiply layer and mode 2 the screen layer of the
    // help text.
    drawing.layers.push_back(sampleLayer("Layer 1", 0, 100, false, width, height, 0));
    drawing.layers.push_back(sampleLayer("Layer 2", 1, 100, false, width, height, 1));
    drawing.layers.push_back(sampleLayer("Layer 3", 0, 100, true, width, height, 2));
    drawing.layers.push_back(sampleLayer("Layer 4", 2, 50, false, width, height, 3));
    PSDWriter writer(width, height);
    PSDWriteResult result = psdAddDrawingLayers(writer, std::move(drawing));
    // The file is created only if the layers were added, and the result keeps whichever step
    // failed, so one check below reports both.
    if (result.written())
        result = writer.createPSDFile(path);
    if (!result.written()) {
        std::fprintf(stderr, "%s: not written: %s\n", path.c_str(), result.reason.c_str());
        return 1;
    }
    std::printf("wrote %s\n", path.c_str());
    return printImport(path);
}

} // namespace

int main(int argc, char** argv)
{
    // Exactly one command and one path are needed. Help asked for on its own returns 0; other
    // counts print the same text and return 2.
    if (argc != 3) {
        printUsage();
        return argc == 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) ? 0 : 2;
    }
    std::string command = argv[1], path = argv[2];
    if (command == "export")
        return exportSample(path);
    if (command == "layers")
        return printLayers(path);
    if (command == "import")
        return printImport(path);
    printUsage();
    return 2;
}
