/*
 * Checks an image name, then tries the denser file before the plain one and returns the first that
 * loads, together with its scale.
 */
#include "ui/graphics/AssetImages.h"

#include "platform/graphics/ResourceRoot.h"

#include <QString>

#include <cctype>

namespace lumigra {

namespace {
// Slashes are refused, and so is a leading dot, which rules out "..". "@" is refused too, so
// callers pass the base name without the "@2x" suffix.
bool isPlainName(const std::string& name) {
    if (name.empty() || name.front() == '.') return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_' || c == ' ')) return false;
    return true;
}
}  // namespace

platform::ViewImage assetImageNamed(const std::string& name) {
    if (!isPlainName(name)) return {};
    const auto folder = platform::graphicsResourceRoot() / "assets";
    for (auto [suffix, scale] : {std::pair{"@2x.png", 2.0}, std::pair{".png", 1.0}}) {
        QImage image(QString::fromStdString((folder / (name + suffix)).string()));
        if (!image.isNull()) return {image, scale};
    }
    return {};
}

}  // namespace lumigra
