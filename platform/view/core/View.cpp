/*
 * Keeps a tree of views in step with a tree of layers and lays it out. Geometry lives in the
 * layer; setters change it, mark layout or display as stale and ask for a redraw. A layout pass
 * then walks down from a view, and each view places its constrained subviews from the shared
 * engine's solution, which is in root coordinates. Tree changes run the will hooks, the change
 * itself and the did hooks, in that order. A view must be owned by a shared_ptr before didCreate()
 * or the tree methods are called.
 */
#include "platform/view/core/View.h"

#include "platform/view/animation/ViewAnimation.h"
#include "platform/view/controllers/ViewController.h"
#include "platform/view/core/MainThread.h"
#include "platform/view/core/Window.h"
#include "platform/view/input/GestureRecognizer.h"
#include "platform/view/layout/LayoutEngine.h"

#include <algorithm>
#include <deque>

namespace lumigra::platform {

namespace {
// Does nothing while no redraw hook is set.
void requestRedraw() {
    if (auto& redraw = Layer::onNeedsRedraw()) redraw();
}
}  // namespace

// The layer's link back to the view has to wait for didCreate(), since weak_from_this() is still
// empty in a constructor.
View::View() : layer_(Layer::create()) { layer_->setViewLayer(true); }

void View::didCreate() {
    layer_->owningView = weak_from_this();
    // The view owns the layer and the layer owns this closure, so a strong reference here would be
    // a cycle that keeps both alive.
    std::weak_ptr<View> weakSelf = std::static_pointer_cast<View>(shared_from_this());
    layer_->actionForKey = [weakSelf](Layer& layer, const std::string& key) -> std::shared_ptr<LayerAction> {
        if (weakSelf.expired()) return nullptr;
        return ViewAnimation::actionForLayer(layer, key);
    };
}

View::~View() {
    // A subview that someone else still holds outlives this view and becomes the root of its own
    // tree.
    for (auto& sub : subviews_) sub->superview_.reset();
}

// --- geometry ---

Rect View::frame() const { return layer_->frame(); }

// Splits the frame into a bounds size and a centre, and leaves the bounds origin as it is. {10,
// 20, 100, 50} gives the size 100 x 50 and the centre (60, 45).
void View::setFrame(const Rect& frame) {
    Rect b = bounds();
    setBounds(Rect{b.origin, frame.size});
    setCenter({frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2});
}

void View::setBounds(const Rect& bounds) {
    assertMainThread("View::setBounds");
    Rect old = layer_->bounds();
    if (old == bounds) return;
    layer_->setBounds(bounds);
    // A change of the bounds origin alone shifts the content but needs no new layout, so the rest
    // runs for a new size only.
    if (!(old.size == bounds.size)) {
        setNeedsLayout();
        applyAutoresizing(old.size, bounds.size);
        if (contentMode == ContentMode::Redraw) setNeedsDisplay();
        if (drawsContent_) layer_->setNeedsDisplay();
    }
}

void View::setCenter(Point center) {
    if (layer_->position() == center) return;
    layer_->setPosition(center);
    if (auto up = superview()) up->needsLayout_ = up->needsLayout_ || false;
}

void View::setTransform(const AffineTransform& transform) { layer_->setTransform(transform); }

// Shares the change in size equally among the flexible parts of each axis. When the width goes
// from 100 to 130 and a subview has a flexible left margin and width, each part gets 15: x moves
// by 15 and the width grows by 15. A flexible right margin takes its share without changing the
// frame.
void View::applyAutoresizing(Size oldSize, Size newSize) {
    const double dw = newSize.width - oldSize.width, dh = newSize.height - oldSize.height;
    for (auto& sub : subviews_) {
        unsigned m = sub->autoresizingMask;
        // Views placed by constraints are left out, as the layout pass sets their geometry.
        if (m == AutoresizingNone || !sub->translatesMask_) continue;
        Rect f = sub->frame();
        auto distribute = [](double delta, bool lead, bool size, bool trail, double& origin, double& length) {
            int parts = int(lead) + int(size) + int(trail);
            // Avoids a division by zero; an axis with no flexible part keeps its origin and
            // length.
            if (parts == 0) return;
            double share = delta / parts;
            if (lead) origin += share;
            if (size) length += share;
        };
        double x = f.origin.x, w = f.size.width, y = f.origin.y, h = f.size.height;
        distribute(dw, m & FlexibleLeftMargin, m & FlexibleWidth, m & FlexibleRightMargin, x, w);
        distribute(dh, m & FlexibleTopMargin, m & FlexibleHeight, m & FlexibleBottomMargin, y, h);
        sub->setFrame({x, y, w, h});
    }
}

// --- appearance ---

void View::setHidden(bool hidden) {
    if (layer_->hidden == hidden) return;
    layer_->hidden = hidden;
    requestRedraw();
}

void View::setBackgroundColor(std::optional<ViewColor> color) {
    // The layer gets the clear colour for "no colour" too, so this flag is what tells an unset
    // background from one set to clear.
    hasBackgroundColor_ = color.has_value();
    backgroundColor_ = color.value_or(ViewColor::clear());
    layer_->setBackgroundColor(backgroundColor_);
}

// The nearest view up the tree with a tint of its own decides; the blue is used when there is none
// up to the root.
ViewColor View::tintColor() const {
    if (tintColor_) return *tintColor_;
    if (auto up = superview()) return up->tintColor();
    return ViewColor::rgb(0, 122, 255);
}

void View::setTintColor(std::optional<ViewColor> color) {
    tintColor_ = color;
    setNeedsDisplay();
}

void View::setMaskView(std::shared_ptr<View> mask) {
    maskView_ = std::move(mask);
    requestRedraw();
}

// --- tree ---

std::shared_ptr<Window> View::window() const { return window_.lock(); }

void View::addSubview(const std::shared_ptr<View>& view) { insertSubview(view, subviews_.size()); }

void View::insertSubview(const std::shared_ptr<View>& view, size_t index) {
    assertMainThread("View::insertSubview");
    if (!view || view.get() == this) return;
    auto self = std::static_pointer_cast<View>(shared_from_this());
    auto keep = view;
    // A move within the same parent only reorders the lists: no hooks run, and the window stays as
    // it is.
    if (view->superview().get() == this) {
        auto it = std::find(subviews_.begin(), subviews_.end(), view);
        size_t current = size_t(it - subviews_.begin());
        subviews_.erase(it);
        // The index was counted with the view still in the list. Moving A to index 2 in [A, B, C]
        // leaves [B, C], so the index becomes 1 and the result is [B, A, C].
        if (index > current) --index;
        subviews_.insert(subviews_.begin() + long(std::min(index, subviews_.size())), view);
        insertLayerOf(view);
        requestRedraw();
        return;
    }
    auto newWindow = window();
    // Compared before anything moves, since window hooks run only when the window really differs.
    const bool windowChanges = view->window() != newWindow;
    // The will hooks see the old parent and window still in place; the did hooks below run once
    // both have changed.
    view->willMoveToSuperview(self);
    if (windowChanges) view->notifyWillMoveToWindow(newWindow);
    if (auto old = view->superview()) {
        old->willRemoveSubview(view);
        std::erase(old->subviews_, view);
    }
    // Clamped after the hooks, which may have changed the list; an index past the end appends.
    index = std::min(index, subviews_.size());
    subviews_.insert(subviews_.begin() + long(index), view);
    view->superview_ = self;
    insertLayerOf(view);
    if (windowChanges) view->setWindowRecursively(newWindow);
    view->setNeedsLayout();
    setNeedsLayout();
    view->didMoveToSuperview();
    if (windowChanges) view->notifyDidMoveToWindow();
    didAddSubview(view);
    requestRedraw();
}

// Keeps the view layers in subview order; free sublayers keep their places.
void View::insertLayerOf(const std::shared_ptr<View>& view) {
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    // The layer goes directly below that of the next subview. The last subview has none after it,
    // so its layer goes on top of everything, free sublayers included.
    size_t layerIndex = layer_->sublayers().size();
    if (it != subviews_.end() && it + 1 != subviews_.end()) {
        const auto& next = (*(it + 1))->layer_;
        const auto& list = layer_->sublayers();
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i] == next) layerIndex = i;
    }
    auto keep = view->layer_;
    // The index found above still counts this layer. Moving a before c in [a, b, c] finds 2, but
    // once a is taken out the place before c is 1.
    if (keep->superlayer().get() == layer_.get()) {
        const auto& list = layer_->sublayers();
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i] == keep && i < layerIndex) --layerIndex;
    }
    layer_->insertSublayer(keep, layerIndex);
}

