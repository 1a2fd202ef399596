/*
 * Creates a surfaceless EGL context and gives it a framebuffer object whose colour attachment is a
 * texture, so that drawing needs no window. The constructor picks a configuration on the
 * process-wide display, creates the context, makes it current and only then builds the
 * framebuffer, since GL calls act on whichever context is current. For the same reason resize,
 * bindFramebuffer, readPixels and the string queries need this context current on the calling
 * thread. EGL failures during construction are thrown through fail, while makeCurrent reports its
 * own by returning false.
 */
#include "platform/gl/HeadlessGLContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <stdexcept>

namespace lumigra::platform {
namespace {

// Call this before any further EGL call on the thread, because each one replaces the error code
// that eglGetError reads.
[[noreturn]] void fail(const char* what) {
    char message[160];
    std::snprintf(message, sizeof message, "EGL: %s failed (error 0x%04x)", what, eglGetError());
    throw std::runtime_error(message);
}

// One display for the whole process. It is initialised once and never terminated:
// eglTerminate would pull the display from under every other live context.
EGLDisplay sharedDisplay() {
    // An early return from the lambda still counts as the one call, so a failed first attempt is
    // not repeated: ok stays false and each later caller gets the exception too.
    static std::once_flag once;
    static EGLDisplay display = EGL_NO_DISPLAY;
    static bool ok = false;
    std::call_once(once, [] {
        auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
            eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (!getPlatformDisplay) return;
        display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (display == EGL_NO_DISPLAY) return;
        EGLint major = 0, minor = 0;
        ok = eglInitialize(display, &major, &minor) == EGL_TRUE;
    });
    if (!ok) fail("surfaceless display");
    return display;
}

}  // namespace

HeadlessGLContext::HeadlessGLContext(Options options)
    : width_(options.width), height_(options.height), depthStencil_(options.depthStencil) {
    EGLDisplay display = sharedDisplay();
    display_ = display;
    // The bound API is per-thread state and decides what kind of context eglCreateContext makes,
    // so it is set here for whichever thread constructs the object.
    if (!eglBindAPI(EGL_OPENGL_ES_API)) fail("eglBindAPI");

    const EGLint configAttributes[] = {
        EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
        EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,  // the default (window) matches nothing here
        EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
        EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // eglChooseConfig also succeeds when no configuration matches and then reports a count of 0,
    // so both results are tested.
    if (!eglChooseConfig(display, configAttributes, &config, 1, &count) || count == 0)
        fail("eglChooseConfig");

    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    context_ = eglCreateContext(display, config, options.shareWith ? options.shareWith->context_ : EGL_NO_CONTEXT,
                                contextAttributes);
    if (context_ == EGL_NO_CONTEXT) fail("eglCreateContext");
    if (!makeCurrent()) fail("eglMakeCurrent");
    createFramebuffer();
}

HeadlessGLContext::~HeadlessGLContext() {
    // GL deletes act on the current context, so this one is made current first, displacing any
    // other the thread had. It is released before eglDestroyContext because EGL puts off
    // destroying a context that is still current.
    if (makeCurrent()) destroyFramebuffer();
    releaseCurrent();
    eglDestroyContext(display_, context_);
}

bool HeadlessGLContext::makeCurrent() {
    return eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) == EGL_TRUE;
}

void HeadlessGLContext::releaseCurrent() {
    // Without the test, this would detach some other context that the thread is using.
    if (isCurrent()) eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

bool HeadlessGLContext::isCurrent() const { return eglGetCurrentContext() == context_; }

void HeadlessGLContext::createFramebuffer() {
    glGenTextures(1, &colorTexture_);
    glBindTexture(GL_TEXTURE_2D, colorTexture_);
    // The default minifying filter expects mipmaps, and this texture has only level 0, so sampling
    // it would otherwise treat it as incomplete. Clamping is needed as well, since plain ES 2 does
    // not allow repeat wrapping for sizes that are not powers of two.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);

    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture_, 0);

    // Without the extension the framebuffer is built with colour only and no error is raised. With
    // it, one renderbuffer is attached at both points, because core ES 2 has no combined
    // depth-stencil attachment.
    if (depthStencil_ && hasExtension("GL_OES_packed_depth_stencil")) {
        glGenRenderbuffers(1, &depthStencilBuffer_);
        glBindRenderbuffer(GL_RENDERBUFFER, depthStencilBuffer_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, width_, height_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                  depthStencilBuffer_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  depthStencilBuffer_);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        throw std::runtime_error("GL: headless framebuffer is incomplete");
    glViewport(0, 0, width_, height_);
}

void HeadlessGLContext::destroyFramebuffer() {
    if (depthStencilBuffer_) glDeleteRenderbuffers(1, &depthStencilBuffer_);
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (colorTexture_) glDeleteTextures(1, &colorTexture_);
    // Zero means "not created". Clearing the names keeps a later call from deleting them again,
    // which matters when createFramebuffer does not make a depth-stencil buffer.
    depthStencilBuffer_ = framebuffer_ = colorTexture_ = 0;
}

void HeadlessGLContext::resize(int width, int height) {
    // An unchanged size returns early and keeps the contents. Otherwise the framebuffer and
    // texture are created anew, so names obtained earlier from framebuffer() or colorTexture()
    // must be fetched again; the new framebuffer is left bound with its viewport set.
    if (width == width_ && height == height_) return;
    destroyFramebuffer();
    width_ = width;
    height_ = height;
    createFramebuffer();
}

void HeadlessGLContext::bindFramebuffer() {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, width_, height_);
}

std::vector<uint8_t> HeadlessGLContext::readPixels(int x, int y, int width, int height) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    // With an alignment of 8, a row 3 pixels wide (12 bytes) would be padded to 16 and overrun the
    // buffer, which is sized for tightly packed rows.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    return pixels;
}

std::string HeadlessGLContext::renderer() const {
    auto text = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // glGetString returns null when no context is current, and a std::string must not be built
    // from null.
    return text ? text : "";
}

std::string HeadlessGLContext::version() const {
    auto text = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return text ? text : "";
}

bool HeadlessGLContext::hasExtension(const char* name) const {
    auto extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (!extensions) return false;
    const size_t length = std::strlen(name);
    // A hit counts only as a whole word in the space-separated list: a search for
    // GL_OES_texture_float must not accept GL_OES_texture_float_linear, where the character after
    // the match is '_'. Rejected hits are skipped and the search goes on behind them.
    for (const char* p = extensions; (p = std::strstr(p, name)); p += length)
        if ((p == extensions || p[-1] == ' ') && (p[length] == ' ' || p[length] == '\0'))
            return true;
    return false;
}

}  // namespace lumigra::platform
