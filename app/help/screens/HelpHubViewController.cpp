/*
 * Builds the help screen as one scrolling column of headings and buttons under a fixed bar with a
 * title and a Close button. loadView fills the column from two fixed tables and the tutorials
 * plist, keeping the rows in rows_ in the order they are shown, and viewDidLayoutSubviews stacks
 * them from that list. A tap on a row opens a help group, a full-window page or a tutorial video.
 * The video path keeps a playback object, which is told when the screen goes away.
 */
#include "app/help/screens/HelpHubViewController.h"

#include "app/auxiliary/AuxiliaryItemsViewController.h"
#include "app/video/TutorialVideoPlayback.h"
#include "platform/foundation/Bundle.h"
#include "platform/view/controls/Button.h"
#include "platform/view/controls/Label.h"
#include "platform/view/controls/ScrollView.h"
#include "platform/view/core/Window.h"
#include "platform/view/presentation/PresentationController.h"
#include "ui/foundation/Localization.h"
#include "ui/screens/ViewControllerUtils.h"

namespace lumigra {

using platform::ViewColor;

namespace {
// The help groups a user may want to see again, in the order of a first session.
const std::vector<std::pair<const char*, const char*>>& groupRows() {
    // Each pair holds the identifier handed to openHelpGroup and the button's title, which goes
    // through localizedValue when the row is built. The order here is the order on screen.
    static const std::vector<std::pair<const char*, const char*>> rows{
        {"canvas.menu", "Welcome to Lumigra"}, {"canvas.layers", "Layers"}, {"stylus", "Your pen"},
        {"rulers.main", "Rulers"}, {"online-help", "Online help"}};
    return rows;
}
// The full-window pages of the help folders, each a strip of items to page through.
const std::vector<std::pair<const char*, const char*>>& auxiliaryRows() {
    static const std::vector<std::pair<const char*, const char*>> rows{
        {"tutorials", "Browse the tutorials"}, {"tools", "The tools"}, {"adverts", "More from us"}};
    return rows;
}
}  // namespace

std::shared_ptr<platform::ViewController> makeHelpScreen() { return HelpHubViewController::helpHubViewController(); }

std::shared_ptr<HelpHubViewController> HelpHubViewController::helpHubViewController() {
    auto screen = ViewController::make<HelpHubViewController>();
    // Set before the view loads, since loadView copies it into the bar's label.
    screen->title = "Help";
    return screen;
}

// Reads the plist afresh on each call. A missing plist, a root that isn't a dictionary or a
// "content" that isn't an array gives an empty list; an entry that isn't a dictionary is skipped,
// and one without "enabled" is kept.
std::vector<Tutorial> HelpHubViewController::tutorials() {
    std::vector<Tutorial> list;
    auto plist = platform::Bundle::main().propertyListForResource("Auxiliary~tutorials", "plist");
    const auto* root = plist ? plist->asDictionary() : nullptr;
    auto content = root ? root->find("content") : platform::Dictionary::const_iterator{};
    if (!root || content == root->end() || !content->second.isArray()) return list;
    for (const auto& entry : *content->second.asArray()) {
        const auto* d = entry.asDictionary();
        if (!d) continue;
        // A missing or non-text value becomes an empty string, so an entry lacking a title still
        // yields a row.
        auto text = [d](const char* key) {
            auto it = d->find(key);
            return it != d->end() && it->second.isString() ? *it->second.asString() : std::string();
        };
        auto enabled = d->find("enabled");
        if (enabled != d->end() && !enabled->second.boolValue()) continue;
        list.push_back({text("identifier"), text("title"), text("subtitle"), text("image")});
    }
    return list;
}

void HelpHubViewController::openHelpGroup(const std::string& identifier) {
    ViewControllerUtils::presentHelpGroupWithIdentifier(*this, identifier);
}

std::shared_ptr<platform::ViewController> HelpHubViewController::openAuxiliaryPage(const std::string& identifier) {
    if (presentedViewController()) return nullptr;
    auto page = AuxiliaryItemsViewController::auxiliaryPageWithIdentifier(identifier);
    if (!page) return nullptr;
    page->modalPresentationStyle = platform::ModalPresentationStyle::FullScreen;
    presentViewController(page, true);
    return page;
}

// Defined here, where TutorialVideoPlayback is a complete type: the header only declares it, and
// the unique_ptr needs the full type to delete it.
HelpHubViewController::~HelpHubViewController() = default;

void HelpHubViewController::playTutorial(const std::string& identifier) {
    // Made on the first tap and kept, so later tutorials go through the same object and
    // viewWillDisappear can reach it.
    if (!playback_) playback_ = std::make_unique<TutorialVideoPlayback>(*this);
    playback_->fetchVideoWithIdentifier(identifier, {});
}

void HelpHubViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    if (playback_) playback_->screenWillDisappear();
}

