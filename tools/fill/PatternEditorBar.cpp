/*
 * Builds a horizontal stack of two pill-shaped buttons and pins it, centred, 16 points below the
 * top of a screen's view. The callbacks given to install are moved into the buttons' touch
 * handlers, so the bar itself keeps only the buttons.
 */
#include "tools/fill/PatternEditorBar.h"

#include "canvas/screen/CanvasViewController.h"
#include "platform/view/controls/Label.h"

namespace lumigra {

using namespace platform;

namespace {

std::shared_ptr<Button> pillButton(const std::string& title, std::function<void()> action) {
    auto button = Button::create(ButtonType::Custom);
    button->setTitle(title, ControlStateNormal);
    button->setTitleColor(ViewColor::white(), ControlStateNormal);
    button->titleLabel()->setFont(systemFont(15, true));
    button->setContentEdgeInsets({10, 18, 10, 18});
    button->setBackgroundColor(ViewColor::rgb(0, 122, 255));
    button->layer()->setCornerRadius(20);
    // The handler owns the callback. An empty one is skipped, because calling an empty
    // std::function throws.
    button->addAction([action = std::move(action)](Control&) {
        if (action) action();
    }, ControlEventTouchUpInside);
    return button;
}

}  // namespace

std::shared_ptr<PatternEditorBar> PatternEditorBar::install(CanvasViewController& screen, std::function<void()> save,
                                                            std::function<void()> options) {
    auto bar = View::make<PatternEditorBar>();
    bar->setAxis(LayoutAxis::Horizontal);
    bar->setSpacing(12);
    bar->setAlignment(StackAlignment::Center);
    bar->setTranslatesAutoresizingMaskIntoConstraints(false);
    bar->save_ = pillButton(kSaveTitle, std::move(save));
    bar->options_ = pillButton(kOptionsTitle, std::move(options));
    // Replaces the blue that pillButton gives every button, so that saving stands out as the main
    // action.
    bar->options_->setBackgroundColor(ViewColor::gray(0.3));
    bar->addArrangedSubview(bar->save_);
    bar->addArrangedSubview(bar->options_);
    auto root = screen.view();
    // Comes before the constraints below, which tie the bar to root and need both in one view
    // tree.
    root->addSubview(bar);
    LayoutConstraint::activateConstraints({
        bar->topAnchor().constraintEqualTo(root->topAnchor(), 16),
        bar->centerXAnchor().constraintEqualTo(root->centerXAnchor()),
    });
    return bar;
}

}  // namespace lumigra
