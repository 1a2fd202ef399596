/*
 * Builds small view trees, activates constraints on them, lets layoutIfNeeded solve, and compares
 * the resulting frames with values worked out by hand. Activation and changes to constants come
 * first and a layout pass follows, since the frames are read after the pass. Questions about
 * broken constraints go to the shared LayoutEngine, while the views report which constraints they
 * hold. The geometry printers make a failed Rect comparison readable.
 */
#include "support/GeometryPrinters.h"
#include "platform/view/core/View.h"
#include "platform/view/core/Window.h"
#include "platform/view/layout/LayoutEngine.h"

#include <gtest/gtest.h>

using namespace lumigra::platform;

namespace {
// Turning the translation off leaves the placing of the view to explicit constraints; otherwise
// its empty starting frame would be pinned too and fight them.
std::shared_ptr<View> constrained() {
    auto v = View::make();
    v->setTranslatesAutoresizingMaskIntoConstraints(false);
    return v;
}
}  // namespace

TEST(Constraints, AnchorsPlaceSubviewsInTheirSuperviewsCoordinates) {
    auto root = View::withFrame(Rect(0, 0, 400, 300));
    auto panel = View::withFrame(Rect(100, 50, 210, 200));  // frame-based, pinned for layout
    root->addSubview(panel);
    auto a = constrained(), b = constrained();
    panel->addSubview(a);
    panel->addSubview(b);
    LayoutConstraint::activateConstraints({
        a->leadingAnchor().constraintEqualTo(panel->leadingAnchor(), 10),
        a->topAnchor().constraintEqualTo(panel->topAnchor(), 10),
        a->heightAnchor().constraintEqualToConstant(30),
        b->leadingAnchor().constraintEqualTo(a->trailingAnchor(), 10),
        b->trailingAnchor().constraintEqualTo(panel->trailingAnchor(), -10),
        b->widthAnchor().constraintEqualTo(a->widthAnchor(), 2, 0),  // b twice as wide as a
        b->centerYAnchor().constraintEqualTo(a->centerYAnchor()),
        b->heightAnchor().constraintEqualTo(a->heightAnchor()),
    });
    root->layoutIfNeeded();
    // The panel's 210 points hold 10 + w + 10 + 2w + 10, so w is 60; b starts at 10 + 60 + 10 =
    // 80. The panel's own origin plays no part in these frames.
    EXPECT_EQ(a->frame(), Rect(10, 10, 60, 30));
    EXPECT_EQ(b->frame(), Rect(80, 10, 120, 30));
    // Converting to the root adds the panel's origin: (80 + 100, 10 + 50).
    EXPECT_EQ(b->convertRectTo(b->bounds(), root.get()), Rect(180, 60, 120, 30));

    // Moving the frame-based panel moves nothing inside it; resizing it re-solves.
    panel->setFrame(Rect(0, 0, 300, 200));
    root->layoutIfNeeded();
    // With 300 points the same sum gives w = (300 - 30) / 3 = 90, and b starts at 110.
    EXPECT_EQ(a->frame(), Rect(10, 10, 90, 30));
    EXPECT_EQ(b->frame(), Rect(110, 10, 180, 30));
}

TEST(Constraints, PrioritiesConstantsAndDeactivation) {
    auto root = View::withFrame(Rect(0, 0, 300, 100));
    auto v = constrained();
    root->addSubview(v);
    auto left = v->leftAnchor().constraintEqualTo(root->leftAnchor(), 20);
    auto wide = v->widthAnchor().constraintEqualToConstant(500);
    // Below required, so the solver may miss 500 instead of breaking a constraint.
    wide->setPriority(LayoutPriority::defaultHigh);
    auto fit = v->rightAnchor().constraintLessThanOrEqualTo(root->rightAnchor(), -20);
    LayoutConstraint::activateConstraints({left, wide, fit, v->topAnchor().constraintEqualTo(root->topAnchor()),
                                           v->heightAnchor().constraintEqualToConstant(10)});
    root->layoutIfNeeded();
    // The right edge may reach 300 - 20 = 280, and from the left edge at 20 that leaves 260.
    EXPECT_EQ(v->frame(), Rect(20, 0, 260, 10));  // the optional width gives way to the bound

    // A new constant takes effect while the constraint stays active: 280 - 50 leaves 230.
    left->setConstant(50);
    root->layoutIfNeeded();
    EXPECT_EQ(v->frame(), Rect(50, 0, 230, 10));

    LayoutConstraint::deactivateConstraints({fit});
    root->layoutIfNeeded();
    // Without the upper bound nothing opposes the optional width, so it is met in full even though
    // it runs past the root.
    EXPECT_EQ(v->frame().size.width, 500);
    EXPECT_FALSE(fit->isActive());

    // A required constraint may not turn optional while active (and vice versa).
    left->setPriority(500);
    // The refused change leaves the old value, 1000, which is the required priority.
    EXPECT_EQ(left->priority(), 1000);
}

