#pragma once

// The info screen: the settings and information hub, one list whose rows come from
// "Info~basics" (see `Info`). A subpanel row opens the general settings or the stylus
// page beside it and stays selected while that subpanel shows; a link row opens its
// page in the browser; an action row shows the credits, the review page or (debug
// builds) resets every help counter; the switch row leaves the change to the cloud
// settings. In a panel stack the subpanel slides out beside this screen, and a Close
// button at the top closes the panels; in a navigation stack the subpanel is pushed;
// otherwise it is presented over this screen.

#include "app/info/Info.h"
#include "platform/view/controllers/ViewController.h"
#include "ui/screens/stack/StackViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumigra {

class InfoCellView;
namespace platform {
class Button;
class ScrollView;
}

class InfoViewController : public platform::ViewController, public StackedViewController {
public:
    std::string className() const override { return "InfoViewController"; }
    static std::shared_ptr<InfoViewController> infoViewController();
    static std::shared_ptr<InfoViewController> infoViewControllerWithSubpanelIdentifier(std::optional<std::string> subpanel);
    // The screens that belong to the info screens (closed together after a new language).
    static const std::vector<std::string>& infoViewControllerClasses();
    // "preferences": the general settings; "stylus": the stylus page; else nothing.
    static std::shared_ptr<platform::ViewController> subpanelViewControllerWithIdentifier(const std::string& identifier);

    const std::vector<std::shared_ptr<Info>>& info();
    const std::vector<std::shared_ptr<InfoCellView>>& cells() const { return cells_; }
    std::optional<std::string> subpanelIdentifier;

    void didSelectRowAtIndex(std::size_t index);
    void pushSubPanelAtIndex(std::size_t index);
    // Selects the subpanel row of `subpanel` and opens it; answers whether there was one.
    bool openSubpanel(const std::string& subpanel);
    // Coming to the top of its container: every row deselected; a pending subpanel opens.
    void willMoveToTop() override;
    void didMoveToTop() override;
    // In a panel stack, Ctrl+W and Escape close the stack.
    const std::shared_ptr<platform::Button>& closeButton() const { return close_; }
    std::vector<std::shared_ptr<platform::KeyCommand>> keyCommands() const override;

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    void deselectAll(const std::shared_ptr<InfoCellView>& except = nullptr);
    std::optional<std::vector<std::shared_ptr<Info>>> info_;
    std::shared_ptr<platform::ScrollView> scroll_;
    std::shared_ptr<platform::Button> close_;
    std::vector<std::shared_ptr<InfoCellView>> cells_;
};

}  // namespace lumigra
