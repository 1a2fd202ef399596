// Sharing drawings: the drag item provider of a drawing file, read back by ImageMagick,
// psd-tools and Python's zipfile, and the share-sheet items of an open drawing.

#include "documents/support/DocumentTestSupport.h"

#include "common/ExternalTool.h"
#include "documents/DocumentError.h"
#include "documents/export/DocumentPSDExport.h"
#include "documents/psd/PSDTestSupport.h"
#include "documents/share/ActivityTypes.h"
#include "documents/share/DocumentActivityItemSource.h"
#include "documents/share/DocumentItemProvider.h"
#include "documents/support/HeadlessDocumentHost.h"
#include "engine/canvas/EngineCanvas.h"
#include "engine/layers/EngineLayer.h"
#include "platform/share/TypeIdentifiers.h"

#include <gtest/gtest.h>

namespace lumigra {
namespace {

namespace fs = std::filesystem;
namespace types = platform::types;
using platform::ItemProvider;

// Gives the tests a saved drawing with known pixels and a blocking way to load what an item
// provider offers. Everything is placed in the fixture's folder.
class DocumentShareTest : public testing::DocumentTest {
protected:
    // A saved 64×48 drawing: the white paper and a layer with a red square in its
    // top-left quarter (the rest transparent).
    fs::path writeDrawing(const std::string& name) {
        const fs::path url = folder / name;
        // ASSERT macros cannot be used in a function that returns a value, so a failed creation is
        // recorded and the path is returned early.
        auto document = testing::createSync(url).document;
        EXPECT_TRUE(document);
        if (!document) return url;
        RasterImage square = RasterImage::filled(64, 48, 0, 0, 0, 0);
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 32; ++x) std::copy_n(std::array<std::uint8_t, 4>{255, 0, 0, 255}.data(), 4, square.pixel(x, y));
        // Layer 0 is the paper and layer 1 the first drawing layer. Its contents are stored as
        // encoded PNG bytes, not raw pixels.
        document->layers()[1]->fileContents = encodePNG(square);
        // Records the edit before closing, so that the close has a change to save.
        document->updateChangeCount(platform::ChangeKind::Done);
        EXPECT_TRUE(testing::closeSync(document));
        return url;
    }

