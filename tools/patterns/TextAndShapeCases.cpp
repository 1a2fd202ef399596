/*
 * Builds the two fill cases from the shared text and shape lists. Each factory sets the case's own
 * fields, then fills its elements, and calls prepareElements last, when the elements are there.
 */
#include "tools/patterns/Shape.h"
#include "tools/patterns/ShapeCase.h"
#include "tools/patterns/Text.h"
#include "tools/patterns/TextCase.h"

namespace lumigra {

std::shared_ptr<TextCase> TextCase::make() {
    auto made = std::make_shared<TextCase>();
    made->identifier_ = "text";
    made->options_ = ToolCaseBlending;
    made->sounds_.forwardFilePath = "brush_n8.aiff";
    made->setupFillToolCase();
    made->prepareElements();
    return made;
}

void TextCase::setupFillToolCase() {
    // Clearing first lets the setup run again without doubling the elements. They are the list's
    // own objects, not copies.
    elements_.clear();
    for (const auto& text : Text::allTexts()) elements_.push_back(text);
}

std::shared_ptr<ShapeCase> ShapeCase::make() {
    auto made = std::make_shared<ShapeCase>();
    made->identifier_ = "shape";
    made->options_ = ToolCaseBlending;
    made->sounds_.forwardFilePath = "brush_n8.aiff";
    made->setupFillToolCase();
    made->prepareElements();
    return made;
}

void ShapeCase::setupFillToolCase() {
    elements_.clear();
    for (const auto& shape : Shape::allShapes()) elements_.push_back(shape);
}

}  // namespace lumigra
