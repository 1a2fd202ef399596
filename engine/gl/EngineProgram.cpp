/*
 * Builds GL programs from named shader files and shares them by name within a context. A get looks
 * in the context's registry first; on a miss it finds the table entry, loads both files and lets
 * programCreate expand includes, compile, bind attributes and link, then registers the result.
 * Each get is paired with a programRelease, and the last release destroys the program unless
 * programKeepReleased has told the context to hold on to it. The right GL context and state record
 * must be current throughout, because the registry and the keep setting are both found through the
 * record's id.
 */
#include "engine/gl/EngineProgram.h"

#include "engine/containers/EngineMap.h"
#include "engine/gl/EngineGLState.h"
#include "engine/resources/EngineLog.h"
#include "engine/resources/EngineResources.h"

#include <cstring>
#include <set>
#include <vector>

namespace {

const char* kTag = "SHADER";

// count is the number of coordinate arrays after the first: texCoords(3) gives position, texCoord,
// texCoord1, texCoord2 and texCoord3. The order matters, as it decides the attribute locations.
std::vector<std::string> texCoords(int count) {
    std::vector<std::string> names = {"position", "texCoord"};
    for (int i = 1; i <= count; ++i) names.push_back("texCoord" + std::to_string(i));
    return names;
}

// The layers programs get a fifth coordinate array so that a layer with both grain and
// an alpha layer can still give the alpha layer's mask its own coordinates.
const std::vector<EngineShaderEntry> kShaderTable = {
    {"colorShader", "color.vsh", "color.fsh", {"position"}, false},
    {"marchingAntShader", "color.vsh", "marching-ant.fsh", {"position"}, false},
    {"basicShader", "basic.vsh", "basic.fsh", {"position", "texCoord"}, false},
    {"msaaShader", "basic.vsh", "msaa.fsh", {"position", "texCoord"}, false},
    {"selectionShader", "basic.vsh", "selection.fsh", {"position", "texCoord"}, false},
    {"basicPremultipliedAlphaOnlyShader", "basic.vsh", "basic-premultiplied-alpha-only.fsh", {"position", "texCoord"}, false},
    {"msaaPremultipliedAlphaOnlyShader", "basic.vsh", "msaa-premultiplied-alpha-only.fsh", {"position", "texCoord"}, false},
    {"texturedPremultipliedAlphaOnlyShader", "textured.vsh", "textured-premultiplied-alpha-only.fsh",
     {"position", "texCoord", "texCoord1", "colorPointer", "colorPointer1"}, false},
    {"texturedAlphaOnlyShader", "textured.vsh", "textured-alpha-only.fsh",
     {"position", "texCoord", "texCoord1", "colorPointer", "colorPointer1"}, false},
    {"coloredPremultipliedAlphaOnlyShader", "colored.vsh", "colored-premultiplied-alpha-only.fsh",
     {"position", "texCoord", "colorPointer"}, false},
    {"coloredAlphaOnlyShader", "colored.vsh", "colored-alpha-only.fsh", {"position", "texCoord", "colorPointer"}, false},
    {"textShader", "basic.vsh", "text.fsh", {"position", "texCoord"}, false},
    {"basicGrainShader", "basic-grain.vsh", "basic-grain.fsh", texCoords(3), false},
    {"layersGrainAlphaShader", "layers-grain.vsh", "layers-grain-alpha.fsh", texCoords(5), true},
    {"layersGrainShader", "layers-grain.vsh", "layers-grain.fsh", texCoords(5), true},
    {"layersAlphaShader", "layers-grain.vsh", "layers-alpha.fsh", texCoords(5), true},
    {"layersShader", "layers.vsh", "layers.fsh", texCoords(1), true},
    {"layersBatchShader", "layers.vsh", "layers-batch.fsh", texCoords(1), true},
    {"layersMaskShader", "layers.vsh", "layers-mask.fsh", texCoords(1), true},
    {"layersEraserShader", "layers.vsh", "layers-eraser.fsh", texCoords(1), false},
    {"dualPremultipliedAlphaOnlyShader", "basic.vsh", "dual-premultiplied-alpha-only.fsh", {"position", "texCoord"}, false},
    {"dualPremultipliedAlphaShader", "dual.vsh", "dual-premultiplied-alpha.fsh", texCoords(1), false},
    {"smudgeShader", "basic.vsh", "smudge.fsh", {"position", "texCoord"}, false},
    {"verticalGaussianBlurShader", "gauss-v.vsh", "gauss-v.fsh", {"position", "texCoord"}, false},
    {"horizontalGaussianBlurShader", "gauss-h.vsh", "gauss-h.fsh", {"position", "texCoord"}, false},
    {"verticalGaussianBlurShaderHigh", "gauss-v~mid.vsh", "gauss-v~mid.fsh", {"position", "texCoord"}, false},
    {"horizontalGaussianBlurShaderHigh", "gauss-h~mid.vsh", "gauss-h~mid.fsh", {"position", "texCoord"}, false},
    {"edgesShader", "edges.vsh", "edges.fsh", {"position", "texCoord"}, false},
    {"darkenShader", "basic.vsh", "darken.fsh", {"position", "texCoord"}, false},
    {"clipShader", "dual.vsh", "clip.fsh", texCoords(1), false},
    {"strokeCoverageShader", "dual.vsh", "stroke-coverage.fsh", texCoords(1), false},
    {"fillAnimationShader", "layers.vsh", "fillAnimation.fsh", {"position", "texCoord"}, false},
    {"gradientNoiseShader", "dual.vsh", "gradientNoise.fsh", texCoords(1), false},
    {"downscaleShader", "basic.vsh", "downscale4x4.fsh", {"position", "texCoord"}, false},
    {"cursorShader", "basic.vsh", "cursor.fsh", {"position", "texCoord"}, false},
};

// Includes the opening quote, so the file name starts right after a match; other spacings or angle
// brackets are not recognised.
constexpr const char* kDirective = "#include \"";

// found tells a missing file from an empty one, since both return an empty string.
std::string loadShaderText(const std::string& file, bool* found) {
    std::string name = "shaders/" + file;
    EngineResource resource = resourceLoadData(name.c_str());
    *found = resource.data != nullptr;
    if (!resource.bytes) return "";
    return std::string(reinterpret_cast<const char*>(resource.bytes), resource.length);
}

// Compiles the prelude, the included texts and the file's own text as one shader, in that order.
// Returns 0 on failure, after logging and deleting the shader.
GLuint compileShader(GLenum kind, const std::string& prelude, const std::string& text) {
    std::vector<std::string> pieces;
    if (!prelude.empty()) pieces.push_back(prelude);
    for (auto& piece : shaderExpandIncludes(text)) pieces.push_back(std::move(piece));
    std::vector<const char*> sources;
    std::vector<GLint> lengths;
    // The pointers are taken only once pieces is complete, because growing the vector may move the
    // strings. Lengths are passed along, so GL does not depend on terminators.
    for (const auto& piece : pieces) {
        sources.push_back(piece.data());
        lengths.push_back(static_cast<GLint>(piece.size()));
    }
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, static_cast<GLsizei>(sources.size()), sources.data(), lengths.data());
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled) return shader;
    char info[1024] = "";
    glGetShaderInfoLog(shader, sizeof info, nullptr, info);
    engineLog(0, kTag, kind == GL_VERTEX_SHADER ? "Failed to compile vertex shader\n" : "Failed to compile fragment shader\n");
    engineLog(0, kTag, "%s\n", info);
    glDeleteShader(shader);
    return 0;
}