    // On an error the copy path stays empty. The offered path is kept so that a test can check
    // whether the provider's file still exists afterwards.
    struct Loaded {
        fs::path copy;  // the loaded bytes, kept beside the drawing
        platform::ErrorPtr error;
        fs::path offered;
    };
    // Loads a representation as a file and keeps a copy (the provider may remove its own).
    Loaded loadFile(ItemProvider& provider, const std::string& type, const std::string& copyName) {
        Loaded loaded;
        bool done = false;
        // The callback writes to locals by reference, so this function has to keep pumping until
        // it has run. The copy is made inside it because a rendered file is gone once the callback
        // returns.
        provider.loadFile(type, [&](const fs::path& path, const platform::ErrorPtr& error) {
            loaded.error = error;
            loaded.offered = path;
            if (!error) {
                loaded.copy = folder / copyName;
                // Replacing an existing file lets several loads use the same copy name.
                fs::copy(path, loaded.copy, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
            }
            done = true;
        });
        EXPECT_TRUE(testing::pumpUntil([&] { return done; }));
        return loaded;
    }

    // Prints format and size without a line break, so a single-frame picture gives exactly "PNG
    // 64x48".
    static std::string identify(const fs::path& path) {
        return testing::runCommand("identify -format '%m %wx%h' " + testing::shellQuoted(path.string())).output;
    }
};

// Loads each offered type in turn and has it read by a tool outside the project. Rendered types
// arrive as temporary files, while the native type is the drawing itself.
TEST_F(DocumentShareTest, DragProviderRepresentationsAreReadByIndependentTools) {
    const fs::path url = writeDrawing("Share.lmz");
    auto provider = itemProviderForDocumentAtURL(url);
    EXPECT_EQ(provider->fileURL(), url);
    EXPECT_EQ(provider->suggestedName(), "Share");
    // The order is part of the check, with the drawing's own format ahead of the rendered ones.
    EXPECT_EQ(provider->registeredTypeIdentifiers(platform::ItemVisibility::all),
              (std::vector<std::string>{kLMZType, types::kPNG, types::kJPEG, types::kPSD}));

    auto png = loadFile(*provider, types::kPNG, "share.png");
    ASSERT_EQ(png.error, nullptr) << png.error->localizedDescription();
    EXPECT_EQ(png.offered.filename(), "Share.png");
    // Reads the copy, since the offered file has already been removed.
    EXPECT_EQ(identify(png.copy), "PNG 64x48");
    EXPECT_FALSE(fs::exists(png.offered)) << "the rendering is removed once handed over";
    auto pixels = decodePNG(testing::readBytes(png.copy));
    ASSERT_TRUE(pixels);
    EXPECT_EQ(std::vector<std::uint8_t>(pixels->pixel(0, 0), pixels->pixel(0, 0) + 4),
              (std::vector<std::uint8_t>{255, 0, 0, 255}));
    // Elsewhere the opaque paper shows (its own light colour).
    EXPECT_EQ(pixels->pixel(63, 47)[3], 255);
    // Green tells the paper from the square: it is 0 in the red and high in any light colour.
    EXPECT_GT(pixels->pixel(63, 47)[1], 200);

    auto jpeg = loadFile(*provider, types::kJPEG, "share.jpeg");
    ASSERT_EQ(jpeg.error, nullptr);
    EXPECT_EQ(identify(jpeg.copy), "JPEG 64x48");

    auto psd = loadFile(*provider, types::kPSD, "share.psd");
    ASSERT_EQ(psd.error, nullptr) << psd.error->localizedDescription();
    testing::TemporaryFolder out;
    auto seen = testing::runPsdToolsScript("read_psd_layers.py", testing::shellQuoted(psd.copy.string()) + " " +
                                                                     testing::shellQuoted(out.path().string()));
    ASSERT_EQ(seen.exitCode, 0) << seen.output;
    // The script's first line gives the document size, and the layers follow on lines of their
    // own.
    EXPECT_EQ(seen.output.substr(0, seen.output.find('\n')), "size 64 48");
    EXPECT_NE(seen.output.find("layer\tLayer 1"), std::string::npos) << seen.output;
    EXPECT_NE(seen.output.find("layer\tLayer 2"), std::string::npos) << seen.output;
    EXPECT_FALSE(fs::exists(psd.offered));

    // The drawing itself, untouched: its archive after the 12-byte header and thumbnail.
    auto native = loadFile(*provider, kLMZType, "native.lmz");
    ASSERT_EQ(native.error, nullptr);
    // The provider hands over the original path, not a temporary file, so nothing may delete it
    // after loading.
    EXPECT_EQ(native.offered, url);
    EXPECT_TRUE(fs::exists(url));
    // The header is three little-endian four-byte fields, the last being the thumbnail's length n,
    // so the archive starts at 12 + n. A testzip result of None means that every entry passed its
    // checksum, and the property list must name two layers.
    auto python = testing::runPython(R"(
import io, plistlib, struct, sys, zipfile
data = open(sys.argv[1], 'rb').read()
magic, version, n = struct.unpack('<4sII', data[:12])
z = zipfile.ZipFile(io.BytesIO(data[12 + n:]))
assert z.testzip() is None
props = plistlib.loads(z.read('/Properties.plist'))
print(len(props['Layers']))
)", testing::shellQuoted(native.copy.string()));
    ASSERT_EQ(python.exitCode, 0) << python.output;
    EXPECT_EQ(python.output, "2\n");
}

// Each rendered type has to report the document's own error and leave neither a copy nor a changed
// drawing behind.
TEST_F(DocumentShareTest, RenderingsOfUnreadableDrawingsFailWithTheDocumentError) {
    const fs::path damaged = folder / "Damaged.lmz";
    // A complete 12-byte header with a thumbnail length of 0, followed by only two bytes of
    // archive, 14 in all.
    testing::writeBytes(damaged, {'L', 'M', 'Z', '_', 1, 0, 0, 0, 0, 0, 0, 0, 'P', 'K'});
    auto provider = itemProviderForDocumentAtURL(damaged);
    for (const char* type : {types::kPNG, types::kJPEG, types::kPSD}) {
        SCOPED_TRACE(type);
        auto loaded = loadFile(*provider, type, "out");
        ASSERT_NE(loaded.error, nullptr);
        EXPECT_TRUE(isDocumentError(loaded.error, DocumentErrorCode::EmptyFile));
        // No copy is made on an error, so all three types can use the name "out".
        EXPECT_FALSE(fs::exists(folder / "out"));
    }
    EXPECT_EQ(testing::readBytes(damaged).size(), 14u) << "the file is left as it was";
}

// A PSD needs the pixels of each layer, so one that cannot be decoded makes the export fail. The
// PNG is still produced from the same file.
TEST_F(DocumentShareTest, AnUnreadableLayerStopsThePSDButNotThePreview) {
    const fs::path url = folder / "Torn.lmz";
    {
        auto document = testing::createSync(url).document;
        ASSERT_TRUE(document);
        // Begins like a PNG signature but breaks off after seven bytes, so it cannot be decoded.
        document->layers()[1]->fileContents = std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', 1, 2, 3};
        document->updateChangeCount(platform::ChangeKind::Done);
        ASSERT_TRUE(testing::closeSync(document));
    }
    std::string reason;
    EXPECT_FALSE(psdDrawingForDocumentAtURL(url, &reason));
    // Layers are counted from 0 in this message, so layer 1 is the one damaged above and not the
    // paper.
    EXPECT_EQ(reason, "the contents of layer 1 cannot be read");
    auto provider = itemProviderForDocumentAtURL(url);
    // The provider reports the general document error. The detailed reason is available only from
    // the direct call above.
    EXPECT_TRUE(isDocumentError(loadFile(*provider, types::kPSD, "torn.psd").error, DocumentErrorCode::EmptyFile));
    EXPECT_EQ(loadFile(*provider, types::kPNG, "torn.png").error, nullptr);
}

// Runs one source through the activity types and checks what each returns, whether a picture was
// requested and which event was sent. The picture comes from the supplied callback first and from
// the saved file at the end.
TEST_F(DocumentShareTest, ShareItemsFollowTheActivityType) {
    const fs::path url = writeDrawing("Items.lmz");
    auto document = testing::openSync(url).document;
    ASSERT_TRUE(document);
    std::vector<bool> askedWithoutPaper;
    // At 8 × 6 it cannot be mistaken for the 64 × 48 drawing, so the width alone shows where a
    // picture came from.
    const RasterImage blue = RasterImage::filled(8, 6, 0, 0, 255);
    DocumentActivityItemSource source(document, [&](bool withoutPaper) -> std::optional<RasterImage> {
        askedWithoutPaper.push_back(withoutPaper);
        return blue;
    });
    std::vector<platform::Dictionary> events;
    // This handler and the pattern provider are static, shared by all sources. The handler
    // captures locals of this test, so it must be cleared before they go out of scope.
    DocumentActivityItemSource::setExportEventHandler(
        [&](const std::string& event, const platform::Dictionary& parameters) {
            EXPECT_EQ(event, "ce_export_tapped");
            events.push_back(parameters);
        });
    DocumentActivityItemSource::setPatternsPropertyListProvider(
        [] { return platform::Value(platform::Dictionary{{"Patterns", platform::Value(platform::Array{})}}); });

    auto placeholder = source.placeholderItem();
    EXPECT_TRUE(placeholder.isData() && placeholder.data().empty());
    EXPECT_EQ(source.dataTypeIdentifierForActivityType(kExportJPEGActivityType), types::kPNG);

    struct Case {
        const char* type;
        std::optional<bool> withoutPaper;  // nothing: no rendering
        const char* format;                // "PNG", "JPEG", "file", "plist"
    };
    for (const Case& c : std::vector<Case>{{kExportPNGActivityType, false, "PNG"},
                                           {kOpenInActivityType, false, "PNG"},
                                           {kExportJPEGActivityType, false, "JPEG"},
                                           {kExportTransparentPNGActivityType, true, "PNG"},
                                           {kExportLMZActivityType, std::nullopt, "file"},
                                           {kExportPSDActivityType, std::nullopt, "file"},
                                           {kExportPatternsPropertyListActivityType, std::nullopt, "plist"}}) {
        SCOPED_TRACE(c.type);
        // Both records start empty for each case, so the checks below count only this activity's
        // event and requests.
        askedWithoutPaper.clear();
        events.clear();
        auto item = source.itemForActivityType(c.type);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0]["cp_format"], platform::Value(c.type));
        EXPECT_EQ(events[0]["cp_project_id"], platform::Value("Items.lmz"));
        // The list must hold exactly one request with the expected flag, or none at all for file
        // and property-list items, which need no picture.
        EXPECT_EQ(askedWithoutPaper, c.withoutPaper ? std::vector<bool>{*c.withoutPaper} : std::vector<bool>{});
        const std::string format = c.format;
        if (format == "file") {
            ASSERT_TRUE(item.isFile());
            EXPECT_EQ(item.file(), url);
        } else if (format == "plist") {
            ASSERT_TRUE(item.isPropertyList());
        } else {
            ASSERT_TRUE(item.isData());
            auto image = format == "PNG" ? decodePNG(item.data()) : decodeJPEG(item.data());
            ASSERT_TRUE(image);
            EXPECT_EQ(image->width, 8);
        }
    }
    DocumentActivityItemSource::setExportEventHandler(nullptr);
    DocumentActivityItemSource::setPatternsPropertyListProvider(nullptr);
    // With the provider cleared there is no list to share, and the source answers with an empty
    // item.
    EXPECT_TRUE(source.itemForActivityType(kExportPatternsPropertyListActivityType).isNone());

