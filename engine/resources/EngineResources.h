#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The engine reads its built-in resources (shaders, textures, presets, sounds) by plain
// relative name, such as "shaders/basic.vsh". A name is looked up first in the user's
// Documents folder, so a user file can stand in for a built-in one, then under the
// resource root. Names come from documents and presets too, so a name that is absolute,
// contains "..", or resolves outside its folder through a link is refused.

// The resource root: LUMIGRA_RESOURCES unless set here.
void resourceSetRoot(const std::string& folder);
std::string resourceGetRoot();
// The Documents folder: LUMIGRA_HOME + "/Documents" unless set here; "" turns it off.
void resourceSetDocumentsFolder(const std::string& folder);
std::string resourceGetDocumentsFolder();

bool resourceNameIsPlain(const char* name);

// The path a name resolves to; "" for none or a refused name. A missing resource
// resolves to its place under the root, which loading then reports as missing.
std::string resourceGetPath(const char* name);

struct EngineResource {
    uint64_t length = 0;
    const uint8_t* bytes = nullptr;
    std::shared_ptr<std::vector<uint8_t>> data;  // owns the bytes
};

// The whole file; length 0 and no bytes when the name is none, refused or unreadable.
EngineResource resourceLoadData(const char* name);
void resourceDataRelease(EngineResource* resource);
