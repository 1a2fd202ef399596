/*
 * Checks the view helpers against small values that can be worked out by hand. Most tests build a
 * view or control, call a static helper on it and read back the layer, state or geometry it
 * changed. Tests that depend on frames first put the shared clock on virtual time, so animations
 * and coalesced work proceed when the test advances it. The click sound and the localized string
 * provider are shared by the whole process, so the tests that set them put null back before they
 * end.
 */
#include "common/QtApplication.h"
#include "platform/view/animation/FrameClock.h"
#include "platform/view/core/Window.h"
#include "platform/view/input/TouchSequencer.h"
#include "ui/views/ButtonExtensions.h"
#include "ui/views/CardView.h"
#include "ui/views/CollectionTitlesButtonsReusableView.h"
#include "ui/views/NibViews.h"
#include "ui/views/SmallExtensions.h"
#include "ui/views/ToolkitSupport.h"
#include "ui/views/ViewUtils.h"

#include <gtest/gtest.h>

using namespace lumigra;
using namespace lumigra::platform;

// The mask values show one bit per corner: top-left 1, top-right 2, bottom-left 4, bottom-right 8.
// So 9 is 1 + 8, top-left and bottom-right. Decoding ignores spaces, order and unknown names,
// while encoding writes the names in bit order, which is why the expected text can differ from the
// input.
TEST(ViewUtilsTest, CornerStringsRoundTripInFixedOrder) {
    struct Case {
        std::optional<std::string> text;
        unsigned mask;
        std::string encoded;
    };
    for (const Case& c : std::vector<Case>{{std::string("top-left | bottom-right"), 9, "top-left|bottom-right"},
                                           {std::string("bottom-right|top-left"), 9, "top-left|bottom-right"},
                                           {std::nullopt, 15, "top-left|top-right|bottom-left|bottom-right"},
                                           {std::string(""), 0, ""},
                                           {std::string("top-right|middle"), 2, "top-right"}}) {
        EXPECT_EQ(ViewUtils::decodeCornerMask(c.text), c.mask);
        EXPECT_EQ(ViewUtils::encodeCornerMask(c.mask), c.encoded);
    }
    // Missing text means every bit here, not just the four corner bits that give 15 above.
    EXPECT_EQ(ViewUtils::decodeRectCorner(std::nullopt), ~0ul);
    // Bit 16 names no corner and is dropped from the text.
    EXPECT_EQ(ViewUtils::encodeCornerMask(16 | 1), "top-left");
}

TEST(ViewUtilsTest, LayerPropertiesInPercentDegreesAndKeptColours) {
    auto window = Window::create(Rect(0, 0, 100, 100));
    auto v = View::withFrame(Rect(0, 0, 40, 40));
    window->addSubview(v);
    ViewUtils::setShadowOpacity(*v, 10);
    // The layer holds a fraction and the helper speaks in percent, so 10 is stored as 0.1. Reading
    // back multiplies any rounding error by 100, hence the looser tolerance on the next line.
    EXPECT_NEAR(v->layer()->shadowOpacity(), 0.1, 1e-7);
    EXPECT_NEAR(ViewUtils::shadowOpacity(*v), 10, 1e-5);
    ViewUtils::setRotation(*v, 90);
    EXPECT_NEAR(asDouble(v->layer()->valueForKeyPath("transform.rotation.z")), M_PI / 2, 1e-12);
    EXPECT_NEAR(ViewUtils::rotation(*v), 90, 1e-9);

    // A dynamic border colour follows the appearance; a view without a kept colour
    // loses what was set on its layer directly.
    ViewUtils::setBorderColor(*v, Color::dynamic(Color::white(), Color::black()));
    auto plain = View::make();
    window->addSubview(plain);
    plain->layer()->setBorderColor(ViewColor::rgb(255, 0, 0));
    window->setInterfaceStyle(InterfaceStyle::Dark);
    EXPECT_EQ(v->layer()->borderColor(), ViewColor::black());
    EXPECT_EQ(plain->layer()->borderColor(), ViewColor::clear());
}

