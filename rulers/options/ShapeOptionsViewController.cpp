/*
 * Lays out a two-column grid of shape buttons and turns a tap into a change of the ruler. A tap
 * runs chooseShape, which stores the identifier in the ruler and then calls apply; viewDidAppear
 * takes the same path with no identifier. apply reads the ruler back to decide on the guide, so
 * the ruler must be changed before it is called.
 */
#include "rulers/options/ShapeOptionsViewController.h"

#include "platform/graphics/NamedColors.h"
#include "ui/graphics/PathUtils.h"
#include "ui/views/ToolkitSupport.h"

namespace lumigra {

void ShapeOptionsViewController::populate(platform::View& card) {
    const auto& identifiers = ShapeRuler::allShapeIdentifiers();
    const double cell = 300.0 / 2, rowHeight = 480.0 / 4;
    const platform::Color line = platform::namedColor("ruler.options.shapes.line").value_or(platform::Color::black());
    for (size_t i = 0; i < identifiers.size(); ++i) {
        auto button = platform::Button::create(platform::ButtonType::Custom);
        // The integer division i / 2 gives the row and i % 2 the column: with cells of 150 by 120,
        // index 5 lands at x 150, y 240. The inset of 10 on each side leaves 130 by 100, the size
        // the image is drawn at below.
        const platform::Rect frame{double(i % 2) * cell, double(i / 2) * rowHeight, cell, rowHeight};
        button->setFrame(frame.insetBy(10, 10));
        const auto& paths = ShapeRuler::shapeSVGPaths();
        // An identifier without a path still gets a button that can be tapped, only without a
        // picture.
        if (const auto found = paths.find(identifiers[i]); found != paths.end()) {
            platform::BezierPath path = PathUtils::bezierPathWithSVGPath(found->second);
            path.lineWidth = kLineWidth;
            button->setImage(toViewImage(PathUtils::imageWithSize(path, {cell - 20, rowHeight - 20}, line, kScale)),
                             platform::ControlStateNormal);
        }
        const std::string identifier = identifiers[i];
        // The button is kept in buttons_ and holds this action, so a strong pointer here would
        // form a cycle and keep the card alive.
        std::weak_ptr<ShapeOptionsViewController> weak = std::static_pointer_cast<ShapeOptionsViewController>(shared_from_this());
        button->addAction([weak, identifier](platform::Control&) {
            if (auto card = weak.lock()) card->chooseShape(identifier);
        }, platform::ControlEventTouchUpInside);
        card.addSubview(button);
        buttons_.push_back(button);
    }
}

void ShapeOptionsViewController::viewDidAppear(bool animated) {
    RulerOptionsViewController::viewDidAppear(animated);
    // The shape ruler is empty until a shape is picked.
    static_cast<ShapeRuler&>(*ruler_).setShapeIdentifier(std::nullopt);
    apply();
}

void ShapeOptionsViewController::chooseShape(const std::string& identifier) {
    static_cast<ShapeRuler&>(*ruler_).setShapeIdentifier(identifier);
    apply();
    if (auto screens = this->screens.lock()) screens->dismissRulerOptions();
}

// The announcement goes out even when the screens are gone. A guide without a shape is dismissed
// on any display, but a new one is presented only when none is up and the display is not vertical.
void ShapeOptionsViewController::apply() {
    rulerDidChange();
    auto screens = this->screens.lock();
    if (!screens) return;
    const bool hasGuide = static_cast<ShapeRuler&>(*ruler_).hasShape();
    if (screens->isPresentingRulerGuide() && !hasGuide) screens->dismissRulerGuide();
    else if (!screens->isPresentingRulerGuide() && hasGuide && !screens->isVerticalDisplay())
        screens->presentRulerGuide(ruler_->identifier());
}

}  // namespace lumigra
