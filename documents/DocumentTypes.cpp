/*
 * Finds the document class that handles a file, and lists the types and extensions the app knows.
 * Two static tables hold the entries: a constant one for the app's own formats and a changeable
 * one for imports. A path goes from extension to type identifier, then to a table entry, own
 * formats before imports, and that entry's factory makes the document. The lists and predicates
 * read the same tables, but the extension map in typeIdentifierForURL is separate, so a new format
 * has to be added in both places.
 */
#include "documents/DocumentTypes.h"

#include "documents/formats/ImageDocument.h"
#include "documents/formats/LMTDocument.h"
#include "documents/formats/LMZDocument.h"
#include "documents/formats/PSDDocument.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace lumigra {

namespace {

// The lambda takes an unsigned char because std::tolower is undefined for the negative values a
// plain char can hold outside ASCII.
std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Handed out as a mutable reference so that setImportedDocumentFactory can replace a factory;
// importedDocumentClasses shows the same table as const. Entries are neither added nor removed
// after the first call, so pointers to them stay valid.
std::vector<DocumentClass>& importedTable() {
    static std::vector<DocumentClass> table = {
        {"ImageDocument", kImageType, ImageDocument::pathExtensions(),
         [](const std::filesystem::path& url) -> std::shared_ptr<Document> { return ImageDocument::make(url); }},
        {"PSDDocument", kPSDType, PSDDocument::pathExtensions(),
         [](const std::filesystem::path& url) -> std::shared_ptr<Document> { return PSDDocument::make(url); }},
    };
    return table;
}

}  // namespace

const std::vector<DocumentClass>& documentClasses() {
    static const std::vector<DocumentClass> table = {
        {"LMTDocument", kLMTType, {"lmt"}, [](const std::filesystem::path& url) -> std::shared_ptr<Document> {
             return LMTDocument::make(url);
         }},
        {"LMZDocument", kLMZType, {"lmz"}, [](const std::filesystem::path& url) -> std::shared_ptr<Document> {
             return LMZDocument::make(url);
         }},
    };
    return table;
}

const std::vector<DocumentClass>& importedDocumentClasses() { return importedTable(); }

// Edits the entry in place; an identifier the import table lacks changes nothing. The table's
// identifiers differ from each other, so the factory is moved from at most once.
void setImportedDocumentFactory(const std::string& typeIdentifier, DocumentFactory make) {
    for (auto& entry : importedTable())
        if (entry.typeIdentifier == typeIdentifier) entry.make = std::move(make);
}

std::optional<std::string> typeIdentifierForURL(const std::filesystem::path& url) {
    static const std::map<std::string, std::string> byExtension = {
        {"lmt", kLMTType}, {"lmz", kLMZType}, {"png", "public.png"}, {"jpg", "public.jpeg"},
        {"jpeg", "public.jpeg"}, {"tif", "public.tiff"}, {"tiff", "public.tiff"}, {"psd", kPSDType},
    };
    // Only the last extension counts, and it comes with its dot: "Sketch.v2.PSD" gives ".PSD",
    // which is looked up as "psd".
    std::string extension = url.extension().string();
    if (extension.empty()) return std::nullopt;
    auto it = byExtension.find(lowered(extension.substr(1)));
    if (it == byExtension.end()) return std::nullopt;
    return it->second;
}

// The hierarchy is one level deep: a parent other than kImageType matches only itself.
bool typeConformsTo(const std::string& type, const std::string& parent) {
    if (type == parent) return true;
    if (parent == kImageType)
        return type == "public.png" || type == "public.jpeg" || type == "public.tiff" || type == kPSDType;
    return false;
}

// An exact match wins over a conforming one wherever it stands in the table. For kPSDType the
// ImageDocument entry is noted first as conforming, then the PSDDocument entry matches exactly and
// is returned. "public.png" has no entry of its own, so it ends with ImageDocument.
const DocumentClass* importedDocumentClassWithTypeIdentifier(const std::string& type) {
    const DocumentClass* conforming = nullptr;
    for (const auto& entry : importedDocumentClasses()) {
        if (entry.typeIdentifier == type) return &entry;
        if (typeConformsTo(type, entry.typeIdentifier)) conforming = &entry;
    }
    return conforming;
}

const DocumentClass* documentClassForType(const std::string& type) {
    for (const auto& entry : documentClasses())
        if (entry.typeIdentifier == type) return &entry;
    return importedDocumentClassWithTypeIdentifier(type);
}

const DocumentClass* documentClassForURL(const std::filesystem::path& url) {
    auto type = typeIdentifierForURL(url);
    // Null means an unknown extension or a type in neither table, so callers test the pointer
    // before using it.
    return type ? documentClassForType(*type) : nullptr;
}

std::string defaultFileType() { return kLMZType; }
std::string defaultPathExtension() { return "lmz"; }
std::string defaultFileName() { return "Lumigra." + defaultPathExtension(); }

std::filesystem::path urlByIncrementingVersion(const std::filesystem::path& url) {
    std::error_code error;
    if (!std::filesystem::exists(url, error)) return url;
    // The number is appended to the whole stem, not parsed out of it: a taken "Sketch.lmz" leads
    // to "Sketch 2.lmz", and a taken "Sketch 2.lmz" to "Sketch 2 2.lmz".
    const std::string stem = url.stem().string(), extension = url.extension().string();
    for (int version = 2;; ++version) {
        auto candidate = url.parent_path() / (stem + " " + std::to_string(version) + extension);
        if (!std::filesystem::exists(candidate, error)) return candidate;
    }
}

namespace {
std::vector<std::string> keysOf(const std::vector<DocumentClass>& table) {
    std::vector<std::string> keys;
    for (const auto& entry : table) keys.push_back(entry.typeIdentifier);
    return keys;
}
std::vector<std::string> extensionsOf(const std::vector<DocumentClass>& table) {
    std::vector<std::string> extensions;
    for (const auto& entry : table) extensions.insert(extensions.end(), entry.pathExtensions.begin(), entry.pathExtensions.end());
    return extensions;
}
// Only the file's extension is lowered, so the extensions in the tables must be written in lower
// case to match.
bool hasExtension(const std::filesystem::path& url, const std::vector<std::string>& extensions) {
    std::string extension = url.extension().string();
    if (extension.empty()) return false;
    extension = lowered(extension.substr(1));
    return std::find(extensions.begin(), extensions.end(), extension) != extensions.end();
}
}  // namespace

std::vector<std::string> availableFileTypes() { return keysOf(documentClasses()); }
std::vector<std::string> availableImportedFileTypes() { return keysOf(importedDocumentClasses()); }
std::vector<std::string> availablePathExtensions() { return extensionsOf(documentClasses()); }
std::vector<std::string> availableImportedPathExtensions() { return extensionsOf(importedDocumentClasses()); }

// Searches the own formats alone; any other type, an imported one included, gets the default
// extension.
std::string pathExtensionForFileType(const std::string& type) {
    for (const auto& entry : documentClasses())
        if (entry.typeIdentifier == type && !entry.pathExtensions.empty()) return entry.pathExtensions.front();
    return defaultPathExtension();
}

// A class name that is not in the own table, such as "PSDDocument", is treated like an empty one
// and accepts every own extension.
bool filePredicate(const std::filesystem::path& url, const std::string& className) {
    for (const auto& entry : documentClasses())
        if (entry.name == className) return hasExtension(url, entry.pathExtensions);
    return hasExtension(url, availablePathExtensions());
}

bool importedFilePredicate(const std::filesystem::path& url) {
    return hasExtension(url, availableImportedPathExtensions());
}

}  // namespace lumigra
