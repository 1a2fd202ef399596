#pragma once

// A drawing's guides: the texture type ("<<none>>" for no guides), its scale (0.5-2)
// and whether they are hidden.

#include <optional>
#include <string>

struct EngineCanvas;

namespace lumigra {

class GuidesSettings {
public:
    static constexpr const char* kNoGuides = "<<none>>";
    static constexpr double defaultScale() { return 1; }

    // A missing type is "<<none>>"; a scale below 0.5 becomes the default, any other is
    // limited to 0.5-2.
    static GuidesSettings settingsWith(std::optional<std::string> type, double scale, bool hidden = false);
    static GuidesSettings settingsWithType(std::optional<std::string> type) { return settingsWith(std::move(type), defaultScale()); }
    static GuidesSettings settingsWithScale(double scale) { return settingsWith({}, scale); }
    GuidesSettings() = default;

    const std::string& type() const { return type_; }
    double scale() const { return scale_; }
    bool areHidden() const { return hidden_; }
    void setHidden(bool hidden) { hidden_ = hidden; }

    void applyTypeFrom(const GuidesSettings& other) { type_ = other.type_; }
    void applyScaleFrom(const GuidesSettings& other) { scale_ = other.scale_; }
    // The type becomes the file name's last component without its extension.
    void updateTypeWithFileName(const char* fileName);
    void updateScale(double scale) { scale_ = scale; }
    // The engine's texture name of the type; nothing for no guides.
    std::optional<std::string> guidesFileName() const;
    // Sets the engine's guides texture, scale, opacity 0.3 and hidden flag.
    void applyToCanvas(EngineCanvas* canvas) const;

    bool operator==(const GuidesSettings&) const = default;

private:
    std::string type_ = kNoGuides;
    double scale_ = 1;
    bool hidden_ = false;
};

}  // namespace lumigra
