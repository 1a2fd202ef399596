#pragma once

// A Photoshop file opened as a drawing: its pixel layers become document-sized layers
// (the bottom one first), blend keys become compositing modes, and the first save writes
// a zipped drawing beside the file.

#include "documents/formats/ImportedDocument.h"
#include "documents/psd/PSDDrawing.h"

namespace lumigra {

class PSDDocument : public ImportedDocument {
public:
    static std::shared_ptr<PSDDocument> make(const std::filesystem::path& url);
    static std::vector<std::string> pathExtensions() { return {"psd"}; }

    // The drawing a read PSD becomes, with its preview and thumbnail.
    static ImportedDrawing importedDrawing(PSDDrawing drawing);
    // The colours an imported drawing starts with: the app points it at its default
    // palette; unset, or with no colours, white and black.
    static std::function<std::vector<Color>()>& importColors();

protected:
    explicit PSDDocument(std::filesystem::path url) : ImportedDocument(std::move(url)) {}
    bool performReadFromURL(const std::filesystem::path& url, platform::ErrorPtr* error) override;
};

}  // namespace lumigra
