#pragma once

// A drawing's paper: its size in pixels with a resolution, its colour and its grain (a
// tiling texture multiplied over the colour). Three strings are kept verbatim, as the
// files store them; every derived value falls back to a default when its string cannot
// be read.

#include "documents/codec/RasterImage.h"
#include "documents/model/DocumentColor.h"

#include <optional>
#include <string>

struct EngineLayer;

namespace lumigra {

// The screen a "<<native>>" paper takes its size from. The default is a landscape
// tablet screen; the app sets the real one at start.
struct NativeScreen {
    int width = 2048;   // pixels, in the device's portrait orientation
    int height = 2732;
    double scale = 2;
    bool isPhone = false;
};

class PaperSettings {
public:
    static constexpr const char* kNativeSize = "<<native>>";
    static constexpr const char* kDefaultColor = "#ffffff";
    static constexpr const char* kNoGrain = "<<none>>";
    static constexpr int kDefaultDPI = 240;

    static const NativeScreen& nativeScreen();
    static void setNativeScreen(const NativeScreen& screen);

    // An argument left out takes its default.
    static PaperSettings settingsWith(std::optional<std::string> size, std::optional<std::string> color,
                                      std::optional<std::string> grain);
    static PaperSettings settingsWithSize(std::string size) { return settingsWith(std::move(size), {}, {}); }
    static PaperSettings settingsWithColor(std::string color) { return settingsWith({}, std::move(color), {}); }
    static PaperSettings settingsWithGrain(std::string grain) { return settingsWith({}, {}, std::move(grain)); }
    PaperSettings() = default;

    const std::string& coreSize() const { return size_; }
    const std::string& coreColor() const { return color_; }
    const std::string& coreGrain() const { return grain_; }

    // Width, height and resolution, each truncated toward zero, as "%dx%dx%d".
    static std::string paperSizeString(double width, double height, double dpi);

    void getWidthHeightDPI(int* width, int* height, int* dpi) const;
    struct Size { double width = 0, height = 0; };
    Size size() const;
    double dpi() const;
    Color color() const;  // white when the string is not a colour
    // The grain texture from the resources' "assets/papers", when it exists.
    std::optional<RasterImage> grainImage() const;
    // The paper rendered at its size: the colour with the grain multiplied over it. A
    // scale below 1 renders it smaller, grain and all (a preview of the paper).
    RasterImage layerImage(double scale = 1) const;
    // "papers/<grain>", the engine's resource path of the texture; nothing for no grain.
    std::optional<std::string> layerBackgroundFileName() const;

    void applySizeFrom(const PaperSettings& other) { size_ = other.size_; }
    void applyColorFrom(const PaperSettings& other) { color_ = other.color_; }
    void applyGrainFrom(const PaperSettings& other) { grain_ = other.grain_; }
    // Pushes colour and texture into an engine layer (call under the engine lock).
    void applyToLayer(EngineLayer* layer) const;

    bool isSizeEqual(const PaperSettings& other) const { return size_ == other.size_; }
    bool isColorEqual(const PaperSettings& other) const { return color_ == other.color_; }
    bool isGrainEqual(const PaperSettings& other) const { return grain_ == other.grain_; }
    bool operator==(const PaperSettings& other) const = default;
    std::size_t hash() const;

private:
    // A grain names a file inside the papers folder, never a path out of it.
    static bool isPlainName(const std::string& name);

    std::string size_ = kNativeSize;
    std::string color_ = kDefaultColor;
    std::string grain_ = kNoGrain;
};

}  // namespace lumigra
