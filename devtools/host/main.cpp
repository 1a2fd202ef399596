// lumigra-host: a headless host for the drawing engine. It creates an OpenGL ES
// context with no window, runs a command and writes what it drew as PNG.

#include "platform/gl/HeadlessGLContext.h"

#include <QImage>

#include <GLES2/gl2.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

void printUsage() {
    std::puts(
        "usage: lumigra-host COMMAND [options]\n"
        "\n"
        "commands:\n"
        "  demo [--out FILE]   draw the built-in scene (four coloured quadrants on\n"
        "                      64x64) and write it as PNG (default: demo.png)\n"
        "  info                print the GL renderer and version\n"
        "\n"
        "The GL context is EGL on Mesa's surfaceless platform; no display is needed.");
}

bool writePng(lumigra::platform::HeadlessGLContext& gl, const std::string& path) {
    auto pixels = gl.readPixels();
    QImage image(pixels.data(), gl.width(), gl.height(), gl.width() * 4, QImage::Format_RGBA8888);
    // GL rows are bottom-up; images are top-down.
    return image.mirrored().save(QString::fromStdString(path), "PNG");
}

int runDemo(int argc, char** argv) {
    std::string out = "demo.png";
    for (int i = 0; i < argc; ++i)
        if (!std::strcmp(argv[i], "--out") && i + 1 < argc) out = argv[++i];

    lumigra::platform::HeadlessGLContext gl({.width = 64, .height = 64});
    gl.bindFramebuffer();
    glEnable(GL_SCISSOR_TEST);
    const float colours[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}};
    for (int quadrant = 0; quadrant < 4; ++quadrant) {
        glScissor((quadrant % 2) * 32, (quadrant / 2) * 32, 32, 32);
        glClearColor(colours[quadrant][0], colours[quadrant][1], colours[quadrant][2], 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);

    if (!writePng(gl, out)) {
        std::fprintf(stderr, "lumigra-host: cannot write %s\n", out.c_str());
        return 1;
    }
    std::printf("lumigra-host: drew the built-in scene on %s (%s), 64x64, into %s\n",
                gl.renderer().c_str(), gl.version().c_str(), out.c_str());
    return 0;
}

int runInfo() {
    lumigra::platform::HeadlessGLContext gl;
    std::printf("renderer: %s\nversion: %s\n", gl.renderer().c_str(), gl.version().c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) {
        printUsage();
        return argc < 2 ? 1 : 0;
    }
    try {
        const std::string command = argv[1];
        if (command == "demo") return runDemo(argc - 2, argv + 2);
        if (command == "info") return runInfo();
        std::fprintf(stderr, "lumigra-host: unknown command '%s' (see --help)\n", argv[1]);
        return 2;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "lumigra-host: %s\n", error.what());
        return 1;
    }
}