// Also serves half-built programs: GL names that are still 0 are skipped.
void destroyProgram(EngineProgram* program) {
    if (program->vertexShader) glDeleteShader(program->vertexShader);
    if (program->fragmentShader) glDeleteShader(program->fragmentShader);
    if (program->glProgram) glDeleteProgram(program->glProgram);
    // Must come before the delete, so that no state record keeps the pointer. A later program at
    // the same address could otherwise be taken for the one already in use.
    glStateForgetProgram(program);
    delete program;
}

}  // namespace

const std::vector<EngineShaderEntry>& shaderTable() { return kShaderTable; }

// The match is exact, without any ":" suffix. The pointer leads into the table, so the caller must
// not free it.
const EngineShaderEntry* shaderTableFind(const std::string& name) {
    for (const auto& entry : kShaderTable)
        if (name == entry.name) return &entry;
    return nullptr;
}

// Returns the texts in the order they are to be compiled: everything included comes first, deepest
// first, and the text itself last. Included text is thus not inserted at the place of its
// directive. For a file A that includes B, which includes C, the result is C, B, A. A file
// included twice appears twice.
std::vector<std::string> shaderExpandIncludes(const std::string& text, int depth) {
    std::vector<std::string> pieces;
    std::string copy = text;
    for (size_t at = copy.find(kDirective); at != std::string::npos; at = copy.find(kDirective)) {
        size_t nameStart = at + std::strlen(kDirective);
        size_t nameEnd = copy.find('"', nameStart);
        if (nameEnd == std::string::npos) {
            engineLog(0, kTag, "Error while parsing include filename!\n");
        } else if (nameEnd - nameStart >= 512) {
            // A name of 512 characters or more is refused; 511 still passes.
            engineLog(0, kTag, "Include file name too long!\n");
        } else if (depth >= kShaderIncludeDepthLimit) {
            engineLog(0, kTag, "Include nesting deeper than %d at %s!\n", kShaderIncludeDepthLimit,
                      copy.substr(nameStart, nameEnd - nameStart).c_str());
        } else {
            std::string name = copy.substr(nameStart, nameEnd - nameStart);
            bool found = false;
            std::string included = loadShaderText(name, &found);
            if (!found || !resourceNameIsPlain(("shaders/" + name).c_str()))
                engineLog(0, kTag, "Can't load shader file %s!\n", name.c_str());
            else if (!included.empty())
                for (auto& piece : shaderExpandIncludes(included, depth + 1)) pieces.push_back(std::move(piece));
        }
        // Turns "#include" into "//nclude", which makes the rest of the line a comment. Every
        // branch above comes through here, failures too; otherwise the next search would find the
        // same directive again and the loop would not end.
        copy[at] = '/';
        copy[at + 1] = '/';
    }
    pieces.push_back(std::move(copy));
    return pieces;
}

