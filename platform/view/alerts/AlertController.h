#pragma once

// An alert: a box with a title, a message, optional text fields, optional custom
// content and a row or column of action buttons, centred over a dimming view. Choosing
// an action closes the alert and then runs the action's handler; Return chooses the
// preferred action and Escape the cancel action. The box keeps an optional auxiliary
// button that receives touches even where it lies outside the box.

#include "platform/view/controllers/ViewController.h"
#include "platform/view/controls/Button.h"
#include "platform/view/controls/Label.h"
#include "platform/view/text/TextField.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumigra::platform {

enum class AlertActionStyle { Default = 0, Cancel = 1, Destructive = 2 };
enum class AlertControllerStyle { ActionSheet = 0, Alert = 1 };

class AlertAction : public Object {
public:
    using Handler = std::function<void(AlertAction&)>;
    static std::shared_ptr<AlertAction> actionWithTitle(std::string title, AlertActionStyle style,
                                                        Handler handler = {});
    std::string title;
    AlertActionStyle style = AlertActionStyle::Default;
    bool enabled = true;
    Handler handler;

private:
    AlertAction() = default;
};

// The box of an alert.
class AlertView : public View {
public:
    std::shared_ptr<View> auxiliaryButton() const { return auxiliary_; }
    // Kept with the view and added to it; it may lie outside the box.
    void setAuxiliaryButton(const std::shared_ptr<View>& button);
    std::shared_ptr<View> hitTest(Point point) override;

private:
    std::shared_ptr<View> auxiliary_;
};

class AlertController : public ViewController {
public:
    static std::shared_ptr<AlertController> alertControllerWithTitle(std::optional<std::string> title,
                                                                     std::optional<std::string> message,
                                                                     AlertControllerStyle style = AlertControllerStyle::Alert);
    std::string className() const override { return "AlertController"; }

    std::optional<std::string> alertTitle, message;
    AlertControllerStyle preferredStyle() const { return style_; }

    void addAction(const std::shared_ptr<AlertAction>& action);
    const std::vector<std::shared_ptr<AlertAction>>& actions() const { return actions_; }
    // Must be one of the actions; drawn in bold and chosen by Return.
    std::shared_ptr<AlertAction> preferredAction() const { return preferred_.lock(); }
    void setPreferredAction(const std::shared_ptr<AlertAction>& action);
    // Must be one of the actions; chosen by Escape. Without one, Escape chooses the
    // Cancel-style action, if there is one.
    void setEscapeAction(const std::shared_ptr<AlertAction>& action) { escape_ = action; }

    void addTextFieldWithConfigurationHandler(std::function<void(TextField&)> configure = {});
    const std::vector<std::shared_ptr<TextField>>& textFields() const { return textFields_; }

    // A screen shown between the text and the buttons, at its preferred height.
    std::shared_ptr<ViewController> contentViewController() const { return content_; }
    void setContentViewController(const std::shared_ptr<ViewController>& content);

    std::shared_ptr<AlertView> alertView() { return std::static_pointer_cast<AlertView>(view()); }
    // The button of an action (after the view has loaded).
    std::shared_ptr<Button> buttonForAction(const AlertAction& action);

    // Closes the alert, then runs the action's handler (once, however often it is chosen).
    void performAction(const std::shared_ptr<AlertAction>& action);

    static constexpr double width = 270;
    static constexpr double buttonHeight = 44;

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    std::vector<std::shared_ptr<KeyCommand>> keyCommands() const override;

protected:
    AlertController();
    friend class ViewController;

private:
    void rebuild();
    void layoutBox();
    std::shared_ptr<AlertAction> cancelAction() const;

    AlertControllerStyle style_ = AlertControllerStyle::Alert;
    std::vector<std::shared_ptr<AlertAction>> actions_;
    std::weak_ptr<AlertAction> preferred_;
    std::weak_ptr<AlertAction> escape_;
    std::vector<std::shared_ptr<TextField>> textFields_;
    std::vector<std::shared_ptr<Button>> buttons_;
    std::shared_ptr<ViewController> content_;
    std::shared_ptr<Label> titleLabel_, messageLabel_;
    bool acted_ = false;
    friend class AlertBoxView;
};

}  // namespace lumigra::platform
