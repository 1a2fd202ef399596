#pragma once

// A drawing opened from another program's file (a plain image, a PSD). It is read into a
// native package in memory and loaded like one; saving writes a zipped drawing. The file
// it came from is never written: the first save creates "<name>.lmz" beside it (numbered
// when that name is taken) and the document goes on in that file.

#include "documents/formats/LMZDocument.h"

namespace lumigra {

// One layer of an imported drawing, bottom first.
struct ImportedLayer {
    std::optional<RasterImage> image;  // drawing-sized; none for a layer without contents
    int compositingMode = 0;
    double opacity = 100;  // 0–100
    bool hidden = false;
    bool alphaLocked = false;
    bool grouped = false;
};

struct ImportedDrawing {
    int width = 0;
    int height = 0;
    std::vector<ImportedLayer> layers;
    std::size_t layerIndex = 0;
    std::vector<Color> colors;
    RasterImage preview;
    RasterImage thumbnail;
    int dpi = 240;  // the paper's resolution
    // What the import could not carry over as it was, for the person who opened the file.
    std::vector<std::string> warnings;
};

class ImportedDocument : public LMZDocument {
public:
    std::string savingFileType() const override { return kLMZType; }
    void openWithCompletionHandler(Completion completion) override;

    // What a person is told of an import that could not keep everything as it was: the
    // file's name, then each warning.
    static std::string importWarningsMessage(const std::string& fileName, const std::vector<std::string>& warnings);

    // Where the converted drawing of the file at `url` goes: a free ".lmz" name beside it.
    static std::filesystem::path convertedDrawingURL(const std::filesystem::path& url);
    // The native package of an imported drawing: properties, layer PNGs and previews.
    static std::shared_ptr<platform::FileWrapper> packageForDrawing(const ImportedDrawing& drawing,
                                                                   platform::ErrorPtr* error);
    // The thumbnail size of an image: unchanged when it fits in 512 × 512, otherwise the
    // longer side becomes 512.
    static std::pair<int, int> thumbnailSize(int width, int height);

    // What the import could not carry over as it was (a blend mode the drawing has none
    // for, a group's mode), one sentence each; empty when it all came over. Set once the
    // drawing is read; a screen that shows the drawing should tell the person.
    const std::vector<std::string>& importWarnings() const { return importWarnings_; }

protected:
    explicit ImportedDocument(std::filesystem::path url) : LMZDocument(std::move(url)) {}
    // The first save of an import writes the converted drawing beside the imported file.
    void performSave(const std::filesystem::path& url, platform::SaveOperation operation, Completion completion) override;
    // Loads a drawing built on the file-access queue on the main queue.
    bool loadImportedDrawing(const ImportedDrawing& drawing, const std::string& type, platform::ErrorPtr* error);

private:
    std::vector<std::string> importWarnings_;
};

}  // namespace lumigra
