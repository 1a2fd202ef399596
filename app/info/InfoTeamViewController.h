#pragma once

// The credits page: the people who made the app, each a button that opens that
// person's page. A button's address is found by the first word of its title, in lower
// case; a word not in the table opens nothing.

#include "platform/view/controllers/ViewController.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumigra {

namespace platform {
class Button;
class Label;
}  // namespace platform

class InfoTeamViewController : public platform::ViewController {
public:
    std::string className() const override { return "InfoTeamViewController"; }
    static std::shared_ptr<InfoTeamViewController> teamViewController();

    // First word of a button title (lower case) to the address it opens.
    static const std::map<std::string, std::string>& links();
    // The address a button with this title opens, if any.
    static std::optional<std::string> linkForButtonTitle(const std::string& title);
    void link(const platform::Button& button);

    const std::vector<std::shared_ptr<platform::Button>>& buttons() const { return buttons_; }

    void loadView() override;
    void viewDidLayoutSubviews() override;
    std::vector<std::shared_ptr<platform::KeyCommand>> keyCommands() const override;

private:
    std::shared_ptr<platform::Label> title_;
    std::shared_ptr<platform::Button> close_;
    std::vector<std::shared_ptr<platform::Button>> buttons_;
};

}  // namespace lumigra
