// A small screen assembled from the toolkit's controls: a tab bar, app-drawn sliders, a
// custom button, a switch, a segmented control, a progress bar and a shadowed card, with
// a bottom panel shown by a child presenter. `--screen` picks another screen: a grid in
// a collection view under a stack of panels, an alert, an option panel or a menu. With
// --png it draws the screen offscreen and writes it; without, it opens the same screen
// in a window.

#include "ScreenDemos.h"
#include "platform/view/animation/FrameClock.h"
#include "platform/view/controllers/ViewController.h"
#include "platform/view/controls/Label.h"
#include "platform/view/controls/SimpleControls.h"
#include "platform/view/core/Window.h"
#include "platform/view/host/WindowHost.h"
#include "platform/view/render/ViewRenderer.h"
#include "ui/controls/CustomButton.h"
#include "ui/controls/Slider.h"
#include "ui/controls/TabControl.h"
#include "ui/views/ChildPresenter.h"
#include "ui/views/ViewUtils.h"

#include <QGuiApplication>
#include <QTimer>
#include <cstdio>
#include <cstring>

using namespace lumigra;
using namespace lumigra::platform;

namespace {

// Turns off the translation of frames into constraints, so the label is placed by the constraints
// its caller adds. Left on, constraints made from its frame would compete with those.
std::shared_ptr<Label> makeLabel(const std::string& text, double size, bool bold = false) {
    auto label = View::make<Label>();
    label->setText(text);
    label->setFont(systemFont(size, bold));
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    return label;
}

// Sets no size of its own: width, height and position come from BottomPanelPresenter.
class PanelScreen : public ViewController {
public:
    void viewDidLoad() override {
        view()->setBackgroundColor(ViewColor::rgb(40, 44, 52));
        view()->layer()->setCornerRadius(16);
        // Only the top corners are rounded, because the panel rests against the bottom edge of its
        // parent.
        view()->layer()->maskedCorners = MinXMinYCorner | MaxXMinYCorner;
        auto text = makeLabel("Panel shown by a child presenter", 15, true);
        text->setTextColor(ViewColor::white());
        view()->addSubview(text);
        LayoutConstraint::activateConstraints({text->centerXAnchor().constraintEqualTo(view()->centerXAnchor()),
                                               text->centerYAnchor().constraintEqualTo(view()->centerYAnchor())});
    }
};

// Splits the layout in two: addPresentedView fixes what holds in both states, the width and the
// height, while prepareAttributes gives one vertical constraint for the visible state and another
// for the hidden one. Moving between those two is what slides the panel.
class BottomPanelPresenter : public ChildPresenter {
public:
    static std::string className() { return "BottomPanelPresenter"; }
    std::string presenterClassName() const override { return className(); }
    void addPresentedView() override {
        auto parent = parentViewController()->view();
        auto child = childViewController()->view();
        // Comes before the constraints are activated, since a constraint between two views needs
        // them in one hierarchy.
        parent->addSubview(child);
        child->setTranslatesAutoresizingMaskIntoConstraints(false);
        // With a parent 720 points wide, the 24-point margins leave a panel of 672.
        LayoutConstraint::activateConstraints({child->leadingAnchor().constraintEqualTo(parent->leadingAnchor(), 24),
                                               child->trailingAnchor().constraintEqualTo(parent->trailingAnchor(), -24),
                                               child->heightAnchor().constraintEqualToConstant(80)});
    }
    void prepareAttributes() override {
        auto parent = parentViewController()->view();
        auto child = childViewController()->view();
        // The two vertical constraints exclude each other and must not be active together. In a
        // parent 640 high, the 80-point panel has its top at 560 when visible and at 640, just
        // below the edge, when hidden.
        visibleAttributes->constraints = {child->bottomAnchor().constraintEqualTo(parent->bottomAnchor())};
        hiddenAttributes->constraints = {child->topAnchor().constraintEqualTo(parent->bottomAnchor())};
        hiddenAttributes->alpha = 0;
    }

protected:
    // The constructor is not public; the friend declaration lets the factory template in
    // ChildPresenter, used by togglePanel, create the object.
    BottomPanelPresenter() = default;
    friend class ChildPresenter;
};

class DemoScreen : public ViewController {
public:
    // Doubles as the state of the panel: set while it is shown, null otherwise. togglePanel
    // decides by it.
    std::shared_ptr<BottomPanelPresenter> presenter;
    // Presenters hold their screens weakly: the screen that shows a panel keeps it.
    std::shared_ptr<PanelScreen> panel = ViewController::make<PanelScreen>();