TEST(ViewUtilsTest, TreeSearchesAreBreadthFirst) {
    struct Marked : View {};
    auto root = View::make();
    auto first = View::make();
    auto second = View::make<Marked>();
    auto deep = View::make<Marked>();
    root->addSubview(first);
    root->addSubview(second);
    first->addSubview(deep);  // under an earlier child, but one level lower
    // A depth-first walk would meet `deep` first, through `first`. Going level by level finds
    // `second` at depth 1 before `deep` at depth 2, and the list keeps the same order.
    EXPECT_EQ(ViewUtils::viewOfClass<Marked>(root), second);
    EXPECT_EQ(ViewUtils::viewsOfClass<Marked>(root), (std::vector<std::shared_ptr<Marked>>{second, deep}));
    EXPECT_TRUE(ViewUtils::viewsOfClass<Marked>(View::make()).empty());
    // The result is the direct child of the root whose subtree holds the view, not the view's
    // nearest parent in general. The root itself and a view outside the tree have no such child
    // and give null.
    EXPECT_EQ(ViewUtils::firstAncestorOfView(*root, deep), first);
    EXPECT_EQ(ViewUtils::firstAncestorOfView(*root, root), nullptr);
    EXPECT_EQ(ViewUtils::firstAncestorOfView(*root, View::make()), nullptr);
}

TEST(ViewUtilsTest, CoalescedLayoutAnimationRunsOncePerFrame) {
    FrameClock::shared().useVirtualTime();
    // Counts layout passes and still calls the base class, so the view lays out as usual.
    struct Counting : View {
        int layouts = 0;
        void layoutSubviews() override { ++layouts; View::layoutSubviews(); }
    };
    auto v = View::make<Counting>();
    // Three requests before the next frame share one pass. Further down, a request combined with
    // setNeedsLayout also costs a single pass, which takes the total from 1 to 2.
    ViewUtils::animateIfNeeded(*v);
    ViewUtils::animateIfNeeded(*v);
    ViewUtils::animateIfNeeded(*v);
    FrameClock::shared().advanceFrames(1);
    EXPECT_EQ(v->layouts, 1);
    ViewUtils::animateIfNeeded(*v);
    v->setNeedsLayout();
    FrameClock::shared().advanceFrames(1);
    EXPECT_EQ(v->layouts, 2);
}

TEST(ViewUtilsTest, ShadowPathFollowsASizeAnimation) {
    FrameClock::shared().useVirtualTime();
    auto v = View::withFrame(Rect(0, 0, 100, 100));
    QPainterPath small, large;
    small.addRect(0, 0, 100, 100);
    large.addRect(0, 0, 200, 200);
    v->layer()->setShadowPath(small);
    v->layer()->setShadowPath(large);  // outside an animation: no action
    EXPECT_EQ(v->layer()->animationForKey("shadowPath"), nullptr);
    // Goes back to the small path so that the change inside the animation has a distance to cover.
    v->layer()->setShadowPath(small);
    // Bounds and shadow path change in the same block, so both should take the same duration and
    // curve.
    View::animate(1, [&] {
        v->setBounds(Rect(0, 0, 200, 200));
        v->layer()->setShadowPath(large);
    });
    ASSERT_NE(v->layer()->animationForKey("shadowPath"), nullptr);
    FrameClock::shared().advance(0.5);
    QRectF mid = v->layer()->presentation<QPainterPath>("shadowPath").boundingRect();
    // Compares the path with the bounds shown at that moment rather than with a fixed 150, so the
    // check holds for whatever easing the animation uses.
    EXPECT_NEAR(mid.width(), v->layer()->presentation<Rect>("bounds").size.width, 1e-6);
}

