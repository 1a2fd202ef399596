#pragma once

// The format registry: type identifiers, their path extensions and the document class
// of each, for the app's own formats and for the imported ones.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumigra {

class Document;

inline constexpr const char* kLMTType = "com.nimbrel.lumigra";
inline constexpr const char* kLMZType = "com.nimbrel.lumigrazip";
inline constexpr const char* kImageType = "public.image";
inline constexpr const char* kPSDType = "com.adobe.photoshop-image";

using DocumentFactory = std::function<std::shared_ptr<Document>(const std::filesystem::path&)>;

struct DocumentClass {
    std::string name;                      // "LMTDocument", …
    std::string typeIdentifier;
    std::vector<std::string> pathExtensions;
    DocumentFactory make;                  // empty while the format's class is not built
};

// Own formats, then imports; each table in registration order.
const std::vector<DocumentClass>& documentClasses();
const std::vector<DocumentClass>& importedDocumentClasses();
// Lets an import format plug its class into the registry.
void setImportedDocumentFactory(const std::string& typeIdentifier, DocumentFactory make);

// The type identifier of a file, from its extension (compared without case); nothing
// for an unknown one. Stands in for the file's type-identifier resource value.
std::optional<std::string> typeIdentifierForURL(const std::filesystem::path& url);
// Whether a type conforms to another (itself, or an image type to "public.image").
bool typeConformsTo(const std::string& type, const std::string& parent);

const DocumentClass* importedDocumentClassWithTypeIdentifier(const std::string& type);
const DocumentClass* documentClassForType(const std::string& type);
const DocumentClass* documentClassForURL(const std::filesystem::path& url);

std::string defaultFileType();
std::string defaultPathExtension();
std::string defaultFileName();
// The URL itself while no file has that name, else the first free "<stem> N<ext>" from 2 up.
std::filesystem::path urlByIncrementingVersion(const std::filesystem::path& url);
std::vector<std::string> availableFileTypes();
std::vector<std::string> availableImportedFileTypes();
std::vector<std::string> availablePathExtensions();
std::vector<std::string> availableImportedPathExtensions();
std::string pathExtensionForFileType(const std::string& type);

// The library's file predicates: whether the name's extension (without case) is one
// of the class's (all own formats for an empty class name).
bool filePredicate(const std::filesystem::path& url, const std::string& className = {});
bool importedFilePredicate(const std::filesystem::path& url);

}  // namespace lumigra
