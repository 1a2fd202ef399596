#pragma once

// The utility library's view side: layer styling (corners, borders, shadows, a dashed
// border, a gradient), layout shortcuts, a press animation, a scroll hint, an alert
// shortcut, child embedding, and a screen that loads the interface file named after
// its class. The library's declarative-UI pieces (a size preference key, a size-reading
// wrapper and an environment value) have no counterpart here: there is no declarative
// UI framework on this platform.

#include "platform/view/alerts/AlertController.h"
#include "platform/view/controllers/ViewController.h"
#include "platform/view/controls/Button.h"
#include "platform/view/controls/ScrollView.h"
#include "platform/view/layout/LayoutConstraint.h"

#include <QImage>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumigra {

struct KXView {
    static constexpr const char* dashedBorderLayerName = "lineDashedStroke";
    static constexpr const char* gradientLayerName = "customGradient";
    enum class ScrollType { horizontal = 0, vertical = 1 };
    enum class Location { fromTopToBottom = 0, fromTopRightToBottomLeft = 1, leftToRight = 2 };

    // View controllers.
    static void presentAlert(platform::ViewController& presenter, const std::string& title, const std::string& message,
                             const std::string& firstButton, const std::optional<std::string>& secondButton = {},
                             platform::AlertAction::Handler handler = {});
    static void embedChild(platform::ViewController& parent, const std::shared_ptr<platform::ViewController>& child,
                           platform::View& container);

    // The constraint in force afterwards: a copy with the multiplier replaces it, or the
    // constraint itself when it has no first item.
    static std::shared_ptr<platform::LayoutConstraint> withMultiplier(
        const std::shared_ptr<platform::LayoutConstraint>& constraint, double multiplier);

    // Layer styling.
    static void roundCorners(platform::View& v, double radius);
    static void roundSelectedCorners(platform::View& v, unsigned corners, double radius);
    static void setBorder(platform::View& v, const platform::ViewColor& color, double width);
    static void makeCircular(platform::View& v);
    static void addShadow(platform::View& v, const platform::ViewColor& color, platform::Size offset, float opacity,
                          double radius);
    static void makeCircularWithShadow(platform::View& v);
    static void roundCornersWithShadow(platform::View& v, double radius);
    // Each call adds another dashed layer on top; no pattern draws a solid line.
    static void addDashedBorder(platform::View& v, const std::optional<std::vector<double>>& pattern,
                                const std::optional<platform::ViewColor>& color, double cornerRadius, double lineWidth);
    static void removeDashedBorder(platform::View& v);
    // Behind everything else; without a direction from (0, 0) to (0, 1).
    static void applyGradient(platform::View& v, const std::vector<platform::ViewColor>& colors,
                              std::optional<Location> direction, bool removeEarlier);
    static void underlineTitle(platform::Button& button);

    static void addTapGesture(platform::View& v, std::function<void()> action);
    static QImage snapshotImage(platform::View& v, double scale);

    // Layout shortcuts (each turns the view's autoresizing translation off).
    static void pinEdges(platform::View& v, platform::View& other);
    static void pinEdgesWithInset(platform::View& v, platform::View& other, double inset);
    static void centerInSuperview(platform::View& v);
    static void setSizeConstraints(platform::View& v, double width, double height);

    // Shrinks to 0.84 over 0.1 s, then springs back (0.7 s, after 0.05 s), at the next frame.
    static void playPressAnimation(const std::shared_ptr<platform::View>& v);
    // After `delay`, scrolls to the far end (not clamped), then after `returnDelay` back to (0, 0).
    static void peekScroll(const std::shared_ptr<platform::ScrollView>& scrollView, ScrollType type, double delay,
                           double returnDelay);
};

// A screen whose view comes from the interface file named after its class name.
class LoadableViewController : public platform::ViewController {
public:
    void loadView() override;
};

}  // namespace lumigra