TEST(ButtonExtensionsTest, SwipeDecisionsAndContentModes) {
    using S = ScrollSwipeGestureRecognizer;
    // The wanted axis has to outweigh the other by a clear margin: -300 against 20 passes for
    // "left", while -100 against 80 does not. A strong move the opposite way fails at once.
    EXPECT_EQ(S::decide("left", {-300, 20}), GestureState::Ended);
    EXPECT_EQ(S::decide("left", {300, 0}), GestureState::Failed);
    EXPECT_EQ(S::decide("left", {-100, 80}), GestureState::Failed);  // mostly vertical
    EXPECT_EQ(S::decide("down", {10, 200}), GestureState::Ended);
    // No movement gives no decision, which is different from failing.
    EXPECT_EQ(S::decide("any", {0, 0}), std::nullopt);
    EXPECT_EQ(S::decide("sideways", {50, 0}), GestureState::Ended);  // unknown names act as "right"

    auto button = Button::create();
    ButtonUtils::setImageContentMode(*button, "aspect-fit");
    EXPECT_EQ(button->imageView()->contentMode, ContentMode::ScaleAspectFit);
    // An unknown name leaves the image view in its previous mode, but the text itself is kept and
    // returned, so the two can disagree.
    ButtonUtils::setImageContentMode(*button, "sideways");
    EXPECT_EQ(button->imageView()->contentMode, ContentMode::ScaleAspectFit);
    EXPECT_EQ(ButtonUtils::imageContentMode(*button), "sideways");

    ButtonUtils::presentInteractiveMenu(*button);  // no kept menu: nothing
    EXPECT_FALSE(button->isMenuPresented());
    ButtonUtils::setInteractiveMenu(*button, std::make_shared<Menu>());
    ButtonUtils::presentInteractiveMenu(*button);
    EXPECT_TRUE(button->isMenuPresented());
    // Closing also turns off the menu as the button's primary action, so the next plain tap is not
    // taken by the menu.
    ButtonUtils::interactiveMenuDidClose(*button);
    EXPECT_FALSE(button->showsMenuAsPrimaryAction);
}

TEST(ButtonExtensionsTest, ClickOnlyWhenTouchEndsOnTheButtonAndAnimationDelegateIsReplaced) {
    FrameClock::shared().useVirtualTime();
    auto window = Window::create(Rect(0, 0, 300, 300));
    auto button = Button::create();
    button->setFrame(Rect(10, 10, 80, 40));
    window->addSubview(button);
    int clicks = 0;
    ButtonUtils::setClickSound([&] { ++clicks; });
    TouchSequencer touches(window);
    touches.down(1, {20, 20});
    touches.up(1);
    // The second touch starts on the button but ends at (250, 250), outside its frame of x 10 to
    // 90 and y 10 to 50, so only the first tap is counted.
    touches.down(1, {20, 20});
    touches.move(1, {250, 250});
    touches.up(1);
    EXPECT_EQ(clicks, 1);
    // The sound is shared and its closure refers to the local `clicks`, so it must not outlive
    // this test.
    ButtonUtils::setClickSound(nullptr);

    auto animation = BasicAnimation::withKeyPath("opacity");
    struct Other : AnimationDelegate {};
    animation->delegate = std::make_shared<Other>();
    // A delegate of a foreign type reads as null through the helper. Setting a start handler then
    // replaces that delegate with the helper's own, so the earlier one no longer gets callbacks.
    EXPECT_EQ(AnimationUtils::delegateOrNil(*animation), nullptr);
    bool started = false;
    AnimationUtils::setStartHandler(*animation, [&] { started = true; });
    EXPECT_NE(AnimationUtils::delegateOrNil(*animation), nullptr);
    auto layer = Layer::create();
    layer->addAnimation(animation, "fade");
    // The start handler needs a frame to run; adding the animation to the layer is followed by one
    // here.
    FrameClock::shared().advanceFrames(1);
    EXPECT_TRUE(started);
}

