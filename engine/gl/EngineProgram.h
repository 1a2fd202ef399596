#pragma once

#include <GLES2/gl2.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// A GL program built from the shader table, cached per GL context by its cache name
// and shared by reference count. Attribute locations are fixed before linking (in the
// table's order) and uniform locations are asked of GL once and remembered.
struct EngineProgram {
    std::string name;  // the cache name
    std::string vertexPrelude;
    std::string fragmentPrelude;
    std::map<std::string, GLint> attributes;
    std::map<std::string, GLint> uniforms;
    GLuint glProgram = 0;
    GLuint vertexShader = 0;
    GLuint fragmentShader = 0;
    int32_t referenceCount = 1;
};

// A program of the table by name, with one more reference; none for a name not in the
// table or a program that does not compile or link.
EngineProgram* programGet(const char* name);
// As programGet, under a cache name whose part before ":" names the table entry. Only
// the layers programs take preludes; the others are built without them.
EngineProgram* programGetWithPreludes(const char* cacheName, const char* vertexPrelude, const char* fragmentPrelude);
void programRelease(EngineProgram* program);
// For the current context: while on, a program released by its last user stays compiled
// in the registry and the next programGet takes it again (a small canvas that draws
// samples stroke after stroke would otherwise compile the same programs each time).
// Turning it off destroys the programs nobody holds.
void programKeepReleased(bool keep);

// Builds a program from sources (vertex and fragment, the latter may be none) with the
// given attributes bound in order; none when a shader fails to compile or the program
// fails to link (logged with tag "SHADER").
EngineProgram* programCreate(const char* vertexSource, size_t vertexLength, const char* fragmentSource,
                             size_t fragmentLength, const char* vertexPrelude, const char* fragmentPrelude,
                             const std::vector<std::string>& attributes, const char* name = nullptr);
void programBindAttribute(EngineProgram* program, const char* name);
bool programLink(EngineProgram* program);
GLint programAttributeLocation(EngineProgram* program, const char* name);
GLint programUniformLocation(EngineProgram* program, const char* name);
GLuint programGetGLName(const EngineProgram* program);

// The shader table's entry for a program name.
struct EngineShaderEntry {
    const char* name;
    const char* vertexFile;
    const char* fragmentFile;
    std::vector<std::string> attributes;
    bool takesPreludes;
};
const EngineShaderEntry* shaderTableFind(const std::string& name);
const std::vector<EngineShaderEntry>& shaderTable();

// The source pieces of a shader file after "#include" expansion: every included file
// (depth first, innermost first), then the text itself, each directive commented out.
// Includes nest at most kShaderIncludeDepthLimit deep.
constexpr int kShaderIncludeDepthLimit = 16;
std::vector<std::string> shaderExpandIncludes(const std::string& text, int depth = 0);