void View::insertSubviewBelow(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling) {
    auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
    // A sibling that is not a subview here puts the view at the very back.
    size_t index = it == subviews_.end() ? 0 : size_t(it - subviews_.begin());
    insertSubview(view, index);
}

void View::insertSubviewAbove(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling) {
    auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
    // An unknown sibling puts the view at the front.
    size_t index = it == subviews_.end() ? subviews_.size() : size_t(it - subviews_.begin()) + 1;
    insertSubview(view, index);
}

void View::removeFromSuperview() {
    assertMainThread("View::removeFromSuperview");
    auto parent = superview();
    if (!parent) return;
    // The parent's list may hold the last strong reference; without this one, the erase below
    // could destroy the view in the middle of the call.
    auto self = std::static_pointer_cast<View>(shared_from_this());
    const bool hadWindow = window() != nullptr;
    willMoveToSuperview(nullptr);
    if (hadWindow) notifyWillMoveToWindow(nullptr);
    parent->willRemoveSubview(self);
    std::erase(parent->subviews_, self);
    superview_.reset();
    layer_->removeFromSuperlayer();
    // Constraints that tie this view to views outside its own subtree go away with it.
    for (auto& c : LayoutEngine::shared().activeConstraints()) {
        auto a = c->firstItem(), b = c->secondItem();
        auto inside = [&](const std::shared_ptr<LayoutItem>& item) {
            // A missing item counts as inside, while a guide whose owner is gone counts as
            // outside.
            if (!item) return true;
            if (auto v = std::dynamic_pointer_cast<View>(item)) return v.get() == this || v->isDescendantOfView(this);
            if (auto g = std::dynamic_pointer_cast<LayoutGuide>(item)) {
                auto owner = g->owningView();
                return owner && (owner.get() == this || owner->isDescendantOfView(this));
            }
            return true;
        };
        // A constraint on one view alone (its size) stays with that view wherever it is.
        if (b && inside(a) != inside(b)) c->setActive(false);
    }
    if (hadWindow) setWindowRecursively(nullptr);
    parent->setNeedsLayout();
    didMoveToSuperview();
    if (hadWindow) notifyDidMoveToWindow();
    requestRedraw();
}