namespace {
constexpr double kBarHeight = 52;
}

std::vector<std::shared_ptr<platform::KeyCommand>> HelpHubViewController::keyCommands() const {
    return ViewControllerUtils::closeKeyCommands(*this);
}

void HelpHubViewController::loadView() {
    auto root = platform::View::make<platform::View>();
    root->setBackgroundColor(ViewColor::rgb(242, 242, 247));
    // The screen covers the window it is shown in, whatever size the window takes later.
    root->autoresizingMask = platform::FlexibleWidth | platform::FlexibleHeight;
    scroll_ = platform::View::make<platform::ScrollView>();
    root->addSubview(scroll_);
    // The button actions hold the screen weakly: the screen owns the buttons and they own their
    // actions, so a strong pointer would form a cycle and keep it alive.
    std::weak_ptr<HelpHubViewController> weak = self<HelpHubViewController>();
    title_ = platform::View::make<platform::Label>();
    title_->setFont(platform::systemFont(18, true));
    title_->textAlignment = platform::TextAlignment::Center;
    title_->setText(localizedValue(title));
    close_ = platform::Button::create();
    close_->setTitle(localizedValue("Close"), platform::ControlStateNormal);
    close_->addAction([weak](platform::Control&) { if (auto s = weak.lock()) ViewControllerUtils::dismiss(*s); },
                      platform::ControlEventTouchUpInside);
    root->addSubview(title_);
    root->addSubview(close_);
    auto header = [&](const std::string& text) {
        auto label = platform::View::make<platform::Label>();
        label->setFont(platform::systemFont(20, true));
        label->setText(localizedValue(text));
        scroll_->addSubview(label);
        rows_.push_back(label);
    };
    auto row = [&](const std::string& text, std::function<void(HelpHubViewController&)> action) {
        auto button = platform::Button::create();
        button->setTitle(localizedValue(text), platform::ControlStateNormal);
        button->setBackgroundColor(ViewColor::white());
        button->layer()->setCornerRadius(10);
        button->addAction([weak, action](platform::Control&) { if (auto s = weak.lock()) action(*s); },
                          platform::ControlEventTouchUpInside);
        scroll_->addSubview(button);
        rows_.push_back(button);
    };
    header("Help cards");
    for (const auto& [group, title] : groupRows())
        row(title, [group = std::string(group)](HelpHubViewController& s) { s.openHelpGroup(group); });
    header("Tutorials");
    for (const auto& tutorial : tutorials())
        row(tutorial.title, [id = tutorial.identifier](HelpHubViewController& s) { s.playTutorial(id); });
    header("Discover");
    for (const auto& [page, title] : auxiliaryRows())
        row(title, [page = std::string(page)](HelpHubViewController& s) { s.openAuxiliaryPage(page); });
    setView(root);
}

void HelpHubViewController::viewDidLayoutSubviews() {
    const auto size = view()->bounds().size;
    title_->setFrame({96, 12, std::max(0.0, size.width - 192), 28});
    close_->setFrame({12, 10, 76, 32});
    scroll_->setFrame({0, kBarHeight, size.width, std::max(0.0, size.height - kBarHeight)});
    // The column is at most 560 wide and leaves at least 20 at each side: a view 1000 wide gives
    // 560 at x 220, one 400 wide gives 360 at x 20.
    const double width = std::min(560.0, size.width - 40), x = (size.width - width) / 2;
    double y = 8;
    for (const auto& r : rows_) {
        // The row's type decides its height, so any label put in rows_ is laid out as a heading.
        // The first heading takes 8 to 52, the first button starts at 56 and the next at 112.
        const bool isHeader = std::dynamic_pointer_cast<platform::Label>(r) != nullptr;
        const double h = isHeader ? 44 : 48;
        r->setFrame({x, y, width, h});
        y += h + (isHeader ? 4 : 8);
    }
    // With no tutorials there are three headings and eight buttons: 8 + 3 × 48 + 8 × 56 = 600, so
    // the content is 620 high.
    scroll_->setContentSize({size.width, y + 20});
}

}  // namespace lumigra
