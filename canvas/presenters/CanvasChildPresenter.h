#pragma once

// The base presenter of every panel over the canvas. It embeds a child screen in the
// canvas screen like any ChildPresenter, and keeps the canvas screen's registry of
// panels true: presenting registers it in its slot first, dismissing takes it out at
// once (not after the animation), so the slot is free for a new panel of the kind while
// the old one slides away. A panel module subclasses it to place its view (or uses the
// default: the child fills the canvas view and fades in and out), to follow
// notifications while shown (subscribe; `observe` keeps the observers until
// unsubscribe), and to answer the engine's states.
//
//   auto presenter = CanvasChildPresenter::presenter<MyBarPresenter>(screen, bar,
//                        {CanvasPanelKinds::colorBar, "color0"}, sourceView);
//   screen->presenters().present(presenter, true);

#include "canvas/presenters/CanvasPanelKind.h"
#include "platform/foundation/NotificationCenter.h"
#include "ui/views/ChildPresenter.h"

#include <memory>
#include <vector>

namespace lumigra {

class CanvasViewController;

class CanvasChildPresenter : public ChildPresenter {
public:
    // Made as ChildPresenter makes presenters (the parent must be a canvas screen, the
    // child a CanvasChildViewController unless the subclass widens it), in a slot.
    template <class P>
    static std::shared_ptr<P> presenter(const std::shared_ptr<CanvasViewController>& screen,
                                        const std::shared_ptr<platform::ViewController>& child, CanvasPanelSlot slot,
                                        std::shared_ptr<platform::View> sourceView = nullptr) {
        auto made = presenterWithPresentingViewController<P>(std::static_pointer_cast<platform::ViewController>(screen),
                                                             child, std::move(sourceView));
        made->slot_ = std::move(slot);
        made->pendingChild_ = child;
        return made;
    }

    static std::string className() { return "CanvasChildPresenter"; }
    std::string presenterClassName() const override { return className(); }
    static ViewControllerKind parentViewControllerClass();
    static ViewControllerKind childViewControllerClass();

    const CanvasPanelSlot& slot() const { return slot_; }
    std::shared_ptr<CanvasViewController> canvasViewController() const;

    // Registers with the canvas screen, presents, subscribes.
    void presentAnimated(bool animated) override;
    // Unsubscribes, dismisses, unregisters.
    void dismissAnimated(bool animated) override;
    virtual void subscribe() {}
    virtual void unsubscribe() { observers_.clear(); }
    // Observes a notification until unsubscribe.
    void observe(std::string name, const void* object, std::function<void(const platform::Notification&)> block);

    // The engine asks to start a stroke (7) or a tap (8): true refuses it (the panel
    // then closes if its rules say so, and the next touch goes through).
    virtual bool blocksCanvasState(int32_t state) const {
        (void)state;
        return false;
    }
    // A state change that closes the panel's kind (CanvasPanelRules::closingTriggers):
    // dismissed, animated. Bars that shrink or hide instead override it.
    virtual void closeForCanvasState(int32_t state) {
        (void)state;
        dismissAnimated(true);
    }
    // The canvas came to rest (idle states): an overlay hidden while drawing shows again.
    virtual void canvasDidBecomeIdle() {}

    // Default placement: over the canvas view, the same size, faded out when hidden.
    void addPresentedView() override;
    void prepareAttributes() override;

protected:
    CanvasChildPresenter() = default;
    friend class ChildPresenter;

private:
    CanvasPanelSlot slot_;
    // Kept until presenting hands the child to the canvas screen, which then owns it.
    std::shared_ptr<platform::ViewController> pendingChild_;
    std::vector<platform::NotificationObserver> observers_;
};

}  // namespace lumigra
