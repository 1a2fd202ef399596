#include "platform/gl/HeadlessGLContext.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <thread>

using lumigra::platform::HeadlessGLContext;

TEST(HeadlessGLContext, ClearsAndReadsBackExactly) {
    HeadlessGLContext gl({.width = 64, .height = 64});
    std::printf("GL renderer: %s\n", gl.renderer().c_str());
    EXPECT_FALSE(gl.renderer().empty());

    gl.bindFramebuffer();
    glClearColor(51 / 255.f, 102 / 255.f, 153 / 255.f, 204 / 255.f);
    glClear(GL_COLOR_BUFFER_BIT);
    auto pixels = gl.readPixels();
    ASSERT_EQ(pixels.size(), 64u * 64u * 4u);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        ASSERT_EQ(pixels[i], 51);
        ASSERT_EQ(pixels[i + 1], 102);
        ASSERT_EQ(pixels[i + 2], 153);
        ASSERT_EQ(pixels[i + 3], 204);
    }
}

TEST(HeadlessGLContext, ScissoredClearLandsInBottomUpRows) {
    HeadlessGLContext gl({.width = 8, .height = 8});
    gl.bindFramebuffer();
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 8, 1);  // GL's row 0 is the bottom row
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    auto pixels = gl.readPixels();
    EXPECT_EQ(pixels[0], 255);          // first row read back is the bottom one
    EXPECT_EQ(pixels[8 * 4 * 7], 0);    // top row untouched
}

TEST(HeadlessGLContext, ResizesAndMovesBetweenThreads) {
    HeadlessGLContext gl({.width = 16, .height = 16});
    gl.resize(32, 8);
    EXPECT_EQ(gl.readPixels().size(), 32u * 8u * 4u);

    // A context is current on one thread at a time: release here, draw there.
    gl.releaseCurrent();
    EXPECT_FALSE(gl.isCurrent());
    std::thread worker([&] {
        ASSERT_TRUE(gl.makeCurrent());
        gl.bindFramebuffer();
        glClearColor(1, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glFinish();
        gl.releaseCurrent();
    });
    worker.join();
    ASSERT_TRUE(gl.makeCurrent());
    EXPECT_EQ(gl.readPixels(0, 0, 1, 1)[0], 255);
}

TEST(HeadlessGLContext, TwoContextsLiveSideBySide) {
    HeadlessGLContext first({.width = 4, .height = 4});
    HeadlessGLContext second({.width = 4, .height = 4});
    ASSERT_TRUE(first.makeCurrent());
    first.bindFramebuffer();
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ASSERT_TRUE(second.makeCurrent());
    second.bindFramebuffer();
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ASSERT_TRUE(first.makeCurrent());
    EXPECT_EQ(first.readPixels(0, 0, 1, 1)[1], 255);
    ASSERT_TRUE(second.makeCurrent());
    EXPECT_EQ(second.readPixels(0, 0, 1, 1)[2], 255);
}
