#pragma once

// Extensions every view gets: layer settings as plain properties (corner radius and
// corners, border, shadow in percent, rotation in degrees, edge antialiasing, an image
// mask), kept border and shadow colours that follow light and dark appearance, corner
// sets as short strings, one coalesced layout animation per frame, tree searches, and a
// shadow path that animates along with a size animation.

#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"
#include "platform/view/animation/Animation.h"
#include "platform/view/controls/ImageView.h"
#include "platform/view/core/Layer.h"
#include "platform/view/core/View.h"
#include "platform/view/interface/InterfaceRegistry.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace lumigra {

struct ViewUtils {
    static double cornerRadius(const platform::View& v) { return v.layer()->cornerRadius(); }
    static void setCornerRadius(platform::View& v, double r) { v.layer()->setCornerRadius(r); }
    static std::string maskedCorners(const platform::View& v);
    static void setMaskedCorners(platform::View& v, const std::optional<std::string>& corners);
    static std::optional<platform::Color> borderColor(const platform::View& v);
    static void setBorderColor(platform::View& v, const std::optional<platform::Color>& color);
    static double borderWidth(const platform::View& v) { return v.layer()->borderWidth(); }
    static void setBorderWidth(platform::View& v, double w) { v.layer()->setBorderWidth(w); }
    static std::optional<platform::Color> shadowColor(const platform::View& v);
    static void setShadowColor(platform::View& v, const std::optional<platform::Color>& color);
    // In percent: 10 means a layer shadow opacity of 0.1.
    static double shadowOpacity(const platform::View& v);
    static void setShadowOpacity(platform::View& v, double percent);
    static platform::Size shadowOffset(const platform::View& v) { return v.layer()->shadowOffset(); }
    static void setShadowOffset(platform::View& v, platform::Size s) { v.layer()->setShadowOffset(s); }
    static double shadowRadius(const platform::View& v) { return v.layer()->shadowRadius(); }
    static void setShadowRadius(platform::View& v, double r) { v.layer()->setShadowRadius(r); }
    // In degrees, about the axis facing the viewer.
    static double rotation(const platform::View& v);
    static void setRotation(platform::View& v, double degrees);
    static bool allowsEdgeAntialiasing(const platform::View& v) { return v.layer()->allowsEdgeAntialiasing; }
    static void setAllowsEdgeAntialiasing(platform::View& v, bool on) { v.layer()->allowsEdgeAntialiasing = on; }
    static std::optional<platform::ViewImage> mask(const platform::View& v);
    static void setMask(platform::View& v, const std::optional<platform::Image>& image);

    // Corner sets: bits 1 top-left, 2 top-right, 4 bottom-left, 8 bottom-right; text as
    // the corner words joined by "|" in that order.
    static std::string encodeCornerMask(unsigned mask);
    static unsigned decodeCornerMask(const std::optional<std::string>& text);
    static std::string encodeRectCorner(unsigned long corners) { return encodeCornerMask(unsigned(corners & 15u)); }
    static unsigned long decodeRectCorner(const std::optional<std::string>& text);

    // One layout animation of the view at the coming frame, however often it is asked.
    static void animateIfNeeded(platform::View& v);

    // The receiver's direct subview that contains `view`; nothing for the receiver
    // itself or a view outside its tree.
    static std::shared_ptr<platform::View> firstAncestorOfView(const platform::View& receiver,
                                                               const std::shared_ptr<platform::View>& view);
    template <class T>
    static std::shared_ptr<T> viewOfClass(const std::shared_ptr<platform::View>& receiver) {
        if (auto self = std::dynamic_pointer_cast<T>(receiver)) return self;
        std::deque<std::shared_ptr<platform::View>> queue(receiver->subviews().begin(), receiver->subviews().end());
        while (!queue.empty()) {
            auto v = queue.front();
            queue.pop_front();
            if (auto match = std::dynamic_pointer_cast<T>(v)) return match;
            queue.insert(queue.end(), v->subviews().begin(), v->subviews().end());
        }
        return nullptr;
    }
    template <class T>
    static std::vector<std::shared_ptr<T>> viewsOfClass(const std::shared_ptr<platform::View>& receiver) {
        std::vector<std::shared_ptr<T>> found;
        if (auto self = std::dynamic_pointer_cast<T>(receiver)) found.push_back(self);
        std::deque<std::shared_ptr<platform::View>> queue(receiver->subviews().begin(), receiver->subviews().end());
        while (!queue.empty()) {
            auto v = queue.front();
            queue.pop_front();
            if (auto match = std::dynamic_pointer_cast<T>(v)) found.push_back(match);
            queue.insert(queue.end(), v->subviews().begin(), v->subviews().end());
        }
        return found;
    }

    // The first top-level object of the nib named like the class.
    template <class T>
    static std::shared_ptr<T> fromNib(const std::string& className) {
        auto objects = platform::InterfaceRegistry::shared().instantiate(className, nullptr);
        return objects.empty() ? nullptr : std::dynamic_pointer_cast<T>(objects.front());
    }

    // Installs the hooks every view relies on (kept colours on trait changes, the
    // shadow-path action); idempotent, also done when this library loads.
    static void installHooks();
};

// Animates a shadow path along with a running size animation of its layer.
class CAShadowPathAction : public platform::LayerAction {
public:
    static std::shared_ptr<CAShadowPathAction> actionWithShadowPath(const QPainterPath& path,
                                                                    const platform::BasicAnimation& animation);
    void runActionForKey(const std::string& key, platform::Layer& layer) override;
    const QPainterPath& shadowPath() const { return shadowPath_; }

private:
    QPainterPath shadowPath_;
    std::shared_ptr<platform::BasicAnimation> animation_;
};

}  // namespace lumigra
