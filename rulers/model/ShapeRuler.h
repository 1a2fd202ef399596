#pragma once

// An outline read from SVG path data (the "ShapePaths" list), drawn around the local
// origin at four times its size. Without a shape it has no outline and leaves strokes
// alone: no projection, no mask.

#include "rulers/model/TransformedRuler.h"

#include <map>

namespace lumigra {

class ShapeRuler : public TransformedRuler {
public:
    static constexpr double kDefaultScale = 4;

    // The eight shapes in the order the shape card lists them.
    static const std::vector<std::string>& allShapeIdentifiers();
    // Shape identifier → SVG path data, read once from the "ShapePaths" list.
    static const std::map<std::string, std::string>& shapeSVGPaths();

    const std::optional<std::string>& shapeIdentifier() const { return shapeIdentifier_; }
    void setShapeIdentifier(std::optional<std::string> identifier);
    // The chosen shape's path data; none without a shape or for one the list lacks.
    std::optional<std::string> svgPath() const;
    bool hasShape() const { return !cachedBezierPath().isEmpty(); }

    void setup() override;
    platform::BezierPath bezierPath() const override;
    double angleAnchor() const override { return std::numbers::pi / 4; }
    double minimumScale() const override { return 1; }
    double maximumScale() const override { return 32; }
    double evenThreshold() const override { return 60 / kDefaultScale; }

    std::optional<std::string> optionsTitle() const override { return "Change Shape"; }
    std::optional<std::string> optionsImage() const override { return "lm20.shape"; }
    bool needsOptionsButton() const override { return shapeIdentifier_.has_value(); }
    bool needsHelpButton() const override { return shapeIdentifier_.has_value(); }
    bool presentOptionsOnAppearance() const override;

    bool transformsTouches() const override { return hasShape() && TransformedRuler::transformsTouches(); }
    bool transformsPoints() const override { return transformsTouches(); }
    bool needsMask() const override { return hasShape() && TransformedRuler::needsMask(); }
    platform::Point transformPoint(platform::Point point, bool initialization) override;

private:
    std::optional<std::string> shapeIdentifier_;
};

}  // namespace lumigra
