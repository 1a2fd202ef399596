/*
 * Lets a test watch what a canvas child screen is told and steer how its presenter answers. The
 * panel writes each notification it overrides into one list of strings, so a test can compare a
 * whole sequence, order included. The presenter looks states up in a set the test can change at
 * any time, and counts the calls it takes. Both are built together by the presenter's make(),
 * after which panel() leads back to the recording side.
 */
#pragma once

// A panel over the canvas for tests: a child screen that records what the canvas screen
// tells it, in a presenter whose answers to the engine's states are set per test.

#include "canvas/presenters/CanvasChildPresenter.h"
#include "canvas/presenters/CanvasChildViewController.h"
#include "canvas/screen/CanvasViewController.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace lumigra::testing {

class TestPanel : public CanvasChildViewController {
public:
    std::string className() const override { return "TestPanel"; }
    std::vector<std::string> events;
    void canvasWasInitialized(EngineCanvas*) override { events.push_back("initialized"); }
    void canvasWasDestroyed(EngineCanvas*) override { events.push_back("destroyed"); }
    void canvasStateDidChange(EngineCanvas*, int32_t state) override { events.push_back("state " + std::to_string(state)); }
    void childViewControllerWasPresented(const std::shared_ptr<platform::ViewController>& child) override {
        // Compared by address, so a second TestPanel on the same screen is recorded as "other".
        events.push_back(child.get() == this ? "presented self" : "presented other");
    }
    void childViewControllerWasDismissed(const std::shared_ptr<platform::ViewController>& child) override {
        events.push_back(child.get() == this ? "dismissed self" : "dismissed other");
    }

private:
    // Private, with the base class as friend, so instances come from
    // platform::ViewController::make.
    TestPanel() = default;
    friend class platform::ViewController;
};

class TestPanelPresenter : public CanvasChildPresenter {
public:
    static std::string className() { return "TestPanelPresenter"; }
    std::string presenterClassName() const override { return className(); }
    std::set<int32_t> blockedStates;
    bool reducesInstead = false;  // answers a closing state by shrinking, not leaving
    int reductions = 0, idles = 0, subscriptions = 0;
    bool blocksCanvasState(int32_t state) const override { return blockedStates.count(state) > 0; }
    // When reducing, the base class is not called, so the panel stays presented and only the
    // counter shows that the state arrived.
    void closeForCanvasState(int32_t state) override {
        if (reducesInstead) ++reductions;
        else CanvasChildPresenter::closeForCanvasState(state);
    }
    void canvasDidBecomeIdle() override { ++idles; }
    void subscribe() override { ++subscriptions; }

    static std::shared_ptr<TestPanelPresenter> make(const std::shared_ptr<CanvasViewController>& screen,
                                                    CanvasPanelSlot slot, std::set<int32_t> blocked = {}) {
        auto presenter = CanvasChildPresenter::presenter<TestPanelPresenter>(
            screen, platform::ViewController::make<TestPanel>(), std::move(slot));
        // Set only once the presenter exists; until this line it blocks no state.
        presenter->blockedStates = std::move(blocked);
        return presenter;
    }
    // Null when the presenter's child is not a TestPanel.
    std::shared_ptr<TestPanel> panel() const { return std::dynamic_pointer_cast<TestPanel>(childViewController()); }

protected:
    TestPanelPresenter() = default;
    friend class ChildPresenter;
};

}  // namespace lumigra::testing
