#pragma once

// A centred presentation laid over a source view (one panel of a stack of panels),
// aligned with one of its sides; the dimming covers only the source view. A panel that
// does not fit inside the source view falls back to the centred placement.

#include "ui/screens/presentation/CenteredPresentationController.h"

namespace lumigra {

class StickyPresentationController : public CenteredPresentationController {
public:
    enum Side : std::int64_t { Leading = 0, Trailing = 1, Top = 2, Bottom = 3 };

    std::shared_ptr<platform::View> sourceView() const { return sourceView_.lock(); }
    // Recomputes the frames.
    void setSourceView(const std::shared_ptr<platform::View>& view);
    std::int64_t side = Leading;
    double spacing = 0;

    void getDimmingRect(platform::Rect* dimming, platform::Rect* presented) const override;

protected:
    friend class CenteredPresentationController;
    StickyPresentationController() = default;

private:
    std::weak_ptr<platform::View> sourceView_;
};

}  // namespace lumigra
