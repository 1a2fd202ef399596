/*
 * Brings an outside file into a library folder in stages: check the type, clean the name, find a
 * free one, copy, and then either stop, for a drawing, or convert the copy by opening and closing
 * it as a Document. The source is never opened as a document, so the conversion can touch the copy
 * alone. Each stage that fails ends the import with its own error code, 1 to 4, and an empty path.
 */
#include "library/screens/files/FilesImport.h"

#include "documents/Document.h"
#include "documents/DocumentTypes.h"
#include "library/disk/LibraryNames.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"

#include <set>

namespace lumigra::library {

namespace {

constexpr const char* kImportErrorDomain = "LumigraImportErrorDomain";

// A dot at the very start doesn't begin an extension. "a.tar.gz" splits into "a.tar" and "gz".
std::string importStemOf(const std::string& name) {
    const auto dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

std::string importExtensionOf(const std::string& name) {
    const auto dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot + 1);
}

// A placeholder holds the name for the file it stands for, so it counts as taken too.
bool taken(const Path& folder, const std::string& name) {
    return itemExists(folder / name) || itemExists(folder / ubiquitousFile(name));
}

// Posting to the main queue means the caller hears back after importFile has returned, even when
// the file is refused at once. The captures are copies, so they outlive the call.
void finish(const FilesImport::Completion& completion, const Path& drawing, platform::ErrorPtr error) {
    platform::DispatchQueue::main()->async([completion, drawing, error] {
        if (completion) completion(drawing, error);
    });
}

}  // namespace

// The order matters: the placeholder test comes before leading dots are stripped, since those dots
// are part of a placeholder's name.
std::string FilesImport::cleanedName(const std::string& name) {
    std::string cleaned = Path(name).filename().string();
    // The cast keeps UTF-8 letters: where char is signed, their bytes are negative and would pass
    // for control characters.
    std::erase_if(cleaned, [](char c) { return (unsigned char)c < 0x20 || c == 0x7f || c == '/' || c == '\\'; });
    // A placeholder stands for another file: the name it stands for is the one meant.
    if (isFileUbiquitous(cleaned)) cleaned = syncFile(cleaned);
    // "..\x.png" has lost its backslash by now and becomes "x.png". A name of dots and spaces
    // alone becomes empty, and the default stem below then stands in.
    const auto first = cleaned.find_first_not_of(". ");
    cleaned = first == std::string::npos ? std::string() : cleaned.substr(first);
    while (!cleaned.empty() && (cleaned.back() == ' ' || cleaned.back() == '.')) cleaned.pop_back();
    const std::string extension = importExtensionOf(cleaned);
    std::string stem = importStemOf(cleaned);
    if (stem.empty()) stem = kDefaultFolderName;
    return extension.empty() ? stem : stem + "." + extension;
}

// If "cat.png" is free but the drawing "cat.lmz" exists, "cat.png" is turned down, as its drawing
// would land on that file. A candidate that already has the drawing extension is its own twin and
// needs no second test.
std::string FilesImport::freeImportName(const std::string& cleaned, const Path& folder) {
    const std::string native = defaultPathExtension();
    std::set<std::string> excluded;
    for (;;) {
        const std::string candidate = fileNameByIncrementingVersion(cleaned, folder, excluded);
        if (importExtensionOf(candidate) == native || !taken(folder, importStemOf(candidate) + "." + native)) return candidate;
        // Without this the same candidate would come back and the loop would not end.
        excluded.insert(candidate);
    }
}

bool FilesImport::isDrawing(const Path& file) { return filePredicate(file); }

bool FilesImport::canImport(const Path& file) { return isDrawing(file) || importedFilePredicate(file); }

void FilesImport::importFile(const Path& file, const Path& folder, Completion completion) {
    if (!canImport(file)) {
        finish(completion, {}, platform::Error::make(kImportErrorDomain, 1,
                                                      file.filename().string() + " is not a picture or a drawing."));
        return;
    }
    const Path target = folder / freeImportName(cleanedName(file.filename().string()), folder);
    // No overwrite option is given, so a file that has appeared under the target name makes the
    // copy fail rather than being replaced.
    std::error_code error;
    // Packages are folders: copied whole; everything else is one file.
    std::filesystem::copy(file, target, std::filesystem::copy_options::recursive, error);
    if (error) {
        platform::logWarning("Error while copying file: " + error.message());
        std::filesystem::remove_all(target, error);
        finish(completion, {}, platform::Error::make(kImportErrorDomain, 2,
                                                      "Lumigra could not copy " + file.filename().string() + ": " +
                                                          error.message()));
        return;
    }
    if (isDrawing(target)) {
        finish(completion, target, nullptr);
        return;
    }
    // Opening the copy reads it into a drawing; closing writes the drawing beside it.
    Document::openDocumentWithContentsOfURL(
        target, false, [target, completion](std::shared_ptr<Document> document, bool, platform::ErrorPtr error) {
            if (!document) {
                platform::logWarning("Error while opening document at url " + target.string() + " : " +
                                     (error ? error->localizedDescription() : std::string("unknown error")));
                // The unreadable copy is removed, and a failure to remove it must not hide the
                // reason the import failed.
                std::error_code ignored;
                std::filesystem::remove(target, ignored);
                if (completion) completion({}, error ? error : platform::Error::make(kImportErrorDomain, 3,
                                                                                     "The picture could not be read."));
                return;
            }
            // Capturing the document keeps it alive until the handler has run.
            document->closeWithCompletionHandler([document, target, completion](bool saved) {
                // The path is asked for only now, because saving can give the document a new one.
                const Path drawing = document->fileURL();
                std::error_code ignored;
                // The copy was only the way in: the library keeps the drawing.
                if (saved && drawing != target) std::filesystem::remove(target, ignored);
                if (!saved) platform::logWarning("Error while saving document at url " + target.string());
                if (completion)
                    completion(saved ? drawing : Path(),
                               saved ? nullptr
                                     : platform::Error::make(kImportErrorDomain, 4,
                                                             "The drawing could not be saved in " +
                                                                 target.parent_path().filename().string() + "."));
            });
        });
}

}  // namespace lumigra::library
