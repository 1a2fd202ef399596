/*
 * Shows a heading and numbered steps, stacked in one centred column. Each factory only fills in
 * the texts, and loadView turns them into labels, so the texts must be in place before the view
 * loads. The texts are kept untranslated and serve as lookup keys when the labels are made. The
 * layout pass then walks the labels in the order they were added.
 */
#include "app/info/StylusPairingViewController.h"

#include "platform/view/controls/Label.h"
#include "ui/foundation/Localization.h"

namespace lumigra {

using platform::ViewColor;

std::shared_ptr<StylusPairingViewController> StylusPairingViewController::adonitPairingViewController() {
    auto screen = ViewController::make<StylusPairingViewController>();
    screen->scene_ = "Adonit Pairing";
    screen->heading_ = "Touch-screen stylus";
    screen->steps_ = {"A touch-screen stylus draws like a finger: the screen sees its tip, not its pressure.",
                      "The finger action in the Stylus settings chooses what its touches do on the canvas.",
                      "For lines that follow pressure, use a pen tablet or a screen with an active pen."};
    return screen;
}

std::shared_ptr<StylusPairingViewController> StylusPairingViewController::wacomPairingViewController() {
    auto screen = ViewController::make<StylusPairingViewController>();
    screen->scene_ = "Wacom Pairing";
    screen->heading_ = "Wacom pen";
    screen->steps_ = {"Connect the tablet with its cable, or pair it over Bluetooth in the system settings.",
                      "The desktop's tablet settings map it to a screen and set its buttons; Lumigra needs nothing more.",
                      "Touch the canvas with the pen: it becomes the preferred stylus and draws with pressure."};
    return screen;
}

void StylusPairingViewController::loadView() {
    auto root = platform::View::make<platform::View>();
    root->setBackgroundColor(ViewColor::rgb(242, 242, 247));
    auto heading = platform::View::make<platform::Label>();
    heading->setFont(platform::systemFont(17, true));
    heading->setText(localizedValue(heading_));
    root->addSubview(heading);
    // The heading goes in first because layout places the labels from the top in this order.
    labels_.push_back(heading);
    int number = 1;
    for (const auto& step : steps_) {
        auto label = platform::View::make<platform::Label>();
        label->setFont(platform::systemFont(14));
        label->setTextColor(ViewColor::rgb(60, 60, 67));
        label->setNumberOfLines(0);
        // The number is joined on after the lookup, so the strings table holds each step without
        // it.
        label->setText(std::to_string(number++) + ". " + localizedValue(step));
        root->addSubview(label);
        labels_.push_back(label);
    }
    setView(root);
}

void StylusPairingViewController::viewDidLayoutSubviews() {
    const auto size = view()->bounds().size;
    // The column is at most 560 wide and otherwise leaves 20 at each side: a view 800 wide gives
    // width 560 at x 120, one 320 wide gives 280 at x 20.
    const double width = std::min(560.0, size.width - 40), x = (size.width - width) / 2;
    double y = 16;
    for (const auto& label : labels_) {
        // The height offered is large enough not to limit the text, so the answer is what the
        // wrapped text needs at this width. A label gets at least 22, so a one-line heading at 16
        // puts the first step at 46 or lower.
        const double h = std::max(22.0, label->sizeThatFits({width, 1e6}).height);
        label->setFrame({x, y, width, h});
        y += h + 8;
    }
}

}  // namespace lumigra
