// Other programs' files opened as drawings (PSD, PNG, JPEG, TIFF) and drawings written
// as PSD, checked against files made by psd-tools and ImageMagick and read back by them.

#include "documents/support/DocumentTestSupport.h"
#include "documents/psd/PSDTestSupport.h"

#include "documents/codec/ImageFile.h"
#include "documents/export/DocumentPSDExport.h"
#include "documents/formats/ImportedDocument.h"
#include "documents/psd/PSDReader.h"

#include <gtest/gtest.h>

#include <thread>

namespace lumigra {
namespace {

namespace fs = std::filesystem;

// Opens PSD, PNG, JPEG and TIFF files as drawings and writes drawings back out as PSD, comparing
// both with what outside tools make or read. An import test puts a file into the test's own
// folder, opens it through openSync, looks at the layers, thumbnail or preview, then closes the
// drawing to see the converted copy saved beside an unchanged source. The export tests go the
// other way: psdDrawingForDocument builds a plain PSDDrawing, createPSDFile writes it, and
// psd-tools or our own reader reads it back. Layer pixels are compared after decoding the PNG
// bytes each layer holds in fileContents.
class ImportedDocumentTest : public testing::DocumentTest {
protected:
    // Tests open a copy because closing an import writes a new drawing beside the opened file,
    // which must not land among the shared fixtures.
    fs::path copyFixture(const std::string& name) {
        fs::copy_file(testing::psdFixtures() / name, folder / name, fs::copy_options::overwrite_existing);
        return folder / name;
    }
    // A layer without contents, or with contents that do not decode, gives an empty RasterImage.
    // Check the width or height before calling pixel() on the result, as the callers do where a
    // size matters.
    RasterImage layerImage(const std::shared_ptr<Document>& document, std::size_t index) {
        const auto& contents = document->layers()[index]->fileContents;
        if (!contents) return {};
        return decodePNG(*contents).value_or(RasterImage{});
    }
    // Tries the file twice. openSync shows that no document comes out and that none stays
    // registered for the path; a document made by hand is then opened so that its lastError can be
    // read. The extension must have a type identifier, because the result of typeIdentifierForURL
    // is dereferenced unchecked.
    void expectOpenFails(const fs::path& path, DocumentErrorCode code) {
        auto opened = testing::openSync(path);
        EXPECT_FALSE(opened.document) << path;
        EXPECT_FALSE(Document::documentForURL(path)) << path;
        auto made = Document::makeDocumentForURL(path, *typeIdentifierForURL(path), nullptr);
        ASSERT_TRUE(made);
        made->openWithCompletionHandler(nullptr);
        // No completion handler was passed, so the arrival of the error is the only sign that the
        // open has ended.
        ASSERT_TRUE(testing::pumpUntil([&] { return made->lastError() != nullptr; })) << path;
        EXPECT_TRUE(isDocumentError(made->lastError(), code)) << path << ": " << made->lastError()->localizedDescription();
    }
};

TEST_F(ImportedDocumentTest, LayeredPSDBecomesADrawingSavedBesideTheFile) {
    const fs::path psd = copyFixture("layered.psd");
    const auto original = testing::readBytes(psd);
    // A file already holds the first free name: the drawing takes the next one.
    testing::writeBytes(folder / "layered.lmz", {'k', 'e', 'e', 'p'});

    auto document = testing::openSync(psd).document;
    ASSERT_TRUE(document);
    ASSERT_EQ(document->layers().size(), 6u);  // the pixel layers; group markers skipped
    EXPECT_EQ(document->layerIndex(), 5u);
    EXPECT_EQ(document->paperSettings().coreSize(), "64x48x240");
    const auto& layers = document->layers();
    EXPECT_EQ(layers[1]->compositingMode, 1);
    // PSD stores opacity as a byte and the drawing as a percentage: 128 * 100 / 255 is about 50.2.
    EXPECT_NEAR(layers[1]->opacity, 128 * 100.0 / 255, 1e-3);
    EXPECT_TRUE(layers[2]->hidden && layers[2]->alphaLocked && layers[2]->grouped);
    EXPECT_EQ(layers[3]->compositingMode, 2);
    EXPECT_EQ(layers[4]->compositingMode, 11);
    EXPECT_EQ(layers[5]->compositingMode, 0);
    // An offset layer is placed into a drawing-sized image.
    RasterImage offset = layerImage(document, 1);
    ASSERT_EQ(offset.width, 64);
    ASSERT_EQ(offset.height, 48);
    // The corner is transparent while (20, 30) carries the layer's own sample (0, 0), so the
    // layer's origin sits at column 20, row 30 of the drawing.
    EXPECT_EQ(offset.pixel(0, 0)[3], 0);
    const std::uint8_t alpha = testing::fixtureSample(1, 0, 0, 3);
    EXPECT_EQ(offset.pixel(20, 30)[3], alpha);
    // The tolerance is one step of a premultiplied colour byte scaled back to straight colour: at
    // alpha 128 that is about 2. With alpha 0 the colour carries no information, and 255 accepts
    // whatever is there.
    EXPECT_NEAR(offset.pixel(20, 30)[0], testing::fixtureSample(1, 0, 0, 0), alpha ? 255.0 / alpha : 255);
    auto lmt = std::dynamic_pointer_cast<LMTDocument>(document);
    ASSERT_TRUE(lmt && lmt->preview());
    auto preview = decodeJPEG(*lmt->preview());
    ASSERT_TRUE(preview);
    // The preview is half the drawing in each direction: 64x48 becomes 32x24.
    EXPECT_EQ(preview->width, 32);
    EXPECT_EQ(preview->height, 24);

    // Closing writes the converted drawing beside the PSD and never touches the PSD.
    ASSERT_TRUE(testing::closeSync(document));
    EXPECT_EQ(testing::readBytes(psd), original);
    EXPECT_EQ(testing::readBytes(folder / "layered.lmz"), (std::vector<std::uint8_t>{'k', 'e', 'e', 'p'}));
    auto reopened = testing::openSync(folder / "layered 2.lmz").document;
    ASSERT_TRUE(reopened);
    ASSERT_EQ(reopened->layers().size(), 6u);
    EXPECT_EQ(reopened->layers()[4]->compositingMode, 11);
    // The offset layer's pixels must survive the whole trip through import, save and reopening
    // byte for byte, so the saved layer has to be lossless.
    EXPECT_EQ(layerImage(reopened, 1).rgba, offset.rgba);
}

TEST_F(ImportedDocumentTest, FlatPSDImportsAsOneLayerFromItsMergedImage) {
    auto document = testing::openSync(copyFixture("flat.psd")).document;
    ASSERT_TRUE(document);
    ASSERT_EQ(document->layers().size(), 1u);
    EXPECT_EQ(document->layerIndex(), 0u);
    RasterImage image = layerImage(document, 0);
    ASSERT_EQ(image.width, 64);
    EXPECT_EQ(image.pixel(3, 2)[0], testing::fixtureSample(9, 3, 2, 0));
    // The merged image comes in fully opaque.
    EXPECT_EQ(image.pixel(3, 2)[3], 255);
}

TEST_F(ImportedDocumentTest, FilesThatAreNotReadableImagesFailWithACleanError) {
    const auto layered = testing::readBytes(testing::psdFixtures() / "layered.psd");
    // The PSD file header takes 26 bytes, so 200 bytes keep the signature and the size readable
    // and break off in what follows. The fixture must be at least that long for the iterator to be
    // valid.
    testing::writeBytes(folder / "cut.psd", std::vector<std::uint8_t>(layered.begin(), layered.begin() + 200));
    testing::writeBytes(folder / "text.psd", {'h', 'e', 'l', 'l', 'o'});
    testing::writeBytes(folder / "text.png", {'h', 'e', 'l', 'l', 'o'});
    // A header that asks for more than a drawing may hold; no pixels follow.
    auto wide = encodePNG(RasterImage::filled(9000, 1, 0, 0, 0));
    // At 9000 by 1 this has far fewer pixels than the 1000 by 500 image that opens in the next
    // test, so it is the side length and not the area that gets it refused.
    testing::writeBytes(folder / "wide.png", wide);
    auto cut = encodePNG(RasterImage::filled(300, 200, 10, 20, 30));
    // A PNG begins with its size, so half the file still announces 300x200 but cannot supply all
    // the rows.
    cut.resize(cut.size() / 2);
    testing::writeBytes(folder / "cut.png", cut);
    // One error code covers all five, whether the file is no image at all, breaks off early or is
    // too large.
    for (const char* name : {"cut.psd", "text.psd", "text.png", "wide.png", "cut.png"})
        expectOpenFails(folder / name, DocumentErrorCode::EmptyFile);
}

TEST_F(ImportedDocumentTest, PlainImagesBecomeAHiddenPaperAndTheImage) {
    struct Case {
        const char* file;
        std::string make;  // ImageMagick command writing the file, or empty for our PNG
        int width, height, thumbWidth, thumbHeight;
    };
    // Thumbnails fit into 512 by 512 and are not enlarged. 1000x500 is scaled by 0.512 to 512x256;
    // 300x2000 by 0.256 to 76.8x512, cut down to 76; 200x100 already fits and keeps its size.
    const std::vector<Case> cases = {
        {"wide.png", "", 1000, 500, 512, 256},
        {"tall.jpg", "convert -size 300x2000 xc:'rgb(200,30,10)'", 300, 2000, 76, 512},
        {"small.tif", "convert -size 200x100 xc:'rgba(0,0,255,0.5)'", 200, 100, 200, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const fs::path path = folder / c.file;
        if (c.make.empty()) {
            testing::writeBytes(path, encodePNG(RasterImage::filled(c.width, c.height, 0, 128, 0, 255)));
        } else {
            // ImageMagick picks the output format from the extension of the path added to the
            // command.
            auto made = testing::runCommand(c.make + " " + testing::shellQuoted(path.string()));
            ASSERT_EQ(made.exitCode, 0) << made.output;
        }
        const auto original = testing::readBytes(path);
        auto document = testing::openSync(path).document;
        ASSERT_TRUE(document);
        // A flat PSD gives one layer, but a plain image gives two: the hidden paper below and the
        // picture above it, which is also the current layer.
        ASSERT_EQ(document->layers().size(), 2u);
        EXPECT_TRUE(document->layers()[0]->hidden);
        EXPECT_FALSE(document->layers()[1]->hidden);
        EXPECT_EQ(document->layerIndex(), 1u);
        RasterImage image = layerImage(document, 1);
        EXPECT_EQ(image.width, c.width);
        EXPECT_EQ(image.height, c.height);
        auto thumbnail = document->thumbnailImage();
        ASSERT_TRUE(thumbnail);
        EXPECT_EQ(thumbnail->width, c.thumbWidth);
        EXPECT_EQ(thumbnail->height, c.thumbHeight);
        auto preview = decodeJPEG(*std::dynamic_pointer_cast<LMTDocument>(document)->preview());
        ASSERT_TRUE(preview);
        // Half the image's width whatever the thumbnail limit: 500, 150 and 100 for the three
        // cases.
        EXPECT_EQ(preview->width, c.width / 2);
        if (std::string(c.file) == "small.tif") {
            // ImageMagick's half-transparent blue comes through straight.
            EXPECT_EQ(image.pixel(5, 5)[2], 255);
            // Half of 255 is 127.5, so either neighbour is accepted. The blue of 255 above shows
            // the colour was not left multiplied by that alpha.
            EXPECT_NEAR(image.pixel(5, 5)[3], 128, 1);
        }
        ASSERT_TRUE(testing::closeSync(document));
        EXPECT_EQ(testing::readBytes(path), original);
        // Only the folder is taken from convertedDrawingURL. The file name is set here, so the
        // check does not depend on which name that call answers now that the drawing has been
        // saved.
        EXPECT_TRUE(fs::exists(ImportedDocument::convertedDrawingURL(path).replace_filename(path.stem().string() + ".lmz")));
    }
}

TEST_F(ImportedDocumentTest, DrawingExportsAsPSDThatPsdToolsReads) {
    auto document = testing::createSync(folder / "Export.lmz").document;
    ASSERT_TRUE(document);
    const auto size = document->paperSettings().size();
    const int width = static_cast<int>(size.width), height = static_cast<int>(size.height);
    // Made at exactly the paper's size, so the exported layer's box and pixels can be compared
    // without any placing or scaling.
    RasterImage red = RasterImage::filled(width, height, 255, 0, 0, 255);
    auto top = document->addLayerWithImage(red);
    // These fields are set on the model alone; no canvas is shown, so the export has to take them
    // from the Layer object.
    top->opacity = 50;
    top->hidden = true;
    top->compositingMode = 1;

    std::string reason;
    auto drawing = psdDrawingForDocument(*document, &reason);
    ASSERT_TRUE(drawing) << reason;
    const fs::path out = folder / "export.psd";
    ASSERT_TRUE(createPSDFile(*drawing, out).written());

    testing::TemporaryFolder dir;
    // The script prints one line per layer and writes each layer's pixels into the temporary
    // folder, numbered from 0, which makes layer-2.rgba the red one.
    auto seen = testing::runPsdToolsScript("read_psd_layers.py",
                                           testing::shellQuoted(out.string()) + " " + testing::shellQuoted(dir.path().string()));
    ASSERT_EQ(seen.exitCode, 0) << seen.output;
    const std::string box = std::to_string(width) + "\t" + std::to_string(height);
    const std::string dpi = std::to_string(static_cast<int>(document->paperSettings().dpi()));
    // A new drawing already has two layers, so the added one is Layer 3. Its opacity of 50 becomes
    // 127.5 of 255, rounded to 128; its mode 1 is the four-character key "mul " with the trailing
    // space; and the 0 after the opacity, where the others have 1, is its hidden state.
    EXPECT_EQ(seen.output, "size " + std::to_string(width) + " " + std::to_string(height) + "\n" +
                               "resolution " + dpi + "\n" +
                               "layer\tLayer 1\tnorm\t255\t1\t0\t0\t0\t0\t" + box + "\n" +
                               "layer\tLayer 2\tnorm\t255\t1\t0\t0\t0\t0\t" + box + "\n" +
                               "layer\tLayer 3\tmul \t128\t0\t0\t0\t0\t0\t" + box + "\n");
    EXPECT_EQ(testing::readBytes(dir.path() / "layer-2.rgba"), std::vector<std::uint8_t>(red.rgba.begin(), red.rgba.end()));

    // Importing the export gives the layers back.
    auto imported = testing::openSync(out).document;
    ASSERT_TRUE(imported);
    ASSERT_EQ(imported->layers().size(), 3u);
    EXPECT_TRUE(imported->layers()[2]->hidden);
    EXPECT_EQ(imported->layers()[2]->compositingMode, 1);
    EXPECT_EQ(layerImage(imported, 2).rgba, red.rgba);
}

TEST_F(ImportedDocumentTest, ExportFailuresLeaveNoFileAndConcurrentExportsStayWhole) {
    PSDDrawing drawing;
    drawing.width = 40;
    drawing.height = 30;
    // Pixels are four bytes each, so the buffer must hold 40 * 30 * 4 = 4800 bytes to match the
    // width and height above.
    drawing.layers.push_back({"A", std::vector<std::uint8_t>(40 * 30 * 4, 200)});

    // No folder to write into, and a drawing without a size.
    EXPECT_EQ(createPSDFile(drawing, folder / "missing" / "a.psd").status, PSDWriteResult::Status::failed);
    // The writer must report the failure and not create the folder on its own.
    EXPECT_FALSE(fs::exists(folder / "missing"));
    PSDDrawing sizeless = drawing;
    sizeless.width = 0;
    EXPECT_FALSE(createPSDFile(sizeless, folder / "sizeless.psd").written());
    EXPECT_FALSE(fs::exists(folder / "sizeless.psd"));

    // Exports to one path at once each use their own writer and temporary file.
    std::vector<std::thread> threads;
    // Ints rather than bools, because vector<bool> packs its flags into shared bytes and threads
    // writing neighbouring flags would race. The vector has its full size before the first thread
    // starts, so no element moves.
    std::vector<int> written(4, 0);
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&, i] { written[i] = createPSDFile(drawing, folder / "same.psd").written(); });
    // Joining comes before any look at the flags, and makes the threads' writes visible here.
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(written, std::vector<int>(4, 1));
    auto read = readPSDFile((folder / "same.psd").string());
    ASSERT_TRUE(read.document);
    // All four threads write the same drawing, so it does not matter which one finished last; a
    // mix of two writers would fail to read or show other pixels.
    EXPECT_EQ(read.document->layers.at(0).pixels, drawing.layers[0].pixels);
    // Searching backwards from position 0 can match only at the start of the name, so this looks
    // for names that begin with a dot, as a leftover temporary file would.
    for (const auto& entry : fs::directory_iterator(folder.path()))
        EXPECT_EQ(entry.path().filename().string().rfind('.', 0), std::string::npos) << entry.path();
}

}  // namespace
}  // namespace lumigra
