#pragma once

// Every alert of the app is built here. Titles, messages and action titles are text
// keys, translated on the way in. Alerts the user may silence for good remember that
// per alert identifier; alerts may carry a progress bar, a pair of size fields, a help
// button that opens the help of their identifier and comes back, or one text field
// whose proposed text is selected when editing begins.

#include "platform/foundation/Error.h"
#include "platform/view/alerts/AlertController.h"
#include "platform/view/controls/SimpleControls.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace lumigra {

using OptionalText = std::optional<std::string>;

struct AlertUtils {
    using Alert = std::shared_ptr<platform::AlertController>;
    using ActionHandler = std::function<void(platform::AlertAction&)>;

    static Alert alertControllerWithError(const platform::ErrorPtr& error);
    static Alert alertControllerWithTitle(const OptionalText& title, const OptionalText& message,
                                          const std::string& actionTitle, platform::AlertActionStyle style,
                                          ActionHandler handler);
    static Alert alertControllerWithTitle(const OptionalText& title, const OptionalText& message,
                                          const std::string& actionTitle, ActionHandler handler);
    static Alert alertControllerWithTitle(const OptionalText& title, const OptionalText& message, ActionHandler handler);
    // The action (preferred) calls the handler with true, "Cancel" with false.
    static Alert alertControllerWithTitle(const OptionalText& title, const OptionalText& message,
                                          const std::string& cancellableActionTitle, platform::AlertActionStyle style,
                                          std::function<void(bool)> handler);
    static Alert alertControllerWithTitle(const OptionalText& title, const OptionalText& message,
                                          const std::string& cancellableActionTitle, platform::AlertActionStyle style,
                                          const std::string& identifier, std::function<void(bool)> handler);
    // The prebuilt alert of an identifier; none when silenced or unknown.
    static Alert alertControllerWithIdentifier(const std::string& identifier, std::function<void(bool)> handler);
    // One text field showing `text` (all selected on editing); the action passes its text.
    static Alert alertControllerWithTitle(const OptionalText& title, const OptionalText& message,
                                          const OptionalText& textFieldText, const OptionalText& placeholder,
                                          const std::string& actionTitle,
                                          std::function<void(const std::optional<std::string>&)> handler);

    static OptionalText identifier(const platform::AlertController& alert);
    static void setIdentifier(platform::AlertController& alert, const OptionalText& identifier);

    static void addDisableActionWithIdentifier(platform::AlertController& alert, const std::string& identifier);
    static void addDisableButtonWithIdentifier(platform::AlertController& alert, const std::string& identifier);
    static void disable(platform::AlertController& alert);
    static std::shared_ptr<platform::ProgressView> addProgressView(platform::AlertController& alert);
    static void addSizeTextFieldsWithDefaultSize(
        platform::AlertController& alert, platform::Size size,
        std::function<void(platform::TextField& width, platform::TextField& height)> configure = {});
    static void addHelpWithIdentifier(platform::AlertController& alert, const std::string& identifier);
    static void help(platform::AlertController& alert);

    // Silenced alerts live in the app's display counters; the app installs the two
    // questions (until then they are remembered for the run only).
    struct Silencing {
        std::function<bool(const std::string&)> isDisabled;
        std::function<void(const std::string&)> disable;
    };
    static Silencing& silencing();
    // Shows the help group of an identifier from `presenter`, calling `onClosed` when
    // the help screen goes; returns false when it cannot be shown. Installed by the help layer.
    using HelpPresenter = std::function<bool(platform::ViewController& presenter, const std::string& identifier,
                                             std::function<void()> onClosed)>;
    static HelpPresenter& helpPresenter();
};

}  // namespace lumigra
