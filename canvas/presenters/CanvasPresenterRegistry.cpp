/*
 * Keeps the shown panels in one sorted list and turns panel and engine events into calls on the
 * presenters and on the child screens below the canvas screen. present() checks the kind's rules
 * and hands over to the presenter, which reports back through addPresenter() and
 * removePresenter(); the list changes only in those two. Loops that dismiss panels run over
 * copies, because a dismissal can take its entry out of the list meanwhile. Engine states may
 * arrive on another thread, so closing panels and telling screens about a state go through
 * onMainThread().
 */
#include "canvas/presenters/CanvasPresenterRegistry.h"

#include "canvas/presenters/CanvasChildViewController.h"
#include "canvas/screen/CanvasViewController.h"
#include "engine/canvas/EngineInteractionState.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/view/core/MainThread.h"

#include <algorithm>

namespace lumigra {

namespace {

// Kind order of the registry, then key order.
std::size_t kindIndex(const std::string& kind) {
    const auto kinds = CanvasPanelRules::allKinds();
    auto it = std::find_if(kinds.begin(), kinds.end(), [&](const auto& r) { return r.kind == kind; });
    // A kind missing from the table gets the table's size, so it sorts behind every known kind.
    return std::size_t(it - kinds.begin());
}

// Walks depth first, children before the presented screen, and adds a match before whatever lies
// below it. The whole walk shares `seen`, so a screen reachable by two paths is visited once and a
// loop of references ends.
void appendCanvasChildViewControllers(const std::shared_ptr<platform::ViewController>& controller,
                                      std::vector<std::shared_ptr<platform::ViewController>>& seen,
                                      std::vector<std::shared_ptr<CanvasChildViewController>>& found) {
    if (!controller) return;
    if (auto child = std::dynamic_pointer_cast<CanvasChildViewController>(controller)) found.push_back(child);
    auto visit = [&](const std::shared_ptr<platform::ViewController>& next) {
        if (!next || std::find(seen.begin(), seen.end(), next) != seen.end()) return;
        seen.push_back(next);
        appendCanvasChildViewControllers(next, seen, found);
    };
    for (const auto& child : controller->childViewControllers()) visit(child);
    visit(controller->presentedViewController());
}

}  // namespace

bool CanvasPresenterRegistry::present(const std::shared_ptr<CanvasChildPresenter>& presenter, bool animated) {
    if (!presenter) return false;
    const CanvasPanelRules* rules = CanvasPanelRules::forKind(presenter->slot().kind);
    if (!rules) {
        platform::logWarning("Presenting a panel of unknown kind: " + presenter->slot().kind);
        return false;
    }
    if (auto shown = this->presenter(presenter->slot().kind, presenter->slot().key)) {
        // The same presenter shown twice is refused whatever the rule says; a different one is
        // refused only under `ignore`.
        if (shown == presenter || rules->again == CanvasPanelRules::Again::ignore) return false;
        shown->dismissAnimated(false);
    }
    presenter->presentAnimated(animated);
    // dismissKind() ignores keys, so a keyed kind named in `closes` loses all its panels, not just
    // one.
    for (const auto& closed : rules->closes) dismissKind(closed, true);
    return true;
}

bool CanvasPresenterRegistry::isPresenting(const std::string& kind, const std::string& key) const {
    return presenter(kind, key) != nullptr;
}

bool CanvasPresenterRegistry::isPresentingAny(const std::string& kind) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.slot.kind == kind; });
}

// Kind and key must both match: a panel with key "a" is not found by its kind alone, as the
// default key is empty.
std::shared_ptr<CanvasChildPresenter> CanvasPresenterRegistry::presenter(const std::string& kind,
                                                                         const std::string& key) const {
    for (const auto& entry : entries_)
        if (entry.slot.kind == kind && entry.slot.key == key) return entry.presenter;
    return nullptr;
}

