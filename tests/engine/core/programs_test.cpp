/*
 * Tests how shader programs are built, cached and released, how shader includes are expanded, and
 * how a canvas keeps its own GL state. Programs sit in a registry under a name that includes their
 * modes and are counted by reference, so a successful get here is paired with a release. Compile,
 * link and include errors go to the log, where LogCapture lets a test demand either silence or a
 * certain message. Program and GL state calls run inside canvasSynchronized; include expansion is
 * called without it.
 */
#include "EngineTestHost.h"
#include "LogCapture.h"

#include "engine/gl/EngineGLState.h"
#include "engine/gl/EngineProgram.h"
#include "engine/resources/EngineResources.h"

#include <cmath>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

using lumigra::testing::CanvasFixture;
using lumigra::testing::LogCapture;

class Programs : public CanvasFixture {};

TEST_F(Programs, EveryTableProgramCompilesAndLinks) {
    // Set up before the first program is requested, so that messages from compiling are caught.
    LogCapture log;
    canvasSynchronized(canvas, [&] {
        for (const EngineShaderEntry& entry : shaderTable()) {
            EngineProgram* program = programGet(entry.name);
            ASSERT_NE(program, nullptr) << entry.name;
            EXPECT_NE(programGetGLName(program), 0u);
            // The position attribute has to sit at location 0 in every table program, whatever
            // other attributes a shader declares.
            EXPECT_EQ(programAttributeLocation(program, "position"), 0) << entry.name;
            programRelease(program);
        }
        // An unknown name gives null quietly: the log check below covers this call too.
        EXPECT_EQ(programGet("noSuchShader"), nullptr);
    });
    // The streamed message is evaluated when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

// Every layers program in every compositing mode, with and without each mask mode.
TEST_F(Programs, LayersProgramsCompileInEveryMode) {
    LogCapture log;
    const char* names[] = {"layersShader", "layersAlphaShader", "layersGrainShader", "layersGrainAlphaShader",
                           "layersMaskShader"};
    canvasSynchronized(canvas, [&] {
        for (const char* name : names)
            for (uint32_t mode = 0; mode <= 23; ++mode) {
                EngineProgram* program = layerProgramGet(name, mode, 30, 30);
                ASSERT_NE(program, nullptr) << name << " mode " << mode;
                programRelease(program);
            }
        for (const char* name : names)
            for (int32_t mask : {0, 25, 26, 27, 28, 29}) {
                // One compositing mode is enough here, as the loop above covers the others. Both
                // trailing arguments take the same mask mode, so the shaders compile with the two
                // set together.
                EngineProgram* program = layerProgramGet(name, 1, mask, mask);
                ASSERT_NE(program, nullptr) << name << " mask " << mask;
                programRelease(program);
            }
    });
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

TEST_F(Programs, CachedByNameAndCountedPerReference) {
    canvasSynchronized(canvas, [&] {
        EngineProgram* multiply = layerProgramGet("layersShader", 1, 30, 30);
        EngineProgram* screen = layerProgramGet("layersShader", 2, 30, 30);
        EngineProgram* automatic = layerProgramGet("layersShader", 5, 30, 30);
        ASSERT_NE(multiply, screen);
        // Mode 5 is turned into mode 1 before the name is formed, so the two requests share one
        // registry entry with a count of 2.
        EXPECT_EQ(automatic, multiply) << "auto composites as multiply";
        EXPECT_EQ(multiply->name, "layersShader:1,30,30");
        EXPECT_EQ(multiply->referenceCount, 2);
        EXPECT_EQ(multiply->fragmentPrelude, "#define layerBlendMode 1\n");
        // The first release lowers the count to 1, the second to 0, and that one removes the entry
        // from the registry.
        programRelease(automatic);
        programRelease(multiply);
        EXPECT_EQ(mapGet(programRegistry(), mapStringKey("layersShader:1,30,30")), 0u);
        EngineProgram* masked = layerProgramGet("layersShader", 0, 25, 30);
        // A mode of 30 adds no define of its own, which is why the program above has a single line
        // in its prelude and this one has two.
        EXPECT_EQ(masked->fragmentPrelude, "#define layerBlendMode 0\n#define auxiliaryLayerBlendMode 25\n");
        programRelease(masked);
        programRelease(screen);
    });
}

// A context that keeps released programs hands the same compiled program to its next user,
// and destroys it once keeping stops.
TEST_F(Programs, AKeepingContextHoldsReleasedProgramsUntilItStops) {
    canvasSynchronized(canvas, [&] {
        programKeepReleased(true);
        EngineProgram* first = layerProgramGet("layersShader", 3, 30, 30);
        const GLuint name = programGetGLName(first);
        // The count reaches 0 here, yet the GL program stays alive because keeping is switched on.
        programRelease(first);
        EXPECT_TRUE(glIsProgram(name));
        EngineProgram* again = layerProgramGet("layersShader", 3, 30, 30);
        EXPECT_EQ(again, first);
        // The count starts again at 1 for the new user; being kept does not count as a reference.
        EXPECT_EQ(again->referenceCount, 1);
        programRelease(again);
        // Switching keeping off destroys the programs that nobody holds, so the release above has
        // to come first.
        programKeepReleased(false);
        EXPECT_EQ(mapGet(programRegistry(), mapStringKey("layersShader:3,30,30")), 0u);
        EXPECT_FALSE(glIsProgram(name));
    });
}

// Shader files placed in the Documents folder stand in for the built-in ones.
class ShaderSources : public lumigra::testing::DocumentsFixture {
protected:
    // Adds the shaders folder, so tests give names just as an include directive does.
    void write(const std::string& name, const std::string& text) { DocumentsFixture::write("shaders/" + name, text); }
};

TEST_F(ShaderSources, IncludesExpandDepthFirstAndAreCommentedOut) {
    write("inner.glsl", "inner\n");
    write("middle.glsl", "#include \"inner.glsl\"\nmiddle\n");
    // Each file comes out as one piece, placed before the text that includes it, so definitions
    // precede their use. The text passed in is the last piece.
    auto pieces = shaderExpandIncludes("#include \"middle.glsl\"\nmain\n");
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0], "inner\n");
    // The first two characters of the directive are overwritten with slashes, which explains the
    // odd "nclude". The line keeps its length and line numbers stay the same.
    EXPECT_EQ(pieces[1], "//nclude \"inner.glsl\"\nmiddle\n");
    EXPECT_EQ(pieces[2], "//nclude \"middle.glsl\"\nmain\n");
}

