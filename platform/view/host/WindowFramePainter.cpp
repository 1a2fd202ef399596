/*
 * Takes one of two routes for each frame: straight onto the surface, or, when the recorder
 * supplies a picture for this moment, into that picture, from there onto the surface, and last
 * back to the recorder.
 */
#include "platform/view/host/WindowFramePainter.h"

#include "platform/video/ScreenRecorder.h"
#include "platform/view/core/Window.h"
#include "platform/view/render/ViewRenderer.h"

#include <QPainter>

namespace lumigra::platform {

void WindowFramePainter::paint(Window& window, QPaintDevice& surface, double seconds) {
    auto& recorder = ScreenRecorder::shared();
    const double ratio = surface.devicePixelRatioF();
    const Size size = window.bounds().size;
    // The recorder's picture is measured in device pixels: 800 by 600 points at ratio 2 asks for
    // 1600 by 1200.
    QImage frame = recorder.isRecording()
                       ? recorder.frameToPaint(QSize(int(size.width * ratio), int(size.height * ratio)), seconds)
                       : QImage();
    if (frame.isNull()) {
        QPainter painter(&surface);
        ViewRenderer::render(window, painter);
        return;
    }
    frame.setDevicePixelRatio(ratio);
    {
        QPainter framePainter(&frame);
        ViewRenderer::render(window, framePainter);
    }
    {
        // The picture covers the whole surface: copied, not blended.
        QPainter painter(&surface);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QPointF(0, 0), frame);
    }
    recorder.addFrame(std::move(frame), seconds);
}

}  // namespace lumigra::platform
