/*
 * Reads and writes drawables on image views, carries an owner's drawable from one set of outlets
 * to the next, and runs blocks when watched objects go. Loading takes two steps: viewWillLoad
 * picks up the current drawable, and the function it returns sets it again on the outlets bound by
 * then. The highlight is stored only in the view's transform.
 */
#include "ui/controls/Highlightable.h"

#include "ui/views/ToolkitSupport.h"

namespace lumigra {

using namespace platform;

std::optional<Drawable> ImageViewUtils::drawable(const ImageView& view) {
    // The image wins when a view has both an image and a background.
    if (!view.image().isNull()) return Drawable(Image(view.image().pixels, view.image().scale));
    if (view.hasBackgroundColor()) {
        ViewColor c = view.backgroundColor();
        return Drawable(Color::rgb(c.r, c.g, c.b, c.a));
    }
    return std::nullopt;
}

void ImageViewUtils::setDrawable(ImageView& view, const std::optional<Drawable>& drawable) {
    // Each branch resets the other property; otherwise drawable() could report what was shown
    // before.
    if (drawable && std::holds_alternative<Image>(*drawable)) {
        view.setImage(toViewImage(std::get<Image>(*drawable)));
        view.setBackgroundColor(std::nullopt);
    } else if (drawable && std::holds_alternative<Color>(*drawable)) {
        view.setBackgroundColor(toViewColor(std::get<Color>(*drawable), view.traitCollection().interfaceStyle));
        view.setImage({});
    } else {
        view.setImage({});
        view.setBackgroundColor(std::nullopt);
    }
}

std::optional<Drawable> Highlightable::drawable() const {
    if (imageView) return ImageViewUtils::drawable(*imageView);
    return pendingDrawable_;
}

void Highlightable::setDrawable(const std::optional<Drawable>& drawable) {
    pendingDrawable_ = drawable;
    if (imageView) ImageViewUtils::setDrawable(*imageView, drawable);
}

bool Highlightable::isHighlighted() const { return view_ && view_->transform().ty > 0; }

void Highlightable::setHighlighted(bool highlighted) {
    // Replaces the whole transform, so another one on the view would be lost; without a view the
    // call has no effect.
    if (view_) view_->setTransform(highlighted ? AffineTransform::translation(0, 5) : AffineTransform{});
}

std::function<void()> Highlightable::viewWillLoad() {
    auto drawable = this->drawable();
    // Weak, so that a pending load step does not keep the owner alive. The owner must be held by a
    // shared_ptr, as binding() returns it.
    std::weak_ptr<Highlightable> weak = std::dynamic_pointer_cast<Highlightable>(shared_from_this());
    return [weak, drawable] {
        if (auto self = weak.lock()) self->setDrawable(drawable);
    };
}

namespace {
const AssociationKey<std::shared_ptr<Watcher>> kWatcher{"watcher"};
}

std::shared_ptr<Watcher> Watcher::watcherWithDeallocHandler(std::function<void()> handler) {
    auto w = std::shared_ptr<Watcher>(new Watcher());
    w->handler_ = std::move(handler);
    return w;
}

void Watcher::watch(Object& object, std::function<void()> handler) {
    // The previous watcher is released (and runs its block) after the slot is replaced,
    // outside the slot's lock.
    std::shared_ptr<Watcher> previous;
    if (auto slot = object.associated().get(kWatcher)) previous = *slot;
    object.associated().set(kWatcher, watcherWithDeallocHandler(std::move(handler)));
    previous.reset();
}

Watcher::~Watcher() {
    // Runs inside a destructor, so a handler that throws ends the program.
    if (handler_) handler_();
}

}  // namespace lumigra
