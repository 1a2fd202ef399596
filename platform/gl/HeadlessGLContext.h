#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lumigra::platform {

// An OpenGL ES 2 context with no window: EGL on Mesa's surfaceless platform, drawing
// into a framebuffer object of our own. The canvas view renders the engine through one
// of these and hands the pixels to the view layer; tests and the engine host use the
// same path, so what a test sees is what a window shows.
//
// A context is current on one thread at a time: call makeCurrent() on the thread that
// draws and releaseCurrent() before another thread takes it.
class HeadlessGLContext {
public:
    struct Options {
        int width = 64;
        int height = 64;
        bool depthStencil = true;  // packed 24/8 renderbuffer, for stencil-masked fills
        // A context whose textures, buffers and programs this one shares (a worker that
        // reads what the other draws); none: a context of its own.
        const HeadlessGLContext* shareWith = nullptr;
    };

    // Creates the context and its framebuffer and makes it current on this thread.
    // Throws std::runtime_error with EGL's error code when EGL cannot give one.
    explicit HeadlessGLContext(Options options);
    HeadlessGLContext() : HeadlessGLContext(Options{}) {}
    ~HeadlessGLContext();

    HeadlessGLContext(const HeadlessGLContext&) = delete;
    HeadlessGLContext& operator=(const HeadlessGLContext&) = delete;

    bool makeCurrent();
    void releaseCurrent();
    bool isCurrent() const;

    // Binds the framebuffer object and sets the viewport to it: the "drawable".
    void bindFramebuffer();
    // Reallocates the framebuffer's storage; contents are undefined afterwards.
    void resize(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    unsigned framebuffer() const { return framebuffer_; }
    unsigned colorTexture() const { return colorTexture_; }

    // RGBA8 rows, bottom row first as GL returns them.
    std::vector<uint8_t> readPixels(int x, int y, int width, int height);
    std::vector<uint8_t> readPixels() { return readPixels(0, 0, width_, height_); }

    std::string renderer() const;
    std::string version() const;
    bool hasExtension(const char* name) const;

private:
    void createFramebuffer();
    void destroyFramebuffer();

    void* display_ = nullptr;
    void* context_ = nullptr;
    int width_;
    int height_;
    bool depthStencil_;
    unsigned framebuffer_ = 0;
    unsigned colorTexture_ = 0;
    unsigned depthStencilBuffer_ = 0;
};

}  // namespace lumigra::platform