TEST(Constraints, ConflictingRequiredConstraintIsBrokenAndReported) {
    auto root = View::withFrame(Rect(0, 0, 100, 100));
    auto v = constrained();
    root->addSubview(v);
    auto w1 = v->widthAnchor().constraintEqualToConstant(40);
    auto w2 = v->widthAnchor().constraintEqualToConstant(60);
    w2->identifier = "second-width";
    LayoutConstraint::activateConstraints({w1, w2});
    root->layoutIfNeeded();
    // Both widths are required and cannot hold together; the one activated later is the one given
    // up.
    EXPECT_TRUE(LayoutEngine::shared().isBroken(w2.get()));
    EXPECT_EQ(v->frame().size.width, 40);
    // Both go inactive so that w2 enters again with no rival left.
    w1->setActive(false);
    w2->setActive(false);
    w2->setActive(true);  // now it can hold
    root->layoutIfNeeded();
    EXPECT_EQ(v->frame().size.width, 60);
}

TEST(Constraints, IntrinsicSizeHuggingAndSafeAreaGuide) {
    struct Sized : View {
        // Stands in for missing width and height constraints, which the label below never gets.
        Size intrinsicContentSize() const override { return {50, 20}; }
    };
    auto window = Window::create(Rect(0, 0, 320, 480));
    window->setWindowSafeAreaInsets({44, 0, 34, 0});
    auto label = View::make<Sized>();
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    window->addSubview(label);
    auto guide = window->safeAreaLayoutGuide();
    LayoutConstraint::activateConstraints({
        label->leadingAnchor().constraintEqualTo(guide->leadingAnchor(), 16),
        label->topAnchor().constraintEqualTo(guide->topAnchor()),
    });
    window->layoutIfNeeded();
    EXPECT_EQ(label->frame(), Rect(16, 44, 50, 20));
    // The insets take 44 from the top and 34 from the bottom: 480 - 44 - 34 = 402.
    EXPECT_EQ(guide->layoutFrame(), Rect(0, 44, 320, 402));

    // A weak wish to be wider loses to hugging only when weaker than it.
    auto wish = label->widthAnchor().constraintEqualToConstant(120);
    wish->setPriority(200);
    wish->setActive(true);
    window->layoutIfNeeded();
    EXPECT_EQ(label->frame().size.width, 50);
    wish->setPriority(300);
    window->layoutIfNeeded();
    // The wish lost at 200 and wins at 300, so the label's hugging priority lies between; changing
    // it while active is fine because both values are optional.
    EXPECT_EQ(label->frame().size.width, 120);
}

TEST(Constraints, ViewReportsConstraintsHeldAtCommonAncestorAndDropsThemWhenRemoved) {
    auto root = View::withFrame(Rect(0, 0, 100, 100));
    auto a = constrained(), b = constrained();
    root->addSubview(a);
    root->addSubview(b);
    auto between = a->leadingAnchor().constraintEqualTo(b->trailingAnchor());
    auto own = a->widthAnchor().constraintEqualToConstant(10);
    LayoutConstraint::activateConstraints({between, own});
    // A constraint between siblings is held by their common ancestor, one on a single view's size
    // by that view.
    auto held = root->constraints();
    EXPECT_NE(std::find(held.begin(), held.end(), between), held.end());
    EXPECT_EQ(std::find(held.begin(), held.end(), own), held.end());
    auto mine = a->constraints();
    EXPECT_NE(std::find(mine.begin(), mine.end(), own), mine.end());
    auto othersSize = b->heightAnchor().constraintEqualToConstant(46);
    othersSize->setActive(true);
    a->removeFromSuperview();
    // Once a has left, the two views share no ancestor, so the constraint between them is dropped;
    // a's own width needs no other view and stays.
    EXPECT_FALSE(between->isActive());
    EXPECT_TRUE(own->isActive());
    // A view leaving takes nothing of the others with it, their sizes least of all.
    EXPECT_TRUE(othersSize->isActive());
}

TEST(Constraints, ASizeGivenBeforeTheViewHasASuperviewHoldsOnceItIsAdded) {
    // Without a superview a view is pinned to its (empty) frame, so its size constraints
    // break at first; they come back when it joins a superview, or when what they met goes.
    auto root = View::withFrame(Rect(0, 0, 400, 300));
    auto button = constrained();
    auto width = button->widthAnchor().constraintEqualToConstant(46);
    auto height = button->heightAnchor().constraintEqualToConstant(46);
    LayoutConstraint::activateConstraints({width, height});
    root->addSubview(button);
    LayoutConstraint::activateConstraints({button->trailingAnchor().constraintEqualTo(root->trailingAnchor(), -12),
                                           button->topAnchor().constraintEqualTo(root->topAnchor(), 12)});
    root->layoutIfNeeded();
    // The trailing edge is at 400 - 12 = 388, so x is 388 - 46 = 342.
    EXPECT_EQ(button->frame(), Rect(342, 12, 46, 46));
    EXPECT_FALSE(LayoutEngine::shared().isBroken(width.get()));

    auto conflict = button->widthAnchor().constraintEqualToConstant(20);
    conflict->setActive(true);
    root->layoutIfNeeded();
    // The newcomer loses again, and the established 46 keeps holding.
    EXPECT_TRUE(LayoutEngine::shared().isBroken(conflict.get()));
    conflict->setActive(false);
    // Switching the width off and on checks that nothing remains of the removed rival to break it
    // on its return.
    width->setActive(false);
    width->setActive(true);
    root->layoutIfNeeded();
    EXPECT_EQ(button->frame().size, Size(46, 46));
}