void View::bringSubviewToFront(const std::shared_ptr<View>& view) {
    // One past the last place; insertSubview() lowers it after taking the view out of the list.
    if (view && view->superview().get() == this) insertSubview(view, subviews_.size());
}

void View::sendSubviewToBack(const std::shared_ptr<View>& view) {
    if (view && view->superview().get() == this) insertSubview(view, 0);
}

bool View::isDescendantOfView(const View* view) const {
    for (auto v = superview(); v; v = v->superview())
        if (v.get() == view) return true;
    // A view counts as its own descendant, and a null argument gives false.
    return view == this;
}

void View::setWindowRecursively(const std::shared_ptr<Window>& window) {
    // Traits are read from the window, so the old ones must be taken before window_ changes.
    TraitCollection before = traitCollection();
    window_ = window;
    for (auto& sub : subviews_) sub->setWindowRecursively(window);
    // Runs after the loop, so subviews hear of new traits before their parent. Leaving a window
    // reports no change.
    if (window && !(before == traitCollection())) traitCollectionDidChange(before);
}

void View::notifyWillMoveToWindow(const std::shared_ptr<Window>& window) {
    // Observers get false before the move and true after it. They run ahead of the view's own hook
    // here and behind it in notifyDidMoveToWindow(), and parents come before subviews in both.
    for (auto& observer : windowObservers) observer(*this, false);
    willMoveToWindow(window);
    for (auto& sub : subviews_) sub->notifyWillMoveToWindow(window);
}

void View::notifyDidMoveToWindow() {
    didMoveToWindow();
    for (auto& observer : windowObservers) observer(*this, true);
    for (auto& sub : subviews_) sub->notifyDidMoveToWindow();
}

// --- hit testing and coordinates ---

bool View::pointInside(Point point) const { return bounds().contains(point); }

