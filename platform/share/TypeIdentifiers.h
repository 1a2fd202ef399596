#pragma once

// Uniform type identifiers: the names item providers and share items give their
// representations ("public.png", "com.adobe.photoshop-image", the app's own drawing types),
// which types conform to which (a PNG is an image, an image is data), and the file name
// extension a representation gets when it is written to a file. The public types are
// built in; the app declares its own at start.

#include <string>
#include <vector>

namespace lumigra::platform::types {

inline constexpr const char* kItem = "public.item";
inline constexpr const char* kData = "public.data";
inline constexpr const char* kContent = "public.content";
inline constexpr const char* kImage = "public.image";
inline constexpr const char* kPNG = "public.png";
inline constexpr const char* kJPEG = "public.jpeg";
inline constexpr const char* kTIFF = "public.tiff";
inline constexpr const char* kPSD = "com.adobe.photoshop-image";
inline constexpr const char* kZipArchive = "public.zip-archive";
inline constexpr const char* kPropertyList = "com.apple.property-list";
inline constexpr const char* kFileURL = "public.file-url";
inline constexpr const char* kPlainText = "public.plain-text";
inline constexpr const char* kFolder = "public.folder";
inline constexpr const char* kPackage = "com.apple.package";

// Declares (or re-declares) a type: the types it conforms to directly and its file
// name extensions, the first being the preferred one. Thread-safe.
void declareType(const std::string& type, std::vector<std::string> parents, std::vector<std::string> extensions);

// Whether `type` is `parent` or conforms to it through declared parents.
bool conformsTo(const std::string& type, const std::string& parent);

// The preferred extension of a type (without the dot), empty when none is known.
std::string preferredExtension(const std::string& type);

// The type declared for an extension (case-insensitive), empty when none is.
std::string typeForExtension(const std::string& extension);

}  // namespace lumigra::platform::types
