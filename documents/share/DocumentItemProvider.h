#pragma once

// The item provider a drawing file carries when it is dragged to another app: the file
// itself, and renderings made on demand from the file without opening it — the flattened
// drawing as PNG and as JPEG, and the layered PSD.

#include "platform/share/ItemProvider.h"

#include <filesystem>
#include <memory>

namespace lumigra {

// Declares the drawing formats' type identifiers to the platform's type table (once).
void declareDocumentTypeIdentifiers();

// Representations, in order: the file (its own type), "public.png", "public.jpeg" and
// "com.adobe.photoshop-image", all visible to other apps. A rendering that cannot be made
// fails with "DocumentErrorDomain" code 6.
std::shared_ptr<platform::ItemProvider> itemProviderForDocumentAtURL(const std::filesystem::path& url);

}  // namespace lumigra