TEST(SmallExtensionsTest, CalibratedForceCurve) {
    Touch t;
    t.type = TouchType::Pencil;
    t.maximumPossibleForce = 4;
    // The first two values bound the useful range of force divided by maximum. A force of 2 of 4
    // is 0.5, and (0.5 - 0.1) / 0.8 gives 0.5. A force of 0.2 is 0.05, below the range, so it
    // yields 0; a force of 4 is 1, above it, so it yields 1.
    StylusPressureSettings s{0.1, 0.9, 0.2};
    t.force = 2;
    EXPECT_NEAR(TouchUtils::calibratedForce(t, s), 0.5, 1e-6);
    t.force = 0.2;
    EXPECT_DOUBLE_EQ(TouchUtils::calibratedForce(t, s), 0);
    t.force = 4;
    EXPECT_DOUBLE_EQ(TouchUtils::calibratedForce(t, s), 1);
    // Doubling the firmness from 0.2 to 0.4 turns the same 0.5 into 0.25, its square.
    s.firmness = 0.4;  // firmer: light pressure counts less
    t.force = 2;
    EXPECT_NEAR(TouchUtils::calibratedForce(t, s), 0.25, 1e-6);
    EXPECT_TRUE(TouchUtils::supportsCoalescing(t));
}

TEST(SmallExtensionsTest, CancelKeepsLiveTargetsOnly) {
    auto recognizer = std::make_shared<GestureRecognizer>();
    auto target = std::make_shared<int>(0);
    auto gone = std::make_shared<int>(0);
    int calls = 0;
    recognizer->addTarget(target, "a:", [&](GestureRecognizer&) { ++calls; });
    recognizer->addTarget(target, "b:", [&](GestureRecognizer&) { ++calls; });
    recognizer->addTarget(gone, "c:", [&](GestureRecognizer&) { ++calls; });
    // Cancelling keeps both actions of this target and the one of `gone`, since both objects are
    // still alive.
    GestureRecognizerUtils::cancel(*recognizer, target.get());
    EXPECT_EQ(recognizer->state(), GestureState::Cancelled);
    EXPECT_EQ(recognizer->targets().size(), 3u);
    // The address is saved before the reset and serves as an identity only. The recognizer does
    // not keep its targets alive, so the entry of `gone` is dropped on the second cancel and the
    // two others stay.
    const void* goneId = gone.get();
    gone.reset();
    GestureRecognizerUtils::cancel(*recognizer, goneId);
    EXPECT_EQ(recognizer->targets().size(), 2u);
}

TEST(NibViewsTest, LinesDrawableAndLabelRules) {
    auto lines = View::make<LinesView>();
    // Lines start at the top edge and repeat while they fit: 0, 10 and 20 within a height of 25. A
    // spacing of 0 could not advance, and yields no lines.
    lines->setSpacing(10);
    auto rects = lines->lineRects(Rect(0, 0, 50, 25));
    ASSERT_EQ(rects.size(), 3u);
    EXPECT_EQ(rects[2].origin.y, 20);
    lines->setSpacing(0);
    EXPECT_TRUE(lines->lineRects(Rect(0, 0, 50, 25)).empty());
    lines->setLineOpacity(1.5);
    EXPECT_EQ(lines->lineOpacity(), 1);
    lines->setLineOpacity(-0.2);
    EXPECT_EQ(lines->lineOpacity(), 0);

    // Colour and image share one slot, so setting the image removes the colour.
    auto drawable = View::make<DrawableView>();
    drawable->setColor(Color::white());
    drawable->setImage(Image(QImage(2, 2, QImage::Format_ARGB32)));
    EXPECT_FALSE(drawable->color());
    EXPECT_TRUE(std::holds_alternative<Image>(*drawable->drawable()));
    drawable->setDrawable(std::nullopt);
    EXPECT_FALSE(drawable->drawable());

    lumigra::testing::ensureQtApplication();
    setLocalizedStringProvider([](const std::string& k) { return k == "hello" ? "Hallo" : k; });
    auto label = View::make<CustomLabel>();
    label->setText("hello");
    label->setCapitalized(true);
    // The label keeps the key as its text. Lookup comes before capitals: "hello" becomes "Hallo"
    // and then "HALLO". In the other order the key "HELLO" would not be found.
    EXPECT_EQ(label->text(), "hello");
    EXPECT_EQ(label->localizedText(), "HALLO");
    setLocalizedStringProvider(nullptr);
}