// Searches depth first from the frontmost subview, so the deepest view on top wins. A point
// outside this view's bounds ends the search here, even where a subview sticks out of them.
std::shared_ptr<View> View::hitTest(Point point) {
    if (isHidden() || !userInteractionEnabled_ || alpha() < 0.01) return nullptr;
    if (!pointInside(point)) return nullptr;
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        Point local = (*it)->convertPointFrom(point, this);
        if (auto hit = (*it)->hitTest(local)) return hit;
    }
    return std::static_pointer_cast<View>(shared_from_this());
}

namespace {
// Maps a point in a view's bounds coordinates into its superview's.
Point toSuperview(const View& v, Point p) {
    // The transform acts about the centre, so the point is first taken relative to the middle of
    // the bounds. With bounds {0, 0, 100, 50}, centre (60, 45) and no transform, (0, 0) becomes
    // (-50, -25) and then (10, 20).
    Rect b = v.bounds();
    Point local{p.x - b.origin.x - b.size.width / 2, p.y - b.origin.y - b.size.height / 2};
    Point t = v.transform().apply(local);
    return {t.x + v.center().x, t.y + v.center().y};
}
Point fromSuperview(const View& v, Point p) {
    Rect b = v.bounds();
    // Undoes toSuperview() in reverse order: the centre, then the transform, then the bounds
    // offset.
    Point local = v.transform().inverted().apply(Point{p.x - v.center().x, p.y - v.center().y});
    return {local.x + b.origin.x + b.size.width / 2, local.y + b.origin.y + b.size.height / 2};
}
Point toRoot(const View* v, Point p) {
    // Stops at the root without applying the root's own centre, so the result is in the root's
    // bounds coordinates. A null view returns the point unchanged, which makes null mean the root.
    for (; v && v->superview(); v = v->superview().get()) p = toSuperview(*v, p);
    return p;
}
Point fromRoot(const View* v, Point p) {
    // The parents are collected on the way up but must be applied from the root down, hence the
    // reversed walk.
    std::vector<const View*> chain;
    for (; v && v->superview(); v = v->superview().get()) chain.push_back(v);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) p = fromSuperview(**it, p);
    return p;
}
}  // namespace

Point View::convertPointTo(Point point, const View* view) const { return fromRoot(view, toRoot(this, point)); }
Point View::convertPointFrom(Point point, const View* view) const { return fromRoot(this, toRoot(view, point)); }

