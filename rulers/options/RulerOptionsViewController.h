#pragma once

// A small card over the canvas with a ruler's options: symmetry axes, grid size or the
// shape. Every change goes straight into the shared ruler, posts
// "RulerOptionsRulerDidUpdateNotification" and has the screen re-apply the ruler.

#include "platform/view/controllers/ViewController.h"
#include "rulers/bar/RulerScreens.h"
#include "rulers/model/Ruler.h"

#include <memory>

namespace lumigra {

inline constexpr const char* kRulerOptionsRulerDidUpdateNotification = "RulerOptionsRulerDidUpdateNotification";

class RulerOptionsViewController : public platform::ViewController {
public:
    static bool rulerNeedsOptionsButton(const Ruler& ruler);
    // The card of the ruler's kind; none for a ruler without options.
    static std::shared_ptr<RulerOptionsViewController> rulerOptionViewControllerWithRuler(const std::shared_ptr<Ruler>& ruler);

    const std::shared_ptr<Ruler>& ruler() const { return ruler_; }
    std::weak_ptr<RulerScreens> screens;
    virtual platform::Size preferredContentSizeForCard() const = 0;
    // Whether the card closes when the user starts drawing.
    virtual bool shouldDismissOnDraw() const { return true; }

    void loadView() override;

protected:
    RulerOptionsViewController() = default;
    // The card's content, inside its rounded background.
    virtual void populate(platform::View& card) = 0;
    void rulerDidChange();
    platform::ViewColor namedViewColor(const char* name, platform::ViewColor fallback) const;

    std::shared_ptr<Ruler> ruler_;
};

}  // namespace lumigra
