/*
 * Derives usable paper values on demand from three stored strings. Sizes and resolution come from
 * getWidthHeightDPI, which parses the size string or falls back to the shared native screen.
 * layerImage combines size, colour and grain into pixels, while applyToLayer gives the engine the
 * colour and a texture name instead of pixels. The native screen is one process-wide value without
 * a lock, so set it before sizes that depend on it are read.
 */
#include "documents/model/PaperSettings.h"

#include "engine/layers/EngineLayer.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/PropertyListFile.h"

#include <cctype>
#include <cmath>
#include <functional>

namespace lumigra {

namespace {

// A function-local static is built on first use, so the screen exists even when another static
// initialiser asks for it.
NativeScreen& screenStorage() {
    static NativeScreen screen;
    return screen;
}

// The platform scanner's rules: white space skipped, an optional sign, digits.
bool scanInt(std::string_view text, std::size_t& at, int& value) {
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    // Kept for two uses: reading the sign at the end and restoring the position when no digit
    // follows.
    std::size_t start = at;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
    std::size_t digits = at;
    long long result = 0;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
        result = result * 10 + (text[at] - '0');
        // Checked after each digit, so the next multiplication starts from at most a billion and
        // cannot overflow; the accepted result also fits an int.
        if (result > 1'000'000'000) return false;
        ++at;
    }
    // A lone sign is not a number; the position goes back to the sign, past the white space.
    if (at == digits) { at = start; return false; }
    value = static_cast<int>(text[start] == '-' ? -result : result);
    return true;
}

// White space is consumed even when no separator follows.
bool scanSeparator(std::string_view text, std::size_t& at) {
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    if (at < text.size() && (text[at] == 'x' || text[at] == 'X')) { ++at; return true; }
    return false;
}

// Accepts "2048 X 1536 x 240" but not "2048x1536" or trailing text. A failed parse may already
// have written w and h, so callers must ignore the outputs when it returns false.
bool parseSize(std::string_view text, int& w, int& h, int& dpi) {
    std::size_t at = 0;
    if (!scanInt(text, at, w) || !scanSeparator(text, at) || !scanInt(text, at, h) || !scanSeparator(text, at) ||
        !scanInt(text, at, dpi))
        return false;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    return at == text.size();
}

}  // namespace

const NativeScreen& PaperSettings::nativeScreen() { return screenStorage(); }
void PaperSettings::setNativeScreen(const NativeScreen& screen) { screenStorage() = screen; }

PaperSettings PaperSettings::settingsWith(std::optional<std::string> size, std::optional<std::string> color,
                                          std::optional<std::string> grain) {
    PaperSettings settings;
    if (size) settings.size_ = std::move(*size);
    if (color) settings.color_ = std::move(*color);
    if (grain) settings.grain_ = std::move(*grain);
    return settings;
}

std::string PaperSettings::paperSizeString(double width, double height, double dpi) {
    // The integer cast keeps decimals out of the text: 2048.9 becomes "2048".
    return std::to_string(static_cast<long long>(std::trunc(width))) + "x" +
           std::to_string(static_cast<long long>(std::trunc(height))) + "x" +
           std::to_string(static_cast<long long>(std::trunc(dpi)));
}

// Null pointers mark values the caller does not want. Parsing goes into locals first, so a
// half-read size never mixes with the fallback. With the default screen the fallback is 2732 by
// 2048 at 240.
void PaperSettings::getWidthHeightDPI(int* width, int* height, int* dpi) const {
    int w = 0, h = 0, d = 0;
    if (size_ != kNativeSize && parseSize(size_, w, h, d)) {
        if (width) *width = w;
        if (height) *height = h;
        if (dpi) *dpi = d;
        return;
    }
    if (dpi) *dpi = kDefaultDPI;
    const NativeScreen& screen = nativeScreen();
    // Phones draw in portrait, every other device in landscape.
    if (width) *width = screen.isPhone ? screen.width : screen.height;
    if (height) *height = screen.isPhone ? screen.height : screen.width;
}

PaperSettings::Size PaperSettings::size() const {
    int w = 0, h = 0;
    getWidthHeightDPI(&w, &h, nullptr);
    return {static_cast<double>(w), static_cast<double>(h)};
}

double PaperSettings::dpi() const {
    int d = 0;
    getWidthHeightDPI(nullptr, nullptr, &d);
    return d;
}

Color PaperSettings::color() const { return colorWithHexString(color_).value_or(Color::white()); }

std::optional<RasterImage> PaperSettings::grainImage() const {
    // The no-grain marker would pass isPlainName, so it needs its own test.
    if (grain_ == kNoGrain || !isPlainName(grain_)) return std::nullopt;
    auto path = platform::Bundle::main().pathForResource(grain_, "", "assets/papers");
    if (!path) return std::nullopt;
    auto bytes = platform::readWholeFile(*path);
    if (!bytes) return std::nullopt;
    return decodeImage({reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()});
}

// A NUL is refused because a C path would end there and name a different file.
bool PaperSettings::isPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

RasterImage PaperSettings::layerImage(double scale) const {
    Size paper = size();
    if (scale < 1) {
        // Each side stays at least one pixel: 2732 at scale 0.0001 rounds to 0 and becomes 1.
        // Scales of 1 and above keep the full size.
        paper.width = std::max(1.0, std::round(paper.width * scale));
        paper.height = std::max(1.0, std::round(paper.height * scale));
    }
    Color fill = color();
    RasterImage image = RasterImage::filled(static_cast<int>(paper.width), static_cast<int>(paper.height),
                                            static_cast<std::uint8_t>(Color::channelByte(fill.red())),
                                            static_cast<std::uint8_t>(Color::channelByte(fill.green())),
                                            static_cast<std::uint8_t>(Color::channelByte(fill.blue())));
    auto grain = grainImage();
    if (!grain || grain->isEmpty()) return image;
    // The tile is drawn at half the screen's scale, multiplied over the colour.
    double tileScale = nativeScreen().scale * 0.5 * std::min(scale, 1.0);
    // With screen scale 2 a full-size render uses the tile as it is, and at scale 0.25 a 512-pixel
    // tile becomes 128. The minimum of 1 keeps the modulo below from dividing by zero.
    int tileW = std::max(1, static_cast<int>(std::lround(grain->width * tileScale)));
    int tileH = std::max(1, static_cast<int>(std::lround(grain->height * tileScale)));
    RasterImage tile = (tileW == grain->width && tileH == grain->height) ? *grain : scaleImage(*grain, tileW, tileH);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* t = tile.pixel(x % tileW, y % tileH);
            std::uint8_t* p = image.pixel(x, y);
            for (int c = 0; c < 3; ++c) {
                // Multiply with the tile's coverage: out = p * (1 - a + a * t).
                unsigned a = t[3];
                // Integer form of the formula: 65025 is 255 * 255 and 32512 rounds to nearest. A
                // paper value of 200 under an opaque tile value of 128 gives 100; zero coverage
                // leaves 200.
                p[c] = static_cast<std::uint8_t>((p[c] * (255 * (255 - a) + a * t[c]) + 32512) / 65025);
            }
        }
    }
    return image;
}

std::optional<std::string> PaperSettings::layerBackgroundFileName() const {
    if (grain_ == kNoGrain) return std::nullopt;
    return "papers/" + grain_;
}

void PaperSettings::applyToLayer(EngineLayer* layer) const {
    if (!layer) return;
    Color paper = color();
    float* rgba = layerGetPaperColor(layer);
    rgba[0] = static_cast<float>(paper.red());
    rgba[1] = static_cast<float>(paper.green());
    rgba[2] = static_cast<float>(paper.blue());
    rgba[3] = 1;
    auto texture = layerBackgroundFileName();
    // The pointer refers to the local string, which lives until this function returns; null means
    // no grain.
    layerSetPaperTexture(layer, texture ? texture->c_str() : nullptr);
}

std::size_t PaperSettings::hash() const {
    // Uses the same three strings as operator==, so equal papers hash alike; the different factors
    // make the order of the strings count.
    std::hash<std::string> h;
    return h(size_) * 961 + h(color_) * 31 + h(grain_);
}

}  // namespace lumigra