// Returns null if a stage does not compile or the program does not link, with everything created
// so far destroyed. A null fragmentSource builds without a fragment shader, while an empty but
// non-null one is still compiled. The caller registers the program, not this function.
EngineProgram* programCreate(const char* vertexSource, size_t vertexLength, const char* fragmentSource,
                             size_t fragmentLength, const char* vertexPrelude, const char* fragmentPrelude,
                             const std::vector<std::string>& attributes, const char* name) {
    auto* program = new EngineProgram;
    program->name = name ? name : "";
    program->vertexPrelude = vertexPrelude ? vertexPrelude : "";
    program->fragmentPrelude = fragmentPrelude ? fragmentPrelude : "";
    program->glProgram = glCreateProgram();
    program->vertexShader = compileShader(GL_VERTEX_SHADER, program->vertexPrelude, std::string(vertexSource, vertexLength));
    if (fragmentSource)
        program->fragmentShader =
            compileShader(GL_FRAGMENT_SHADER, program->fragmentPrelude, std::string(fragmentSource, fragmentLength));
    if (!program->vertexShader || (fragmentSource && !program->fragmentShader)) {
        destroyProgram(program);
        return nullptr;
    }
    glAttachShader(program->glProgram, program->vertexShader);
    if (program->fragmentShader) glAttachShader(program->glProgram, program->fragmentShader);
    // Must happen before linking, as GL applies attribute bindings at the next link.
    for (const auto& attribute : attributes) programBindAttribute(program, attribute.c_str());
    if (!programLink(program)) {
        destroyProgram(program);
        return nullptr;
    }
    return program;
}

// Locations are handed out in order of first binding: position, texCoord, colorPointer become 0,
// 1, 2. A repeated name keeps its first location, so the map's size is always the next free one.
void programBindAttribute(EngineProgram* program, const char* name) {
    if (program->attributes.count(name)) return;
    GLint location = static_cast<GLint>(program->attributes.size());
    program->attributes[name] = location;
    glBindAttribLocation(program->glProgram, static_cast<GLuint>(location), name);
}

bool programLink(EngineProgram* program) {
    glLinkProgram(program->glProgram);
    GLint linked = GL_FALSE;
    glGetProgramiv(program->glProgram, GL_LINK_STATUS, &linked);
    // Deleting an attached shader only flags it, and GL frees it along with the program. The names
    // are then zeroed, whether or not the link worked, so that destroyProgram does not delete them
    // a second time.
    if (program->vertexShader) glDeleteShader(program->vertexShader);
    if (program->fragmentShader) glDeleteShader(program->fragmentShader);
    program->vertexShader = program->fragmentShader = 0;
    if (linked) return true;
    char info[1024] = "";
    glGetProgramInfoLog(program->glProgram, sizeof info, nullptr, info);
    engineLog(0, kTag, "Failed to link program %s\n%s\n", program->name.c_str(), info);
    return false;
}

// Answers from the bindings made before linking and does not ask GL, so a bound name has a
// location even if the shader never uses it. Unknown names give -1.
GLint programAttributeLocation(EngineProgram* program, const char* name) {
    auto found = program->attributes.find(name);
    return found == program->attributes.end() ? -1 : found->second;
}