std::vector<std::shared_ptr<CanvasChildPresenter>> CanvasPresenterRegistry::presenters(const std::string& kind) const {
    std::vector<std::shared_ptr<CanvasChildPresenter>> found;
    for (const auto& entry : entries_)
        if (entry.slot.kind == kind) found.push_back(entry.presenter);
    return found;
}

std::vector<std::shared_ptr<CanvasChildPresenter>> CanvasPresenterRegistry::allPresenters() const {
    std::vector<std::shared_ptr<CanvasChildPresenter>> all;
    for (const auto& entry : entries_) all.push_back(entry.presenter);
    return all;
}

void CanvasPresenterRegistry::dismiss(const std::string& kind, const std::string& key, bool animated) {
    if (auto shown = presenter(kind, key)) shown->dismissAnimated(animated);
}

void CanvasPresenterRegistry::dismissKind(const std::string& kind, bool animated) {
    // presenters() returns a copy that shares ownership, so a panel that unregisters during its
    // dismissal neither breaks the loop nor dies in the middle of it.
    for (const auto& shown : presenters(kind)) shown->dismissAnimated(animated);
}

void CanvasPresenterRegistry::dismissAllPresenters(bool animated) {
    for (const auto& shown : allPresenters()) shown->dismissAnimated(animated);
}

void CanvasPresenterRegistry::addPresenter(const std::shared_ptr<CanvasChildPresenter>& presenter) {
    const CanvasPanelSlot& slot = presenter->slot();
    // One panel per slot: whatever held it is forgotten (present() dismissed it).
    std::erase_if(entries_, [&](const Entry& e) { return e.slot == slot; });
    const std::size_t index = kindIndex(slot.kind);
    // Finds the first entry that belongs after the new one, which keeps the list sorted without a
    // sort. With (kind 0), (kind 2, "a"), (kind 2, "c") listed, a new (kind 2, "b") goes in before
    // "c"; if nothing belongs after it, it goes at the end.
    auto at = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
        const std::size_t other = kindIndex(e.slot.kind);
        return other > index || (other == index && e.slot.key > slot.key);
    });
    entries_.insert(at, {slot, presenter});
    auto child = presenter->childViewController();
    forEachChild([&](CanvasChildViewController& screen) { screen.childViewControllerWasPresented(child); });
}

void CanvasPresenterRegistry::removePresenter(const std::shared_ptr<CanvasChildPresenter>& presenter) {
    // Looked up by identity, not by slot: a presenter already replaced in its slot is only logged
    // here and cannot take its successor out.
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.presenter == presenter; });
    if (it == entries_.end()) {
        platform::logWarning("Dismissing unknown presenter: " + presenter->presenterClassName());
        return;
    }
    entries_.erase(it);
    // The entry is gone before the hook and the child screens hear of it, so asking the registry
    // from there finds the slot empty.
    if (presenterWasRemoved) presenterWasRemoved(*presenter);
    auto child = presenter->childViewController();
    forEachChild([&](CanvasChildViewController& screen) { screen.childViewControllerWasDismissed(child); });
}

void CanvasPresenterRegistry::subscribeAll() {
    // Reaches the panels shown at this moment; one added later is not subscribed from here.
    for (const auto& shown : allPresenters()) shown->subscribe();
}

void CanvasPresenterRegistry::unsubscribeAll() {
    for (const auto& shown : allPresenters()) shown->unsubscribe();
}

bool CanvasPresenterRegistry::canvasStateShouldChange(int32_t, int32_t to) {
    if (to != 7 && to != 8) return true;
    const auto shown = allPresenters();
    // Asked before the closing below, which on the main thread runs at once. A panel that blocks 7
    // and closes on it thus refuses this stroke and leaves; once it is gone, it no longer stands
    // in the way of the next.
    const bool refused = std::any_of(shown.begin(), shown.end(), [&](const auto& p) { return p->blocksCanvasState(to); });
    onMainThread([to](CanvasPresenterRegistry& registry) { registry.dismissPresentersWithState(to, true); });
    return !refused;
}

