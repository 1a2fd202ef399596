#pragma once

// Binding objects that own the outlets of a view loaded from an interface file. The
// base shows a drawable in its image view and a highlight by moving the view 5 points
// down; values set before the view loads are applied once it has.

#include "platform/view/controls/ImageView.h"
#include "platform/view/core/View.h"
#include "ui/graphics/Drawable.h"

#include <functional>
#include <memory>
#include <optional>

namespace lumigra {

// What a nib's file owner offers to the loader.
class NibFileOwner : public virtual platform::Object {
public:
    virtual std::shared_ptr<platform::View> view() const = 0;
    virtual void setView(std::shared_ptr<platform::View> view) = 0;
    // A step to run right after loading (re-applies values kept from earlier outlets).
    virtual std::function<void()> viewWillLoad() { return {}; }
    // Owners that place the loaded view themselves answer true and do so.
    virtual bool viewWasLaidOutByNibView(platform::View& nibView) { (void)nibView; return false; }
};

// Showing a drawable in an image view: an image as its image, a colour as its
// background; nothing clears both.
struct ImageViewUtils {
    static std::optional<Drawable> drawable(const platform::ImageView& view);
    static void setDrawable(platform::ImageView& view, const std::optional<Drawable>& drawable);
};

class Highlightable : public NibFileOwner {
public:
    template <class T = Highlightable>
    static std::shared_ptr<T> binding() { return std::shared_ptr<T>(new T()); }

    std::shared_ptr<platform::View> view() const override { return view_; }
    void setView(std::shared_ptr<platform::View> view) override { view_ = std::move(view); }
    std::shared_ptr<platform::ImageView> imageView;

    virtual std::optional<Drawable> drawable() const;
    virtual void setDrawable(const std::optional<Drawable>& drawable);
    virtual bool isHighlighted() const;
    virtual void setHighlighted(bool highlighted);
    std::function<void()> viewWillLoad() override;

protected:
    Highlightable() = default;
    std::shared_ptr<platform::View> view_;
    // A drawable set while no image view is bound waits here.
    std::optional<Drawable> pendingDrawable_;
};

// Runs a block when the object it watches is released.
class Watcher {
public:
    static std::shared_ptr<Watcher> watcherWithDeallocHandler(std::function<void()> handler);
    // Attaches a watcher to the object; watching again replaces (and so releases) the
    // earlier watcher.
    static void watch(platform::Object& object, std::function<void()> handler);
    ~Watcher();

private:
    std::function<void()> handler_;
};

}  // namespace lumigra
