// Arrays and textures a brush lets go of stay on the GL side until something else could
// see them: the next draw by other code or the end of the body of work (and a texture
// deletion, which Mesa's names never show). These tests hold the GL side to that.

#include "EngineTestHost.h"

#include "engine/gl/EngineGLState.h"
#include "engine/gl/EngineProgram.h"
#include "engine/textures/TextureCache.h"

#include <vector>

namespace {

using lumigra::testing::CanvasFixture;

class LazyReleases : public CanvasFixture {};

GLint attributeEnabled(GLuint location)
{
    GLint enabled = 0;
    glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    return enabled;
}

GLuint boundOnUnit(int unit)
{
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    return static_cast<GLuint>(bound);
}

// Another module's draw: nothing of its own set, so anything still enabled is stale.
void drawByOtherCode() { glStateDrawArrays(GL_TRIANGLES, 0, 0, nullptr); }

TEST_F(LazyReleases, ArraysAreDisabledBeforeAnyOtherDrawAndAtTheEndOfTheBody)
{
    EngineProgram* program = nullptr;
    std::vector<float> positions(8, 0.0f);
    canvasSynchronized(canvas, [&] {
        program = programGet("colorShader");
        ASSERT_NE(program, nullptr);
        const GLuint location = static_cast<GLuint>(programAttributeLocation(program, "position"));

        glStateSetPositionArray(positions.data(), 8, program);
        glStateSetPositionArray(nullptr, 0, program);
        EXPECT_EQ(attributeEnabled(location), 1) << "let go of lazily";
        glStateSetPositionArray(positions.data(), 8, program);
        drawByOtherCode();
        EXPECT_EQ(attributeEnabled(location), 1) << "set again before the draw: still in use";

        glStateSetPositionArray(nullptr, 0, program);
        drawByOtherCode();
        EXPECT_EQ(attributeEnabled(location), 0);

        glStateSetPositionArray(positions.data(), 8, program);
        glStateSetPositionArray(nullptr, 0, program);
    });
    canvasSynchronized(canvas, [&] {
        EXPECT_EQ(attributeEnabled(static_cast<GLuint>(programAttributeLocation(program, "position"))), 0)
            << "left enabled past the body that let go of it";
        programRelease(program);
    });
}

TEST_F(LazyReleases, TexturesAreUnboundBeforeOtherDrawsUnlessReplaced)
{
    const std::vector<uint8_t> pixels(4 * 4 * 4, 255);
    canvasSynchronized(canvas, [&] {
        const GLuint dab = textureCreateGL("lazy-dab", 4, 4, GL_RGBA, pixels.data(), 0, 0, false);
        const GLuint grain = textureCreateGL("lazy-grain", 4, 4, GL_RGBA, pixels.data(), 0, 0, false);
        const GLuint other = textureCreateGL("lazy-other", 4, 4, GL_RGBA, pixels.data(), 0, 0, false);

        glStateSetTexture(dab, 0, nullptr);
        glStateSetTexture(grain, 1, nullptr);
        glStateReleaseTexture(1);
        glStateReleaseTexture(0);
        GLint active = 0;
        glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
        EXPECT_EQ(active, GL_TEXTURE0) << "left active as an immediate release would";
        EXPECT_EQ(boundOnUnit(0), dab);

        // Code of its own binds straight on unit 1; its texture stays for its draw.
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, other);
        drawByOtherCode();
        EXPECT_EQ(boundOnUnit(0), 0u);
        EXPECT_EQ(boundOnUnit(1), other);

        // Bound again before the draw: kept.
        glStateSetTexture(dab, 0, nullptr);
        glStateReleaseTexture(0);
        glStateSetTexture(dab, 0, nullptr);
        drawByOtherCode();
        EXPECT_EQ(boundOnUnit(0), dab);

        textureRelease("lazy-dab");
        textureRelease("lazy-grain");
        textureRelease("lazy-other");
    });
}

TEST_F(LazyReleases, TexturesAreUnboundAtTheEndOfTheBody)
{
    const std::vector<uint8_t> pixels(4 * 4 * 4, 255);
    GLuint dab = 0;
    canvasSynchronized(canvas, [&] {
        dab = textureCreateGL("lazy-kept", 4, 4, GL_RGBA, pixels.data(), 0, 0, false);
        glStateSetTexture(dab, 0, nullptr);
        glStateReleaseTexture(0);
    });
    canvasSynchronized(canvas, [&] {
        EXPECT_EQ(boundOnUnit(0), 0u);
        textureRelease("lazy-kept");
    });
}

}  // namespace
