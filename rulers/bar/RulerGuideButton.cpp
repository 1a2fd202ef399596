/*
 * Cycles a ruler's guide mode and shows it. The ruler itself holds the mode; the button keeps only
 * a pointer to the family of titles and images and reads the mode again whenever it redraws. A tap
 * runs guide, which stores the next mode, updates the content and then tells the owner through
 * onGuideChange.
 */
#include "rulers/bar/RulerGuideButton.h"

#include "rulers/model/RulerIdentifiers.h"
#include "ui/graphics/AssetImages.h"

#include <map>

namespace lumigra {

// The families are static, so the returned pointer stays valid and a button can keep it without
// owning it.
const RulerGuideButton::Family* RulerGuideButton::familyForIdentifier(const std::string& identifier) {
    static const Family graduated{{"lm20.option.line.inline", "lm20.option.line.over", "lm20.option.line.under"},
                                 {"On line", "Over", "Under"}};
    static const Family transformed{{"lm20.option.inline", "lm20.option.inside", "lm20.option.outside"},
                                    {"On line", "Inside", "Outside"}};
    static const Family spline{{"lm20.option.spline.inline", "lm20.option.spline.over", "lm20.option.spline.under"},
                               {"On line", "Over", "Under"}};
    static const std::map<std::string, const Family*> families = {
        {rulers::kGraduated, &graduated}, {rulers::kEllipse, &transformed}, {rulers::kArc, &transformed},
        {rulers::kShape, &transformed},   {rulers::kSpline, &spline},
    };
    const auto found = families.find(identifier);
    return found == families.end() ? nullptr : found->second;
}

std::shared_ptr<RulerGuideButton> RulerGuideButton::guideButtonForRuler(const std::shared_ptr<Ruler>& ruler) {
    const Family* family = ruler ? familyForIdentifier(ruler->identifier()) : nullptr;
    // This cast is the check that transformedRuler relies on, since that method casts statically
    // and dereferences without testing.
    if (!family || !std::dynamic_pointer_cast<TransformedRuler>(ruler)) return nullptr;
    auto button = platform::View::make<RulerGuideButton>();
    button->prepare(ruler);
    button->family_ = family;
    // The button owns this action, so a strong capture would make it keep itself alive.
    std::weak_ptr<RulerGuideButton> weak = button;
    button->addAction([weak](platform::Control&) {
        if (auto self = weak.lock()) self->guide();
    }, platform::ControlEventTouchUpInside);
    button->applyPosition();
    return button;
}

void RulerGuideButton::guide() {
    TransformedRuler& ruler = transformedRuler();
    const int64_t mode = ruler.guide();
    // A ruler at mode 2 goes back to 0, and so does one with a stored value such as 7.
    ruler.setGuide(mode == 0 ? 1 : mode == 1 ? 2 : 0);
    applyPosition();
    // Runs last, so a listener that measures the button already sees the new title.
    if (onGuideChange) onGuideChange();
}

void RulerGuideButton::applyPosition() {
    const int64_t mode = transformedRuler().guide();
    // The mode indexes arrays of three; a value outside 0 to 2 leaves the content as it was.
    if (mode < 0 || mode > 2) return;
    setContent(family_->titles[size_t(mode)], std::string(family_->images[size_t(mode)]));
}

std::string RulerGuideButton::currentTitle() const {
    return titleForState(platform::ControlStateNormal).value_or("");
}

}  // namespace lumigra