Rect View::convertRectTo(const Rect& rect, const View* view) const {
    // All four corners are needed because a transform can turn the rectangle; the result is the
    // box around them. A 100 x 50 rectangle turned by 90 degrees comes out as 50 x 100.
    Point c[4] = {convertPointTo({rect.minX(), rect.minY()}, view), convertPointTo({rect.maxX(), rect.minY()}, view),
                  convertPointTo({rect.minX(), rect.maxY()}, view), convertPointTo({rect.maxX(), rect.maxY()}, view)};
    double x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (auto& p : c) {
        x0 = std::min(x0, p.x); x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y); y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect View::convertRectFrom(const Rect& rect, const View* view) const {
    if (!view) {
        Point a = convertPointFrom({rect.minX(), rect.minY()}, nullptr);
        Point b = convertPointFrom({rect.maxX(), rect.maxY()}, nullptr);
        return Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
    }
    return view->convertRectTo(rect, this);
}

// Adds up the untransformed top left corners on the way to the root, leaving out transforms and
// bounds origins. A view of 100 x 50 with its centre at (60, 45) adds (10, 20).
Point View::layoutOriginInRoot() const {
    Point origin{};
    const View* v = this;
    while (auto up = v->superview()) {
        Rect b = v->bounds();
        origin.x += v->center().x - b.size.width / 2;
        origin.y += v->center().y - b.size.height / 2;
        v = up.get();
    }
    return origin;
}

std::shared_ptr<View> View::rootView() {
    auto v = std::static_pointer_cast<View>(shared_from_this());
    while (auto up = v->superview()) v = up;
    return v;
}

// --- layout ---

void View::setNeedsLayout() {
    needsLayout_ = true;
    requestRedraw();
}

void View::layoutIfNeeded() {
    assertMainThread("View::layoutIfNeeded");
    // Hooks run during layout may drop the last outside reference to this view.
    auto keep = shared_from_this();
    layoutSubtree();
}

void View::layoutSubtree() {
    const auto generation = LayoutEngine::shared().generation();
    // A new engine generation makes each view lay out again, even one that nobody marked.
    if (needsLayout_ || layoutGeneration_ != generation) {
        // Cleared before the hooks run, so a setNeedsLayout() made during layout is kept for the
        // next pass.
        needsLayout_ = false;
        auto controller = viewDelegate.lock();
        if (controller) controller->viewWillLayoutSubviews();
        layoutSubviews();
        // Read again because layout itself may move the generation on; storing the earlier value
        // would then lay this view out once more on the next pass.
        layoutGeneration_ = LayoutEngine::shared().generation();
        if (controller) controller->viewDidLayoutSubviews();
    }
    // A copy, since layout code may add or remove subviews during the loop. Children are visited
    // even when this view was up to date.
    auto children = subviews_;
    for (auto& sub : children) sub->layoutSubtree();
}

void View::layoutSubviews() { applyConstraintLayout(); }

void View::applyConstraintLayout() {
    auto& engine = LayoutEngine::shared();
    // Guide constants must be current before the engine solves, or the subviews would be placed by
    // old insets.
    updateGuides();
    bool any = false;
    for (auto& sub : subviews_)
        if (!sub->translatesMask_ && engine.isConstrained(sub.get())) any = true;
    // Saves solving when no subview here is placed by constraints.
    if (!any) return;
    engine.refresh();
    Point origin = layoutOriginInRoot();
    for (auto& sub : subviews_) {
        if (sub->translatesMask_ || !engine.isConstrained(sub.get())) continue;
        Rect r = engine.solvedRect(*sub);
        Rect b = sub->bounds();
        sub->setBounds(Rect{b.origin, r.size});
        // The solved rectangle is in root coordinates. With this view's origin at (20, 10), a
        // solved {30, 40, 100, 50} gives the centre (60, 55).
        sub->setCenter({r.origin.x - origin.x + r.size.width / 2, r.origin.y - origin.y + r.size.height / 2});
    }
}

// Answers with the current size whatever is proposed, so sizeToFit() changes nothing with this
// default.
Size View::sizeThatFits(Size) const { return bounds().size; }

void View::sizeToFit() {
    Size s = sizeThatFits(bounds().size);
    Rect f = frame();
    setFrame({f.origin, s});
}

void View::invalidateIntrinsicContentSize() {
    LayoutEngine::shared().itemChanged(*this);
    // The superview is marked, not this view, because a view's constrained frame is set by its
    // superview's layout.
    if (auto up = superview()) up->setNeedsLayout();
}

double View::contentHuggingPriority(LayoutAxis axis) const { return hugging_[int(axis)]; }
void View::setContentHuggingPriority(double p, LayoutAxis axis) {
    hugging_[int(axis)] = p;
    LayoutEngine::shared().itemChanged(*this);
}
double View::contentCompressionResistancePriority(LayoutAxis axis) const { return compression_[int(axis)]; }
void View::setContentCompressionResistancePriority(double p, LayoutAxis axis) {
    compression_[int(axis)] = p;
    LayoutEngine::shared().itemChanged(*this);
}

void View::setTranslatesAutoresizingMaskIntoConstraints(bool translates) {
    if (translatesMask_ == translates) return;
    translatesMask_ = translates;
    LayoutEngine::shared().itemChanged(*this);
    if (auto up = superview()) up->setNeedsLayout();
}

// Active constraints are kept in the shared engine, so the view holding each one is worked out on
// every call. A constraint between two siblings belongs to their parent, one on a single view to
// that view. Views with no common ancestor leave it without a holder.
ConstraintList View::constraints() const {
    ConstraintList out;
    auto viewOf = [](const std::shared_ptr<LayoutItem>& item) -> std::shared_ptr<View> {
        if (auto v = std::dynamic_pointer_cast<View>(item)) return v;
        if (auto g = std::dynamic_pointer_cast<LayoutGuide>(item)) return g->owningView();
        return nullptr;
    };
    for (auto& c : LayoutEngine::shared().activeConstraints()) {
        auto a = viewOf(c->firstItem());
        auto b = viewOf(c->secondItem());
        // Without a live view behind the first item there is nothing to start the search from.
        if (!a) continue;
        std::shared_ptr<View> holder;
        if (!b) {
            holder = a;
        } else {
            // Nearest common ancestor, the view itself counting as its own ancestor.
            for (auto v = a; v && !holder; v = v->superview())
                if (b.get() == v.get() || b->isDescendantOfView(v.get())) holder = v;
        }
        // Guides' edge constraints belong to their owning view too.
        if (holder.get() == this) out.push_back(c);
    }
    return out;
}

// A negative intrinsic length means the axis has none, and the target is used. Intrinsic {80, -1}
// with target {200, 40} gives {80, 40}; constraints play no part.
Size View::systemLayoutSizeFittingSize(Size target) {
    Size intrinsic = intrinsicContentSize();
    return {intrinsic.width >= 0 ? intrinsic.width : target.width,
            intrinsic.height >= 0 ? intrinsic.height : target.height};
}

EdgeInsets View::safeAreaInsets() const {
    auto win = window();
    if (!win) return {};
    EdgeInsets w = win->windowSafeAreaInsets();
    if (win.get() == this) return w;
    // Only the part of the window's inset that overlaps this view counts. With a top inset of 20,
    // a view starting at y = 5 gets 15 and one starting at 50 gets 0.
    Rect r = convertRectTo(bounds(), win.get());
    Rect wb = win->bounds();
    return {std::max(0.0, w.top - r.minY()), std::max(0.0, w.left - r.minX()),
            std::max(0.0, r.maxY() - (wb.maxY() - w.bottom)), std::max(0.0, r.maxX() - (wb.maxX() - w.right))};
}

void View::setLayoutMargins(const EdgeInsets& margins) {
    layoutMargins_ = margins;
    updateGuides();
    setNeedsLayout();
}

void View::addLayoutGuide(const std::shared_ptr<LayoutGuide>& guide) {
    // The guide must not be null. It has to know its owner before its frame or edge constraints
    // are asked for.
    guide->owningView_ = std::static_pointer_cast<View>(shared_from_this());
    guides_.push_back(guide);
}

namespace {
ConstraintList edgeConstraints(View& view, LayoutGuide& guide, const EdgeInsets& insets) {
    // Bottom and right run from the guide to the view, so all four constants are plain positive
    // insets: the view's bottom is the guide's bottom plus the inset. setEdgeConstants() relies on
    // the order top, left, bottom, right.
    return {guide.topAnchor().constraintEqualTo(view.topAnchor(), insets.top),
            guide.leftAnchor().constraintEqualTo(view.leftAnchor(), insets.left),
            view.bottomAnchor().constraintEqualTo(guide.bottomAnchor(), insets.bottom),
            view.rightAnchor().constraintEqualTo(guide.rightAnchor(), insets.right)};
}
EdgeInsets marginInsets(const View& v) {
    EdgeInsets m = v.layoutMargins();
    if (!v.insetsLayoutMarginsFromSafeArea) return m;
    EdgeInsets s = v.safeAreaInsets();
    // The larger value wins on each edge and the two are not added: a margin of 8 with a safe area
    // of 20 gives 20.
    return {std::max(m.top, s.top), std::max(m.left, s.left), std::max(m.bottom, s.bottom), std::max(m.right, s.right)};
}
void setEdgeConstants(LayoutGuide& guide, const ConstraintList& edges, const EdgeInsets& e) {
    (void)guide;
    if (edges.size() != 4) return;
    edges[0]->setConstant(e.top);
    edges[1]->setConstant(e.left);
    edges[2]->setConstant(e.bottom);
    edges[3]->setConstant(e.right);
}
}  // namespace

std::shared_ptr<LayoutGuide> View::safeAreaLayoutGuide() {
    // Built on the first request and then reused, so views that never ask for the guide add no
    // constraints to the engine.
    if (!safeAreaGuide_) {
        safeAreaGuide_ = LayoutGuide::create();
        safeAreaGuide_->identifier = "safe-area";
        addLayoutGuide(safeAreaGuide_);
        safeAreaGuide_->edgeConstraints_ = edgeConstraints(*this, *safeAreaGuide_, safeAreaInsets());
        LayoutConstraint::activateConstraints(safeAreaGuide_->edgeConstraints_);
    }
    return safeAreaGuide_;
}

std::shared_ptr<LayoutGuide> View::layoutMarginsGuide() {
    if (!marginsGuide_) {
        marginsGuide_ = LayoutGuide::create();
        marginsGuide_->identifier = "layout-margins";
        addLayoutGuide(marginsGuide_);
        marginsGuide_->edgeConstraints_ = edgeConstraints(*this, *marginsGuide_, marginInsets(*this));
        LayoutConstraint::activateConstraints(marginsGuide_->edgeConstraints_);
    }
    return marginsGuide_;
}

// Changes the constants of the existing constraints instead of building new ones, so anchors tied
// to a guide stay valid. Guides nobody asked for are not created.
void View::updateGuides() {
    if (safeAreaGuide_) setEdgeConstants(*safeAreaGuide_, safeAreaGuide_->edgeConstraints_, safeAreaInsets());
    if (marginsGuide_) setEdgeConstants(*marginsGuide_, marginsGuide_->edgeConstraints_, marginInsets(*this));
}

LayoutAnchor View::firstBaselineAnchor() {
    return {std::static_pointer_cast<LayoutItem>(shared_from_this()), LayoutAttribute::FirstBaseline,
            LayoutAnchor::Kind::Y};
}
LayoutAnchor View::lastBaselineAnchor() {
    return {std::static_pointer_cast<LayoutItem>(shared_from_this()), LayoutAttribute::LastBaseline,
            LayoutAnchor::Kind::Y};
}

Rect LayoutGuide::layoutFrame() {
    auto owner = owningView();
    if (!owner) return {};
    // Solves pending changes first, as the guide has no stored frame. The solved rectangle is then
    // moved from root coordinates to the owner's.
    LayoutEngine::shared().refresh();
    Rect r = LayoutEngine::shared().solvedRect(*this);
    Point o = owner->layoutOriginInRoot();
    return r.offsetBy(-o.x, -o.y);
}

// --- traits ---

TraitCollection View::traitCollection() const {
    if (auto win = window()) return win->windowTraits();
    // Outside a window a view has default traits, whatever its former window had.
    return {};
}

std::function<void(View&, const TraitCollection&)>& View::traitChangeObserver() {
    // One observer serves all views; assigning through the returned reference replaces the one
    // before.
    static std::function<void(View&, const TraitCollection&)> observer;
    return observer;
}

void View::propagateTraitChange(const TraitCollection& previous) {
    // Each view's own hook runs first, then the shared observer, then the controller, and the
    // subviews follow.
    traitCollectionDidChange(previous);
    if (auto& observer = traitChangeObserver()) observer(*this, previous);
    if (auto controller = viewDelegate.lock()) controller->traitCollectionDidChange(previous);
    auto children = subviews_;
    for (auto& sub : children) sub->propagateTraitChange(previous);
}

// --- drawing ---

void View::draw(QPainter&, const Rect&) {}

void View::setNeedsDisplay() {
    layer_->setNeedsDisplay();
    requestRedraw();
}

// Repaints the screen without marking the layer's content as stale, unlike setNeedsDisplay().
void View::setNeedsDisplayOnly() { requestRedraw(); }

// --- gestures ---

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    if (!recognizer) return;
    // A recognizer belongs to one view. It must leave the old one first, because removal sets its
    // view to null and would otherwise undo the setView() below.
    if (auto old = recognizer->view(); old && old.get() != this) old->removeGestureRecognizer(recognizer.get());
    if (std::find(recognizers_.begin(), recognizers_.end(), recognizer) != recognizers_.end()) return;
    recognizers_.push_back(recognizer);
    recognizer->setView(std::static_pointer_cast<View>(shared_from_this()));
}

void View::removeGestureRecognizer(const GestureRecognizer* recognizer) {
    auto it = std::find_if(recognizers_.begin(), recognizers_.end(),
                           [&](const auto& r) { return r.get() == recognizer; });
    if (it == recognizers_.end()) return;
    // The list may hold the last reference, and the recognizer is still needed after the erase.
    auto keep = *it;
    recognizers_.erase(it);
    keep->setView(nullptr);
}

// --- responder ---

std::shared_ptr<Responder> View::nextResponder() const {
    // A controller sits in the chain between its view and whatever comes next, so the superview is
    // not asked directly here.
    if (auto controller = viewDelegate.lock()) return controller;
    return superview();
}

void View::animate(double duration, std::function<void()> animations, std::function<void(bool)> completion) {
    ViewAnimation::animate(duration, 0, AnimationOptions{}, std::move(animations), std::move(completion));
}

void View::performWithoutAnimation(const std::function<void()>& actions) {
    ViewAnimation::performWithoutAnimation(actions);
}

}  // namespace lumigra::platform