    // Without a canvas, the saved drawing is rendered from its file.
    DocumentActivityItemSource unshown(document);
    auto item = unshown.itemForActivityType(kExportPNGActivityType);
    ASSERT_TRUE(item.isData());
    auto image = decodePNG(item.data());
    ASSERT_TRUE(image);
    // 64 is the drawing's own width, so the picture did not come from the 8-pixel callback.
    EXPECT_EQ(image->width, 64);
    EXPECT_TRUE(testing::closeSync(document));
}

// Tries all four combinations of a hidden or shown paper and a transparent or plain export. Each
// export must leave the paper's visibility as it found it.
TEST_F(DocumentShareTest, TransparentRenderingHidesThePaperOnlyForItsOwnFrame) {
    const fs::path url = writeDrawing("Shown.lmz");
    auto document = testing::openSync(url).document;
    ASSERT_TRUE(document);
    auto host = std::make_shared<testing::HeadlessDocumentHost>();
    document->setEngineHost(host);
    document->initializeCanvas(host->canvas());
    DocumentActivityItemSource source(document);

    for (bool paperHidden : {false, true}) {
        SCOPED_TRACE(paperHidden);
        // The layer is changed inside the host's synchronized block, and its state is read back
        // below under the canvas's own synchronization.
        host->synchronizeBlock([&] { layerSetHidden(canvasGetLayer(host->canvas(), 0), paperHidden); });
        for (bool transparent : {false, true}) {
            auto item = source.itemForActivityType(transparent ? kExportTransparentPNGActivityType
                                                               : kExportPNGActivityType);
            ASSERT_TRUE(item.isData());
            auto image = decodePNG(item.data());
            ASSERT_TRUE(image);
            EXPECT_EQ(image->width, 64);
            EXPECT_EQ(image->pixel(0, 0)[0], 255);  // the red square either way
            // The bottom-right corner has only paper beneath it, so its alpha is 0 when either the
            // export or the user setting hides the paper.
            EXPECT_EQ(image->pixel(63, 47)[3], (transparent || paperHidden) ? 0 : 255);
            // Compares with the state set before the export. Simply showing the paper afterwards
            // would fail when it had been hidden to begin with.
            EXPECT_EQ(canvasSynchronized(host->canvas(), [&] { return canvasIsLayerHidden(host->canvas(), 0); }),
                      paperHidden);
        }
    }
    // Neither exporting nor switching the paper on the canvas may count as an edit.
    EXPECT_FALSE(document->hasUnsavedChanges());
    // The canvas is destroyed while its host is still attached. Pending operations are then
    // finished before the document closes.
    document->destroyCanvas(host->canvas());
    document->setEngineHost(nullptr);
    document->waitUntilAllOperationsAreFinished();
    EXPECT_TRUE(testing::closeSync(document));
}

}  // namespace
}  // namespace lumigra
