// lumigra [DRAWING]: opens the drawing (.lmz or .lmt), or a new drawing in the library
// folder when none is given. A second launch hands its drawing to the running program.

#include "canvas/view/CanvasView.h"
#include "main/AppDelegate.h"
#include "main/AppWindow.h"
#include "main/SingleInstance.h"
#include "platform/files/AtomicFileWriter.h"
#include "platform/foundation/QtRunLoopDriver.h"
#include "platform/foundation/RunLoop.h"
#include "platform/view/core/Window.h"

#include <QGuiApplication>
#include <QScreen>
#include <cstdio>
#include <cstring>
#include <filesystem>

using namespace lumigra;

int main(int argc, char** argv) {
    std::string drawing;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            std::puts("lumigra [DRAWING]\n"
                      "  DRAWING  a .lmz or .lmt drawing to open; without one a new drawing is made\n"
                      "           in the library folder. A running Lumigra opens it instead.");
            return 0;
        }
        drawing = argv[i];
    }
    if (!drawing.empty()) {
        std::error_code error;
        drawing = std::filesystem::absolute(drawing, error).string();
    }

    // Every tablet sample matters to a stroke: no event is merged into another.
    QCoreApplication::setAttribute(Qt::AA_CompressTabletEvents, false);
    QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, false);
    QGuiApplication app(argc, argv);
    app.setApplicationName("Lumigra");

    SingleInstance instance;
    if (instance.handOver(drawing)) {
        std::printf("lumigra: handed %s to the running Lumigra\n", drawing.empty() ? "a new drawing" : drawing.c_str());
        return 0;
    }

    platform::QtRunLoopDriver driver(platform::RunLoop::main());
    AppDelegate& delegate = AppDelegate::shared();
    delegate.didFinishLaunching();

    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const double ratio = screen->devicePixelRatio();
        CanvasView::setScreenPixelSize(int(screen->size().width() * ratio), int(screen->size().height() * ratio));
    }
    auto window = platform::Window::create(platform::Rect(0, 0, 1024, 768));
    window->makeKeyAndVisible();
    AppWindow host(window);
    host.setTitle("Lumigra");
    host.show();
    delegate.documentPresenter = [&host](const std::shared_ptr<Document>& document) { host.showDocument(document); };

    auto open = [&delegate](const std::string& path) {
        auto done = [path](bool ok, platform::ErrorPtr) {
            if (!ok) std::fprintf(stderr, "lumigra: cannot open %s\n", path.empty() ? "a new drawing" : path.c_str());
        };
        if (path.empty()) delegate.createDocumentWithCompletionHandler(done);
        else if (!delegate.openURL(path, done)) std::fprintf(stderr, "lumigra: not a drawing: %s\n", path.c_str());
    };
    instance.listen(open);
    open(drawing);
    return app.exec();
}
