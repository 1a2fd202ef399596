// lumigra-host: a headless host for the drawing engine. It creates an OpenGL ES
// context with no window, puts an engine canvas on it, runs a command and writes what
// it drew as PNG.

#include "HeadlessEngineHost.h"
#include "HostCallbacks.h"
#include "HostScript.h"

#include "engine/layers/EngineLayer.h"
#include "engine/resources/EngineResources.h"

#include <GLES2/gl2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

using lumigra::devtools::HeadlessEngineHost;
using lumigra::devtools::HostScript;

// Picks one of four commands from the first argument and turns its outcome into the exit status.
// Compose makes no engine calls of its own: it writes a short command script and runs it through
// runScript, the same path that script files take. Demo calls the engine directly and uses a
// one-line script just to write its PNG, while info opens a GL context without a canvas. Where a
// canvas is made, its host is a local declared first, so it is still alive when canvasDestroy
// runs.
void printUsage() {
    std::puts(
        "usage: lumigra-host COMMAND [options]\n"
        "\n"
        "commands:\n"
        "  demo [--out FILE]       draw the built-in scene through the engine: a blue\n"
        "                          layer with a red square screened over it, 64x64;\n"
        "                          writes it as PNG (default: demo.png)\n"
        "  compose [options]       fill two layers, composite them, write the frame and\n"
        "                          print the probed pixel\n"
        "      --size WxH            window and paper size (default 64x64)\n"
        "      --bottom R,G,B,A      bottom layer colour, 0-255 (default 0,0,255,255)\n"
        "      --top R,G,B,A         top layer colour, 0-255 (default 255,0,0,128)\n"
        "      --mode N              the top layer's compositing mode 0-23 (default 0)\n"
        "      --opacity F           the top layer's opacity 0-1 (default 1)\n"
        "      --probe X,Y           the pixel to print, top-down (default the centre)\n"
        "      --out FILE            the frame as PNG (default compose.png)\n"
        "      --layers PREFIX       also write each layer as PREFIX0.png, PREFIX1.png\n"
        "  script FILE [--size WxH]  replay a command script (\"-\" reads standard input)\n"
        "  info                    print the GL renderer and version\n"
        "\n"
        "Every engine callback the host receives is printed as \"callback NAME ...\".\n"
        "\n"
        "Script commands, one a line (\"#\" starts a comment; layer rows and paper\n"
        "rectangles as the engine takes them):\n"
        "  resize W H               size the paper (needed before layers exist)\n"
        "  create I | clear I | delete I | select I\n"
        "  fill I R G B A           fill layer I with a colour, 0-255, unpremultiplied\n"
        "  mode I M | opacity I F | hidden I 0|1 | grouped I 0|1 | alphalocked I 0|1\n"
        "  move FROM TO | merge FROM TO | copy FROM TO\n"
        "  transform CX CY W H ROTATION    the paper's place in the window\n"
        "  background R G B A       the window colour outside the paper, 0-1\n"
        "  set-int NAME V | set-float NAME V | set-string NAME V|none\n"
        "  paint I X Y W H R G B A  paint a box into layer I as a stroke (top-down pixels,\n"
        "                           0-255); its undo is kept by the script\n"
        "  undo | redo              undo or redo the last step the script kept\n"
        "  lasso-cut X Y X Y X Y ...   close a lasso through view points and cut it from\n"
        "                           the current layer into a floating sticker\n"
        "  lasso-fill X Y X Y X Y ...  the same lasso, filled with the tool's colour\n"
        "  flood-fill X Y           bucket fill with the tool at a paper pixel (top-down); the\n"
        "                           layer holds it at once, the frames reveal it over the next\n"
        "                           40 (set-int FloodAnimationEnabled 0: at once)\n"
        "  sticker put-down | sticker stamp | sticker move CX CY W H ROTATION\n"
        "                           the floating sticker (view pixels, radians)\n"
        "  tool PATH|none           load a preset (\"xmls/pencil.01.xml\") for finger and pencil\n"
        "  colour R G B             the tools' colour, 0-1\n"
        "  frame                    draw one frame\n"
        "  touch began|moved|ended ID X Y     a finger sample (ID \"none\" for no identity)\n"
        "  pencil began|moved|ended ID X Y FORCE ALTITUDE AZX AZY   a pencil sample\n"
        "  key press|release USAGE  a keyboard usage (44 space, 226/230 Alt, 227/231 Command)\n"
        "  scroll X Y DX DY | hover PENCIL X Y Z\n"
        "  tick | wait SECONDS      frames on the script's simulated clock (input\n"
        "                           commands switch the canvas to that clock)\n"
        "  state | view             print the interaction state or the view transform\n"
        "  probe X Y                print the frame's pixel at X, Y (top-down)\n"
        "  write FILE | write-layer I FILE   write the frame or a layer as PNG\n"
        "\n"
        "Resources come from LUMIGRA_RESOURCES, else the build's resource folder. The GL\n"
        "context is EGL on Mesa's surfaceless platform; no display is needed.");
}

