/*
 * Creates, caches and frees GL textures for the current context, with one CachedTexture record per
 * name in the registry that textureRegistry() returns. textureAcquire answers from the cache or
 * loads a resource, reads it as PNG or PVR and hands the pixels to textureCreateGL, which makes
 * the GL object and stores its record with one reference. textureRetain and textureRelease then
 * move that count. The release that brings it to zero deletes the GL object and the record, unless
 * textureKeepReleased is on for the context.
 */
#include "engine/textures/TextureCache.h"

#include "engine/containers/EngineMap.h"
#include "engine/gl/EngineGLState.h"
#include "engine/resources/EngineLog.h"
#include "engine/resources/EngineResources.h"
#include "engine/textures/PixelTextures.h"
#include "engine/textures/PngDecode.h"
#include "engine/textures/PvrHeader.h"

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

const char* kTextureCacheTag = "TEXTURES";

// The record behind one name. A count of 0 marks a texture nobody holds that stays loaded because
// of textureKeepReleased. Format, width and height are those of level 0, since adding further
// levels does not touch the record.
struct CachedTexture {
    GLuint texture;
    GLenum format;
    uint32_t width;
    uint32_t height;
    uint32_t referenceCount;
};

CachedTexture* cached(const char* name) {
    if (!name) return nullptr;
    return enginePointer<CachedTexture>(mapGet(textureRegistry(), mapStringKey(name)));
}

// Key for a texture created without a name. It depends on the GL name alone, so textureReleaseGL
// can rebuild it later: GL name 7 gives "texture#7".
std::string anonymousName(GLuint texture) {
    char name[64];
    std::snprintf(name, sizeof name, "texture#%u", texture);
    return name;
}

GLint maximumTextureSize() {
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    return size;
}

bool hasExtension(const char* name) {
    auto* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    // glGetString returns null when no context is current, and strstr must not be given null.
    return extensions && std::strstr(extensions, name);
}

// Uploads one level; false when the GL cannot take the data.
bool upload(int level, int width, int height, GLenum format, const void* pixels) {
    if (pvrIsCompressedFormat(format)) {
        if (!hasExtension("GL_IMG_texture_compression_pvrtc")) {
            engineLog(0, kTextureCacheTag, "PVRTC textures are not supported by this GL (%dx%d)\n", width, height);
            return false;
        }
        // GL rejects the call with GL_INVALID_VALUE unless the byte count matches the format and
        // size, so it is computed from them here.
        glCompressedTexImage2D(GL_TEXTURE_2D, level, format, width, height, 0,
                               static_cast<GLsizei>(pvrLevelSize(format, static_cast<uint32_t>(width), static_cast<uint32_t>(height))),
                               pixels);
        return true;
    }
    // The rows are tightly packed. With GL's default alignment of 4, a 3-pixel RGB row of 9 bytes
    // would be read as 12 and the following rows would start in the wrong place.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, level, static_cast<GLint>(format), width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
    return true;
}

// A decoded image made square: a wide one centred between transparent rows, a tall
// one cut to its middle rows.
void makeSquare(PngImage& image) {
    // An empty image would lead to a division by zero below.
    if (image.width == 0 || image.height == 0) return;
    double ratio = static_cast<double>(image.width) / image.height;
    // About one percent off still counts as square: 1000×995 gives 1.005 and stays as it is.
    if (ratio > 0.99 && ratio < 1.01) return;
    size_t bytesPerPixel = image.byteSize / (static_cast<size_t>(image.width) * image.height);
    size_t rowBytes = image.width * bytesPerPixel;
    // The width sets the side of the square. A 200×100 image lands in rows 50 to 149 of 200×200; a
    // 100×200 image keeps only its own rows 50 to 149.
    std::vector<uint8_t> square(rowBytes * image.width, 0);
    if (image.height < image.width) {
        size_t offset = (image.width - image.height) / 2;
        std::memcpy(square.data() + offset * rowBytes, image.pixels.data(), rowBytes * image.height);
    } else {
        size_t offset = (image.height - image.width) / 2;
        std::memcpy(square.data(), image.pixels.data() + offset * rowBytes, rowBytes * image.width);
    }
    image.pixels = std::move(square);
    image.height = image.width;
    image.byteSize = image.pixels.size();
}

// Puts the level in place of the 0 in the last "0.png": "brush0.png" at level 2 becomes
// "brush2.png". The name must contain "0.png", which textureAcquire checks before calling.
std::string levelName(const std::string& name, int level) {
    size_t at = name.rfind("0.png");
    return name.substr(0, at) + std::to_string(level) + ".png" + name.substr(at + 5);
}

}  // namespace