TEST(NibViewsTest, NibViewLoadsBuilderContentAndKeepsBindingValues) {
    // The builder makes a fresh view and label on each load. The owner can be of another type, so
    // the outlets are wired only if the cast succeeds.
    InterfaceRegistry::shared().registerNib("TitleCell", [](const std::shared_ptr<Object>& owner) {
        auto binding = std::dynamic_pointer_cast<TextBinding>(owner);
        auto view = View::make();
        auto label = View::make<Label>();
        view->addSubview(label);
        if (binding) {
            binding->setView(view);
            binding->titleLabel = label;
        }
        return std::vector<std::shared_ptr<Object>>{view};
    });
    auto nibView = View::make<NibView>();
    nibView->nibFileName = "TitleCell";
    auto binding = Highlightable::binding<TextBinding>();
    nibView->loadWithFileOwner(binding);
    binding->setTitle("Pens");
    binding->setTitleColor(ViewColor::black());
    // The second load gives the binding a new label, so title and colour have to be carried over
    // from the binding. One subview means that the earlier content was removed.
    nibView->loadWithFileOwner(binding);  // a reload keeps the values
    EXPECT_EQ(binding->title(), "Pens");
    EXPECT_EQ(nibView->subviews().size(), 1u);
    // For a text binding the highlight shows in the label's colour and leaves the view's transform
    // alone. Ending it brings back the colour that was set.
    binding->setHighlighted(true);
    EXPECT_TRUE(binding->view()->transform().isIdentity());
    EXPECT_NE(binding->titleLabel->textColor(), ViewColor::black());
    binding->setHighlighted(false);
    EXPECT_EQ(binding->titleLabel->textColor(), ViewColor::black());
    // A name without a registered builder still clears what was loaded before.
    nibView->nibFileName = "Missing";
    nibView->loadWithFileOwner(Highlightable::binding<TextBinding>());
    EXPECT_TRUE(nibView->subviews().empty());
}

TEST(CardViewTest, PreparedOnceWithContentAndShadowSplit) {
    auto card = CardView::create();
    card->setFrame(Rect(0, 0, 100, 60));
    card->setBackgroundColor(ViewColor::white());
    card->setCornerRadius(12);
    card->setShadowOpacity(10);
    auto child = View::make();
    card->addSubview(child);
    // Preparing moves existing children into the content view and puts the shadow view behind it.
    // A second call must change nothing, or there would be more than two subviews.
    card->prepareCard();
    card->prepareCard();
    ASSERT_NE(card->contentView(), nullptr);
    EXPECT_EQ(child->superview(), card->contentView());
    EXPECT_EQ(card->subviews().size(), 2u);
    EXPECT_EQ(card->subviews().front(), card->shadowView());
    EXPECT_NEAR(card->shadowView()->layer()->shadowOpacity(), 0.1, 1e-7);
    EXPECT_EQ(card->layer()->shadowOpacity(), 0);
    // After preparation the corner radius goes to the content view while the card's own layer
    // stays at 0, yet the card's getter still reports 20.
    card->setCornerRadius(20);
    EXPECT_EQ(card->contentView()->layer()->cornerRadius(), 20);
    EXPECT_EQ(card->cornerRadius(), 20);
    EXPECT_EQ(card->layer()->cornerRadius(), 0);
    card->layoutIfNeeded();
    EXPECT_FALSE(card->shadowView()->layer()->shadowPath().isEmpty());
    // Half opacity fits 50 points of distance, from 200 to 250, over a fade length of 100.
    EXPECT_DOUBLE_EQ(CollectionTitlesReusableView::alphaForOffset(200, 250, 100), 0.5);
    // A width of 80 is exactly where 20 points of padding reach the minimum of 100; 120 becomes
    // 140.
    EXPECT_EQ(headerButtonWidth(80), 100);
    EXPECT_EQ(headerButtonWidth(120), 140);
}
