#pragma once

// Shows an image fitted to the view by its content mode. Image sizes are in points:
// pixels divided by the image's scale.

#include "platform/view/core/View.h"

#include <vector>
#include <QImage>

namespace lumigra::platform {

struct ViewImage {
    QImage pixels;
    double scale = 1;
    bool isNull() const { return pixels.isNull(); }
    Size size() const { return {pixels.width() / scale, pixels.height() / scale}; }
    friend bool operator==(const ViewImage& a, const ViewImage& b) {
        return a.scale == b.scale && a.pixels.cacheKey() == b.pixels.cacheKey();
    }
};

// Where content of `content` size goes in `bounds` for a content mode.
Rect rectForContentMode(ContentMode mode, const Rect& bounds, Size content);

class ImageView : public View {
public:
    const ViewImage& image() const { return image_; }
    virtual void setImage(const ViewImage& image);
    Size intrinsicContentSize() const override;
    void draw(QPainter& painter, const Rect& rect) override;
    // Draws the picture straight through each frame's transform instead of keeping a
    // copy scaled to the drawn size: a transition's snapshot that grows and turns on
    // every frame would otherwise be scaled whole again, and its copy filled and drawn,
    // each frame.
    void setDrawsThroughTransform(bool direct);

    // A sequence of images played in a loop over `animationDuration` seconds (0: one
    // thirtieth of a second per image) while animating; the still image shows otherwise.
    std::vector<ViewImage> animationImages;
    double animationDuration = 0;
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return link_ != nullptr; }
    // The index of the image on show while animating.
    size_t currentAnimationFrame() const { return frame_; }
    ~ImageView() override;

protected:
    ImageView();

private:
    const ViewImage& shownImage() const;
    ViewImage image_;
    std::shared_ptr<class DisplayLink> link_;
    double animationStart_ = 0;
    size_t frame_ = 0;
    // The still image scaled to the size it was last drawn at, in device pixels.
    QImage scaled_;
    qint64 scaledKey_ = 0;
    bool direct_ = false;
    friend class View;
};

}  // namespace lumigra::platform