// On the main thread the work is done when this returns; elsewhere it is only queued, so it must
// capture by value. The queued work finds the registry again through the screen, and is dropped if
// the screen has gone.
void CanvasPresenterRegistry::onMainThread(std::function<void(CanvasPresenterRegistry&)> work) {
    if (platform::isMainThread()) return work(*this);
    // The engine reports from the thread of its operation (a tool load): the panels are
    // views, changed on the main thread only.
    std::weak_ptr<platform::Object> weak = screen_.weak_from_this();
    platform::DispatchQueue::main()->async([weak, work] {
        if (auto screen = std::dynamic_pointer_cast<CanvasViewController>(weak.lock())) work(screen->presenters());
    });
}

void CanvasPresenterRegistry::canvasStateDidChange(int32_t from, int32_t to) {
    if (!platform::isMainThread())
        return onMainThread([from, to](CanvasPresenterRegistry& registry) { registry.canvasStateDidChange(from, to); });
    EngineCanvas* canvas = screen_.canvasView()->canvas();
    // Child screens hear of every state, busy ones included, and before any panel reacts to it.
    forEachChild([&](CanvasChildViewController& child) { child.canvasStateDidChange(canvas, to); });
    if (CanvasView::isIdle(to)) {
        for (const auto& shown : allPresenters()) shown->canvasDidBecomeIdle();
        if (canvasDidBecomeIdle) canvasDidBecomeIdle();
        // Needs exactly drawing to kStateIdle; any other way to rest brings only
        // canvasDidBecomeIdle, which runs first.
        if (from == kStateDrawing && to == kStateIdle && strokeDidEnd) strokeDidEnd();
        return;
    }
    dismissPresentersWithState(to);
}

void CanvasPresenterRegistry::dismissPresentersWithState(int32_t state, bool asking) {
    const uint32_t trigger = canvasStateTrigger(state, asking);
    // Zero means that no kind closes on this state.
    if (!trigger) return;
    for (const auto& shown : allPresenters()) {
        const CanvasPanelRules* rules = CanvasPanelRules::forKind(shown->slot().kind);
        // The triggers are bits and one in common is enough: 0b0110 against 0b0100 closes the
        // panel. A panel without rules stays.
        if (rules && (rules->closingTriggers & trigger)) shown->closeForCanvasState(state);
    }
}

std::vector<std::shared_ptr<CanvasChildViewController>> CanvasPresenterRegistry::canvasChildViewControllers() const {
    std::vector<std::shared_ptr<platform::ViewController>> seen;
    std::vector<std::shared_ptr<CanvasChildViewController>> found;
    // Nobody to tell while the screen is being torn down.
    auto screen = std::dynamic_pointer_cast<platform::ViewController>(screen_.weak_from_this().lock());
    if (!screen) return found;
    // The walk marks only the screens it steps to, so the start is marked here, or a path back to
    // it would visit it again.
    seen.push_back(screen);
    appendCanvasChildViewControllers(screen, seen, found);
    return found;
}

void CanvasPresenterRegistry::forEachChild(const std::function<void(CanvasChildViewController&)>& body) const {
    // The list is gathered anew for each call and holds its screens strongly, so the body may add
    // or remove screens.
    for (const auto& child : canvasChildViewControllers()) body(*child);
}

void CanvasPresenterRegistry::canvasWasInitialized(EngineCanvas* canvas) {
    forEachChild([&](CanvasChildViewController& child) { child.canvasWasInitialized(canvas); });
}

void CanvasPresenterRegistry::canvasWasDestroyed(EngineCanvas* canvas) {
    forEachChild([&](CanvasChildViewController& child) { child.canvasWasDestroyed(canvas); });
}

void CanvasPresenterRegistry::canvasTransformDidChange(const platform::AffineTransform& transform) {
    EngineCanvas* canvas = screen_.canvasView()->canvas();
    forEachChild([&](CanvasChildViewController& child) { child.canvasTransformDidChange(canvas, transform); });
}

}  // namespace lumigra
