#pragma once

// The button that cycles a movable ruler's guide mode (on line, then its two mask
// modes) and shows the current one. Its images and titles come from the ruler's
// family: the straight edge and the spline say "Over"/"Under", closed shapes
// "Inside"/"Outside".

#include "rulers/bar/RulerButton.h"
#include "rulers/model/TransformedRuler.h"

#include <array>

namespace lumigra {

class RulerGuideButton : public RulerButton {
public:
    struct Family {
        std::array<const char*, 3> images, titles;
    };
    // The family of the ruler's identifier; none for rulers without a guide mode.
    static const Family* familyForIdentifier(const std::string& identifier);
    static bool rulerNeedsGuideButton(const Ruler& ruler) { return familyForIdentifier(ruler.identifier()); }
    // None for a ruler without a guide mode.
    static std::shared_ptr<RulerGuideButton> guideButtonForRuler(const std::shared_ptr<Ruler>& ruler);

    TransformedRuler& transformedRuler() const { return static_cast<TransformedRuler&>(*ruler()); }
    // Called when the mode changed (the guide bar posts the update).
    std::function<void()> onGuideChange;
    // Next mode: 0 → 1 → 2 → 0 (anything else → 0).
    void guide();
    // Shows the current mode.
    void applyPosition();
    std::string currentTitle() const;

protected:
    RulerGuideButton() = default;
    friend class platform::View;

private:
    const Family* family_ = nullptr;
};

}  // namespace lumigra
