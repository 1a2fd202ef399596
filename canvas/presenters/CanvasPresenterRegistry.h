#pragma once

// The registry of panels over the canvas: one slot per panel kind (CanvasPanelKind.h),
// one per key for keyed kinds. It is the one way a panel module (tools, colours,
// rulers, the library) shows, finds and closes its panels on a canvas screen, without
// touching the screen itself: make a CanvasChildPresenter in a slot and `present` it.
// The registry applies the kind's rules (presenting again, the kinds it closes), tells
// every canvas child screen when a panel comes or goes and when the engine canvas
// changes, and closes panels when the engine's interaction state says so: the first
// touch while a blocking panel is open only closes it.

#include "canvas/presenters/CanvasChildPresenter.h"
#include "canvas/presenters/CanvasPanelKind.h"
#include "canvas/presenters/CanvasStickyConstraints.h"
#include "canvas/view/CanvasEventHandlers.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lumigra {

class CanvasChildViewController;
class CanvasViewController;

class CanvasPresenterRegistry : public CanvasStateHandler {
public:
    explicit CanvasPresenterRegistry(CanvasViewController& screen) : screen_(screen) {}

    // Shows the presenter in its slot by its kind's rules: false (nothing shown) when
    // the slot is filled and the kind ignores a second one, or the kind is unknown.
    // Otherwise a panel in the slot leaves without animation, the presenter is shown,
    // then the kinds it closes leave (animated).
    bool present(const std::shared_ptr<CanvasChildPresenter>& presenter, bool animated);
    bool isPresenting(const std::string& kind, const std::string& key = {}) const;
    bool isPresentingAny(const std::string& kind) const;
    std::shared_ptr<CanvasChildPresenter> presenter(const std::string& kind, const std::string& key = {}) const;
    // The keyed panels of a kind, by key order; the one panel of a single kind.
    std::vector<std::shared_ptr<CanvasChildPresenter>> presenters(const std::string& kind) const;
    // Every shown panel in registry order (kind order, then key order).
    std::vector<std::shared_ptr<CanvasChildPresenter>> allPresenters() const;
    // Nothing when the slot is empty.
    void dismiss(const std::string& kind, const std::string& key, bool animated);
    void dismissKind(const std::string& kind, bool animated);
    void dismissAllPresenters(bool animated = false);

    // Called by CanvasChildPresenter as it presents and dismisses.
    void addPresenter(const std::shared_ptr<CanvasChildPresenter>& presenter);
    void removePresenter(const std::shared_ptr<CanvasChildPresenter>& presenter);

    // Panels follow notifications only while the screen is shown.
    void subscribeAll();
    void unsubscribeAll();

    // The engine's states. Asked for a stroke (7) or tap (8): refused while a shown panel
    // blocks it; the kinds that close on it close either way. Entered: idle states tell
    // the panels the canvas rests; states that take the canvas away close the kinds that
    // close on them; busy states change nothing.
    bool canvasStateShouldChange(int32_t from, int32_t to) override;
    void canvasStateDidChange(int32_t from, int32_t to) override;
    void dismissPresentersWithState(int32_t state, bool asking = false);

    // Every CanvasChildViewController below the screen (its children and presented
    // screens, recursively, each once), and the news they are told.
    std::vector<std::shared_ptr<CanvasChildViewController>> canvasChildViewControllers() const;
    void canvasWasInitialized(EngineCanvas* canvas);
    void canvasWasDestroyed(EngineCanvas* canvas);
    void canvasTransformDidChange(const platform::AffineTransform& transform);

    // Hooks the screen wires: a panel left its slot; the canvas came to rest; a stroke
    // ended and the canvas is idle again.
    std::function<void(const CanvasChildPresenter& presenter)> presenterWasRemoved;
    std::function<void()> canvasDidBecomeIdle;
    std::function<void()> strokeDidEnd;

    // The constraints that make room for a pinned colour bar (CanvasStickyConstraints.h).
    CanvasStickyConstraints& stickyColorBarConstraints() { return stickyColorBarConstraints_; }

private:
    CanvasStickyConstraints stickyColorBarConstraints_;
    struct Entry {
        CanvasPanelSlot slot;
        std::shared_ptr<CanvasChildPresenter> presenter;
    };
    void forEachChild(const std::function<void(CanvasChildViewController&)>& body) const;
    // Runs the work now on the main thread, else later on it (while the screen lives).
    void onMainThread(std::function<void(CanvasPresenterRegistry&)> work);
    CanvasViewController& screen_;
    std::vector<Entry> entries_;
};

}  // namespace lumigra