TEST_F(ShaderSources, BadIncludesAreLoggedAndSkipped) {
    LogCapture log;
    write("self.glsl", "#include \"self.glsl\"\n");
    auto unterminated = shaderExpandIncludes("#include \"open\nvoid main() {}\n");
    // The broken directive is commented out like a good one, and the text after it is kept.
    EXPECT_EQ(unterminated.back(), "//nclude \"open\nvoid main() {}\n");
    EXPECT_TRUE(log.contains("Error while parsing include filename!"));
    shaderExpandIncludes("#include \"missing.glsl\"\n");
    EXPECT_TRUE(log.contains("Can't load shader file missing.glsl!"));
    // A path that climbs out of the shader folder gets the same message as a missing file.
    shaderExpandIncludes("#include \"../escape.glsl\"\n");
    EXPECT_TRUE(log.contains("Can't load shader file ../escape.glsl!"));
    shaderExpandIncludes("#include \"" + std::string(600, 'a') + "\"\n");
    EXPECT_TRUE(log.contains("Include file name too long!"));

    auto recursive = shaderExpandIncludes("#include \"self.glsl\"\n");  // would never end
    // The limit cuts the recursion: one piece for each nested copy of self.glsl up to the limit,
    // plus one for the text passed in.
    EXPECT_EQ(recursive.size(), static_cast<size_t>(kShaderIncludeDepthLimit + 1));
    EXPECT_TRUE(log.contains("Include nesting deeper than"));
}

TEST_F(ShaderSources, AShaderThatFailsGivesNoProgram) {
    LogCapture log;
    write("color.fsh", "void main() { this is not glsl }\n");
    canvasSynchronized(canvas, [&] {
        EXPECT_EQ(programGet("colorShader"), nullptr);
        // A failed build leaves no entry behind, so the next request for the same name starts
        // afresh and picks up the rewritten file below.
        EXPECT_EQ(mapCount(programRegistry()), 0);
    });
    EXPECT_TRUE(log.contains("🔨SHADER: Failed to compile fragment shader\n"));

    // Compiles alone but does not link: the two stages disagree on a uniform's type.
    write("color.fsh", "precision mediump float;\nuniform vec4 projection;\nvoid main() { gl_FragColor = projection; }\n");
    canvasSynchronized(canvas, [&] { EXPECT_EQ(programGet("colorShader"), nullptr); });
    EXPECT_TRUE(log.contains("Failed to link program colorShader"));
}

TEST_F(Programs, GLStateMatricesAndBlendSurviveThePushPopProtocol) {
    canvasSynchronized(canvas, [&] {
        glStateSelectModelView();
        // Matrix calls act on the selected matrix. Starting from identity leaves nothing but the
        // quarter turn in it.
        matrixIdentity();
        matrixRotate(0, 0, 1, static_cast<float>(M_PI / 2));
        // Matrices are stored by column, so the first two values are the image of the x axis: cos
        // 90° = 0 and sin 90° = 1.
        const float* m = glStateCurrent()->modelView;
        // (1, 0) maps to (0, 1)
        EXPECT_NEAR(m[0], 0, 1e-6);
        EXPECT_NEAR(m[1], 1, 1e-6);
        glStateSelectNone();
        glStateSetBlend(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    });
    // The body has ended, so glStateCurrent now gives the outer state, while the canvas's record
    // still holds the blend set inside.
    EXPECT_EQ(canvas->glState.blendDestination, GL_ONE_MINUS_SRC_ALPHA) << "kept in the canvas's own record";
    EXPECT_EQ(glStateCurrent()->blendDestination, GL_ZERO) << "the outer state is restored";
    GLboolean blending = GL_TRUE;
    // Asks GL itself, since the records could be right while the driver still had blending on.
    glGetBooleanv(GL_BLEND, &blending);
    EXPECT_EQ(blending, GL_FALSE);
    canvasSynchronized(canvas, [&] {
        GLboolean again = GL_FALSE;
        glGetBooleanv(GL_BLEND, &again);
        EXPECT_EQ(again, GL_TRUE) << "the canvas's blend is applied again";
    });
}

}  // namespace
