/*
 * Test fixtures that give every test a fresh host and canvas and take them down again afterwards.
 * The pixel helpers enter canvasSynchronized before they touch a layer, so a test can call them
 * directly: write layers, compose a frame, then read the paper back and compare. The derived
 * fixture also redirects the engine's Documents folder, a setting no canvas owns, so it has to be
 * put back after each test.
 */
#pragma once

// A canvas on the headless GL host, with helpers to fill layers and read pixels.

#include "devtools/host/HeadlessEngineHost.h"
#include "engine/canvas/EngineCanvas.h"
#include "engine/layers/EngineLayer.h"

#include <gtest/gtest.h>

#include "engine/resources/EngineResources.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace lumigra::testing {

using Rgba = std::array<uint8_t, 4>;

class CanvasFixture : public ::testing::Test {
protected:
    void SetUp() override {
        host = std::make_unique<devtools::HeadlessEngineHost>(windowWidth, windowHeight);
        canvas = host->createCanvas();
    }

    void TearDown() override {
        // The canvas goes while the host that created it is still alive.
        canvasDestroy(canvas);
        host.reset();
    }

    // Fills the whole layer with one premultiplied colour.
    void fill(EngineLayer* layer, Rgba colour) {
        canvasSynchronized(canvas, [&] {
            size_t count = static_cast<size_t>(layerGetPixelWidth(layer)) * layerGetPixelHeight(layer);
            std::vector<uint8_t> pixels(count * 4);
            // Pixel i starts at byte i * 4, so a 16 by 16 layer takes 256 copies into 1024 bytes.
            for (size_t i = 0; i < count; ++i) std::copy(colour.begin(), colour.end(), pixels.begin() + i * 4);
            layerWritePixels(layer, pixels.data());
        });
    }

    // A pixel of a layer's current buffer, in GL rows (bottom-up).
    Rgba pixel(EngineLayer* layer, int x, int y) {
        Rgba value{};
        canvasSynchronized(canvas, [&] { layerReadPixels(layer, x, y, 1, 1, value.data()); });
        return value;
    }

    // Recomposes the whole paper and draws one frame.
    void composeAll() {
        // The -1 sizes ask for the full extent; the area must be marked before the frame is drawn.
        canvasSetNeedsDisplayInRect(canvas, 0, 0, -1, -1);
        canvasDrawFrame(canvas);
    }

    Rgba paperPixel(int x, int y) { return pixel(canvas->paperLayer, x, y); }

    // SetUp reads both sizes, so a derived fixture has to change them before calling it.
    int windowWidth = 16;
    int windowHeight = 16;
    std::unique_ptr<devtools::HeadlessEngineHost> host;
    EngineCanvas* canvas = nullptr;
};

// A canvas whose Documents folder is a private temporary folder: files written there
// stand in for built-in resources of the same name.
class DocumentsFixture : public CanvasFixture {
protected:
    void SetUp() override {
        CanvasFixture::SetUp();
        // The process id keeps test programs running side by side out of each other's folders.
        folder = std::filesystem::temp_directory_path() /
                 ("lumigra-documents-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        saved = resourceGetDocumentsFolder();
        resourceSetDocumentsFolder(folder.string());
    }
    void TearDown() override {
        // The old folder is restored first, so the setting never points at a deleted one.
        resourceSetDocumentsFolder(saved);
        std::filesystem::remove_all(folder);
        CanvasFixture::TearDown();
    }
    void write(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::filesystem::create_directories((folder / name).parent_path());
        // The temporary stream closes at the end of the statement, so the file is complete when
        // write returns.
        std::ofstream(folder / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    void write(const std::string& name, const std::string& text) { write(name, std::vector<uint8_t>(text.begin(), text.end())); }
    std::filesystem::path folder;
    std::string saved;
};

// Compares channel by channel as ints, so a difference can be negative. With the default tolerance
// 200 matches 202 but not 203, and the first channel out of range reports all four.
inline ::testing::AssertionResult near(const Rgba& actual, const Rgba& expected, int tolerance = 2) {
    for (int c = 0; c < 4; ++c)
        if (std::abs(int(actual[c]) - int(expected[c])) > tolerance)
            return ::testing::AssertionFailure() << "got (" << int(actual[0]) << ", " << int(actual[1]) << ", "
                                                 << int(actual[2]) << ", " << int(actual[3]) << "), expected ("
                                                 << int(expected[0]) << ", " << int(expected[1]) << ", "
                                                 << int(expected[2]) << ", " << int(expected[3]) << ")";
    return ::testing::AssertionSuccess();
}

}  // namespace lumigra::testing
