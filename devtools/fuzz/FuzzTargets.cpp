/*
 * Builds the table that main.cpp picks targets from, pairing each reader with small valid inputs,
 * words of its format and a function that feeds it one input. Inputs are encoded in memory, loaded
 * from the preset folder, or made by creating a real drawing in the work folder. The drawing
 * targets run through asynchronous document calls, so their helpers pump the main run loop until
 * the callback has fired. A target's seeds must be made before its first read, with the same
 * folder: the package reader copies the drawing that seeding left there. Nothing here catches
 * exceptions, so one that escapes a reader ends the program as a crash.
 */
#include "FuzzTargets.h"

#include "devtools/host/HeadlessEngineHost.h"
#include "documents/Document.h"
#include "documents/DocumentTypes.h"
#include "documents/codec/ImageFile.h"
#include "documents/codec/RasterImage.h"
#include "documents/psd/PSDReader.h"
#include "documents/psd/PSDWriter.h"
#include "engine/elements/EngineFilter.h"
#include "engine/presets/EnginePreset.h"
#include "platform/foundation/PropertyListFile.h"
#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <thread>

namespace lumigra::fuzz {

namespace fs = std::filesystem;

namespace {

Bytes readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty result rather than an error; presetSeeds relies
    // on this to skip missing presets.
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const fs::path& path, const Bytes& bytes) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // a reader opens the path.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// The condition is tested first, so a callback that already ran costs no wait. There is no limit
// here: during a read, the alarm set in main.cpp ends a wait for a callback that never comes.
void pumpUntil(const std::function<bool()>& done) {
    while (!done())
        if (!platform::RunLoop::main().runOnce()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// A picture with colour and coverage that vary, so every row and channel counts.
RasterImage picture(int width, int height) {
    RasterImage image = RasterImage::filled(width, height, 0, 0, 0, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = image.pixel(x, y);
            // Values wrap at 256. Alpha starts at 128 and rises by one a column, so in the widest
            // picture made here, 16 pixels, it runs from 128 to 143: never clear, never opaque.
            p[0] = std::uint8_t(x * 9), p[1] = std::uint8_t(y * 13), p[2] = std::uint8_t(x * y), p[3] = std::uint8_t(128 + x);
        }
    return image;
}

// An uncompressed RGBA TIFF, little-endian, one strip.
Bytes tiffOf(const RasterImage& image) {
    Bytes out = {'I', 'I', 42, 0, 8, 0, 0, 0};
    auto u16 = [&](unsigned v) { out.push_back(std::uint8_t(v)), out.push_back(std::uint8_t(v >> 8)); };
    auto u32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(v >> (8 * i))); };
    // The offset of the pixels is the sum of what precedes them: 8 header bytes, a 2-byte count,
    // 10 entries of 12 bytes, a 4-byte link and 8 bytes of sample sizes, 142 in all. The count
    // must match the number of entry calls below, or both stored offsets go wrong.
    const std::uint32_t entries = 10, pixelsAt = 8 + 2 + entries * 12 + 4 + 8;
    // The value is written as 32 bits even for a short; in little-endian order the short then lies
    // in the first two bytes, where a TIFF reader looks for it.
    auto entry = [&](unsigned tag, unsigned type, std::uint32_t count, std::uint32_t value) { u16(tag), u16(type), u32(count), u32(value); };
    u16(entries);
    // TIFF wants the entries in ascending tag order, so a new one has to go in its place, not at
    // the end.
    entry(256, 4, 1, std::uint32_t(image.width));
    entry(257, 4, 1, std::uint32_t(image.height));
    entry(258, 3, 4, pixelsAt - 8);  // bits per sample: four shorts stored before the pixels
    entry(259, 3, 1, 1);
    entry(262, 3, 1, 2);
    entry(273, 4, 1, pixelsAt);
    entry(277, 3, 1, 4);
    entry(278, 4, 1, std::uint32_t(image.height));
    entry(279, 4, 1, std::uint32_t(image.rgba.size()));
    entry(338, 3, 1, 2);  // unassociated alpha
    // A zero link says that no further directory follows; the four shorts after it start at 134,
    // the offset given for tag 258.
    u32(0);
    for (int i = 0; i < 4; ++i) u16(8);
    out.insert(out.end(), image.rgba.begin(), image.rgba.end());
    return out;
}

std::vector<Bytes> propertyListSeeds(const fs::path&) {
    // Holds strings, dictionaries, arrays, a real, a boolean, data and a date, so mutations of
    // either format start from an encoding of each of these types.
    platform::Dictionary drawing{
        {"Version", std::string("4.0")},
        {"Paper", platform::Dictionary{{"Size", std::string("64x48x132")}, {"Color", std::string("#ffffff")}}},
        {"Colors", platform::Array{std::string("#ff0000"), std::string("#00ff00")}},
        {"Layers", platform::Array{platform::Dictionary{{"File", std::string("Layer~0.png")}, {"Opacity", 100.0},
                                                        {"Hidden", false}, {"Data", platform::Data{1, 2, 3}}}}},
        {"Created", platform::Date{700000000.5}},
    };
    return {bytesOf(platform::serializePropertyList(drawing, platform::PropertyListFormat::Xml)),
            bytesOf(platform::serializePropertyList(drawing, platform::PropertyListFormat::Binary))};
}

std::vector<Bytes> pictureSeeds(const fs::path&) {
    const RasterImage image = picture(12, 9);
    return {encodePNG(image), encodeJPEG(image, 0.8), tiffOf(image)};
}

void readPicture(const Bytes& input, const fs::path&) {
    // Both results are dropped, and decoding is tried even when no size could be read, so the two
    // paths are each exercised on every input.
    imageFileSize(input);
    decodeImageFile(input);
}

std::vector<Bytes> psdSeeds(const fs::path&) {
    PSDWriter writer(16, 12);
    const RasterImage bottom = picture(16, 12), top = picture(8, 6);
    auto layer = [](const RasterImage& image) {
        PSDLayerImage out;
        out.pixels.assign(image.rgba.begin(), image.rgba.end());
        out.width = image.width;
        out.height = image.height;
        return out;
    };
    PSDLayerSettings paper, ink;
    paper.name = "Paper";
    // The second layer differs in size, opacity and position, so those fields are not all
    // defaults. At offset 4, 3 its 8 by 6 pixels end at 12, 9, inside the 16 by 12 document.
    ink.name = "Ink", ink.opacity = 0.5f, ink.offsetX = 4, ink.offsetY = 3;
    writer.addLayer(layer(bottom), paper);
    writer.addLayer(layer(top), ink);
    Bytes data;
    writer.createPSDData(data);
    return {data};
}

// Presets need a canvas: one headless canvas serves every run.
struct PresetCanvas {
    devtools::HeadlessEngineHost host{64, 64};
    EngineCanvas* canvas = nullptr;
    PresetCanvas() {
        // Keep this order: the host's GL context is made current before the canvas is created and
        // resized.
        host.gl().makeCurrent();
        canvas = host.createCanvas();
        canvasResize(canvas, 64, 64);
    }
};

PresetCanvas& presetCanvas() {
    // Built on the first preset read, so other targets create no canvas and main has set up the Qt
    // application by then.
    static PresetCanvas shared;
    return shared;
}

std::vector<Bytes> presetSeeds(const fs::path&) {
    std::vector<Bytes> seeds;
    for (const char* name : {"brush.01.xml", "airbrush.01.xml", "eraser.soft.xml"}) {
        Bytes bytes = readFile(fs::path(LUMIGRA_FUZZ_PRESETS) / name);
        if (!bytes.empty()) seeds.push_back(std::move(bytes));
    }
    // Added whatever the folder holds, so the list is never empty and main.cpp does not stop for
    // want of seeds.
    seeds.push_back(bytesOf("<r><CompositeFilter/><Chaikin/><PT1/><Chaikin/><Brush brushWidth=\"4\"/></r>"));
    return seeds;
}

// Reads the preset and runs its filter over a short stroke: a filter chain that grows
// without bound shows as a hang here.
void readPreset(const Bytes& input, const fs::path&) {
    EngineCanvas* canvas = presetCanvas().canvas;
    canvasSynchronized(canvas, [&] {
        EnginePreset* preset = presetCreateFromXML(canvas, input.data(), input.size());
        // Leaves only the lambda: a refused preset is an ordinary result with nothing to release.
        if (!preset) return;
        if (EngineFilter* filter = preset->filter.element) {
            filter->beginStroke(0);
            EngineFloatList output;
            // The remainders keep the points within 0 to 16 by 0 to 22, inside the canvas, and
            // make the stroke jump back: point 5 is (15, 2), point 6 is (1, 7). Clearing the
            // output each time keeps it from piling up over the stroke.
            for (int i = 0; i < 40; ++i) {
                output.clear();
                filter->filter({float(i * 3 % 17), float(i * 5 % 23)}, output, std::uint64_t(i) * 16000);
            }
            filter->endStroke();
        }
        presetRelease(preset);
    });
}

// Drawings: opened through the document class as the app does, then closed.
void openAndClose(const fs::path& url) {
    // Set by the callback whether or not a document came, so a refused file ends the wait too. The
    // callbacks write to these locals by reference, so the function must not return before they
    // have run.
    bool opened = false;
    std::shared_ptr<Document> document;
    Document::openDocumentWithContentsOfURL(url, false, [&](std::shared_ptr<Document> d, bool, platform::ErrorPtr) {
        document = std::move(d);
        opened = true;
    });
    pumpUntil([&] { return opened; });
    if (!document) return;
    bool closed = false;
    document->closeWithCompletionHandler([&](bool) { closed = true; });
    pumpUntil([&] { return closed; });
}

fs::path createdDrawing(const fs::path& folder, const std::string& name, const std::string& type) {
    const fs::path url = folder / name;
    bool done = false;
    std::shared_ptr<Document> document;
    // The creation call takes no paper settings, so they have to be set before it.
    Document::setLastPaperSettings(PaperSettings::settingsWith("48x32x132", "#ffeedd", "<<none>>"));
    Document::createDocumentAtURL(url, type, false, [&](std::shared_ptr<Document> d, platform::ErrorPtr) {
        document = std::move(d);
        done = true;
    });
    pumpUntil([&] { return done; });
    // Closing is waited for, so callers read the drawing's files only once the document is done
    // with them.
    if (document) {
        bool closed = false;
        document->closeWithCompletionHandler([&](bool) { closed = true; });
        pumpUntil([&] { return closed; });
    }
    return url;
}

std::vector<Bytes> lmzSeeds(const fs::path& folder) { return {readFile(createdDrawing(folder, "Seed.lmz", kLMZType))}; }

void readLMZ(const Bytes& input, const fs::path& folder) {
    const fs::path url = folder / "Run.lmz";
    writeFile(url, input);
    openAndClose(url);
    fs::remove(url);
}

// The files of a package in name order, so a seed's first byte names the same file in
// every run.
std::vector<fs::path> filesIn(const fs::path& package) {
    std::vector<fs::path> files;
    // Only files directly in the package count; those in subfolders are never chosen for mutation.
    for (const auto& entry : fs::directory_iterator(package))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// A package: its property list or one of its layers is the mutated file; the first byte
// of the input says which.
std::vector<Bytes> lmtSeeds(const fs::path& folder) {
    const fs::path package = createdDrawing(folder, "Seed.lmt", kLMTType);
    std::vector<Bytes> seeds;
    const auto files = filesIn(package);
    for (std::size_t index = 0; index < files.size(); ++index) {
        Bytes seed = {std::uint8_t(index)};
        const Bytes contents = readFile(files[index]);
        seed.insert(seed.end(), contents.begin(), contents.end());
        seeds.push_back(std::move(seed));
    }
    return seeds;
}

void readLMT(const Bytes& input, const fs::path& folder) {
    const fs::path run = folder / "Run.lmt";
    // Starting from a fresh copy keeps one run's damage out of the next, so a saved input replays
    // alone.
    fs::remove_all(run);
    fs::copy(folder / "Seed.lmt", run, fs::copy_options::recursive);
    const auto files = filesIn(run);
    if (files.empty() || input.empty()) return;
    // The remainder makes any first byte valid, since mutation may change it: with 3 files, 7
    // picks index 1. A lone byte leaves the chosen file empty.
    writeFile(files[input[0] % files.size()], Bytes(input.begin() + 1, input.end()));
    openAndClose(run);
}


// Words of each format, so that mutations reach past the first checks of a reader.
const std::vector<std::string> kPropertyListWords = {
    "<array>", "</array>", "<dict>", "</dict>", "<key>K</key>", "<string>", "</string>", "<data>AAAA</data>",
    "<integer>99999999999999999999</integer>", "<real>1e999</real>", "<date>", "<true/>", "<!DOCTYPE plist [",
    "]>", "<!ENTITY e \"<array>\">", "&e;", "<!--", "-->", "<![CDATA[", "]]>", "=\"<array>\"", "bplist00",
    std::string("\xA0\x0F\xD0\x0F\x6F\x00", 6)};
const std::vector<std::string> kPictureWords = {
    "IHDR", "IDAT", "IEND", "tEXt", "zTXt", "iCCP", "PLTE", "tRNS", "acTL", std::string("\x7f\xff\xff\xf0", 4),
    std::string("\xff\xd8", 2), std::string("\xff\xc0\x00\x11", 4), std::string("\xff\xda", 2),
    std::string("\xff\xe1\xff\xff", 4), "Exif", std::string("II*\x00", 4), std::string("\x00\x01\x04\x00", 4)};
// The explicit lengths keep zero bytes: without its length, the word that begins with one would be
// an empty string.
const std::vector<std::string> kPSDWords = {"8BIM", "8BPS", "8B64", "luni", "lsct", "lyid", "Lr16", "Mt16",
                                           "norm", "mul ", std::string("\x00\x01", 2), std::string("\xff\xff\xff\xf0", 4),
                                           std::string("\x80\x00\x00\x00", 4)};
// The attributes begin with a space so that they can land inside a tag. The mutator can repeat a
// word up to 262144 times; for the 10-byte first word that is 2621440 bytes, which still fits
// under its size limit.
const std::vector<std::string> kPresetWords = {
    "<Chaikin/>", "<PT1/>", "<CompositeFilter>", "</CompositeFilter>", "<CompositeFilter/>", "<Brush brushWidth=\"9999999\"/>",
    " brushWidth=\"-1\"", " spacing=\"0\"", " spacing=\"1e-30\"", "<r>", "</r>", "<!DOCTYPE r [", "]>"};
const std::vector<std::string> kZipWords = {
    std::string("PK\x03\x04", 4), std::string("PK\x01\x02", 4), std::string("PK\x05\x06", 4),
    std::string("PK\x06\x06", 4), "Properties.plist", "../", std::string("\xff\xff\xff\xff", 4), "Layer~0.png"};

// Words are drawn evenly from the joined list, so a longer list gets a larger share of the
// insertions.
std::vector<std::string> joined(std::initializer_list<const std::vector<std::string>*> lists) {
    std::vector<std::string> words;
    for (const auto* list : lists) words.insert(words.end(), list->begin(), list->end());
    return words;
}

}  // namespace

// A target's name is also its command-line argument and part of its work folder and failure file
// names, so it must be unique and fit in a path.
const std::vector<FuzzTarget>& fuzzTargets() {
    static const std::vector<FuzzTarget> targets = {
        {"plist", "property lists, XML and binary", propertyListSeeds, kPropertyListWords,
         [](const Bytes& input, const fs::path&) {
             // The length is passed along because binary lists contain zero bytes.
             platform::parsePropertyList(std::string_view(reinterpret_cast<const char*>(input.data()), input.size()));
         }},
        {"picture", "PNG, JPEG and TIFF pictures: their size, then their pixels", pictureSeeds, kPictureWords, readPicture},
        {"psd", "layered PSD files", psdSeeds, kPSDWords,
         [](const Bytes& input, const fs::path&) { readPSDData(input.data(), input.size()); }},
        {"preset", "tool presets, and a short stroke through their filter", presetSeeds, kPresetWords, readPreset},
        {"lmz", "zipped drawings, opened and closed", lmzSeeds, joined({&kZipWords, &kPropertyListWords, &kPictureWords}),
         readLMZ},
        {"lmt", "drawing packages (property list or a layer changed), opened and closed", lmtSeeds,
         joined({&kPropertyListWords, &kPictureWords}), readLMT},
    };
    return targets;
}

}  // namespace lumigra::fuzz