// The environment variable wins when it is set, even to an empty value, because getenv then
// returns a non-null pointer. The built-in folder is used just when the variable is absent.
void useResources() {
    if (!std::getenv("LUMIGRA_RESOURCES")) resourceSetRoot(LUMIGRA_DEFAULT_RESOURCES);
}

// Takes "640x480" as 640 by 480, with both sides in 1 to 16384. The outputs may already be
// overwritten when this returns false ("640" stores a width and then fails), so a caller must not
// go on with them.
bool parseSize(const char* text, int* width, int* height) {
    return std::sscanf(text, "%dx%d", width, height) == 2 && *width > 0 && *height > 0 && *width <= 16384 &&
           *height <= 16384;
}

// Needs four numbers, each 0 to 255: "255,0,0" converts just three and fails, "0,0,256,255" fails
// the range check. On failure the array may be partly overwritten.
bool parseColour(const char* text, int colour[4]) {
    if (std::sscanf(text, "%d,%d,%d,%d", &colour[0], &colour[1], &colour[2], &colour[3]) != 4) return false;
    for (int c = 0; c < 4; ++c)
        if (colour[c] < 0 || colour[c] > 255) return false;
    return true;
}

// Runs script lines on a fresh canvas of the given size; the canvas prints its callbacks.
int runScript(std::istream& lines, int width, int height) {
    // The host and the callbacks table stay on this stack frame until after canvasDestroy, so the
    // pointers given to canvasCreate remain valid for the canvas's whole life.
    HeadlessEngineHost host(width, height);
    EngineCallbacks callbacks = lumigra::devtools::loggingCallbacks();
    EngineCanvas* canvas = canvasCreate(width, height, width, height, 60, 0, &host, &callbacks, 1);
    // The HostScript is a temporary that dies at the end of this statement, before canvasDestroy.
    // Its undo stack therefore deallocates the commands it still holds while the canvas they came
    // from exists. Keeping the script in a named variable would reverse that order.
    bool ok = HostScript(host, canvas).run(lines);
    canvasDestroy(canvas);
    return ok ? 0 : 1;
}

// Reads options as name and value pairs, then expresses the whole job as script text. Returns 2
// for a bad option, before a GL context is made, else what runScript returns.
int runCompose(int argc, char** argv) {
    int width = 64, height = 64, mode = 0;
    int bottom[4] = {0, 0, 255, 255}, top[4] = {255, 0, 0, 128};
    float opacity = 1;
    // A negative X stands for "the centre". The centre can't be worked out here because --size may
    // still change the paper.
    int probeX = -1, probeY = -1;
    std::string out = "compose.png", layers;
    for (int i = 0; i < argc; ++i) {
        std::string option = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        // Each option needs a value, so an option at the end of the line is refused. The checks
        // below start with "ok &&" so that a null value does not reach the parsers; --out and
        // --layers leave ok as it is and guard their own assignment.
        bool ok = value != nullptr;
        if (option == "--size") ok = ok && parseSize(value, &width, &height);
        else if (option == "--bottom") ok = ok && parseColour(value, bottom);
        else if (option == "--top") ok = ok && parseColour(value, top);
        else if (option == "--mode") ok = ok && std::sscanf(value, "%d", &mode) == 1 && mode >= 0 && mode <= 23;
        else if (option == "--opacity") ok = ok && std::sscanf(value, "%f", &opacity) == 1;
        else if (option == "--probe") ok = ok && std::sscanf(value, "%d,%d", &probeX, &probeY) == 2;
        else if (option == "--out") out = value ? value : "";
        else if (option == "--layers") layers = value ? value : "";
        else ok = false;
        if (!ok) {
            std::fprintf(stderr, "lumigra-host: bad option %s (see --help)\n", option.c_str());
            return 2;
        }
        // Steps over the value just used; the loop's own increment then moves to the next option
        // name.
        ++i;
    }
    // Only X is tested, so a negative X replaces both coordinates. A 64x64 paper gives 32,32.
    if (probeX < 0) probeX = width / 2, probeY = height / 2;
    // The order matters: the paper is sized before layers exist, layer 0 is the bottom and 1 the
    // top, mode and opacity are set before the frame is drawn, and the probe and the PNG read that
    // frame afterwards.
    std::ostringstream script;
    script << "resize " << width << " " << height << "\ncreate 0\ncreate 1\n"
           << "fill 0 " << bottom[0] << " " << bottom[1] << " " << bottom[2] << " " << bottom[3] << "\n"
           << "fill 1 " << top[0] << " " << top[1] << " " << top[2] << " " << top[3] << "\n"
           << "mode 1 " << mode << "\nopacity 1 " << opacity << "\nframe\n"
           << "probe " << probeX << " " << probeY << "\nwrite " << out << "\n";
    // A prefix of "out/l" gives out/l0.png and out/l1.png. An empty prefix, which is also the
    // default, writes no layer files.
    if (!layers.empty()) script << "write-layer 0 " << layers << "0.png\nwrite-layer 1 " << layers << "1.png\n";
    std::istringstream lines(script.str());
    return runScript(lines, width, height);
}

