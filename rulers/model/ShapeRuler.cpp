/*
 * Turns a chosen shape identifier into an outline that strokes can follow. The identifier selects
 * SVG path data from a shared table, the base class caches the parsed path, and an empty cache
 * switches projection off. An identifier without path data therefore guides no strokes, though it
 * still counts as chosen for the options and help buttons.
 */
#include "rulers/model/ShapeRuler.h"

#include "app/config/Config.h"
#include "platform/foundation/Bundle.h"
#include "ui/graphics/PathUtils.h"

namespace lumigra {

const std::vector<std::string>& ShapeRuler::allShapeIdentifiers() {
    static const std::vector<std::string> identifiers = {"circle",  "triangle",   "square", "pentagon",
                                                         "hexagon", "halfcircle", "star",   "heart"};
    return identifiers;
}

const std::map<std::string, std::string>& ShapeRuler::shapeSVGPaths() {
    static const std::map<std::string, std::string> paths = [] {
        std::map<std::string, std::string> result;
        const auto list = platform::Bundle::main().propertyListForResource("ShapePaths", "plist");
        // A missing list leaves the map empty and entries that are not strings are skipped. The
        // static is filled once, so later calls do not try again.
        if (const platform::Dictionary* entries = list ? list->asDictionary() : nullptr)
            for (const auto& [identifier, value] : *entries)
                if (const std::string* data = value.asString()) result[identifier] = *data;
        return result;
    }();
    return paths;
}

void ShapeRuler::setShapeIdentifier(std::optional<std::string> identifier) {
    shapeIdentifier_ = std::move(identifier);
    // hasShape() reads the cached outline, so without this rebuild strokes would keep following
    // the previous shape.
    updateBezierPath();
}

std::optional<std::string> ShapeRuler::svgPath() const {
    if (!shapeIdentifier_) return std::nullopt;
    const auto& paths = shapeSVGPaths();
    const auto found = paths.find(*shapeIdentifier_);
    if (found == paths.end()) return std::nullopt;
    return found->second;
}

void ShapeRuler::setup() {
    TransformedRuler::setup();
    // The base setup resets the transform to identity, so scaling has to come after it.
    setTransform(transform().scaledBy(kDefaultScale, kDefaultScale));
    setShapeIdentifier(std::nullopt);
}

platform::BezierPath ShapeRuler::bezierPath() const {
    const auto data = svgPath();
    return data ? PathUtils::bezierPathWithSVGPath(*data) : platform::BezierPath{};
}

bool ShapeRuler::presentOptionsOnAppearance() const {
    return !shapeIdentifier_ || Config::isVerticalDisplay();
}

platform::Point ShapeRuler::transformPoint(platform::Point point, bool initialization) {
    if (!hasShape()) return point;
    return TransformedRuler::transformPoint(point, initialization);
}

}  // namespace lumigra
