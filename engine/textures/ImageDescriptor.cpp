/*
 * Reads an XML image descriptor with expat. The element handler collects attributes in a
 * ParseState reached through expat's user data, and the result is copied out only after the whole
 * document has parsed and an Image element was seen. On failure the caller's descriptor stays as
 * it was.
 */
#include "engine/textures/ImageDescriptor.h"

#include "engine/resources/EngineLog.h"

#include <expat.h>

#include <cstdio>
#include <cstring>

namespace {

struct ParseState {
    ImageDescriptor descriptor;
    bool sawImage = false;
};

// Text that does not start with a number gives 0, while "12px" gives 12.
float parseFloat(const char* text) {
    float value = 0;
    return std::sscanf(text, "%f", &value) == 1 ? value : 0;
}

void startElement(void* userData, const XML_Char* name, const XML_Char** attributes) {
    auto* state = static_cast<ParseState*>(userData);
    if (std::strcmp(name, "Image") != 0) return;
    state->sawImage = true;
    // Expat passes names and values in turn, ending with a null name, hence the step of two.
    for (int i = 0; attributes[i]; i += 2) {
        const char* key = attributes[i];
        const char* value = attributes[i + 1];
        if (!std::strcmp(key, "file")) state->descriptor.file = value;
        else if (!std::strcmp(key, "width")) state->descriptor.width = parseFloat(value);
        else if (!std::strcmp(key, "height")) state->descriptor.height = parseFloat(value);
        else if (!std::strcmp(key, "needsInterpolation")) state->descriptor.needsInterpolation = std::strcmp(value, "false") != 0;
        else engineLog(0, "TILED TEXTURE XML PARSER DELEGATE", "Unknown Image attribute %s.\n", key);
    }
}

}  // namespace

bool imageDescriptorParse(const uint8_t* data, size_t length, ImageDescriptor* descriptor) {
    if (!data) return false;
    XML_Parser parser = XML_ParserCreate(nullptr);
    if (!parser) return false;
    ParseState state;
    XML_SetUserData(parser, &state);
    XML_SetStartElementHandler(parser, startElement);
    // XML_TRUE marks this as the last piece, so a document cut short counts as an error.
    bool parsed = XML_Parse(parser, reinterpret_cast<const char*>(data), static_cast<int>(length), XML_TRUE) != XML_STATUS_ERROR;
    XML_ParserFree(parser);
    if (!parsed || !state.sawImage) return false;
    *descriptor = state.descriptor;
    return true;
}