// Arguments other than --out with a file name are passed over, and a later --out replaces an
// earlier one. Returns 1 when the PNG can't be written.
int runDemo(int argc, char** argv) {
    std::string out = "demo.png";
    for (int i = 0; i < argc; ++i)
        if (!std::strcmp(argv[i], "--out") && i + 1 < argc) out = argv[++i];

    HeadlessEngineHost host(64, 64);
    EngineCanvas* canvas = host.createCanvas();
    // The paper gets its size before the layers are created, the same order the script commands
    // ask for.
    canvasResize(canvas, 64, 64);
    EngineLayer* backdrop = canvasCreateLayer(canvas, 0);
    EngineLayer* square = canvasCreateLayer(canvas, 1);
    lumigra::devtools::fillLayer(canvas, backdrop, 40, 80, 220, 255);
    lumigra::devtools::fillLayer(canvas, square, 230, 40, 40, 255);
    // The pixel pointer is used just between the lock and its unlock, and both stay inside this
    // one call.
    canvasSynchronized(canvas, [&] {
        // Only the middle of the top layer is painted: a square.
        uint8_t* pixels = layerLockPixels(square, false);
        // Clears what lies outside columns and rows 16 to 47, leaving a 32x32 square. Pixels are
        // four bytes in rows of 64 with no padding, so pixel (16,16) starts at byte (16*64+16)*4 =
        // 4160. Zeroing the colour along with the alpha keeps the pixels valid as premultiplied.
        // The square is symmetric, so it doesn't matter which row comes first in memory.
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                if (x < 16 || x >= 48 || y < 16 || y >= 48) std::memset(pixels + (y * 64 + x) * 4, 0, 4);
        layerUnlockPixels(square);
    });
    // Mode 2 is the screening that the closing message speaks of. It is set before the frame is
    // drawn, since the PNG is taken from that frame.
    canvasSetLayerCompositingMode(canvas, 1, 2);
    canvasSetNeedsDisplayInRect(canvas, 0, 0, -1, -1);
    canvasDrawFrame(canvas);
    // Reuses the script's write command on the canvas already drawn, so there is one way of saving
    // a frame.
    std::istringstream write("write " + out + "\n");
    bool ok = HostScript(host, canvas).run(write);
    // Destroyed before the result is looked at, so both outcomes release it. The host lives on,
    // which lets the message below still ask for its GL strings.
    canvasDestroy(canvas);
    if (!ok) return 1;
    std::printf("lumigra-host: drew the built-in scene through the engine on %s (%s), 64x64: a red square "
                "screened over a blue layer, into %s\n",
                host.gl().renderer().c_str(), host.gl().version().c_str(), out.c_str());
    return 0;
}

int runScriptCommand(int argc, char** argv) {
    if (argc < 1) {
        std::fprintf(stderr, "lumigra-host: script needs a FILE (see --help)\n");
        return 2;
    }
    int width = 64, height = 64;
    // The conditions run left to right: parseSize is called just for a --size that has a value,
    // and its ++i steps over that value. The body is entered only when the parse fails.
    for (int i = 1; i < argc; ++i)
        if (!std::strcmp(argv[i], "--size") && i + 1 < argc && !parseSize(argv[++i], &width, &height)) {
            std::fprintf(stderr, "lumigra-host: bad --size\n");
            return 2;
        }
    if (!std::strcmp(argv[0], "-")) return runScript(std::cin, width, height);
    std::ifstream file(argv[0]);
    // Checked before runScript, so an unreadable file costs no GL context. It counts as a run-time
    // failure, status 1, not a usage error, status 2.
    if (!file) {
        std::fprintf(stderr, "lumigra-host: cannot read %s\n", argv[0]);
        return 1;
    }
    return runScript(file, width, height);
}

// The strings are asked for while the local context is alive; it is released on return.
int runInfo() {
    lumigra::platform::HeadlessGLContext gl;
    std::printf("renderer: %s\nversion: %s\n", gl.renderer().c_str(), gl.version().c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // The count is tested first, so argv[1] is not read when it is missing. Running without
    // arguments prints the same help but returns 1, while asking for help returns 0.
    if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) {
        printUsage();
        return argc < 2 ? 1 : 0;
    }
    // An exception derived from std::exception ends here as one line on standard error and status
    // 1. The resource root is set first, before a command can create a canvas.
    try {
        useResources();
        const std::string command = argv[1];
        // Shifts past the program and command names: for "compose --mode 3" the command sees two
        // arguments, starting with "--mode".
        if (command == "demo") return runDemo(argc - 2, argv + 2);
        if (command == "compose") return runCompose(argc - 2, argv + 2);
        if (command == "script") return runScriptCommand(argc - 2, argv + 2);
        if (command == "info") return runInfo();
        std::fprintf(stderr, "lumigra-host: unknown command '%s' (see --help)\n", argv[1]);
        return 2;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "lumigra-host: %s\n", error.what());
        return 1;
    }
}