    void viewDidLoad() override {
        auto root = view();
        root->setBackgroundColor(ViewColor::rgb(246, 246, 248));

        auto title = makeLabel("Lumigra view layer", 28, true);
        auto tabs = TabControl::create();
        tabs->setTranslatesAutoresizingMaskIntoConstraints(false);
        tabs->setTabs({"Pencils", "Brushes", "Markers", "Erasers"});
        // Follows setTabs, so the name being selected is already among the tabs.
        tabs->setSelectedTab("Brushes");

        auto card = View::make();
        card->setTranslatesAutoresizingMaskIntoConstraints(false);
        card->setBackgroundColor(ViewColor::white());
        ViewUtils::setCornerRadius(*card, 20);
        ViewUtils::setShadowColor(*card, Color::black());
        ViewUtils::setShadowOpacity(*card, 18);
        ViewUtils::setShadowRadius(*card, 10);
        ViewUtils::setShadowOffset(*card, {0, 4});

        auto sizeLabel = makeLabel("Size", 15);
        auto size = lumigra::Slider::create();
        // The range is set before the value here and for the other two sliders, so each value is
        // set against the scale it belongs to: 40 of 100, 70 of 100 and 3 of 10.
        size->maxValue = 100;
        size->setValue(40);
        auto opacityLabel = makeLabel("Opacity", 15);
        auto opacity = lumigra::Slider::create();
        opacity->setStyle("colored");
        opacity->maxValue = 100;
        opacity->setValue(70);
        auto thinLabel = makeLabel("Smoothing", 15);
        auto thin = lumigra::Slider::create();
        thin->setStyle("thin");
        thin->maxValue = 10;
        thin->setValue(3);
        auto toggle = View::make<Switch>();
        toggle->setOn(true);
        auto segments = View::make<SegmentedControl>();
        segments->setSegments({"Finger", "Pencil", "Both"});
        segments->setSelectedSegmentIndex(1);
        auto progress = View::make<ProgressView>();
        progress->setProgress(0.6);
        auto button = CustomButton::create();
        button->setTitle("Show panel", ControlStateNormal);
        button->setCapitalized(true);
        button->setTitleColor(ViewColor::white(), ControlStateNormal);
        button->setBackgroundColor(ViewColor::rgb(0, 122, 255));
        button->layer()->setCornerRadius(10);
        button->setContentEdgeInsets({10, 18, 10, 18});
        // The screen owns the button through its view tree, so a strong capture would form a cycle
        // and neither would be freed. shared_from_this needs the screen to be held by a shared_ptr
        // already, which is true here but not in a constructor.
        std::weak_ptr<DemoScreen> weak = std::static_pointer_cast<DemoScreen>(shared_from_this());
        button->addAction([weak](Control&) {
            if (auto self = weak.lock()) self->togglePanel(true);
        }, ControlEventTouchUpInside);

        // Covers the views that have not had this done yet: makeLabel does it for the labels, and
        // tabs and card had it at creation.
        for (auto& v : std::vector<std::shared_ptr<View>>{size, opacity, thin, toggle, segments, progress, button})
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
        // Every view joins the hierarchy before the constraints between them are activated at the
        // end.
        for (auto& v : std::vector<std::shared_ptr<View>>{title, tabs, card}) root->addSubview(v);
        for (auto& v : std::vector<std::shared_ptr<View>>{sizeLabel, size, opacityLabel, opacity, thinLabel, thin, toggle,
                                                          segments, progress, button})
            card->addSubview(v);

        // Title, tabs and card are placed against the safe area, the controls inside the card
        // against the card alone.
        auto guide = root->safeAreaLayoutGuide();
        ConstraintList c = {
            title->topAnchor().constraintEqualTo(guide->topAnchor(), 24),
            title->leadingAnchor().constraintEqualTo(guide->leadingAnchor(), 24),
            tabs->topAnchor().constraintEqualTo(title->bottomAnchor(), 12),
            tabs->leadingAnchor().constraintEqualTo(guide->leadingAnchor()),
            tabs->heightAnchor().constraintEqualToConstant(44),
            card->topAnchor().constraintEqualTo(tabs->bottomAnchor(), 16),
            card->leadingAnchor().constraintEqualTo(guide->leadingAnchor(), 24),
            card->trailingAnchor().constraintEqualTo(guide->trailingAnchor(), -24),
            card->heightAnchor().constraintEqualToConstant(330),
        };
        // The label of the previous row, or null for the first one; each row hangs from it.
        std::shared_ptr<View> above;
        for (auto& [label, slider] : std::vector<std::pair<std::shared_ptr<Label>, std::shared_ptr<View>>>{
                 {sizeLabel, size}, {opacityLabel, opacity}, {thinLabel, thin}}) {
            c.push_back(label->leadingAnchor().constraintEqualTo(card->leadingAnchor(), 20));
            // A fixed label width lines the sliders up: each begins 20 + 90 + 12 = 122 points into
            // the card. In a 720-point window the card is 672 wide, which leaves 530 for the
            // slider.
            c.push_back(label->widthAnchor().constraintEqualToConstant(90));
            // The first row starts 24 points below the card's top, later ones 12 below the
            // previous label.
            c.push_back(label->topAnchor().constraintEqualTo(above ? above->bottomAnchor() : card->topAnchor(), above ? 12 : 24));
            c.push_back(slider->leadingAnchor().constraintEqualTo(label->trailingAnchor(), 12));
            c.push_back(slider->trailingAnchor().constraintEqualTo(card->trailingAnchor(), -20));
            // Centred on its label, so the rows are spaced by the heights of the labels and not by
            // those of the sliders.
            c.push_back(slider->centerYAnchor().constraintEqualTo(label->centerYAnchor()));
            c.push_back(slider->heightAnchor().constraintEqualToConstant(24));
            above = label;
        }
        // After the loop, above is the "Smoothing" label, so this block must stay below it. The
        // chain goes on downwards through segments, progress and button. The button gets no width
        // or height here; those are left to its title and content insets.
        c.insert(c.end(), {
            segments->topAnchor().constraintEqualTo(above->bottomAnchor(), 24),
            segments->leadingAnchor().constraintEqualTo(card->leadingAnchor(), 20),
            segments->widthAnchor().constraintEqualToConstant(260),
            segments->heightAnchor().constraintEqualToConstant(32),
            toggle->centerYAnchor().constraintEqualTo(segments->centerYAnchor()),
            toggle->trailingAnchor().constraintEqualTo(card->trailingAnchor(), -20),
            toggle->widthAnchor().constraintEqualToConstant(51),
            toggle->heightAnchor().constraintEqualToConstant(31),
            progress->topAnchor().constraintEqualTo(segments->bottomAnchor(), 28),
            progress->leadingAnchor().constraintEqualTo(card->leadingAnchor(), 20),
            progress->trailingAnchor().constraintEqualTo(card->trailingAnchor(), -20),
            progress->heightAnchor().constraintEqualToConstant(4),
            button->topAnchor().constraintEqualTo(progress->bottomAnchor(), 28),
            button->centerXAnchor().constraintEqualTo(card->centerXAnchor()),
        });
        LayoutConstraint::activateConstraints(c);
    }

