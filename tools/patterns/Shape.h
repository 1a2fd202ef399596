#pragma once

// A shape of the shape fill case, from the built-in "Shapes" list: an image asset whose
// grey levels become a sticker in the current colour (300 × 300 points when dropped).

#include "canvas/tools/ToolCase.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"

#include <string>
#include <vector>

namespace lumigra {

class Shape : public Tool {
public:
    static platform::Size sizeAtDrop() { return {300, 300}; }
    static std::shared_ptr<Shape> shapeWithPropertyList(const platform::Dictionary& list);
    static std::vector<std::shared_ptr<Shape>> shapesWithContentOfFile(const std::string& resource);
    static const std::vector<std::shared_ptr<Shape>>& allShapes();

    void parsePropertyList(const platform::Dictionary& list) override;
    bool isEqual(const ToolCaseElement& other) const override;
    const std::string& imageName() const { return imageName_; }
    // The asset's grey levels as a mask in the colour, over clear.
    platform::Image imageWithColor(const platform::Color& color) const;

private:
    std::string imageName_;
};

}  // namespace lumigra