GLint programUniformLocation(EngineProgram* program, const char* name) {
    auto found = program->uniforms.find(name);
    if (found != program->uniforms.end()) return found->second;
    GLint location = glGetUniformLocation(program->glProgram, name);
    // -1 is remembered as well, so a uniform the shader lacks is looked up in GL just once per
    // program.
    program->uniforms[name] = location;
    return location;
}

GLuint programGetGLName(const EngineProgram* program) { return program ? program->glProgram : 0; }

EngineProgram* programGet(const char* name) { return programGetWithPreludes(name, nullptr, nullptr); }

// The full cacheName is the key, so a hit ignores the preludes passed in, and different preludes
// need different names. Returns null for a null or unknown name or a failed build; a failure is
// not registered, so the next call tries again.
EngineProgram* programGetWithPreludes(const char* cacheName, const char* vertexPrelude, const char* fragmentPrelude) {
    if (!cacheName) return nullptr;
    EngineMap* registry = programRegistry();
    if (auto* cached = enginePointer<EngineProgram>(mapGet(registry, mapStringKey(cacheName)))) {
        ++cached->referenceCount;
        return cached;
    }
    std::string tableName(cacheName);
    // The part before the first colon names the table entry: "layersShader:a" uses the entry
    // "layersShader". Without a colon the whole name is used.
    tableName = tableName.substr(0, tableName.find(':'));
    const EngineShaderEntry* entry = shaderTableFind(tableName);
    if (!entry) return nullptr;
    if (!entry->takesPreludes) vertexPrelude = fragmentPrelude = nullptr;

    bool found = false;
    std::string vertex = loadShaderText(entry->vertexFile, &found);
    // A missing file is only logged here; the build goes on with empty text and its outcome
    // decides the result.
    if (!found) engineLog(0, kTag, "Can't load shader file %s!\n", entry->vertexFile);
    std::string fragment = loadShaderText(entry->fragmentFile, &found);
    if (!found) engineLog(0, kTag, "Can't load shader file %s!\n", entry->fragmentFile);
    EngineProgram* program = programCreate(vertex.data(), vertex.size(), fragment.data(), fragment.size(),
                                           vertexPrelude, fragmentPrelude, entry->attributes, cacheName);
    if (!program) return nullptr;
    mapSet(registry, mapStringKey(cacheName), engineWord(program));
    return program;
}

namespace {
// Contexts (by GL state id) whose released programs stay compiled.
// Never destroyed: canvases made by statics release their programs and textures at exit.
std::set<int32_t>& keepingContexts() {
    static auto* contexts = new std::set<int32_t>;
    return *contexts;
}
}  // namespace

// Applies to the current context only. Switching it off destroys the programs that were released
// in the meantime; if it was not on, nothing happens.
void programKeepReleased(bool keep) {
    const int32_t context = glStateCurrentId();
    if (keep) {
        keepingContexts().insert(context);
        return;
    }
    if (!keepingContexts().erase(context)) return;
    EngineMap* registry = programRegistry();
    // Collected first and destroyed afterwards, so that the map is not changed while it is being
    // iterated.
    std::vector<EngineProgram*> unused;
    for (EngineMapIterator* it = mapIterate(registry); it && mapIteratorIsValid(it); it = mapIteratorNext(it))
        if (auto* program = enginePointer<EngineProgram>(mapIteratorValue(it)); program && program->referenceCount <= 0)
            unused.push_back(program);
    for (EngineProgram* program : unused) {
        // Removed while the program still exists, because the key is made from its name.
        mapRemove(registry, mapStringKey(program->name.c_str()));
        destroyProgram(program);
    }
}

// Only the release that brings the count to zero or below goes further. It must run with the
// program's own context current, since the keep setting, the registry and the GL deletion all
// refer to the current one.
void programRelease(EngineProgram* program) {
    if (!program || --program->referenceCount > 0) return;
    if (keepingContexts().count(glStateCurrentId())) {
        // The program stays registered with a count of 0, so the next get raises it to 1 without
        // compiling. Resetting it to 0 keeps a surplus release from pushing the count below zero.
        program->referenceCount = 0;
        return;
    }
    EngineMap* registry = programRegistry();
    // The entry is removed only if it is this very program; one made directly by programCreate may
    // share its name with a registered program, which must stay.
    if (enginePointer<EngineProgram>(mapGet(registry, mapStringKey(program->name.c_str()))) == program)
        mapRemove(registry, mapStringKey(program->name.c_str()));
    destroyProgram(program);
}
