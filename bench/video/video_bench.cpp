// The tutorial player's frame path: a 1280 x 720 clip decoded and drawn into a window's
// backing picture, as the view layer draws an image view. The counter "fps" must stay
// at 60 or more for playback to keep up with the display.

#include "app/video/VideoDecoder.h"
#include "platform/view/controls/ImageView.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Made once per run with FFmpeg's encoder: ten seconds of a moving test picture, H.264 as
// tutorial videos are, a key frame every two seconds.
const fs::path& clip() {
    static const fs::path path = [] {
        fs::path p = fs::temp_directory_path() / ("lumigra-bench-720p-" + std::to_string(::getpid()) + ".mp4");
        const std::string command = "ffmpeg -v error -y -f lavfi -i testsrc2=size=1280x720:rate=30 -frames:v 300 "
                                    "-c:v libx264 -preset veryfast -g 60 -pix_fmt yuv420p '" + p.string() + "'";
        if (std::system(command.c_str()) != 0) p.clear();
        return p;
    }();
    return path;
}

void BM_DecodeAndDraw720p(benchmark::State& state) {
    if (clip().empty()) {
        state.SkipWithError("ffmpeg could not make the clip");
        return;
    }
    auto decoder = lumigra::VideoDecoder::open(clip());
    if (!decoder) {
        state.SkipWithError("the clip does not open");
        return;
    }
    QImage window(1280, 800, QImage::Format_ARGB32_Premultiplied);
    const auto target = lumigra::platform::rectForContentMode(lumigra::platform::ContentMode::ScaleAspectFit,
                                                              {0, 0, 1280, 744}, {1280, 720});
    long frames = 0;
    for (auto _ : state) {
        auto frame = decoder->nextFrame();
        if (!frame) {
            state.PauseTiming();
            decoder->seek(0);
            state.ResumeTiming();
            frame = decoder->nextFrame();
        }
        QPainter painter(&window);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(target.origin.x, target.origin.y, target.width(), target.height()), frame->image);
        painter.end();
        benchmark::DoNotOptimize(window.constBits());
        ++frames;
    }
    state.counters["fps"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeAndDraw720p)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

}  // namespace
