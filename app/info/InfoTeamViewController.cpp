/*
 * Builds the credits page as a title, a Done button and a column of buttons whose own titles
 * decide what they open. A tap hands the button to link, which reduces its title to a lower case
 * first word, looks that up in a fixed table and passes the result to ExternalLinks. The titles
 * therefore serve as both text and lookup key, and a change to one must be matched in the table.
 */
#include "app/info/InfoTeamViewController.h"

#include "app/info/ExternalLinks.h"
#include "platform/view/controls/Button.h"
#include "platform/view/controls/Label.h"
#include "platform/view/input/KeyInput.h"
#include "ui/foundation/Localization.h"
#include "ui/screens/ViewControllerUtils.h"
#include "ui/views/SmallExtensions.h"

#include <algorithm>
#include <cctype>

namespace lumigra {

using platform::ViewColor;

namespace {
// The people, as their buttons read.
const char* const kPeople[] = {"Nimbrel studio: design and code", "Translators: French and Chinese",
                               "Testers: the tablet pens", "Contributors: everyone who sent a fix"};
}  // namespace

std::shared_ptr<InfoTeamViewController> InfoTeamViewController::teamViewController() {
    auto screen = ViewController::make<InfoTeamViewController>();
    screen->title = "Credits";
    screen->preferredContentSize = {420, 360};
    return screen;
}

// A new entry in kPeople needs a key here equal to its first word in lower case without the colon,
// as "nimbrel" for "Nimbrel studio: design and code". The table is built on the first call and
// lives until the program ends, so the reference stays valid.
const std::map<std::string, std::string>& InfoTeamViewController::links() {
    static const std::map<std::string, std::string> table{
        {"nimbrel", "https://lumigra.org/about"},
        {"translators", "https://lumigra.org/translate"},
        {"testers", "https://lumigra.org/tablets"},
        {"contributors", "https://lumigra.org/contributors"},
    };
    return table;
}

// "Testers: the tablet pens" is cut to "Testers:", lowered to "testers:", and loses its colon to
// match "testers". A title without a space is taken whole, since find then answers npos. An empty
// title finds no entry and gives nullopt.
std::optional<std::string> InfoTeamViewController::linkForButtonTitle(const std::string& title) {
    std::string word = title.substr(0, title.find(' '));
    // The lambda takes unsigned char because tolower is undefined for negative values, which a
    // plain char can hold in UTF-8 text.
    std::transform(word.begin(), word.end(), word.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    // A colon closing the first word is punctuation, not part of the name.
    if (!word.empty() && word.back() == ':') word.pop_back();
    auto found = links().find(word);
    return found == links().end() ? std::nullopt : std::optional<std::string>(found->second);
}

void InfoTeamViewController::link(const platform::Button& button) {
    ExternalLinks::open(linkForButtonTitle(button.titleForState(platform::ControlStateNormal).value_or("")));
}

void InfoTeamViewController::loadView() {
    auto root = platform::View::make<platform::View>();
    root->setBackgroundColor(ViewColor::rgb(242, 242, 247));
    root->layer()->setCornerRadius(14);
    root->setClipsToBounds(true);
    title_ = platform::View::make<platform::Label>();
    title_->setFont(platform::systemFont(22, true));
    title_->textAlignment = platform::TextAlignment::Center;
    title_->setText(localizedValue("Credits"));
    root->addSubview(title_);
    std::weak_ptr<InfoTeamViewController> weak = self<InfoTeamViewController>();
    close_ = platform::Button::create();
    close_->setTitle(localizedValue("Done"), platform::ControlStateNormal);
    close_->addAction([weak](platform::Control&) { if (auto s = weak.lock()) ViewControllerUtils::dismiss(*s); },
                      platform::ControlEventTouchUpInside);
    root->addSubview(close_);
    for (const char* person : kPeople) {
        auto button = platform::Button::create();
        // Set as it stands, not through localizedValue like the other texts: a translated first
        // word would no longer match the table.
        button->setTitle(std::string(person), platform::ControlStateNormal);
        button->setBackgroundColor(ViewColor::white());
        button->layer()->setCornerRadius(10);
        // One handler serves all the people by reading the sender. The cast holds because the
        // action is added to a Button only.
        button->addAction([weak](platform::Control& c) {
            if (auto s = weak.lock()) s->link(static_cast<platform::Button&>(c));
        }, platform::ControlEventTouchUpInside);
        root->addSubview(button);
        buttons_.push_back(button);
    }
    setView(root);
}

void InfoTeamViewController::viewDidLayoutSubviews() {
    const auto size = view()->bounds().size;
    title_->setFrame({80, 14, size.width - 160, 30});
    close_->setFrame({size.width - 90, 14, 80, 30});
    // Rows are 52 high with a gap of 10, hence the step of 62. The four buttons start at 64, 126,
    // 188 and 250, and the last ends at 302, within the preferred height of 360.
    double y = 64;
    for (const auto& button : buttons_) {
        button->setFrame({20, y, size.width - 40, 52});
        y += 62;
    }
}

std::vector<std::shared_ptr<platform::KeyCommand>> InfoTeamViewController::keyCommands() const {
    return ViewControllerUtils::closeKeyCommands(*this);
}

}  // namespace lumigra
