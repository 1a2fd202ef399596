#pragma once

// A drawing's guides: a faint tiled pattern over the paper ("<<none>>" for none), its
// scale (0.5–2) and whether it is hidden. The engine gets it with a fixed opacity; the
// guides panel shows each type as a tinted preview.

#include <QImage>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

struct EngineCanvas;

namespace lumigra {

class GuidesSettings {
public:
    static constexpr const char* kNoGuides = "<<none>>";
    static constexpr double defaultScale() { return 1; }
    static constexpr double minimumScale() { return 0.5; }
    static constexpr double maximumScale() { return 2; }
    // Opacity of the tint in the preview image. The pattern's lines already carry their
    // own faintness (their coverage in the tile), so the tint keeps it whole: a faint
    // tint on top of faint lines left the previews white on the panel's white.
    static constexpr double layerOpacity() { return 1; }
    // Opacity of the overlay in the engine.
    static constexpr double defaultOpacity() { return 0.3; }

    // The guides the app ships ("guides/<type>.xml" and ".png"). Only these name a file:
    // a type read from a drawing is kept as it is but shows no guides unless it is one.
    static const std::vector<std::string>& knownTypes();
    static bool isKnownType(const std::string& type);

    // A missing type is "<<none>>"; a scale below 0.5 becomes the default, any other is
    // limited to 0.5-2.
    static GuidesSettings settingsWith(std::optional<std::string> type, double scale, bool hidden = false);
    static GuidesSettings settingsWithType(std::optional<std::string> type) { return settingsWith(std::move(type), defaultScale()); }
    // A carrier of a scale alone (type "<<none>>").
    static GuidesSettings settingsWithScale(double scale) { return settingsWith({}, scale); }
    GuidesSettings() = default;

    const std::string& type() const { return type_; }
    double scale() const { return scale_; }
    bool areHidden() const { return hidden_; }
    void setHidden(bool hidden) { hidden_ = hidden; }

    void applyTypeFrom(const GuidesSettings& other) { type_ = other.type_; }
    void applyScaleFrom(const GuidesSettings& other) { scale_ = other.scale_; }
    // Copies the engine's own state back: the type is the file name's last component
    // without its extension (none: "<<none>>"); the scale is taken as it is.
    void updateTypeWithFileName(const char* fileName);
    void updateScale(double scale) { scale_ = scale; }
    // The engine's image descriptor of the type ("guides/<type>.xml"); none for no guides
    // or a type that is not known.
    std::optional<std::string> guidesFileName() const;
    // Sets the engine's guides texture, scale, opacity and hidden flag, in that order.
    void applyToCanvas(EngineCanvas* canvas) const;
    // The type's pattern tiled over the size, centred, its lines tinted with the guides
    // colour at the preview opacity, the rest transparent; none for no guides or a
    // pattern image that cannot be read. Safe off the main thread.
    std::optional<QImage> layerImageWithSize(int width, int height) const;

    bool isTypeEqual(const GuidesSettings& other) const { return type_ == other.type_; }
    // Scales equal once rounded to steps of 0.00001 (in single precision): one rule that
    // equality and the hash share, so equal settings always hash alike.
    bool isScaleEqual(const GuidesSettings& other) const { return scaleKey() == other.scaleKey(); }
    // Type and scale; whether the guides are hidden does not count.
    bool operator==(const GuidesSettings& other) const { return isTypeEqual(other) && isScaleEqual(other); }
    std::size_t hash() const;

private:
    long long scaleKey() const;

    std::string type_ = kNoGuides;
    double scale_ = 1;
    bool hidden_ = false;
};

}  // namespace lumigra