// Level 0 creates the texture and its record; a higher level goes into the texture already cached,
// so level 0 has to come first. Adding a level takes no reference.
GLuint textureCreateGL(const char* name, int width, int height, GLenum glFormat, const void* pixels, int mipmapMode,
                       int level, bool sharedMemory) {
    if (level > 0) {
        if (mipmapMode != 1) return 0;
        CachedTexture* entry = cached(name);
        if (!entry) return 0;
        glBindTexture(GL_TEXTURE_2D, entry->texture);
        upload(level, width, height, glFormat, pixels);
        return entry->texture;
    }
    GLint maximum = maximumTextureSize();
    if (width <= 0 || height <= 0 || width > maximum || height > maximum) {
        engineLog(0, kTextureCacheTag, "Texture of %dx%d refused: the GL allows at most %d pixels a side\n", width, height, maximum);
        return 0;
    }
    GLuint texture = 0;
    // PVRTC data gets a bare GL name here and its pixels from upload() once the texture is bound;
    // for other formats cvTextureCreate receives the pixels.
    if (pvrIsCompressedFormat(glFormat)) {
        glGenTextures(1, &texture);
    } else {
        cvTextureCreate(static_cast<uint32_t>(width), static_cast<uint32_t>(height), glFormat, pixels, sharedMemory, &texture);
    }
    if (!texture) {
        engineLog(0, kTextureCacheTag, "Error in texture generation: %d", static_cast<int>(glGetError()));
        return 0;
    }
    glBindTexture(GL_TEXTURE_2D, texture);
    // With a mipmap filter, GL ES treats a texture as incomplete and samples it as black until its
    // levels reach down to 1×1. In mode 1 the caller therefore has to supply the whole chain.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmapMode ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Without an extension, GL ES 2 can sample textures whose sides are not powers of two only
    // with clamped wrapping.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // No record exists yet, so a failed upload only has to give back the GL name.
    if (pvrIsCompressedFormat(glFormat) && !upload(0, width, height, glFormat, pixels)) {
        glDeleteTextures(1, &texture);
        return 0;
    }
    if (mipmapMode == 2) glGenerateMipmap(GL_TEXTURE_2D);
    std::string key = name ? std::string(name) : anonymousName(texture);
    // The count starts at 1 for the caller, who gives it back with textureRelease, or with
    // textureReleaseGL if no name was passed.
    auto* entry = new CachedTexture{texture, glFormat, static_cast<uint32_t>(width), static_cast<uint32_t>(height), 1};
    if (auto* replaced = enginePointer<CachedTexture>(mapSet(textureRegistry(), mapStringKey(key.c_str()), engineWord(entry)))) {
        // One only kept for a next user (textureKeepReleased) has nobody to free it later.
        if (replaced->referenceCount <= 0) cvTextureDelete(replaced->texture);
        delete replaced;
    }
    return texture;
}

