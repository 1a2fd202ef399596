/*
 * Wraps EGL's fence sync objects. The three extension functions are looked up once and kept in one
 * table, and insert, wait and the destructor all call through it. A GLFence comes into being only
 * after insert has found the table usable, so wait and the destructor call through it without
 * checking again.
 */
#include "platform/gl/GLFence.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

namespace lumigra::platform {

namespace {

struct FenceCalls {
    PFNEGLCREATESYNCKHRPROC create = nullptr;
    PFNEGLCLIENTWAITSYNCKHRPROC clientWait = nullptr;
    PFNEGLDESTROYSYNCKHRPROC destroy = nullptr;
    bool usable() const { return create && clientWait && destroy; }
};

// The function-local static makes the lookup run once, even when two threads ask for it first at
// the same moment.
const FenceCalls& fenceCalls() {
    static const FenceCalls calls = [] {
        FenceCalls found;
        found.create = reinterpret_cast<PFNEGLCREATESYNCKHRPROC>(eglGetProcAddress("eglCreateSyncKHR"));
        found.clientWait = reinterpret_cast<PFNEGLCLIENTWAITSYNCKHRPROC>(eglGetProcAddress("eglClientWaitSyncKHR"));
        found.destroy = reinterpret_cast<PFNEGLDESTROYSYNCKHRPROC>(eglGetProcAddress("eglDestroySyncKHR"));
        return found;
    }();
    return calls;
}

}  // namespace

std::shared_ptr<GLFence> GLFence::insert() {
    EGLDisplay display = eglGetCurrentDisplay();
    if (display == EGL_NO_DISPLAY || eglGetCurrentContext() == EGL_NO_CONTEXT) return nullptr;
    const FenceCalls& calls = fenceCalls();
    if (!calls.usable()) return nullptr;
    EGLSyncKHR sync = calls.create(display, EGL_SYNC_FENCE_KHR, nullptr);
    if (sync == EGL_NO_SYNC_KHR) return nullptr;
    // A waiter on another context cannot flush this one: the work must be on its way now.
    glFlush();
    // The constructor is private, so std::make_shared could not reach it.
    return std::shared_ptr<GLFence>(new GLFence(display, sync));
}

GLFence::~GLFence() { fenceCalls().destroy(static_cast<EGLDisplay>(display_), static_cast<EGLSyncKHR>(sync_)); }

bool GLFence::wait() {
    // The flags are 0 because a flush request would act on the waiter's own context; insert has
    // already flushed the one that holds the fence.
    const EGLint result = fenceCalls().clientWait(static_cast<EGLDisplay>(display_), static_cast<EGLSyncKHR>(sync_), 0,
                                                  EGL_FOREVER_KHR);
    return result == EGL_CONDITION_SATISFIED_KHR;
}

}  // namespace lumigra::platform