    // Shows the panel when no presenter is held and dismisses it otherwise. Each showing gets a
    // new presenter, but the same panel object is used again.
    void togglePanel(bool animated) {
        if (presenter) {
            presenter->dismissAnimated(animated);
            presenter.reset();
            return;
        }
        // Cast to the base type because the factory takes the presenting screen as a plain
        // ViewController.
        auto self = std::static_pointer_cast<ViewController>(shared_from_this());
        presenter = ChildPresenter::presenterWithPresentingViewController<BottomPanelPresenter>(
            self, panel, nullptr);
        presenter->presentAnimated(animated);
    }
};

// Draws the window offscreen at twice its size; the exit status of the program.
int writePNG(Window& window, const char* path) {
    if (!ViewRenderer::writePNG(window, path, 2)) {
        std::fprintf(stderr, "cannot write %s\n", path);
        return 1;
    }
    // The message gives the size in points, not pixels: the 720 x 640 window yields an image of
    // 1440 x 1280.
    std::printf("wrote %s (%g x %g points at 2x)\n", path, window.bounds().size.width, window.bounds().size.height);
    return 0;
}

}  // namespace

// Returns 0 on success or for the help text, 1 when the PNG cannot be written, 2 for an unknown
// screen name, and otherwise the status of the event loop.
int main(int argc, char** argv) {
    const char* pngPath = nullptr;
    std::string screenName = "controls";
    int quitAfterMs = 0;
    for (int i = 1; i < argc; ++i) {
        // An option that takes a value counts only if an argument follows it. A trailing "--png"
        // matches no branch and is ignored, like an unknown argument, so the window opens. atoi
        // gives 0 for text that is not a number, which means no automatic quit.
        if (!std::strcmp(argv[i], "--png") && i + 1 < argc) pngPath = argv[++i];
        else if (!std::strcmp(argv[i], "--screen") && i + 1 < argc) screenName = argv[++i];
        else if (!std::strcmp(argv[i], "--quit-after") && i + 1 < argc) quitAfterMs = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--help")) {
            // Printed before the application object is created, so the help needs no display.
            // Arguments after it are not read.
            std::printf("lumigra-view-demo [--screen NAME] [--png FILE] [--quit-after MS]\n"
                        "  --screen NAME     one of: %s (default controls)\n"
                        "  --png FILE        draw the demo screen offscreen and write it as PNG\n"
                        "  --quit-after MS   close the window after MS milliseconds\n",
                        demo::kScreenNames);
            return 0;
        }
    }
    // Qt needs the application object before fonts and windows are used, so it precedes all view
    // code, even when drawing offscreen.
    QGuiApplication app(argc, argv);
    auto window = Window::create(Rect(0, 0, 720, 640));
    if (screenName != "controls") {
        auto root = demo::makeScreenDemo(screenName);
        if (!root) {
            std::fprintf(stderr, "unknown screen \"%s\" (one of: %s)\n", screenName.c_str(), demo::kScreenNames);
            return 2;
        }
        // Switched before the screen is installed, so that animations begun by loading it or by
        // its overlay run on the virtual clock.
        if (pngPath) FrameClock::shared().useVirtualTime();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        // Loads and lays out the root before anything goes over it. The bubble needs this: its
        // target button exists only after viewDidLoad.
        window->layoutIfNeeded();
        demo::showOverlay(root, screenName);
        if (pngPath) {
            // Virtual time moves only when told to, so this step carries the overlay's animations
            // forward. The second layout then takes in what they changed before the drawing.
            FrameClock::shared().advance(0.6);
            window->layoutIfNeeded();
            return writePNG(*window, pngPath);
        }
        WindowHost host(window);
        host.setTitle("Lumigra view demo");
        host.show();
        // Zero, the default, leaves the window open until the user closes it.
        if (quitAfterMs > 0) QTimer::singleShot(quitAfterMs, &app, &QGuiApplication::quit);
        return app.exec();
    }
    auto screen = ViewController::make<DemoScreen>();
    window->setRootViewController(screen);
    window->makeKeyAndVisible();

    if (pngPath) {
        FrameClock::shared().useVirtualTime();
        // Called directly, because this path returns without running the event loop, and a timer
        // like the one below would never fire. It follows the switch to virtual time, so the
        // panel's animation is driven by the advance.
        screen->togglePanel(true);
        window->layoutIfNeeded();
        FrameClock::shared().advance(0.5);  // let the tab underline settle
        return writePNG(*window, pngPath);
    }
    WindowHost host(window);
    host.setTitle("Lumigra view demo");
    host.show();
    // Opens the panel shortly after the window appears, so its animation can be seen. The lambda
    // holds the screen strongly, which keeps it alive until the timer has fired.
    QTimer::singleShot(300, [screen] { screen->togglePanel(true); });
    if (quitAfterMs > 0) QTimer::singleShot(quitAfterMs, &app, &QGuiApplication::quit);
    return app.exec();
}