// mipmapMode matters only when a PNG is loaded: a cache hit returns the texture as it was first
// made, and a PVR takes its mode from its own header.
GLuint textureAcquire(const char* resourceName, int mipmapMode) {
    if (!resourceName) return 0;
    // This also finds a kept texture with count 0 and brings it back to 1.
    if (cached(resourceName)) return textureRetain(resourceName);
    std::string name = resourceName;
    EngineResource resource = resourceLoadData(resourceName);
    std::string loadedName = name;
    if (!resource.bytes && name.size() >= 3) {
        // Only the last three characters change, so "paper.png" is tried again as "paper.pvr". The
        // texture is still cached under the requested name, where the next call looks for it.
        loadedName = name.substr(0, name.size() - 3) + "pvr";
        resource = resourceLoadData(loadedName.c_str());
    }
    if (!resource.bytes) return 0;

    if (loadedName.size() >= 4 && loadedName.compare(loadedName.size() - 4, 4, ".pvr") == 0) {
        PvrHeader header;
        if (!pvrParseHeader(resource.bytes, resource.length, &header)) {
            engineLog(0, kTextureCacheTag, "Damaged PVR file %s\n", loadedName.c_str());
            return 0;
        }
        return textureCreateGL(resourceName, static_cast<int>(header.width), static_cast<int>(header.height),
                               header.glFormat, resource.bytes + header.dataOffset, header.mipMapCount >= 2 ? 2 : 0, 0,
                               false);
    }

    PngImage image = pngDecode(resource.bytes, resource.length, static_cast<uint32_t>(maximumTextureSize()));
    if (image.tooLarge) {
        engineLog(0, kTextureCacheTag, "Image %s of %ux%u needs a texture larger than the GL allows (%d)\n", resourceName,
                  image.width, image.height, maximumTextureSize());
        return 0;
    }
    if (!image.format) {
        engineLog(0, kTextureCacheTag, "Cannot decode image %s\n", resourceName);
        return 0;
    }
    makeSquare(image);
    GLuint texture = textureCreateGL(resourceName, static_cast<int>(image.width), static_cast<int>(image.height),
                                     image.format, image.pixels.data(), mipmapMode, 0, false);
    // For "brush0.png" the levels come from "brush1.png", "brush2.png" and so on, up to the first
    // that is missing or cannot be decoded. Each is made square like level 0 so that the
    // proportions agree.
    if (texture && mipmapMode == 1 && name.find("0.png") != std::string::npos) {
        for (int level = 1;; ++level) {
            std::string levelResource = levelName(name, level);
            EngineResource levelData = resourceLoadData(levelResource.c_str());
            if (!levelData.bytes) break;
            PngImage levelImage = pngDecode(levelData.bytes, levelData.length);
            if (!levelImage.format) break;
            makeSquare(levelImage);
            textureCreateGL(resourceName, static_cast<int>(levelImage.width), static_cast<int>(levelImage.height),
                            levelImage.format, levelImage.pixels.data(), 1, level, false);
        }
    }
    return texture;
}

// Works on cached textures only and loads nothing; 0 means the name is not cached in this context.
GLuint textureRetain(const char* name) {
    CachedTexture* entry = cached(name);
    if (!entry) return 0;
    ++entry->referenceCount;
    return entry->texture;
}

namespace {
// Never destroyed: canvases made by statics release their programs and textures at exit.
std::set<int32_t>& textureCacheKeepingContexts() {
    static auto* contexts = new std::set<int32_t>;
    return *contexts;
}
bool isResourceName(const char* name) { return name && std::strncmp(name, "texture#", 8) != 0; }
}  // namespace

void textureKeepReleased(bool keep) {
    const int32_t context = glStateCurrentId();
    if (keep) {
        textureCacheKeepingContexts().insert(context);
        return;
    }
    if (!textureCacheKeepingContexts().erase(context)) return;
    // The names are collected first because removing entries during the walk would change the map
    // under its iterator. They are copied so that they outlast the entries.
    std::vector<std::string> unused;
    for (EngineMapIterator* it = mapIterate(textureRegistry()); it && mapIteratorIsValid(it); it = mapIteratorNext(it))
        if (auto* entry = enginePointer<CachedTexture>(mapIteratorValue(it)); entry && entry->referenceCount <= 0)
            unused.emplace_back(reinterpret_cast<const char*>(mapIteratorKey(it)));
    for (const std::string& name : unused) {
        CachedTexture* entry = cached(name.c_str());
        mapRemove(textureRegistry(), mapStringKey(name.c_str()));
        cvTextureDelete(entry->texture);
        delete entry;
    }
}

void textureRelease(const char* name) {
    CachedTexture* entry = cached(name);
    if (!entry || --entry->referenceCount > 0) return;
    // Layers' own textures always go; resource textures may stay for the next user.
    if (isResourceName(name) && textureCacheKeepingContexts().count(glStateCurrentId())) {
        entry->referenceCount = 0;
        return;
    }
    // The record leaves the registry before it is deleted, so a later lookup cannot return a freed
    // pointer.
    mapRemove(textureRegistry(), mapStringKey(name));
    cvTextureDelete(entry->texture);
    delete entry;
}

// Reaches textures created without a name; a resource texture is filed under its resource name and
// is not found this way.
void textureReleaseGL(GLuint texture) { textureRelease(anonymousName(texture).c_str()); }

GLenum textureGetFormat(const char* name) {
    CachedTexture* entry = cached(name);
    return entry ? entry->format : 0;
}

uint32_t textureGetWidth(const char* name) {
    CachedTexture* entry = cached(name);
    return entry ? entry->width : 0;
}

uint32_t textureGetHeight(const char* name) {
    CachedTexture* entry = cached(name);
    return entry ? entry->height : 0;
}

// 0 means either that the name is not cached or that its texture is kept without a holder.
uint32_t textureGetReferenceCount(const char* name) {
    CachedTexture* entry = cached(name);
    return entry ? entry->referenceCount : 0;
}
